// The structure of a multi-column account: its columns in dlkm.edb (in list
// order), the empty layout table <account>fzpzmb.edb and the apportioned
// lines <account>fzpz.edb with one amount field per column.
//
// Saving builds the new pair of tables beside the old one (<account>fzpzmb#
// and <account>fzpz#, a name no account can give since "#" is not allowed in
// names), carries every apportioned line over (amounts of columns that stay
// keep their values), replaces the account's dlkm.edb records, drops its
// allocation schemes from fpfa.edb when the set of columns changed (a
// reorder keeps them: their ratios name their columns), sets its kind to 3,
// and only then renames the old pair aside and the new pair into place. All
// of it is one change set of the unit folder (store::ChangeSet, through
// ChartChange), so a failure, or a kill at any moment (rolled back when the
// unit is next opened), leaves the old structure and lines; no table is
// copied.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "accounts/chart_change.h"
#include "shell/books/accounting_context.h"
#include "shell/session/outcome.h"

namespace yj::accounts {

// Asked before columns whose apportioned amounts are not all zero are
// dropped; true goes on.
using AskQuestion = std::function<bool(const std::string& question)>;

// The question for the dropped columns `names` (joined by "、").
std::string DroppedColumnsQuestion(const std::vector<std::string>& names);
// The question asked before a change of the set of columns drops the
// account's allocation schemes `names`.
std::string DroppedSchemesQuestion(const std::vector<std::string>& names);

// 保存 under the column list: `columns` in list order (empty items left
// out), each 方向 `direction`. Answers account + "账户创建成功"; a refusal;
// a failure account + "创建失败" with the store's text; or a failure with
// an empty message when the operator declined a question.
shell::Outcome SaveMultiColumnStructure(const shell::AccountingContext& context, std::string_view account,
                                        const std::vector<std::string>& columns, std::string_view direction,
                                        const AskQuestion& ask, const FaultHook& faults = {});

}  // namespace yj::accounts
