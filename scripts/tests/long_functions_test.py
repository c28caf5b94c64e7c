#!/usr/bin/env python3
"""The long-function rule finds every kind of function body over the limit,
in any folder, and fails the check on one that is not allowed, one that grew
past its allowance and an allowance that names nothing over the limit.

Run by CTest (rules.LongFunctionCheckFindsPlantedBodies):
    python3 scripts/tests/long_functions_test.py"""
import importlib.util
import os
import subprocess
import sys
import tempfile
import textwrap
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
SCRIPT = os.path.join(HERE, '..', 'long-functions.py')
spec = importlib.util.spec_from_file_location('long_functions', SCRIPT)
long_functions = importlib.util.module_from_spec(spec)
spec.loader.exec_module(long_functions)

LIMIT = 150


def body(lines):
    return ''.join(f'  x += {k};\n' for k in range(lines))


def write(folder, name, text):
    path = os.path.join(folder, name)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, 'w', encoding='utf-8') as f:
        f.write(text)
    return path


class FindsEveryKindOfBody(unittest.TestCase):
    # (what, source before the body, source after it, name reported); the
    # body is BODY lines, so every case is over the limit by one line when
    # its signature takes one line.
    CASES = [
        ('a plain function', 'int F(int a) {\n', '}\n', 'F'),
        ('a const member', 'int A::F() const {\n', '}\n', 'A::F'),
        ('an rvalue-qualified member', 'std::string A::Take() && {\n', '}\n', 'A::Take'),
        ('a const lvalue-qualified member', 'const std::string& A::Get() const& {\n', '}\n', 'A::Get'),
        ('a ref-qualified noexcept member', 'void A::F() & noexcept {\n', '}\n', 'A::F'),
        ('a conditional noexcept', 'void F() noexcept(noexcept(G(1))) {\n', '}\n', 'F'),
        ('a trailing return type', 'auto F(int a) -> std::vector<int> {\n', '}\n', 'F'),
        ('a constructor with brace initialisers', 'A::A(int x) : m_x{x}, m_y(2), m_z{} {\n', '}\n', 'A::A'),
        ('an operator', 'bool operator==(const A& a, const A& b) {\n', '}\n', 'operator=='),
        ('a lambda at namespace level', 'const auto kCheck = [](int x) {\n', '};\n', 'kCheck'),
        ('a mutable lambda with a return type', 'static auto f = [&]() mutable -> int {\n', '};\n', 'f'),
        ('a lambda without parameters', 'const bool kRegistered = [] {\n', '}();\n', 'kRegistered'),
        ('a constrained template', 'template <class T>\nvoid F(T t) requires std::integral<T> {\n', '}\n', 'F'),
        ('a test', 'TEST(Suite, Name) {\n', '}\n', 'TEST'),
    ]

    def test_every_kind_over_the_limit_is_found(self):
        with tempfile.TemporaryDirectory() as folder:
            for what, before, after, name in self.CASES:
                with self.subTest(what):
                    signature_lines = before.count('\n')
                    text = before + body(LIMIT - signature_lines) + after
                    found = long_functions.functions(write(folder, 'case.cpp', text))
                    self.assertEqual([(n, length) for length, _, n in found], [(name, LIMIT + 1)])

    def test_bodies_at_the_limit_pass(self):
        with tempfile.TemporaryDirectory() as folder:
            for what, before, after, name in self.CASES:
                with self.subTest(what):
                    text = before + body(LIMIT - 1 - before.count('\n')) + after
                    found = long_functions.functions(write(folder, 'case.cpp', text))
                    self.assertEqual([length for length, _, _ in found], [LIMIT])

    def test_members_inside_a_class_and_after_other_statements(self):
        text = textwrap.dedent('''\
            #define OPEN {
            namespace yj {
            const int kTable[] = {1, 2};
            struct S : Base {
              int m_x{0};
             public:
              void F() & {
            ''') + body(LIMIT) + '  }\n};\n}  // namespace yj\n'
        with tempfile.TemporaryDirectory() as folder:
            found = long_functions.functions(write(folder, 'case.cpp', text))
        self.assertEqual([(n, length) for length, _, n in found], [('F', LIMIT + 2)])

    def test_long_tables_classes_and_namespaces_are_no_bodies(self):
        entries = ''.join(f'    {{"case {k}", [](int x) {{ return x + {k}; }}}},\n' for k in range(LIMIT))
        members = ''.join(f'  int F{k}() const {{ return {k}; }}\n' for k in range(LIMIT))
        text = ('namespace {\nconst Case kCases[] = {\n' + entries + '};\n'
                'class Big {\n public:\n' + members + '};\n}  // namespace\n')
        with tempfile.TemporaryDirectory() as folder:
            found = long_functions.functions(write(folder, 'case.cpp', text))
        self.assertTrue(found)
        self.assertLessEqual(max(length for length, _, _ in found), 1)


class TheCheckFailsWhereItShould(unittest.TestCase):
    def run_check(self, folder, *args):
        return subprocess.run([sys.executable, SCRIPT, '--check', *args, str(LIMIT)], cwd=folder,
                              capture_output=True, text=True)

    def setUp(self):
        self.temp = tempfile.TemporaryDirectory()
        self.folder = self.temp.name
        # A long function deep in a folder of its own, and one in a build
        # tree that is not a source.
        write(self.folder, 'platform/deep/long.cpp', 'void Long() {\n' + body(LIMIT + 9) + '}\n')
        write(self.folder, 'build/generated.cpp', 'void Generated() {\n' + body(LIMIT + 9) + '}\n')
        write(self.folder, 'out/generated.cpp', 'void Generated() {\n' + body(LIMIT + 9) + '}\n')
        write(self.folder, 'out/CMakeCache.txt', '')

    def tearDown(self):
        self.temp.cleanup()

    def allowance(self, text):
        return write(self.folder, 'allowed.txt', text)

    def test_cases(self):
        cases = [
            ('nothing allowed', None, 1, 'platform/deep/long.cpp:1 Long'),
            ('allowed at its length', 'platform/deep/long.cpp Long 161\n', 0, ''),
            ('grown past its allowance', 'platform/deep/long.cpp Long 160\n', 1, 'it grew'),
            ('an allowance for nothing', 'platform/deep/long.cpp Long 161\nshell/gone.cpp Gone 200\n', 1,
             'shell/gone.cpp Gone is no longer over'),
        ]
        for what, allowed, status, said in cases:
            with self.subTest(what):
                args = ['--allowed', self.allowance(allowed)] if allowed else []
                done = self.run_check(self.folder, *args)
                self.assertEqual(done.returncode, status, done.stdout + done.stderr)
                self.assertIn(said, done.stdout)
                self.assertNotIn('Generated', done.stdout)


if __name__ == '__main__':
    unittest.main()
