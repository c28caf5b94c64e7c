// The claim table clbx.edb (memo texts in clbx.edt) of a unit: one record
// per saved claim, at most one per claim number. Fields in order:
//   编号 int        the claim number (a whole number above 0)
//   日期 date-time  the date of preparation (the history query selects by
//                   its year and month)
//   表头 memo       the 16 header values joined by "," (claim_header.h)
//   内容 memo       the grid text (claim_grid.h)
// The table is made from this field list under the database password when
// it is missing; nothing else of the program writes it.
#pragma once

#include <vector>

#include "platform/store/field.h"
#include "shell/session/outcome.h"
#include "travel/travel_context.h"

namespace yj::travel {

std::vector<store::FieldSpec> ClaimTableFields();

// Creates the empty claim table when clbx.edb is missing; a table that is
// there is left alone. Fails with the store's error text.
shell::Outcome EnsureClaimTable(const TravelContext& context);

}  // namespace yj::travel
