// The history query: the claims of one month copied from the claim table
// into the query table lsk\clcx.edb of the program folder (one pass of
// clbx.edb) and their numbers listed; a listed claim is read from clbx.edb
// when it is brought back, never from the copy: a claim saved after the
// search comes back as it is stored now.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/text/result.h"
#include "shell/session/outcome.h"
#include "travel/travel_context.h"

namespace yj::travel {

inline constexpr std::string_view NoHistoryText = "没有历史记录";

struct MonthSearch {
  shell::Outcome outcome = shell::Outcome::Success();  // NoHistoryText, or a table that did not open
  std::vector<std::string> numbers;  // each number once, in record order
  // The damaged claims passed over ("clbx.edb 有 N 行已损坏，未列出（请用数据
  // 修复）", one table a line), shown beside the list; empty for none.
  std::string leftOut;
};

// Copies the claims whose 日期 lies in the month into `queryPath` (replacing
// the former query table; its folder is made when missing) and lists their
// numbers. No claim at all, or none in the month: NoHistoryText and no
// numbers; but the damaged claims passed over, any of which may be of the
// month, are said in `leftOut` in its place (or beside the numbers).
MonthSearch FindClaimsOfMonth(const TravelContext& context, std::string_view queryPath, int year, int month);

struct StoredClaim {
  std::string header;   // 表头
  std::string content;  // 内容
};

// A claim read from the claim table: ok with the claim, or ok without one
// when the table holds no claim of the number (or there is no claim table);
// failed when the table is there but does not open, with "差旅费表打不开："
// and the store's reason, or when no claim of the number was found but a
// damaged record was passed over ("clbx.edb 有 N 行已损坏，不能读取单据（请用数据
// 修复）").
using QueriedClaim = Result<std::optional<StoredClaim>>;

// The claim of clbx.edb whose 编号 is the number text, as stored now.
QueriedClaim ReadStoredClaim(const TravelContext& context, std::string_view numberText);

}  // namespace yj::travel
