// The catalogue of ready-made values (选填内容): a two-level tree in
// rssz.edb, one top-level node per roster column with the column's values
// as its children; and its published form, section 人事可选 of the
// personnel vedi.ini, one key per column whose value is the column's values
// joined by "&".
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ini/ini.h"
#include "platform/text/field_kind.h"
#include "shell/books/tree_nodes.h"

namespace yj::personnel {

inline constexpr std::string_view OptionalItemSection = "人事可选";

// One top-level node per designed column (the text before the first "!"
// of each item of 表格字段), 项目数值 its position from 1.
shell::TreeNodes CatalogueFromDesign(std::string_view columnsText);

// The top-level names of `design` that `catalogue` lacks at its top level,
// in the design's order.
std::vector<std::string> MissingCatalogueColumns(const shell::TreeNodes& catalogue, const shell::TreeNodes& design);

// The message refusing a ready-made value that holds the separator "&"
// (stored, it would read back as two values); "" when the value may be
// stored.
std::string OptionalValueRefusal(std::string_view value);
// The field of a ready-made value of roster column `column`, whose text
// field is `fieldWidth` bytes wide (0: no text field of the roster): a
// one-line text as wide as the field it fills, at most as wide as 标题 of
// rssz.edb, the width both files hold it in. Its message names the column
// and the width ("在职职位：最多 10 个字节").
text::FieldKind OptionalValueField(std::string_view column, std::uint32_t fieldWidth);
// Why a ready-made value cannot be offered for a field of that width (the
// field's message), "" when it fits whole.
std::string OptionalValueWidthRefusal(std::string_view column, std::uint32_t fieldWidth, std::string_view value);

// One entry per top-level node, in tree order: the column and its children's
// texts (every node below it, in tree order) joined by "&".
std::vector<ini::IniItem> OptionalItemEntries(const shell::TreeNodes& catalogue);

// Writes the entries to section 人事可选 (keys of other columns stay).
bool WriteOptionalItems(std::string_view iniPath, const std::vector<ini::IniItem>& entries);

// 保存 of the catalogue: the tree in `treePath` and its published entries in
// `iniPath` as one change set, so a failure or a kill at any moment leaves
// both as before or both as after. `imagePath`: the tree image left for the
// tree control (see shell::SaveTreeToTable).
shell::Outcome SaveOptionalItemCatalogue(std::string_view treePath, std::string_view iniPath,
                                         const shell::PasswordEntry& databasePassword,
                                         const shell::TreeNodes& catalogue, std::string_view imagePath);

// The values of one column, split at "&".
std::vector<std::string> ReadOptionalItems(std::string_view iniPath, std::string_view column);

}  // namespace yj::personnel
