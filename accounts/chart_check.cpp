// The check of the accounts a save names against the chart. See chart_check.h.
#include "accounts/chart_check.h"

#include <set>

#include "accounts/account_tables.h"
#include "accounts/chart_data.h"
#include "platform/store/table.h"
#include "shell/books/table_access.h"
#include "shell/books/unread_table_text.h"

namespace yj::accounts {

namespace {

// The (总账科目, 明细科目) pairs, or 总账科目 alone (`withDetail` false), of
// a chart table. `refusal` is set when the table is there and does not read,
// and `unread` besides when the open or a read was refused rather than the
// file found damaged; `damaged` counts the records passed over.
struct ChartNames {
  std::set<std::pair<std::string, std::string>> names;
  std::string refusal;
  std::string unread;
  std::int64_t damaged = 0;
  std::string path;
};

ChartNames ReadChartNames(const shell::UnitBooks& books, std::string_view table, bool withDetail, bool missingIsEmpty,
                          std::string_view refused) {
  ChartNames out;
  shell::BookTable t = shell::OpenBookTable(books, table);
  out.path = t.path();
  if (!t.ok()) {
    if (missingIsEmpty && t.missing()) return out;
    out.refusal = t.error() + "，" + std::string(refused);
    if (!t.foundDamage() && !t.missing()) out.unread = t.error();
    return out;
  }
  const int account = t->FieldPosition("总账科目"), detail = withDetail ? t->FieldPosition("明细科目") : 0;
  const store::LiveScanned read = t->ScanLiveCounted([&](const store::RecordView& r) {
    out.names.emplace(r.Text(account), withDetail ? r.Text(detail) : std::string());
    return true;
  });
  // A read the disk refused names no account: the names gathered are not
  // the chart, and the table may be whole.
  if (const Status whole = t->ReadsWhole(); !whole.ok) {
    out.unread = shell::UnreadTableText(t.path(), whole.error);
    out.refusal = out.unread + "，" + std::string(refused);
    return out;
  }
  if (!read) {
    out.refusal = shell::UnreadTableText(t.table()) + "，" + std::string(refused);
    return out;
  }
  out.damaged = read.damagedRecords;
  return out;
}

}  // namespace

std::string MissingGeneralAccountText(std::string_view account, std::string_view refused) {
  return "科目表中没有总账科目“" + std::string(account) + "”，" + std::string(refused);
}

ChartRefusal CheckGeneralAccounts(const shell::UnitBooks& books, const std::vector<std::string>& accounts,
                                  std::string_view refused) {
  bool any = false;
  for (const std::string& a : accounts) any = any || !a.empty();
  if (!any) return {};
  // A chart that is not there holds no account: every name is missing.
  const ChartNames chart = ReadChartNames(books, GeneralAccountTableName, false, true, refused);
  if (!chart.refusal.empty()) return {chart.refusal, chart.unread};
  for (const std::string& a : accounts) {
    if (a.empty() || chart.names.count({a, std::string()})) continue;
    if (chart.damaged > 0) return {shell::DamagedRecordsText(chart.path, chart.damaged, refused), {}};
    return {MissingGeneralAccountText(a, refused), {}};
  }
  return {};
}

std::string MissingGeneralAccountRefusal(const shell::UnitBooks& books, const std::vector<std::string>& accounts,
                                         std::string_view refused) {
  return CheckGeneralAccounts(books, accounts, refused).text;
}

namespace {

// The chart's details: the three-column accounts' details and the
// multi-column accounts' columns, read together (the columns only once the
// details read).
struct DetailCharts {
  ChartNames three;
  ChartNames columns;
  std::string refusal;
  std::string unread;
  bool Holds(const std::pair<std::string, std::string>& key) const {
    return three.names.count(key) || columns.names.count(key);
  }
  // What a damaged record of either says (it may be the detail sought); ""
  // when none is damaged.
  std::string DamagedText(std::string_view refused) const {
    if (three.damaged > 0) return shell::DamagedRecordsText(three.path, three.damaged, refused);
    if (columns.damaged > 0) return shell::DamagedRecordsText(columns.path, columns.damaged, refused);
    return {};
  }
};

DetailCharts ReadDetailCharts(const shell::UnitBooks& books, std::string_view refused) {
  DetailCharts charts;
  charts.three = ReadChartNames(books, DetailAccountTableName, true, true, refused);
  if (!charts.three.refusal.empty()) {
    charts.refusal = charts.three.refusal;
    charts.unread = charts.three.unread;
    return charts;
  }
  charts.columns = ReadChartNames(books, ColumnAccountTableName, true, true, refused);
  charts.refusal = charts.columns.refusal;
  charts.unread = charts.columns.unread;
  return charts;
}

}  // namespace

ChartRefusal CheckDetailAccounts(const shell::UnitBooks& books, const std::vector<DetailReference>& details,
                                 std::string_view refused) {
  bool any = false;
  for (const DetailReference& d : details) any = any || !d.detail.empty();
  if (!any) return {};
  const DetailCharts charts = ReadDetailCharts(books, refused);
  if (!charts.refusal.empty()) return {charts.refusal, charts.unread};
  for (const DetailReference& d : details) {
    if (d.detail.empty()) continue;
    if (charts.Holds({d.account, d.detail})) continue;
    if (std::string text = charts.DamagedText(refused); !text.empty()) return {std::move(text), {}};
    return {MissingDetailAccountText(d.account, d.detail, refused), {}};
  }
  return {};
}

std::string MissingDetailAccountRefusal(const shell::UnitBooks& books, const std::vector<DetailReference>& details,
                                        std::string_view refused) {
  return CheckDetailAccounts(books, details, refused).text;
}

std::string MissingDetailAccountText(std::string_view account, std::string_view detail, std::string_view refused) {
  return "科目表中总账科目“" + std::string(account) + "”下没有明细科目“" + std::string(detail) + "”，" +
         std::string(refused);
}

std::string MissingLineDetailRefusal(const shell::UnitBooks& books, const std::vector<DetailReference>& lines,
                                     std::string_view refused) {
  bool any = false;
  for (const DetailReference& l : lines) any = any || !l.account.empty();
  if (!any) return {};
  const DetailCharts charts = ReadDetailCharts(books, refused);
  if (!charts.refusal.empty()) return charts.refusal;
  // The accounts that have details or columns.
  std::set<std::string> withDetails;
  for (const ChartNames* names : {&charts.three, &charts.columns})
    for (const auto& [account, detail] : names->names) withDetails.insert(account);
  for (const DetailReference& l : lines) {
    if (l.account.empty()) continue;
    // A damaged record may be the detail sought, or a detail of the account.
    if (l.detail.empty()) {
      if (withDetails.count(l.account)) {
        return "总账科目“" + l.account + "”设有明细科目，没有指明明细科目，" + std::string(refused);
      }
      if (std::string text = charts.DamagedText(refused); !text.empty()) return text;
      continue;
    }
    if (charts.Holds({l.account, l.detail})) continue;
    if (std::string text = charts.DamagedText(refused); !text.empty()) return text;
    return MissingDetailAccountText(l.account, l.detail, refused);
  }
  return {};
}

Result<std::set<DetailPair>> ChartDetailPairs(const shell::UnitBooks& books, std::string_view refused) {
  using Answer = Result<std::set<DetailPair>>;
  std::set<DetailPair> pairs;
  for (std::string_view table : {DetailAccountTableName, ColumnAccountTableName}) {
    ChartNames read = ReadChartNames(books, table, true, true, refused);
    if (!read.refusal.empty()) return Answer::Failed(std::move(read.refusal));
    if (read.damaged > 0) return Answer::Failed(shell::DamagedRecordsText(read.path, read.damaged, refused));
    pairs.merge(read.names);
  }
  return Answer::Ok(std::move(pairs));
}

std::string ChartPartners::NameOf(std::string_view code) const {
  if (const auto found = nameByCode.find(code); found != nameByCode.end()) return found->second;
  for (std::size_t i = 0; i < std::size(PartnerAccountCodes); ++i)
    if (PartnerAccountCodes[i] == code) return std::string(PartnerAccounts[i]);
  return {};
}

namespace {

// An account that stands for a partner code: the one whose 编号 is the code,
// or one with no 编号 under the name PartnerAccounts gives the code.
struct PartnerClaim {
  std::string name;
  bool byCode = false;
};

// "科目表中有2个科目都算作编号1122的往来科目（应收账款）：“其他业务收入”（编号
// 1122）、“应收账款”（没有编号），<refused>。…"
std::string PartnerClashText(std::size_t code, const std::vector<PartnerClaim>& claims, std::string_view refused) {
  std::string named;
  for (const PartnerClaim& c : claims) {
    if (!named.empty()) named += "、";
    named += "“" + c.name + "”" +
             (c.byCode ? "（编号" + std::string(PartnerAccountCodes[code]) + "）" : std::string("（没有编号）"));
  }
  return "科目表中有" + std::to_string(claims.size()) + "个科目都算作编号" + std::string(PartnerAccountCodes[code]) +
         "的往来科目（" + std::string(PartnerAccounts[code]) + "）：" + named + "，" + std::string(refused) +
         "。请在科目设置中改正编号或名称，只留一个";
}

}  // namespace

std::string ChartPartners::MissingText(std::string_view code, std::string_view refused) const {
  if (nameByCode.contains(code)) return {};
  return "科目表中没有编号" + std::string(code) + "的往来科目（" + NameOf(code) + "），" + std::string(refused) +
         "。请在科目设置中给往来科目填上这个编号";
}

Result<ChartPartners> ChartPartnerAccounts(const shell::UnitBooks& books, std::string_view refused) {
  using Answer = Result<ChartPartners>;
  shell::BookTable t = shell::OpenBookTable(books, GeneralAccountTableName);
  if (!t.ok()) return t.missing() ? Answer::Ok({}) : Answer::Failed(t.error() + "，" + std::string(refused));
  const int account = t->FieldPosition("总账科目"), code = t->FieldPosition("编号");
  std::vector<PartnerClaim> claims[std::size(PartnerAccountCodes)];
  const store::LiveScanned read = t->ScanLiveCounted([&](const store::RecordView& r) {
    const std::string name = r.Text(account), coded = code > 0 ? r.Text(code) : std::string();
    for (std::size_t i = 0; i < std::size(PartnerAccountCodes); ++i) {
      if (coded == PartnerAccountCodes[i])
        claims[i].push_back({name, true});
      else if (coded.empty() && name == PartnerAccounts[i])
        claims[i].push_back({name, false});
    }
    return true;
  });
  if (!read) return Answer::Failed(shell::UnreadTableText(t.table()) + "，" + std::string(refused));
  if (read.damagedRecords > 0) return Answer::Failed(shell::DamagedRecordsText(t.path(), read.damagedRecords, refused));
  // The account that carries a code decides, and one with no code answers
  // for the code its name stands for. Two that answer for one code (two by
  // code, or one by code and one by name) are said: no order of the table
  // picks one.
  ChartPartners partners;
  for (std::size_t i = 0; i < std::size(PartnerAccountCodes); ++i) {
    if (claims[i].size() > 1) return Answer::Failed(PartnerClashText(i, claims[i], refused));
    if (claims[i].empty()) continue;
    partners.names.insert(claims[i].front().name);
    partners.nameByCode.emplace(PartnerAccountCodes[i], claims[i].front().name);
  }
  return Answer::Ok(std::move(partners));
}

}  // namespace yj::accounts
