// The tables of the ledgers that live in an accounting unit's folder:
// zzk.edb (account summaries), fpfa.edb (allocation schemes) with its
// template fpfamb.edb, and wl.edb (the current-account working table, kept in
// the template unit so that a new unit has it). This is the one place their
// fields are written down.
#pragma once

#include <string_view>
#include <vector>

#include "platform/store/field.h"
#include "shell/books/book_tables.h"

namespace yj::ledgers {

using shell::AllocationSchemeTableName;
using shell::AllocationTemplateTableName;
using shell::BalanceWorkTableName;
using shell::SummaryTableName;

// SummaryEntry: 年, 月, 日, 号, 摘要, 总账科目, 借方金额, 贷方金额, 方向, each
// with the type and width of the pz.edb field of the same name.
std::vector<store::FieldSpec> SummaryEntryFields();
// AllocationSchemeRow: 总账科目 text(18), 方案名称 text(30), 明细科目
// text(40), 分配比例 double. fpfamb.edb has the same fields.
std::vector<store::FieldSpec> AllocationSchemeFields();
// BalanceWorkRow: 年, 月 (double), 总账科目 text(18), 明细科目 text(40),
// 借方金额, 贷方金额, 余额 (double), 方向 text(4).
std::vector<store::FieldSpec> BalanceWorkFields();

}  // namespace yj::ledgers
