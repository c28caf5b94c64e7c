// The tables of the shell: the operator-group table pswd.edb, the unit table
// hsdw.edb (both in the system folder cdk) and the layout of every tree table
// (cdk\ztfl.edb, the personnel departments rsk\rsbm.edb and optional items
// rsk\rssz.edb, the template spk\flsz.edb of the pristine tree).
//
// These are the one place where the fields of these tables are written
// down; whoever creates such a table creates it from here. Field order is
// binding: records are added with values in field order.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/store/field.h"
#include "platform/text/field_kind.h"
#include "shell/books/book_tables.h"

namespace yj::shell {

// The files of the system folder (SystemFolderName), as the catalogue
// (book_tables.h) places them.
inline constexpr std::string_view OperatorTableName = OperatorTable.name;
inline constexpr std::string_view UnitTableName = UnitTable.name;
inline constexpr std::string_view GroupTreeTableName = GroupTreeTable.name;
// The empty tree table of the pristine tree (spk\flsz.edb).
inline constexpr std::string_view TreeTemplateTableName = TreeTemplateTable.name;

// Width in bytes of the group key 分组 (the group's tree path).
inline constexpr std::uint32_t GroupKeyWidth = 30;
// Width in bytes of 标题, the text of a tree node.
inline constexpr std::uint32_t TreeTitleWidth = 60;
// Width in bytes of an operator's name: the books keep it in text(20)
// fields (a voucher's 制单 and 审核), so a longer name is none of theirs.
inline constexpr std::uint32_t OperatorNameWidth = 20;
// The field of an operator's name, as the permissions window's 姓名 cell
// takes it and the group's save reads it.
text::FieldKind OperatorNameField();
// The most bytes of an operator's password: what the login's 密码 box takes,
// so no password is stored that the login cannot be given.
inline constexpr int OperatorPasswordWidth = 64;
// The field of a password: the login's 密码 box, the boxes of 修改密码 and of
// 设置密码 all take it (a character without a GBK form refused where it is
// typed, at most OperatorPasswordWidth bytes).
text::FieldKind OperatorPasswordField();

// OperatorGroup: 分组 text(30), 姓名 memo, 密码 memo, 名称 memo, 权限 memo,
// 备用 byte set, 单位 memo.
std::vector<store::FieldSpec> OperatorGroupFields();

// AccountingUnit: 单位代码 double, 单位名称 text(40), 单位地址 text(60),
// 法人代表 text(20), 单位税号 text(30) (the contact telephone).
std::vector<store::FieldSpec> AccountingUnitFields();

// TreeNodeRecord: 标题 text(60), 图片索引, 选中图片, 项目数值, 标志, 层次 int.
std::vector<store::FieldSpec> TreeNodeFields();

}  // namespace yj::shell
