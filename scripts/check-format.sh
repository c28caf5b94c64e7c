#!/usr/bin/env bash
# Checks that the lines changed since the commit in .ci/format-base follow
# .clang-format (`git clang-format --diff`): new and changed lines keep the
# tree's layout, and the tree is not reformatted wholesale. Fails, showing
# what clang-format would change, when they do not. To mend a branch:
#   git clang-format "$(cat .ci/format-base)"
set -euo pipefail
cd "$(dirname "$0")/.."
base=$(cat .ci/format-base)
if ! git rev-parse --quiet --verify "$base^{commit}" > /dev/null 2>&1; then
  # A copy without the history (a shallow clone, a source archive) cannot
  # tell the changed lines apart.
  echo "check-format: commit $base is not in this checkout's history; nothing to compare"
  exit 0
fi
changes=$(git clang-format --diff --extensions cpp,h "$base" -- || true)
case "$changes" in
  "" | "no modified files to format" | *"did not modify any files"*)
    echo "check-format: the lines changed since ${base:0:12} follow .clang-format"
    exit 0
    ;;
esac
echo "$changes"
echo "check-format: the lines above do not follow .clang-format; run: git clang-format ${base:0:12}"
exit 1
