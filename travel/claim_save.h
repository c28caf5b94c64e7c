// Saving a claim into the claim table: the number check, adding the new
// record and replacing an older claim of the same number.
//
// Replacing keeps the old claim until the new one is stored: the new record
// is added and the old record(s) are flagged by their record numbers in one
// commit. When any of it fails the table keeps the old claim and the caller
// hears the store's reason (a failing disk named), then "保存失败！" (the
// error icon). Then the flagged records are purged; that only
// reclaims their room (no search sees them), so a purge that cannot be done
// leaves them flagged for a later purge and the save stands. Nothing else
// of the table changes; a replaced claim moves to the end of the record
// order. While the table holds a damaged record the save is refused with
// nothing written ("clbx.edb 有 N 行已损坏，不能保存（请用数据修复）"): the
// record may be an old claim of the number, which would stand beside the new.
// Nor is anything written when a figure of the claim's amount columns (a
// product or a 小计 above all) lies beyond the amount range
// (ClaimAmountsRefusal, claim_grid.h).
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/store/table.h"
#include "shell/session/outcome.h"
#include "travel/claim_header.h"
#include "travel/travel_context.h"

namespace yj::travel {

inline constexpr std::string_view ReplaceQuestion = "编号存在，要替换吗？";

// The claim number typed into 单据编号: a whole number above 0 that fits the
// 编号 field ("007" is 7, blanks around it are dropped). Otherwise the
// message names what is wrong ("请填写编号" when empty).
struct ClaimNumber {
  std::optional<std::int32_t> number;
  std::string message;
};
ClaimNumber ParseClaimNumber(std::string_view text);

struct ClaimToSave {
  std::string numberText;  // as typed
  ClaimHeader header;      // safe texts are made here
  std::string gridText;    // the 内容 text (cells already safe)
};

// What the save did, as the operator is told it: ok when the claim is
// stored, always with "保存成功"; otherwise the failure's message and icon,
// or no message when the user declined to replace. `replaced`: a stored
// claim of the number gave way to this one.
struct [[nodiscard]] ClaimSaveResult : shell::Outcome {
  bool replaced = false;
};

// Asks whether the claim of an existing number may be replaced (the
// question ReplaceQuestion, 确认 / 取消); true for 确认.
using ConfirmReplace = std::function<bool()>;

// The whole save on the unit's claim table. Refused numbers touch no table;
// a table that does not open is reported with the store's error text.
ClaimSaveResult SaveTravelClaim(const TravelContext& context, const ClaimToSave& claim, const ConfirmReplace& confirm);

// The save on a table already open (tests give a read-only one to see a
// failed add keep the old claim).
ClaimSaveResult SaveClaimInto(store::Table& table, std::int32_t number, const ClaimToSave& claim,
                              const ConfirmReplace& confirm);

}  // namespace yj::travel
