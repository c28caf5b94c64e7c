#!/usr/bin/env python3
"""The check that tests of the kill harness are named to run apart fails on
a planted test of the harness named otherwise, and on a tree with none.

Run by CTest (rules.KillTestNameCheckFindsAPlantedName):
    python3 scripts/tests/kill_test_names_test.py PATTERN"""
import os
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
SCRIPT = os.path.join(HERE, '..', 'check-kill-test-names.py')
PATTERN = sys.argv.pop(1) if len(sys.argv) > 1 else 'Kill|Crash'

KILL_TEST = '''TEST_F({suite}, {name}) {{
  yj::testing::KillCheck check;
  yj::testing::ExpectEveryKillLeftBeforeOrAfter(yj::testing::KillAtEveryStep(check));
}}
'''
PLAIN_TEST = 'TEST({suite}, {name}) {{\n  EXPECT_TRUE(true);\n}}\n'


class TheNameCheck(unittest.TestCase):
    def run_on(self, files):
        with tempfile.TemporaryDirectory() as folder:
            for name, text in files.items():
                path = os.path.join(folder, name)
                os.makedirs(os.path.dirname(path), exist_ok=True)
                with open(path, 'w', encoding='utf-8') as f:
                    f.write(text)
            return subprocess.run([sys.executable, SCRIPT, PATTERN, folder], capture_output=True, text=True)

    def test_cases(self):
        kill = KILL_TEST.format(suite='VoucherKillTest', name='EveryKillLeavesTheUnitBeforeOrAfter')
        crash = KILL_TEST.format(suite='TableCrash', name='EveryStepLeavesACommit')
        planted = KILL_TEST.format(suite='VoucherSaveTest', name='EveryStepLeavesTheUnitBeforeOrAfter')
        plain = PLAIN_TEST.format(suite='VoucherSaveTest', name='SavesTheLines')
        cases = [
            ('named to run apart', {'vouchers/tests/a.cpp': kill + plain, 'platform/tests/b.cpp': crash}, 0, ''),
            ('a kill test named otherwise', {'vouchers/tests/a.cpp': kill + plain + planted}, 1,
             'VoucherSaveTest.EveryStepLeavesTheUnitBeforeOrAfter runs the kill harness'),
            ('no kill test at all', {'vouchers/tests/a.cpp': plain}, 1, 'no test of the kill harness'),
        ]
        for what, files, status, said in cases:
            with self.subTest(what):
                done = self.run_on(files)
                self.assertEqual(done.returncode, status, done.stdout + done.stderr)
                self.assertIn(said, done.stdout)


if __name__ == '__main__':
    unittest.main()
