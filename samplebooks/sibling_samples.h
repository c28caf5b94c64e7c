// The shared tables of the pristine tree: the supplier, customer, goods,
// warehouse and commission tables the sibling programs own, as a fresh
// installation ships them.
//
//   ys\gyk\gyfl.edb, gysz.edb, yssz.edb          supplier classes, suppliers, persons with loans
//   ys\khk\fqsz.edb, khjb.edb, khsz.edb + dwbh.enx, dwmc.enx, qy.enx
//   ys\tck\fcbl.edb, glyg.edb, tcb.edb, tc.ini   commission
//   ys\rsk\tcyg.edb                              commission employees
//   ys\spk\cksz.edb (warehouses 1 总仓, 2 分仓), spkc.edb (three goods; the
//       second has a variant grid 红/蓝 x S/M/L with consistent quantity and
//       amount grids per warehouse and in total)
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "shell/session/outcome.h"
#include "shell/books/sibling_tables.h"

namespace yj::maintenance {

// The two shipped warehouses.
std::vector<shell::Warehouse> SampleWarehouses();

// Writes the tables above under `ys` (folders created) with `password`.
shell::Outcome WriteSiblingSamples(std::string_view ys, const std::string& password);

}  // namespace yj::maintenance
