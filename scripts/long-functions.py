#!/usr/bin/env python3
"""Lists function bodies longer than a limit in C++ sources (brace counting).

Usage: scripts/long-functions.py [--check] [--allowed FILE] LIMIT [FOLDER|FILE ...]

Walks the folders given (the whole tree when none is given; build trees and
hidden folders left out) and lists every body over LIMIT lines as
"length path:line name". With --check it exits 1 when it lists any body that
FILE does not allow (the test suite runs it so over every source folder).

The allowance file names functions that were over the limit when the rule
came to cover their folder, one a line: "path name length", the length it
had then. It only shrinks: an allowed function that grows past its length,
or an entry that no longer names a function over the limit (split, renamed,
gone), fails the check until its line is taken out.

A body is a '{' at namespace or class level whose preceding text ends a
parameter list: ')' followed by qualifiers (const, volatile, & and &&,
noexcept, override, final, attributes, a requires clause), a trailing return
type, or a constructor's member initialisers; or a lambda at namespace
level ('[captures](parameters) qualifiers {', named by the variable it
initialises). Its length runs from the line that starts the signature to the
closing brace. Lambdas and blocks inside bodies count towards their
enclosing function; brace initialisers outside bodies are part of the
statement they stand in."""
import os
import re
import sys


def strip(src):
    """The source with comments, literals and preprocessor lines blanked out
    (line breaks kept, so line numbers stay)."""
    out = []
    i = 0
    n = len(src)
    line_start = True
    while i < n:
        c = src[i]
        if line_start and c == '#':
            # A preprocessor line, with its continuations.
            j = i
            while True:
                k = src.find('\n', j)
                if k < 0:
                    k = n
                    break
                if src[k - 1] == '\\':
                    j = k + 1
                    continue
                break
            out.append(re.sub(r'[^\n]', ' ', src[i:k]))
            i = k
            continue
        if c == '\n':
            line_start = True
            out.append(c)
            i += 1
            continue
        if not c.isspace():
            line_start = False
        if src.startswith('//', i):
            j = src.find('\n', i)
            j = n if j < 0 else j
            out.append(' ' * (j - i))
            i = j
        elif src.startswith('/*', i):
            j = src.find('*/', i + 2)
            j = n if j < 0 else j + 2
            out.append(re.sub(r'[^\n]', ' ', src[i:j]))
            i = j
        elif c == '"' and re.search(r'(^|[^A-Za-z0-9_])(u8|u|U|L)?R$', src[max(0, i - 3):i]):
            m = re.match(r'"([^(\s]*)\(', src[i:])
            delimiter = m.group(1) if m else ''
            end = src.find(')' + delimiter + '"', i)
            j = n if end < 0 else end + len(delimiter) + 2
            out.append(re.sub(r'[^\n]', ' ', src[i:j]))
            i = j
        elif c in '"\'':
            if c == "'" and i > 0 and (src[i - 1].isalnum() and not re.search(r'(^|[^A-Za-z0-9_])(u8|u|U|L)$', src[max(0, i - 3):i])):
                out.append(c)  # a digit separator
                i += 1
                continue
            j = i + 1
            while j < n and src[j] != c and src[j] != '\n':
                j += 2 if src[j] == '\\' else 1
            out.append(c + re.sub(r'[^\n]', ' ', src[i + 1:j]) + c)
            i = j + 1
        else:
            out.append(c)
            i += 1
    return ''.join(out)


QUALIFIERS = (r'(?:\s|\bconst\b|\bvolatile\b|&&?|\bnoexcept\b(?:\s*\((?:[^()]|\([^()]*\))*\))?'
              r'|\boverride\b|\bfinal\b|\bmutable\b|\bconstexpr\b|\bconsteval\b|\[\[[^\]]*\]\])*')
TRAILING = r'(?:->[^{};=]+?)?'
REQUIRES = r'(?:\brequires\b[^{};]+)?'
FUNCTION = re.compile(r'\)' + QUALIFIERS + TRAILING + QUALIFIERS + REQUIRES + r'$')
CONSTRUCTOR = re.compile(r'\)\s*(?:noexcept\s*)?:\s*[^;]*[)}]\s*$', re.S)
LAMBDA = re.compile(r'\[[^\[\]]*\]\s*(?:<[^<>]*>\s*)?(?:\((?:[^()]|\([^()]*\))*\))?' + QUALIFIERS + TRAILING + r'$')
TYPE_HEAD = re.compile(r'^(?:template\s*<.*>\s*)?(?:(?:inline\s+|export\s+)?(?:class|struct|union|enum|namespace)\b|extern\s*"|extern\s*$)', re.S)
CONTROL = re.compile(r'^(if|for|while|switch|catch|do|else|try)\b')


def name_of(head):
    before = head.split('(')[0]
    before = re.sub(r'\s+', ' ', before).strip()
    return before.split(' ')[-1] if before else '?'


def classify(head, inside_init=False):
    """('fn', name, offset) for a function body, whose signature starts at
    offset in head; ('init', ...) for a brace initialiser; ('scope', ...) for
    a namespace, a class or another block at outer level."""
    # An access label before a member is no part of its signature.
    label = re.match(r'\s*(?:(?:public|private|protected)\s*:(?!:)\s*)+', head)
    lead = label.end() if label else len(head) - len(head.lstrip())
    h = head[lead:].strip()
    if TYPE_HEAD.match(h):
        return 'scope', None, 0
    lambda_match = LAMBDA.search(h)
    if lambda_match and '=' in h[:lambda_match.start()]:
        # A lambda at namespace level, named by the variable it initialises;
        # it starts at its captures (in a table of cases, each its own).
        target = h[:h.index('=')]
        name = re.sub(r'\[[^\]]*\]', '', re.sub(r'\s+', ' ', target).strip()).split(' ')[-1]
        return 'fn', name, lead + lambda_match.start()
    if (FUNCTION.search(h) or CONSTRUCTOR.search(h)) and not CONTROL.match(h):
        # An '=' before the parameter list makes it an initialiser, not a
        # definition (operator names aside).
        before = re.sub(r'\boperator\s*[^\s(]+', 'operator', h.split('(')[0])
        if '=' not in before:
            return 'fn', name_of(re.sub(r'\boperator\s*([^\s(]+)', r'operator\1', h)), lead
    if inside_init:
        return 'init', None, 0
    if h == '' or h.endswith((';', '{', '}')):
        return 'scope', None, 0
    if re.search(r'(=|[\w>\])]|,|\()\s*$', h):
        return 'init', None, 0
    return 'scope', None, 0


def functions(path):
    with open(path, encoding='utf-8', errors='replace') as f:
        src = strip(f.read())
    stack = []  # (kind, start, name); kinds 'scope', 'fn', 'blk', 'init'
    stmt_start = 0  # where the statement being read at outer level starts
    res = []
    in_fn = 0
    for i, c in enumerate(src):
        if c == '{':
            if in_fn:
                stack.append(('blk', i, None))
                continue
            head = src[stmt_start:i]
            inside_init = bool(stack) and stack[-1][0] == 'init'
            kind, name, offset = classify(head, inside_init)
            if kind == 'fn':
                start = stmt_start + offset
                stack.append(('fn', start, name))
                in_fn += 1
                if inside_init:
                    continue  # a lambda in an initialiser: the statement goes on
            elif kind == 'init':
                stack.append(('init', i, None))
                continue  # the statement goes on inside and after it
            else:
                stack.append(('scope', i, None))
            stmt_start = i + 1
        elif c == '}':
            if not stack:
                continue
            kind, start, name = stack.pop()
            if kind == 'fn':
                in_fn -= 1
                l0 = src.count('\n', 0, start) + 1
                l1 = src.count('\n', 0, i) + 1
                res.append((l1 - l0 + 1, l0, name))
            inside_init = bool(stack) and stack[-1][0] == 'init'
            if not in_fn and kind in ('fn', 'scope') and not inside_init:
                stmt_start = i + 1
        elif c == ';' and not in_fn and not (stack and stack[-1][0] == 'init'):
            stmt_start = i + 1
    return res


SOURCE_EXTENSIONS = ('.cpp', '.h', '.hpp', '.cc')


def sources(roots):
    for root in roots:
        if os.path.isfile(root):
            yield root
            continue
        for dp, dn, fn in os.walk(root):
            # Build trees (named build*, or holding a CMakeCache.txt) and
            # hidden folders hold no sources of ours.
            dn[:] = sorted(d for d in dn if not d.startswith(('.', 'build'))
                           and not os.path.exists(os.path.join(dp, d, 'CMakeCache.txt')))
            for f in sorted(fn):
                if f.endswith(SOURCE_EXTENSIONS):
                    yield os.path.join(dp, f)


def read_allowed(path):
    allowed = {}
    with open(path, encoding='utf-8') as f:
        for number, line in enumerate(f, 1):
            line = line.split('#', 1)[0].strip()
            if not line:
                continue
            parts = line.split()
            if len(parts) != 3 or not parts[2].isdigit():
                print(f'{path}:{number}: expected "path name length": {line}')
                sys.exit(2)
            allowed[(os.path.normpath(parts[0]), parts[1])] = int(parts[2])
    return allowed


def main(argv):
    check = False
    allowed_file = None
    args = list(argv)
    while args and args[0].startswith('--'):
        option = args.pop(0)
        if option == '--check':
            check = True
        elif option == '--allowed':
            allowed_file = args.pop(0)
        else:
            print(f'unknown option {option}')
            return 2
    if not args or not args[0].isdigit():
        print(__doc__)
        return 2
    limit = int(args[0])
    roots = args[1:] or ['.']
    allowed = read_allowed(allowed_file) if allowed_file else {}
    used = set()
    found = 0
    for p in sources(roots):
        for length, line, name in functions(p):
            if length <= limit:
                continue
            key = (os.path.normpath(os.path.relpath(p)), name)
            if key in allowed:
                used.add(key)
                if length <= allowed[key]:
                    continue
                print(f'{length:5d} {p}:{line} {name} (allowed {allowed[key]} lines: it grew)')
            else:
                print(f'{length:5d} {p}:{line} {name}')
            found += 1
    stale = [key for key in allowed if key not in used]
    for path, name in sorted(stale):
        print(f'{allowed_file}: {path} {name} is no longer over {limit} lines: take its line out')
    if check and (found or stale):
        if found:
            print(f'{found} function(s) over {limit} lines: split them into routines of their own')
        return 1
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv[1:]))
