// What the documents window reads when it opens or a type is chosen: the
// name lists (read once per opening, searched in memory), the bank accounts
// and expense items of the unit, a partner's record, the numbering switch,
// the currency unit and the background picture.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/text/result.h"
#include "shell/session/password_material.h"
#include "shell/books/unit_books.h"

namespace yj::documents {

struct PartnerName {
  std::string name;      // 单位名称 (姓名 for persons)
  std::string shortcut;  // 快捷方式 (档案编号 for persons)
};

// A list read from a table: none when the table is not made yet; failed
// with the reason when it is there but does not open or read. The damaged
// records a read passes over are said in `leftOut` ("<table> 有 N 行已损坏，
// 未列出（请用数据修复）", after a line break when it holds some already).
using PartnerNames = Result<std::vector<PartnerName>>;
using DetailNames = Result<std::vector<std::string>>;

// 单位名称 and 快捷方式 of every record of a partner table, in record order
// (row r = record r).
PartnerNames LoadPartnerNames(std::string_view tablePath, const shell::PasswordEntry& databasePassword,
                              std::string& leftOut);
// 姓名 and 档案编号 of the roster rsk\hmc.edb, sorted by 姓名.
PartnerNames LoadPersonnelNames(std::string_view personnelFolder, const shell::PasswordEntry& databasePassword,
                                std::string& leftOut);
// The 明细科目 under `account` in the unit's slkm.edb (bank accounts under
// 银行存款) or dlkm.edb (expense items under 管理费用), in record order.
DetailNames LoadBankAccounts(const shell::UnitBooks& books, std::string& leftOut);
DetailNames LoadExpenseItems(const shell::UnitBooks& books, std::string& leftOut);

// The rows (from 1) whose 快捷方式 begins with the typed text, byte for byte
// (case-sensitive), in row order; none for an empty text.
std::vector<int> FilterPartnerRows(const std::vector<PartnerName>& partners, std::string_view typed);

struct PartnerDetails {
  std::string code;        // 单位编号
  std::string lastNumber;  // 上次单据号
  std::string openAmount;  // 挂账金额
};
// Failed with the reason when the table does not open or read; none when it
// has no such record.
using PartnerRecord = Result<std::optional<PartnerDetails>>;
// The partner of list row `row` (from 1): the row-th record that is not
// flagged for deletion nor damaged, as LoadPartnerNames lists them (the
// damaged ones it said it left out).
PartnerRecord ReadPartnerRecord(std::string_view tablePath, const shell::PasswordEntry& databasePassword, int row);

// The numbering switch: cdk.ini [单据编号] 商品单据 "真", or a file that opens
// without the key, means numbering by hand; a file that does not open means
// 开单 numbers.
bool ReadManualNumbering(const shell::PasswordEntry& settingsPassword);
// The currency unit shown after the amount: the first name of [金额控制]
// 货币名称 whose ratio in 货币比例 is "1"; "元" otherwise.
std::string ReadCurrencyUnit(const shell::PasswordEntry& settingsPassword);
// skin\bl.ini [底图路径] 记录 (default 2) plus 1, 1 in place of 6.
int BackgroundPictureNumber();

}  // namespace yj::documents
