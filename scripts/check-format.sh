#!/usr/bin/env bash
# Checks that changed lines follow .clang-format (`git clang-format --diff`):
# new and changed lines keep the tree's layout, and the tree is not
# reformatted wholesale. Fails, showing what clang-format would change, when
# they do not. To mend a branch:
#   git clang-format "$(cat .ci/format-base)"
#
# The lines checked are those changed since the newer of two commits: the
# one in .ci/format-base (where the rule began) and the one $window commits
# back along the first parents (each merge of a branch is one of them). So
# the check costs what the latest changes cost, however far the tree has
# moved from .ci/format-base; every change is checked while it is among the
# latest, as the suite runs on every merge.
#
# Fails as well, saying why, when it cannot check: no `git clang-format`, a
# clone without the history it compares against (a shallow clone is first
# deepened from its origin; without one, fetch the history: `git fetch
# --unshallow`), or a `git clang-format` that fails.
#
# Environment (the rule's own tests use them): GIT_CLANG_FORMAT, the tool
# (git-clang-format on the PATH); FORMAT_WINDOW, the commits looked back
# (20).
set -euo pipefail
cd "$(dirname "$0")/.."
window=${FORMAT_WINDOW:-20}
tool=${GIT_CLANG_FORMAT:-git-clang-format}

fail() {
  echo "check-format: $*" >&2
  exit 1
}

command -v "$tool" > /dev/null 2>&1 ||
  fail "$tool is missing: scripts/install-deps.sh installs clang-format, which brings it"
git rev-parse --git-dir > /dev/null 2>&1 || fail "$(pwd) is not a git checkout: the changed lines cannot be told apart"
base=$(tr -d '[:space:]' < .ci/format-base)
[ -n "$base" ] || fail ".ci/format-base names no commit"

has_commit() { git rev-parse --quiet --verify "$1^{commit}" > /dev/null 2>&1; }
# The commit $window first parents back, if this clone holds it.
window_start() {
  git rev-list --first-parent --max-count=1 --skip="$window" HEAD 2> /dev/null || true
}

from=$(window_start)
if ! has_commit "$base" && [ -z "$from" ] && [ "$(git rev-parse --is-shallow-repository)" = true ]; then
  # A shallow clone: deepen it from its origin, which holds the history.
  if git remote get-url origin > /dev/null 2>&1; then
    echo "check-format: this clone is shallow; fetching $window commits of history from origin"
    git fetch --quiet --deepen="$((window + 1))" origin 2>&1 ||
      git fetch --quiet --unshallow origin 2>&1 || true
    from=$(window_start)
  fi
fi
if [ -n "$from" ] && has_commit "$base" && ! git merge-base --is-ancestor "$from" "$base"; then
  : # .ci/format-base is older than the window: the window's start stands
elif has_commit "$base"; then
  from=$base
elif [ -z "$from" ]; then
  if [ "$(git rev-parse --is-shallow-repository)" = true ]; then
    fail "this clone is shallow and holds neither commit ${base:0:12} (.ci/format-base) nor the one $window commits back, so the changed lines cannot be told apart; fetch the history (git fetch --unshallow) and run again"
  fi
  fail "commit ${base:0:12} (.ci/format-base) is not in this checkout's history"
fi

errors=$(mktemp)
trap 'rm -f "$errors"' EXIT
status=0
changes=$("$tool" --diff --extensions cpp,h "$from" -- 2> "$errors") || status=$?
if [ -s "$errors" ] || { [ "$status" -ne 0 ] && [ -z "$changes" ]; } || [ "$status" -gt 1 ]; then
  cat "$errors" >&2
  fail "$tool failed (status $status): the changed lines are not checked"
fi
case "$changes" in
  "" | "no modified files to format" | *"did not modify any files")
    echo "check-format: the lines changed since ${from:0:12} follow .clang-format"
    exit 0
    ;;
esac
echo "$changes"
echo "check-format: the lines above do not follow .clang-format; run: git clang-format ${from:0:12}"
exit 1
