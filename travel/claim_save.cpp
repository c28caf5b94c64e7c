// Saving a claim. See claim_save.h.
#include "travel/claim_save.h"

#include <limits>
#include <vector>

#include "platform/store/undo_mark.h"
#include "platform/text/gbk.h"
#include "platform/text/number_text.h"
#include "shell/books/table_access.h"
#include "shell/books/unread_table_text.h"
#include "travel/claim_grid.h"

namespace yj::travel {

ClaimNumber ParseClaimNumber(std::string_view typed) {
  const std::string t = text::Trim(typed);
  if (t.empty()) return {std::nullopt, "请填写编号"};
  for (char ch : t) {
    if (ch < '0' || ch > '9') return {std::nullopt, "编号只能是大于0的整数"};
  }
  std::size_t first = t.find_first_not_of('0');
  if (first == std::string::npos) return {std::nullopt, "编号只能是大于0的整数"};
  const std::string digits = t.substr(first);
  const std::string max = std::to_string(std::numeric_limits<std::int32_t>::max());
  if (digits.size() > max.size() || (digits.size() == max.size() && digits > max)) {
    return {std::nullopt, "编号太大，不能超过" + max};
  }
  return {static_cast<std::int32_t>(std::stol(digits)), {}};
}

ClaimSaveResult SaveClaimInto(store::Table& table, std::int32_t number, const ClaimToSave& claim,
                              const ConfirmReplace& confirm) {
  // A figure the table would keep beyond the amount range: nothing is written.
  if (const std::string beyond = ClaimAmountsRefusal(claim.gridText, claim.header.advance); !beyond.empty())
    return {shell::Outcome::Failure(beyond + "，不能保存", shell::ErrorIcon)};
  auto sameNumber = [number](const store::RecordView& r) {
    return text::SameNumber(r.Number("编号"), double(number));
  };
  // A claim that could not be looked for is not stored beside its old self,
  // nor is one while a damaged record, which may be an old claim of the
  // number, was passed over on the way.
  std::vector<std::int64_t> old;
  std::int64_t damaged = 0;
  for (store::Found at = table.FindFirst(sameNumber);; at = table.FindFirst(sameNumber, at.record + 1)) {
    if (!at)
      return {shell::Outcome::Failure("保存失败：" + shell::UnreadTableText(table.Path(), at.error), shell::ErrorIcon)};
    damaged += at.damagedRecords;
    if (at.record == 0) break;
    old.push_back(at.record);
  }
  if (damaged > 0) return {shell::DamagedRecordsRefusal(table.Path(), damaged, "不能保存")};
  if (!old.empty() && !(confirm && confirm())) return {shell::Outcome::Failure({})};

  const ClaimHeader header = SafeHeader(claim.header);
  // The new record and the old ones' flags land in one commit; when any of
  // it fails the table goes back to the old claim.
  // A failure names its reason (the store's text, a failing disk among
  // them), then what it means for the claim.
  const auto failed = [](std::string said) {
    return ClaimSaveResult{
        shell::Outcome::Failure(said + (said.empty() ? "" : "\r\n") + "保存失败！", shell::ErrorIcon)};
  };
  store::UndoMark mark;
  if (!mark.Take(table)) return failed(mark.LastError());
  bool stored = table.AddRecord({store::Value(number), store::Value::Date(DateSerialOf(header.prepared)),
                                 store::Value(HeaderToText(header)), store::Value(claim.gridText)});
  for (std::int64_t at : old) stored = stored && table.GoTo(at) && table.MarkDeleted();
  if (!stored || !table.Flush()) {
    const std::string why = table.LastError();
    return failed(store::RestoreAfterFailure(mark, why));
  }
  mark.Release();
  // The claim is stored and the old records are out of every search: the
  // purge only reclaims their room. When it cannot be done now they stay
  // flagged until a later purge, and the save has still succeeded.
  if (!old.empty()) (void)table.Purge();
  return {shell::Outcome::Success("保存成功"), !old.empty()};
}

ClaimSaveResult SaveTravelClaim(const TravelContext& context, const ClaimToSave& claim, const ConfirmReplace& confirm) {
  const ClaimNumber number = ParseClaimNumber(claim.numberText);
  if (!number.number) return {shell::Outcome::Failure(number.message)};
  shell::BookTable opened = shell::OpenBookTable(context.ClaimTablePath(), context.books.databasePassword);
  if (!opened.ok()) return {shell::Outcome::Failure("差旅费表打不开：" + opened.error(), shell::ErrorIcon)};
  store::Table& table = opened.table();
  ClaimSaveResult result = SaveClaimInto(table, *number.number, claim, confirm);
  if (!table.Close() && result.ok) {
    return {shell::Outcome::Failure("保存失败：" + table.LastError(), shell::ErrorIcon)};
  }
  return result;
}

}  // namespace yj::travel
