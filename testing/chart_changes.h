// Changes of the chart of accounts made beside the windows under random
// events, as another window of the program makes them: an account renamed
// (一级科目编辑's 修改), an account deleted (its 删除), the blank database
// and the demo database (数据清理), each through the service routine its
// window calls, on the sample books of the program folder in force. The
// windows already open hold what they copied of the chart before; the
// read-back after their saves shows whether they followed.
#pragma once

#include <string>

#include "testing/action_sequence.h"

namespace yj::testing {

// Whether the program folder holds the sample books' chart (zzkm.edb of
// the sample unit): the windows over no books take no chart change.
bool HasSampleChart();

// One change of the chart picked by `pick`, made at once; answers what was
// done and what the routine said (UTF-8, for the trace).
std::string ChangeTheChart(SequencePicker& pick);

}  // namespace yj::testing
