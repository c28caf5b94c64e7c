// The check every save that names an account makes against the chart as it
// stands at the save: the voucher window's 保存 and 修改, the posting service
// (vouchers::AddVoucher, the one way documents and payroll add a voucher) and
// the wage set's save. A window's list of accounts is a copy read earlier;
// another window may have renamed or deleted an account since, or replaced
// the whole chart (数据清理, 演示数据库, 导入, a restore). The check reads
// zzkm.edb (and slkm.edb / dlkm.edb for detail accounts) in the same call that
// writes, so a save never stores a line on an account the chart lacks.
//
// Each answers "" when every name is in the chart, else the refusal the
// operator sees, naming the first missing account ("科目表中没有总账科目
// “现金”，不能保存"). A chart that does not open or read refuses with the
// table's reason, never as an empty chart; a name not found while the table
// holds damaged records (one of which may be it) refuses naming them.
#pragma once

#include <functional>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/text/result.h"
#include "shell/books/unit_books.h"

namespace yj::accounts {

// A check's answer for a caller that must tell a chart the disk would not
// read from a chart that lacks a name: `text` as the Missing…Refusal
// functions below answer it ("" when every name is there); `unread`, when
// the chart's open or read was refused (by the disk, a lock, a password:
// the table may be whole), the chart's file and that reason ("无法打开
// <path>：<reason>"), "" when the chart read, is damaged or is not there.
struct ChartRefusal {
  std::string text;
  std::string unread;
};

// The general accounts `accounts` (empty names are passed over) are all in
// zzkm.edb. `refused` ends the text ("不能保存", "不能修改").
ChartRefusal CheckGeneralAccounts(const shell::UnitBooks& books, const std::vector<std::string>& accounts,
                                  std::string_view refused);
std::string MissingGeneralAccountRefusal(const shell::UnitBooks& books, const std::vector<std::string>& accounts,
                                         std::string_view refused);

// A detail account named under its general account.
struct DetailReference {
  std::string account;  // 总账科目
  std::string detail;   // 明细科目
};

// Each (account, detail) is a three-column detail account of slkm.edb or a
// column of dlkm.edb ("科目表中总账科目“管理费用”下没有明细科目“工资”，
// 不能保存"). A table not made yet holds none.
ChartRefusal CheckDetailAccounts(const shell::UnitBooks& books, const std::vector<DetailReference>& details,
                                 std::string_view refused);
std::string MissingDetailAccountRefusal(const shell::UnitBooks& books, const std::vector<DetailReference>& details,
                                        std::string_view refused);

// Each (account, detail) names a place a posted line may stand on: a
// detail of slkm.edb or a column of dlkm.edb under its account, or, with
// no detail, an account that has neither (a line on an account with details
// and none named would stand in its ledger under no detail). The posting
// service and the wage set's save check their lines by it.
// "科目表中总账科目“管理费用”下没有明细科目“办公费”，不能保存",
// "总账科目“其他应收款”设有明细科目，没有指明明细科目，不能保存".
std::string MissingLineDetailRefusal(const shell::UnitBooks& books, const std::vector<DetailReference>& lines,
                                     std::string_view refused);

// The (总账科目, 明细科目) pairs of slkm.edb and dlkm.edb: the details and
// columns the chart holds. Failed with the table's reason, ending with
// `refused`, when either does not read or holds damaged records (one may be
// any pair). A table not made yet holds none.
using DetailPair = std::pair<std::string, std::string>;
Result<std::set<DetailPair>> ChartDetailPairs(const shell::UnitBooks& books, std::string_view refused);

// The general accounts the chart marks as partner accounts, each under its
// code: the account whose 编号 is 1122, 2202 or 1221, whatever it is named
// now, and an account with no 编号 under the name PartnerAccounts gives the
// code (应收账款 …). The one answer to "which accounts keep partners, and
// what are they called now" for the posting service's partner check, the
// accounts a document posts to, the year-end's carry and the current-account
// report. A code two accounts answer for (two by code, or one by code and
// one by name with no code) fails, naming both ("科目表中有2个科目都算作
// 编号1122的往来科目（应收账款）：“其他业务收入”（编号1122）、“应收账款”
// （没有编号），不能制作凭证。…"): no order of the table decides. Failed
// with the table's reason, ending with `refused`, when zzkm.edb does not
// read or holds damaged records (one may be a partner account). A chart not
// made yet marks none.
struct ChartPartners {
  std::set<std::string, std::less<>> names;                    // every partner account by its name now
  std::map<std::string, std::string, std::less<>> nameByCode;  // the one account of a code
  bool Holds(std::string_view account) const { return names.contains(account); }
  // The name the chart gives the partner account of `code` now; where the
  // chart marks none, the name PartnerAccounts gives the code (which the
  // chart then lacks or keeps under another code).
  std::string NameOf(std::string_view code) const;
  // "" while the chart marks an account of `code`, else the refusal naming
  // the missing partner account ("科目表中没有编号1221的往来科目（其他应收款），
  // 不能保存。…").
  std::string MissingText(std::string_view code, std::string_view refused) const;
};
Result<ChartPartners> ChartPartnerAccounts(const shell::UnitBooks& books, std::string_view refused);

// The text of a missing general account: "科目表中没有总账科目“<name>”，<refused>".
std::string MissingGeneralAccountText(std::string_view account, std::string_view refused);
// The text of a missing detail account: "科目表中总账科目“<account>”下没有明细科目“<detail>”，<refused>".
std::string MissingDetailAccountText(std::string_view account, std::string_view detail, std::string_view refused);

}  // namespace yj::accounts
