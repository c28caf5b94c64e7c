// The one pass of a module's judgement. See record_judgement.h.
#include "shell/books/record_judgement.h"

#include "platform/text/number_text.h"

namespace yj::shell {

namespace {
constexpr std::string_view RefusedWords = " 不能读取（";
}  // namespace

std::string RecordJudgement::At(std::int64_t record) const { return shown + " 第 " + text::IntToText(record) + " 行"; }

std::string JudgeTableRecords(const std::string& path, const PasswordEntry& databasePassword,
                              const RecordJudgement& judgement,
                              const std::function<std::string(const store::Table&, const store::RecordView&)>& judge) {
  store::Table table;
  store::OpenOptions options;
  options.password = DecipherPassword(databasePassword);
  options.readOnly = true;
  if (!table.Open(path, options))
    return judgement.shown + (table.OpenFoundDamage() ? " 已损坏（" : std::string(RefusedWords)) + table.LastError() +
           "）";
  std::string refusal;
  const bool read = table.ScanLive([&](const store::RecordView& record) {
    if (std::string why = judge(table, record); !why.empty()) refusal = judgement.At(record.RecordNumber()) + why;
    return refusal.empty();
  });
  // A scan the disk refused is no damage: the table may be whole, and a
  // record read after the refusal (its values empty) is judged on none of
  // its own.
  const Status whole = table.ReadsWhole();
  const std::string why = read ? std::string() : table.LastError();
  (void)table.Close();  // opened read-only: nothing to write
  if (!whole.ok) return judgement.shown + std::string(RefusedWords) + whole.error + "）";
  if (!refusal.empty()) return refusal;
  if (!read) return judgement.shown + " 已损坏（" + why + "）";
  return "";
}

bool ReadWasRefused(std::string_view said, std::string_view shown) {
  return said.starts_with(shown) && said.substr(shown.size()).starts_with(RefusedWords);
}

}  // namespace yj::shell
