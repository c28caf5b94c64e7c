// Reading the chart of accounts of a unit for the chart window, and the small
// writes it makes: the rows of zzkm.edb, the detail accounts and columns of
// one general account, and its kind.
//
// Every routine opens the tables it needs with the database password of the
// accounting context and closes them before it returns. A failed open or
// write answers the store's error text. A table not made yet holds no rows;
// one that is there but does not open is reported, never read as empty.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "accounts/account_tables.h"
#include "accounts/posting_reader.h"
#include "accounts/unit_table.h"
#include "platform/text/status.h"
#include "shell/books/accounting_context.h"
#include "shell/session/outcome.h"

namespace yj::accounts {

// The partner accounts, whose details the customer and supplier settings
// keep: the chart window neither adds, renames nor deletes their details.
inline constexpr std::string_view PartnerAccounts[] = {"应收账款", "应付账款", "其他应收款"};
// Their codes (编号 of zzkm.edb), in the same order. The code is what the
// chart says an account is: it stays when 科目设置 renames the account.
inline constexpr std::string_view ReceivableAccountCode = "1122";       // 应收账款
inline constexpr std::string_view PayableAccountCode = "2202";          // 应付账款
inline constexpr std::string_view OtherReceivableAccountCode = "1221";  // 其他应收款
inline constexpr std::string_view PartnerAccountCodes[] = {ReceivableAccountCode, PayableAccountCode,
                                                           OtherReceivableAccountCode};
// Which accounts of a chart are its partner accounts is
// ChartPartnerAccounts' answer (accounts/chart_check.h), and only its.

// The chart window's 明细 保存 (and 栏目 添加), 修改 and 删除 on a partner
// account: its details are partners, which come with the customer and
// supplier settings and their documents, never from the chart.
inline constexpr std::string_view PartnerDetailRefusal =
    "往来单位名称不能在此添加，如果是客户，请从客户设置中添加，如果是供应商，请从供应设置中添加，"
    "系统会自动在此添加科目明细";
inline constexpr std::string_view PartnerDetailRenameRefusal =
    "往来单位名称不能在此修改，如果是客户，请在客户设置中修改，如果是供应商，请在供应设置中修改";
inline constexpr std::string_view PartnerDetailDeleteRefusal =
    "往来单位名称不能在此删除，如果是客户，请在客户设置中删除，如果是供应商，请在供应设置中删除";

// Fund types as the chart shows them.
inline constexpr std::string_view AssetFundType = "资产类";
inline constexpr std::string_view LiabilityFundType = "负债权益类";
// "资产类" for "真", "负债权益类" for "假", "" for anything else.
std::string FundTypeOf(std::string_view direction);
// The reverse: "真", "假" or "".
std::string DirectionOfFundType(std::string_view fundType);

// One row of the chart grid.
struct ChartRow {
  std::string name;      // 总账科目
  std::string shortcut;  // 快捷方式
  std::string fundType;  // 资金类型
  std::string number;    // 编号
  std::string kind;      // 属性 as text
  bool operator==(const ChartRow&) const = default;
};

using ChartRows = Result<std::vector<ChartRow>>;
// The general accounts of zzkm.edb in table order, leaving out records
// with an empty 总账科目 (and flagged ones). The damaged records passed
// over are counted in `leftOut`, for the caller to say; likewise below.
ChartRows LoadChartRows(const shell::AccountingContext& context, LeftOut& leftOut);

// The 明细科目 of `account` in slkm.edb (or dlkm.edb), in table order.
AccountNames LoadThreeColumnDetails(const shell::AccountingContext& context, std::string_view account,
                                    LeftOut& leftOut);
AccountNames LoadColumnNames(const shell::AccountingContext& context, std::string_view account, LeftOut& leftOut);

// The detail level of every general account, from one read of each table:
// the detail accounts of slkm.edb and the columns of dlkm.edb, by 总账科目,
// each in table order. A table not made yet holds none; one that is there
// and does not open fails the whole. A struct and not a Result: a report's
// input holds one before it is read, and a chart not read (`ok` false) is
// not checked.
struct [[nodiscard]] ChartDetails : Status {
  std::map<std::string, std::vector<std::string>, std::less<>> details;
  std::map<std::string, std::vector<std::string>, std::less<>> columns;
  LeftOut leftOut;  // the damaged records the reads passed over
};
ChartDetails LoadChartDetails(const shell::AccountingContext& context);

// Whether a table holds a record sought, or why it could not be read.
using RecordSearch = Result<bool>;
// Whether slkm.edb (or dlkm.edb) holds a record of `account`; one FindFirst.
// Its "no" lets a write go on, so a "no" over damaged records (one of them
// may be the account's) fails with the table named and `refused`, what the
// caller does not do ("不能添加").
RecordSearch HasThreeColumnDetails(const shell::AccountingContext& context, std::string_view account,
                                   std::string_view refused);
RecordSearch HasColumns(const shell::AccountingContext& context, std::string_view account, std::string_view refused);

// Sets 属性 of the first zzkm.edb record bearing `account`; an account not
// found among records read over damaged ones is said with the table named.
shell::Outcome SetAccountKind(const shell::AccountingContext& context, std::string_view account, AccountKind kind);

// The columns of the saved structure of `account`: the fields of
// <account>fzpzmb.edb from the eleventh on. An account whose
// structure has not been saved has none.
AccountNames ReadStructureColumns(const shell::AccountingContext& context, std::string_view account);

}  // namespace yj::accounts
