#!/usr/bin/env python3
"""Checks that every test of the kill harness carries a name that puts it
among the tests that run apart (cmake/test_groups.cmake gives the pattern).

Usage: scripts/check-kill-test-names.py PATTERN [FOLDER ...]

A test of the kill harness is a TEST, TEST_F or TEST_P whose body calls
KillAtEveryStep. Its "Suite.Name" must match PATTERN (a regular expression,
"Kill|Crash"), or ctest would run it beside the other kill tests, each of
which can keep every processor busy. Exits 1 naming each test that does not,
and when no test of the harness is found at all (a scan that finds nothing
checks nothing)."""
import os
import re
import sys

TEST = re.compile(r'^\s*TEST(?:_F|_P)?\(\s*(\w+)\s*,\s*(\w+)\s*\)', re.M)


def harness_tests(path):
    with open(path, encoding='utf-8', errors='replace') as f:
        src = f.read()
    starts = list(TEST.finditer(src))
    for k, m in enumerate(starts):
        end = starts[k + 1].start() if k + 1 < len(starts) else len(src)
        if 'KillAtEveryStep(' in src[m.end():end]:
            yield f'{m.group(1)}.{m.group(2)}', src.count('\n', 0, m.start()) + 1


def main(argv):
    if not argv:
        print(__doc__)
        return 2
    pattern = re.compile(argv[0])
    roots = argv[1:] or ['.']
    found = 0
    wrong = 0
    for root in roots:
        for dp, dn, fn in os.walk(root):
            dn[:] = sorted(d for d in dn if not d.startswith(('.', 'build'))
                           and not os.path.exists(os.path.join(dp, d, 'CMakeCache.txt')))
            for f in sorted(fn):
                if not f.endswith('.cpp'):
                    continue
                path = os.path.join(dp, f)
                for name, line in harness_tests(path):
                    found += 1
                    if not pattern.search(name):
                        print(f'{path}:{line}: {name} runs the kill harness but its name does not match '
                              f'"{pattern.pattern}": name it so, and it runs apart')
                        wrong += 1
    if not found:
        print('no test of the kill harness found (KillAtEveryStep): the scan checks nothing')
        return 1
    if wrong:
        return 1
    print(f'the {found} tests of the kill harness are named to run apart')
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv[1:]))
