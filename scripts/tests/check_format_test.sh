#!/usr/bin/env bash
# Run by CTest (rules.FormatCheckFailsWhereItShould): scripts/check-format.sh
# on small scratch repositories passes a well laid-out change and fails a
# badly laid-out one, a missing or failing `git clang-format`, and a shallow
# clone it cannot deepen; a shallow clone with its origin is deepened and
# checked; and only the latest commits (FORMAT_WINDOW) are compared, however
# old .ci/format-base is.
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
export GIT_AUTHOR_NAME=check GIT_AUTHOR_EMAIL=check@example.invalid
export GIT_COMMITTER_NAME=check GIT_COMMITTER_EMAIL=check@example.invalid
export GIT_CONFIG_NOSYSTEM=1
failures=0

# expect STATUS WORDS DIR [VAR=VALUE...]: runs the check in DIR and wants its
# status and WORDS in what it says.
expect() {
  local status=$1 words=$2 dir=$3
  shift 3
  local out got=0
  out=$(cd "$dir" && env "$@" scripts/check-format.sh 2>&1) || got=$?
  if [ "$got" -ne "$status" ] || [[ "$out" != *"$words"* ]]; then
    echo "FAILED: in ${dir#"$scratch"/} with ${*:-no settings}: wanted status $status and \"$words\", got $got:"
    echo "$out" | sed 's/^/    /'
    failures=$((failures + 1))
  else
    echo "ok: ${dir#"$scratch"/} ${*:-} -> $got ($words)"
  fi
}

commit() { # commit DIR MESSAGE: commits all that changed in DIR
  git -C "$1" add -A
  git -C "$1" commit -q -m "$2"
}

repo=$scratch/origin
mkdir -p "$repo/scripts" "$repo/.ci"
git -C "$repo" init -q
cp "$top/.clang-format" "$repo/"
cp "$top/scripts/check-format.sh" "$repo/scripts/"
printf 'int First(int a) {\n  int b = a + 1;\n  return b;\n}\n' > "$repo/first.cpp"
commit "$repo" "start"
git -C "$repo" rev-parse HEAD > "$repo/.ci/format-base"
commit "$repo" "the base"

# A change laid out as .clang-format says passes; a badly laid-out line in
# the latest commit fails, showing what clang-format would change.
printf 'int Second(int b) {\n  int c = b * 2;\n  return c;\n}\n' > "$repo/second.cpp"
commit "$repo" "a good change"
expect 0 "follow .clang-format" "$repo"
printf 'int  Third( int c ){return c;}\n' > "$repo/third.cpp"
commit "$repo" "a bad change"
expect 1 "+int Third(int c) { return c; }" "$repo"

# No tool, or a tool that fails, checks nothing: the check fails.
expect 1 "is missing" "$repo" GIT_CLANG_FORMAT="$scratch/no-such-tool"
printf '#!/bin/sh\necho "error: cannot run clang-format" >&2\nexit 2\n' > "$scratch/broken-tool"
chmod +x "$scratch/broken-tool"
expect 1 "failed (status 2)" "$repo" GIT_CLANG_FORMAT="$scratch/broken-tool"
expect 1 "failed (status 1)" "$repo" GIT_CLANG_FORMAT=false

# A shallow clone without its origin cannot tell the changed lines apart; with
# its origin it fetches the history and checks as the full clone does.
git clone -q --depth 1 "file://$repo" "$scratch/shallow-alone"
git -C "$scratch/shallow-alone" remote remove origin
expect 1 "shallow" "$scratch/shallow-alone"
git clone -q --depth 1 "file://$repo" "$scratch/shallow"
expect 1 "+int Third(int c) { return c; }" "$scratch/shallow"

# Only the latest commits are compared: the bad change, now three commits
# back, is outside a window of three, inside a window of four.
for n in 1 2 3; do
  printf 'int Later%s(int a) {\n  int b = a + %s;\n  return b;\n}\n' "$n" "$n" > "$repo/later$n.cpp"
  commit "$repo" "later $n"
done
expect 0 "since $(git -C "$repo" rev-parse --short=12 HEAD~3)" "$repo" FORMAT_WINDOW=3
expect 1 "+int Third(int c) { return c; }" "$repo" FORMAT_WINDOW=4
# A base newer than the window's start is where the comparison starts.
git -C "$repo" rev-parse HEAD~1 > "$repo/.ci/format-base"
commit "$repo" "a newer base"
expect 0 "since $(git -C "$repo" rev-parse --short=12 HEAD~2)" "$repo" FORMAT_WINDOW=20

if [ "$failures" -ne 0 ]; then
  echo "$failures case(s) failed"
  exit 1
fi
echo "every case as expected"
