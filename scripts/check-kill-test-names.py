#!/usr/bin/env python3
"""Checks that every test of the kill harness carries a name that puts it
among the tests that run apart (cmake/test_groups.cmake gives the pattern).

Usage: scripts/check-kill-test-names.py PATTERN [FOLDER ...]

A test of the kill harness is a TEST, TEST_F or TEST_P whose body calls
KillAtEveryStep, directly or through a helper: a function or method defined
in the test's file or in a header it includes, or a lambda held by a name
there (at namespace scope too), whose body calls KillAtEveryStep or another
such helper. Its "Suite.Name" must match PATTERN (a regular expression,
"Kill|Crash"), or ctest would run it beside the other kill tests, each of
which can keep every processor busy. Exits 1 naming each test that does not,
and when no test of the harness is found at all (a scan that finds nothing
checks nothing)."""
import os
import re
import sys

TEST = re.compile(r'^\s*TEST(?:_F|_P)?\(\s*(\w+)\s*,\s*(\w+)\s*\)', re.M)
HARNESS = 'KillAtEveryStep'
# A name followed by its parameters: a call or, when a body follows (after
# qualifiers, a trailing return type or a member initialiser list), a
# function or method definition.
NAMED = re.compile(r'\b([A-Za-z_]\w*)\s*\(')
STOP = re.compile(r'[{};]')
BEFORE_BODY = re.compile(r'\s*(?:(?:const|constexpr|noexcept|override|final|mutable)\b\s*)*(?:->[^;{}()]*|:[^;{}]*)?$')
# A name given a lambda ("auto Run = [&](…) {", "std::function<…> Run = […]"):
# the name, then the capture list.
LAMBDA = re.compile(r'\b([A-Za-z_]\w*)\s*=\s*\[')
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"', re.M)
KEYWORDS = {'if', 'for', 'while', 'switch', 'catch', 'return', 'sizeof', 'TEST', 'TEST_F', 'TEST_P'}


CODE_NOISE = re.compile(r'//[^\n]*|/\*.*?\*/|R"(\w*)\(.*?\)\1"|"(?:\\.|[^"\\\n])*"|\'(?:\\.|[^\'\\\n])*\'', re.S)


def read_raw(path):
    with open(path, encoding='utf-8', errors='replace') as f:
        return f.read()


def code(src):
    """`src` with comments and literals blanked (their line breaks kept)."""
    return CODE_NOISE.sub(lambda m: ('' if m.group(0)[0] == '/' else '""') + '\n' * m.group(0).count('\n'), src)


def read(path):
    return code(read_raw(path))


def closing(src, at, opening, close):
    """The index just past the `close` that matches the `opening` at `at`."""
    depth = 0
    for i in range(at, len(src)):
        if src[i] == opening:
            depth += 1
        elif src[i] == close:
            depth -= 1
            if depth == 0:
                return i + 1
    return len(src)


def definitions(src):
    """(name, body) of each function or method defined in `src`."""
    for m in NAMED.finditer(src):
        if m.group(1) in KEYWORDS:
            continue
        after = closing(src, m.end() - 1, '(', ')')
        # A body follows when the first brace, semicolon or closing brace
        # is an opening brace with only qualifiers, a trailing return type
        # or a member initialiser list before it (a call inside a condition,
        # "for (… : Cases()) {", has a parenthesis there).
        stop = STOP.search(src, after)
        if stop and src[stop.start()] == '{' and BEFORE_BODY.match(src[after:stop.start()]):
            yield m.group(1), src[stop.start():closing(src, stop.start(), '{', '}')]
    for m in LAMBDA.finditer(src):
        # After the capture list: the parameters (a lambda may have none),
        # qualifiers or a trailing return type, then the body.
        after = closing(src, m.end() - 1, '[', ']')
        params = re.match(r'\s*\(', src[after:])
        if params:
            after = closing(src, after + params.end() - 1, '(', ')')
        stop = STOP.search(src, after)
        if stop and src[stop.start()] == '{' and BEFORE_BODY.match(src[after:stop.start()]):
            yield m.group(1), src[stop.start():closing(src, stop.start(), '{', '}')]


def calls(text, names):
    return any(re.search(r'\b' + re.escape(n) + r'\s*\(', text) for n in names)


def helpers(sources):
    """The names of the functions in `sources` that reach the harness."""
    bodies = [d for src in sources for d in definitions(src)]
    found = {HARNESS}
    grown = True
    while grown:
        grown = False
        for name, body in bodies:
            if name not in found and calls(body, found):
                found.add(name)
                grown = True
    return found


def included_headers(src, path, roots):
    """The headers of the tree `src` includes, by path from a root or beside it."""
    found = []
    for name in INCLUDE.findall(src):
        for base in [os.path.dirname(path)] + roots:
            candidate = os.path.join(base, name)
            if os.path.isfile(candidate):
                found.append(candidate)
                break
    return found


def harness_tests(path, roots=()):
    raw = read_raw(path)
    src = code(raw)
    sources = [src] + [read(h) for h in included_headers(raw, path, list(roots))]
    if not any(HARNESS in text for text in sources):
        return
    reach = helpers([text for text in sources if HARNESS in text or text is src])
    starts = list(TEST.finditer(src))
    for k, m in enumerate(starts):
        end = starts[k + 1].start() if k + 1 < len(starts) else len(src)
        if calls(src[m.end():end], reach):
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
                for name, line in harness_tests(path, roots):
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
