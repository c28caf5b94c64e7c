#!/usr/bin/env python3
"""The check that tests of the kill harness are named to run apart fails on
a planted test of the harness named otherwise (calling the harness itself or
reaching it through a helper of its file or of a header it includes, a
function or a lambda held at namespace scope), and on a tree with none.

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
# A fixture whose method runs the harness through a free helper, which
# calls another: the test's body names neither the harness nor the first
# helper's callee.
HELPERS = '''namespace {
yj::testing::KillOutcome RunKills(const yj::testing::KillCheck& check) {
  return yj::testing::KillAtEveryStep(check);
}
void KillEachStep(const yj::testing::KillCheck& check) {
  yj::testing::ExpectEveryKillLeftBeforeOrAfter(RunKills(check));
}
// Not a helper of the harness: it only mentions KillAtEveryStep( here.
int CountLines() { return 3; }
}  // namespace
class VoucherSaveTest : public ::testing::Test {
 protected:
  void ForEachVoucher(int n) const {
    for (int i = 0; i < n; ++i) KillEachStep(Check(i));
  }
};
'''
THROUGH_HELPER = '''TEST_F(VoucherSaveTest, {name}) {{
  ForEachVoucher(2);
}}
'''
# A lambda at namespace scope that runs the harness, called by the test.
LAMBDA_HELPER = '''namespace {{
const auto KillEveryStepOf = [](const yj::testing::KillCheck& check) mutable -> void {{
  yj::testing::ExpectEveryKillLeftBeforeOrAfter(yj::testing::KillAtEveryStep(check));
}};
}}  // namespace
TEST_F(VoucherSaveTest, {name}) {{
  KillEveryStepOf(Check(1));
}}
'''
CALLS_PLAIN_HELPER = '''TEST_F(VoucherSaveTest, CountsTheLines) {
  for (int i : {1, 2}) EXPECT_EQ(CountLines(), 3);
}
'''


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
            ('a kill test through helpers of its file', {
                'vouchers/tests/a.cpp': kill + HELPERS + THROUGH_HELPER.format(name='EveryStepLeavesTheUnit')}, 1,
             'VoucherSaveTest.EveryStepLeavesTheUnit runs the kill harness'),
            ('a kill test through a helper of a header it includes', {
                'vouchers/tests/fixture.h': HELPERS,
                'vouchers/tests/a.cpp': '#include "vouchers/tests/fixture.h"\n' + kill +
                THROUGH_HELPER.format(name='EveryStepLeavesTheUnit')}, 1,
             'VoucherSaveTest.EveryStepLeavesTheUnit runs the kill harness'),
            ('a kill test through a lambda at namespace scope', {
                'vouchers/tests/a.cpp': kill + LAMBDA_HELPER.format(name='EveryStepLeavesTheUnit')}, 1,
             'VoucherSaveTest.EveryStepLeavesTheUnit runs the kill harness'),
            ('a helper test named to run apart, one calling a plain helper', {
                'vouchers/tests/a.cpp': HELPERS + THROUGH_HELPER.format(name='EveryKillLeavesTheUnit') +
                CALLS_PLAIN_HELPER}, 0, 'the 1 tests of the kill harness'),
        ]
        for what, files, status, said in cases:
            with self.subTest(what):
                done = self.run_on(files)
                self.assertEqual(done.returncode, status, done.stdout + done.stderr)
                self.assertIn(said, done.stdout)


if __name__ == '__main__':
    unittest.main()
