// Partner information (dwxx.edb): the address book of the detail accounts of
// current accounts, keyed on the pair (总账科目, 单位名称).
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "accounts/posting_reader.h"
#include "accounts/unit_table.h"
#include "platform/text/result.h"
#include "platform/text/status.h"
#include "shell/books/accounting_context.h"
#include "shell/session/outcome.h"

namespace yj::accounts {

inline constexpr int PartnerFieldCount = 12;

// The twelve fields in table order: 总账科目, 单位编码, 单位名称, 单位地址,
// 单位电话, 联系人, 联系人电话, 联系人手机号码, 开户银行1, 开户账号1,
// 开户银行2, 开户账号2.
using PartnerRecord = std::array<std::string, PartnerFieldCount>;

// The eleven fields a query may name (all but 总账科目), in field order.
const std::vector<std::string>& PartnerQueryFields();

// Every read below: a table not made yet holds nothing; one that is there
// but does not open fails with its reason. The lists count the damaged
// records they pass over in `leftOut`, for the window to say.

// Distinct 总账科目 of slkm.edb (accounts that may carry partners) and of
// dwxx.edb (accounts that carry partners), each in order of first appearance.
AccountNames PartnerCandidateAccounts(const shell::AccountingContext& context, LeftOut& leftOut);
AccountNames PartnerAccounts(const shell::AccountingContext& context, LeftOut& leftOut);
// The 明细科目 of slkm.edb under `account`, in table order.
AccountNames PartnerNames(const shell::AccountingContext& context, std::string_view account, LeftOut& leftOut);

// The record found, or none; failed when the table is there but does not
// open or read, and when none was found among the records read while the
// table holds damaged ones ("dwxx.edb 有 N 行已损坏，不能查找往来单位
// （请用数据修复）"): a save would add the pair a second time.
using PartnerSearch = Result<std::optional<PartnerRecord>>;
// The record of the pair, if stored.
PartnerSearch FindPartner(const shell::AccountingContext& context, std::string_view account, std::string_view name);

// Rewrites the record of the pair (record[0], record[2]) or adds it.
// "修改完成"/"修改失败" or "保存完成"/"保存失败".
shell::Outcome SavePartner(const shell::AccountingContext& context, const PartnerRecord& record);

// Deletes the record of one pair, or every record of an account.
shell::Outcome DeletePartner(const shell::AccountingContext& context, std::string_view account,
                             std::string_view name);
shell::Outcome DeletePartnerAccount(const shell::AccountingContext& context, std::string_view account);

// The first record, over all accounts, whose field `field1` equals `value1`
// (and `field2` equals `value2` when `field2` is not empty). Field names come
// only from PartnerQueryFields; any other name finds nothing.
PartnerSearch QueryPartner(const shell::AccountingContext& context, std::string_view field1, std::string_view value1,
                           std::string_view field2 = {}, std::string_view value2 = {});

}  // namespace yj::accounts
