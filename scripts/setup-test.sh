#!/usr/bin/env bash
# One command on a fresh Debian 12 machine: installs what is missing, builds,
# and runs every test. Fails when any test fails.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
# The tests run in a checked build: every invariant the code states is
# asserted while they run (docs/testing.md).
scripts/build.sh -DYANJI_CHECKED=ON
cd "${BUILD_DIR:-build}"
QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j"$(nproc)" --timeout 600
