// The one pass every module's judgement of its table's records takes: the
// table opened read-only under the database password, each live record
// asked in record order, the first refusal named by the table and the
// record ("表文件 gzk/gzjl.edb 第 3 行…"). The modules state what a record
// must be (vouchers::JudgeVoucherTable, payroll::JudgeWageTable, …); the
// routes that put records in place (导入, 恢复, 清理库恢复) ask them.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/store/table.h"
#include "shell/session/password_material.h"

namespace yj::shell {

// `shown` names the table as the user knows it ("表文件 gzk/gzjl.edb").
struct RecordJudgement {
  std::string shown;
  // "<shown> 第 <record> 行".
  std::string At(std::int64_t record) const;
};

// Reads the table at `path` once. `judge` answers, for each live record,
// why it is refused ("" when it passes; the text follows At(record)), and
// may keep what a later check of the whole table needs; the first refusal
// ends the pass. Answers that refusal, or the table's damage ("<shown> 已损坏
// （reason）") when it does not open or read, or "" when every record
// passed. An open the disk or the system refused (a refused look at the
// file's size, a lock, a password), or a scan whose read the disk refused,
// is no damage: "<shown> 不能读取（reason）" (ReadWasRefused tells it), no
// record judged on a value the disk did not give.
std::string JudgeTableRecords(const std::string& path, const PasswordEntry& databasePassword,
                              const RecordJudgement& judgement,
                              const std::function<std::string(const store::Table&, const store::RecordView&)>& judge);
// Whether `said`, what JudgeTableRecords answered for the table `shown`,
// is an open refused: the records were not judged, and a later try may read
// them.
bool ReadWasRefused(std::string_view said, std::string_view shown);

}  // namespace yj::shell
