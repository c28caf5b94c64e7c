#!/usr/bin/env bash
# One command on a fresh Debian 12 machine: installs what is missing, builds,
# lays out a program folder (build/program) with its data and starts the
# program there. Arguments are passed on to the program.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh
build_dir=${BUILD_DIR:-build}
prog="$build_dir/program"
mkdir -p "$prog"
cp -f "$build_dir/app/yanji" "$build_dir/app/yanji-table" "$build_dir/app/yanji-seed" "$prog/"
if [ -d data ]; then cp -rn data/. "$prog/"; fi
# The pristine tree ys, the shipped settings files and the skin pictures.
"$prog/yanji-seed" "$prog"
cd "$prog"
exec ./yanji "$@"
