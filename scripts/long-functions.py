#!/usr/bin/env python3
"""Lists function bodies longer than a limit in C++ sources (brace counting).

Usage: scripts/long-functions.py [--check] 150 accounts vouchers ledgers reports ...

With --check it exits 1 when it lists any body (the test suite runs it so
over the module folders and the shell).

A body is a '{' at namespace/class level whose preceding text ends a
parameter list ( ')' followed by qualifiers, a trailing return type or a
constructor's member initialisers). Its length runs from the line that starts
the signature to the closing brace. Lambdas and blocks inside bodies count
towards their enclosing function."""
import re, sys, os

def strip(src):
    out = []; i = 0; n = len(src)
    while i < n:
        c = src[i]
        if src.startswith('//', i):
            j = src.find('\n', i); j = n if j < 0 else j
            out.append(' ' * (j - i)); i = j
        elif src.startswith('/*', i):
            j = src.find('*/', i + 2); j = n if j < 0 else j + 2
            out.append(re.sub(r'[^\n]', ' ', src[i:j])); i = j
        elif c == 'R' and src.startswith('R"', i):
            m = re.match(r'R"([^(]*)\(', src[i:])
            end = src.find(')' + m.group(1) + '"', i)
            j = end + len(m.group(1)) + 2
            out.append(re.sub(r'[^\n]', ' ', src[i:j])); i = j
        elif c in '"\'':
            if c == "'" and i > 0 and (src[i-1].isalnum()):  # digit separator
                out.append(c); i += 1; continue
            j = i + 1
            while j < n and src[j] != c:
                j += 2 if src[j] == '\\' else 1
            out.append(c + ' ' * (j - i - 1) + c); i = j + 1
        else:
            out.append(c); i += 1
    return ''.join(out)

def functions(path):
    src = strip(open(path, encoding='utf-8', errors='replace').read())
    stack = []  # kinds: 'ns', 'fn', 'blk'
    stmt_start = 0  # index after last ; { } at outer level
    res = []
    for i, c in enumerate(src):
        if c == '{':
            if any(k[0] == 'fn' for k in stack):
                stack.append(('blk', i)); continue
            head = src[stmt_start:i]
            h = head.strip()
            is_fn = False
            if re.search(r'\)\s*(const|noexcept|override|final|mutable|\s)*$', h) or \
               re.search(r'\)\s*(const\s*)?(noexcept\s*)?->\s*[\w:<>,\s*&]+$', h) or \
               re.search(r'\)\s*:\s*.*[)}]\s*$', h, re.S):
                if not re.match(r'^(if|for|while|switch|catch)\b', h) and '=' not in h.split('(')[0]:
                    is_fn = True
            if is_fn:
                startpos = stmt_start + (len(head) - len(head.lstrip()))
                name = re.sub(r'\s+', ' ', h.split('(')[0]).strip().split(' ')[-1]
                stack.append(('fn', startpos, name))
            else:
                stack.append(('ns', i))
            stmt_start = i + 1
        elif c == '}':
            if not stack: continue
            top = stack.pop()
            if top[0] == 'fn':
                l0 = src.count('\n', 0, top[1]) + 1
                l1 = src.count('\n', 0, i) + 1
                res.append((l1 - l0 + 1, l0, top[2]))
            if not any(k[0] == 'fn' for k in stack):
                stmt_start = i + 1
        elif c == ';' and not any(k[0] == 'fn' for k in stack):
            stmt_start = i + 1
        elif c == '#' and not any(k[0] == 'fn' for k in stack):
            # preprocessor line at outer level: skip it
            j = src.find('\n', i)
            stmt_start = j + 1 if j >= 0 else i
    return res

args = sys.argv[1:]
check = bool(args) and args[0] == '--check'
if check:
    args = args[1:]
limit = int(args[0])
found = 0
for root in args[1:]:
    for dp, dn, fn in os.walk(root):
        for f in sorted(fn):
            if f.endswith(('.cpp', '.h')):
                p = os.path.join(dp, f)
                for length, line, name in functions(p):
                    if length > limit:
                        print(f'{length:5d} {p}:{line} {name}')
                        found += 1
if check and found:
    print(f'{found} function(s) over {limit} lines: split them into routines of their own')
    sys.exit(1)
