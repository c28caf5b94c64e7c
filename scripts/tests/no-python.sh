#!/bin/sh
# Stands in for python3 when the build found none: the rule tests that need
# it fail, saying why, instead of vanishing from the suite.
echo "python3 is missing: scripts/install-deps.sh installs it; this rule is not checked without it" >&2
exit 1
