// Partner information: each routine opens dwxx.edb once and closes it.
#include "accounts/partners.h"

#include <algorithm>
#include <functional>
#include <map>
#include <optional>
#include <unordered_set>

#include "accounts/account_tables.h"
#include "accounts/unit_table.h"
#include "platform/store/table.h"
#include "platform/text/key_text.h"
#include "shell/books/field_widths.h"
#include "shell/books/table_access.h"
#include "shell/books/unread_table_text.h"

namespace yj::accounts {

namespace {

constexpr const char* FieldNames[PartnerFieldCount] = {"总账科目", "单位编码", "单位名称", "单位地址",
                                                       "单位电话", "联系人",   "联系人电话", "联系人手机号码",
                                                       "开户银行1", "开户账号1", "开户银行2", "开户账号2"};

shell::BookTable OpenPartners(const shell::AccountingContext& context) {
  return shell::OpenBookTable(context.books, PartnerTableName);
}

// The names of a read of `opened` that `scan` fills: none when the table is
// not made yet, failed with the reason when it does not open, and failed
// with the table's reason when the scan fails, never leaving part of the
// table taken for all of it.
// The damaged records the scan passed over are counted in `leftOut`.
template <class Scan>
AccountNames ReadNames(const shell::BookTable& opened, LeftOut& leftOut, Scan&& scan) {
  if (!opened) return opened.missing() ? AccountNames::Ok({}) : AccountNames::Failed(opened.error());
  std::vector<std::string> names;
  const store::LiveScanned read = scan(opened.table(), names);
  if (!read) return AccountNames::Failed(shell::UnreadTableText(opened.table()));
  leftOut.AddDamaged(opened.path(), read.damagedRecords);
  return AccountNames::Ok(std::move(names));
}

PartnerRecord ReadRecord(const store::RecordView& r) {
  PartnerRecord record;
  for (int i = 0; i < PartnerFieldCount; ++i) record[static_cast<std::size_t>(i)] = r.Text(i + 1);
  return record;
}

AccountNames DistinctAccounts(const shell::AccountingContext& context, std::string_view table, LeftOut& leftOut) {
  return ReadNames(shell::OpenBookTable(context.books, table), leftOut,
                   [](const store::Table& t, std::vector<std::string>& names) {
                     std::unordered_set<std::string> seen;
                     const int g = t.FieldPosition("总账科目");
                     return t.ScanLiveCounted([&](const store::RecordView& r) {
                       std::string name = r.Text(g);
                       if (seen.insert(name).second) names.push_back(std::move(name));
                       return true;
                     });
                   });
}

}  // namespace

const std::vector<std::string>& PartnerQueryFields() {
  static const std::vector<std::string> fields(std::begin(FieldNames) + 1, std::end(FieldNames));
  return fields;
}

AccountNames PartnerCandidateAccounts(const shell::AccountingContext& context, LeftOut& leftOut) {
  return DistinctAccounts(context, DetailAccountTableName, leftOut);
}

AccountNames PartnerAccounts(const shell::AccountingContext& context, LeftOut& leftOut) {
  return DistinctAccounts(context, PartnerTableName, leftOut);
}

AccountNames PartnerNames(const shell::AccountingContext& context, std::string_view account, LeftOut& leftOut) {
  return ReadNames(shell::OpenBookTable(context.books, DetailAccountTableName), leftOut,
                   [&](const store::Table& t, std::vector<std::string>& names) {
                     const int g = t.FieldPosition("总账科目"), d = t.FieldPosition("明细科目");
                     return t.ScanLiveCounted([&](const store::RecordView& r) {
                       if (r.Text(g) == account) names.push_back(r.Text(d));
                       return true;
                     });
                   });
}

// The first partner record that the test `matching` makes for the open table
// accepts: none when there is no such record or no table yet; failed when
// the table is there but does not open or read.
PartnerSearch FirstPartner(const shell::AccountingContext& context,
                           const std::function<store::RecordTest(const store::Table&)>& matching) {
  shell::BookTable opened = OpenPartners(context);
  if (!opened) return opened.missing() ? PartnerSearch::Ok(std::nullopt) : PartnerSearch::Failed(opened.error());
  const store::Table& t = opened.table();
  const store::RecordTest matches = matching(t);
  std::optional<PartnerRecord> record;
  const store::LiveScanned read = t.ScanLiveCounted([&](const store::RecordView& r) {
    if (!matches(r)) return true;
    record = ReadRecord(r);
    return false;
  });
  if (!read) return PartnerSearch::Failed(shell::UnreadTableText(t));
  // Not found among the records read: a damaged one may be it.
  if (!record && read.damagedRecords > 0)
    return PartnerSearch::Failed(shell::DamagedRecordsText(t.Path(), read.damagedRecords, "不能查找往来单位"));
  return PartnerSearch::Ok(std::move(record));
}

namespace {

// The record of the pair (account, name), the partner's name compared as a
// key text, as SavePartner keys it: the find, the save and the delete of a
// partner agree on which record is its.
store::RecordTest PairTest(const store::Table& t, std::string_view account, std::string_view name) {
  const int g = t.FieldPosition("总账科目"), n = t.FieldPosition("单位名称");
  return [g, n, account = std::string(account), key = text::NormalizeKeyText(name)](const store::RecordView& r) {
    return r.Text(g) == account && text::NormalizeKeyText(r.Text(n)) == key;
  };
}

}  // namespace

PartnerSearch FindPartner(const shell::AccountingContext& context, std::string_view account, std::string_view name) {
  return FirstPartner(context, [&](const store::Table& t) { return PairTest(t, account, name); });
}

shell::Outcome SavePartner(const shell::AccountingContext& context, const PartnerRecord& given) {
  // The partner's name is a key text: " 东方商行" and "东方商行" are one partner.
  PartnerRecord record = given;
  record[2] = text::NormalizeKeyText(given[2]);
  if (record[0].empty()) return shell::Outcome::Failure("请选择科目名称");
  if (record[2].empty()) return shell::Outcome::Failure("请选择单位名称名称");
  shell::BookTable opened = OpenPartners(context);
  if (!opened) return shell::Outcome::Failure("保存失败：" + opened.error());
  store::Table& t = opened.table();
  // A text the field would cut is refused before anything is written.
  std::map<std::string, std::string> typed;
  for (int k = 1; k <= t.FieldCount() && k <= static_cast<int>(record.size()); ++k)
    typed[t.FieldName(k)] = record[static_cast<std::size_t>(k - 1)];
  if (shell::Outcome fits = shell::CheckTextsFitTable(t, typed); !fits) return fits;
  // A partner that could not be looked for is not added a second time, nor
  // one not found among records read over damaged ones: it may be one of
  // theirs.
  const store::Found found = t.FindFirst(PairTest(t, record[0], record[2]));
  if (!found) return shell::Outcome::Failure("保存失败：" + shell::UnreadTableText(t.Path(), found.error));
  if (!found.Certain()) return DamagedRefusal(t, found.damagedRecords, "不能保存");
  std::vector<store::Value> values(record.begin(), record.end());
  const bool ok =
      (found.record > 0 ? t.GoTo(found.record) && t.WriteRecord(values) : t.AddRecord(values)) && t.Close();
  if (ok) return shell::Outcome::Success(found.record > 0 ? "修改完成" : "保存完成");
  // The store's reason (a refused value, the disk) beside the failure.
  return shell::Outcome::Failure(std::string(found.record > 0 ? "修改失败：" : "保存失败：") + store::LastStoreError());
}

shell::Outcome DeletePartner(const shell::AccountingContext& context, std::string_view account,
                             std::string_view name) {
  if (account.empty()) return shell::Outcome::Failure("请选择科目名称");
  if (text::NormalizeKeyText(name).empty()) return shell::Outcome::Failure("请选择单位名称名称");
  shell::BookTable opened = OpenPartners(context);
  if (!opened) return shell::Outcome::Failure("删除失败：" + opened.error());
  store::Table& t = opened.table();
  if (std::optional<shell::Outcome> refused = RefusedBeforePurge(t)) return *refused;
  const bool ok = t.DeleteWhere(PairTest(t, account, name)) && t.Purge() && t.Close();
  return ok ? shell::Outcome::Success() : shell::Outcome::Failure("删除失败：" + t.LastError());
}

shell::Outcome DeletePartnerAccount(const shell::AccountingContext& context, std::string_view account) {
  if (account.empty()) return shell::Outcome::Failure("请选择科目名称");
  shell::BookTable opened = OpenPartners(context);
  if (!opened) return shell::Outcome::Failure("删除失败：" + opened.error());
  store::Table& t = opened.table();
  if (std::optional<shell::Outcome> refused = RefusedBeforePurge(t)) return *refused;
  const int g = t.FieldPosition("总账科目");
  const bool ok = t.DeleteWhere([&](const store::RecordView& r) { return r.Text(g) == account; }) &&
                  t.Purge() && t.Close();
  return ok ? shell::Outcome::Success() : shell::Outcome::Failure("删除失败：" + t.LastError());
}

PartnerSearch QueryPartner(const shell::AccountingContext& context, std::string_view field1, std::string_view value1,
                           std::string_view field2, std::string_view value2) {
  const auto& fields = PartnerQueryFields();
  auto known = [&](std::string_view f) { return std::find(fields.begin(), fields.end(), f) != fields.end(); };
  if (!known(field1) || (!field2.empty() && !known(field2))) return PartnerSearch::Ok(std::nullopt);
  return FirstPartner(context, [&](const store::Table& t) -> store::RecordTest {
    const int p1 = t.FieldPosition(field1);
    const int p2 = field2.empty() ? 0 : t.FieldPosition(field2);
    return [p1, p2, value1, value2](const store::RecordView& r) {
      return r.Text(p1) == value1 && (p2 <= 0 || r.Text(p2) == value2);
    };
  });
}

}  // namespace yj::accounts
