// The full mode of the demo-data generator (the clean-up window's demo
// database): supplier classes, suppliers, customer zones, levels and
// customers with their detail accounts, and the commission tables. The
// tables ship in the pristine tree; each step empties and refills its
// tables (the commission employees are extended) and never creates one.
//
// Partner detail accounts go into hsk\slkm.edb (the default chart of a new
// unit): one 应付账款 account per supplier with 方向 "假", one 应收账款
// account per customer with 方向 "真"; the other detail accounts stay.
//
// A failed add is reported in the result and ends the generation; a
// customer that could not be added gets no detail account. A step whose
// table holds a damaged record is refused before it writes that table
// ("<file> 有 N 行已损坏，不能加载演示数据（请用数据修复）"): slkm.edb (its
// detail accounts are replaced by condition), the goods table (copied into
// the commission table), the roster and the commission employees (names
// added when no record holds them).
#pragma once

#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "shell/session/outcome.h"
#include "shell/session/password_material.h"

namespace yj::maintenance {

// The modes of the generator: first-run setup passes 5; 5, 6 and 7 run the
// personnel steps only, any other mode (the edition code 21) everything.
inline constexpr int FullDemoMode = 21;
bool IsPersonnelOnlyMode(int mode);

// The partner name of province p, city c, brand b and trade word t (all
// 1-based), every space removed, followed by `suffix`.
std::string DemoPartnerName(int p, int c, int b, int t, std::string_view suffix);
// The short code: the pinyin initial of each of the four words, trimmed.
std::string DemoShortCode(int p, int c, int b, int t);

shell::Outcome GenerateDemoSupplierClasses(const shell::PasswordEntry& databasePassword);
shell::Outcome GenerateDemoSuppliers(const shell::PasswordEntry& databasePassword, std::mt19937& random);
shell::Outcome GenerateDemoCustomers(const shell::PasswordEntry& databasePassword, std::mt19937& random);
shell::Outcome GenerateDemoCommission(const shell::PasswordEntry& databasePassword, std::mt19937& random);

// Five rates joined by "/".
std::string BuildZoneCommissionRates(std::mt19937& random);
// For each zone, one row per row entry of the header of one rate per column
// entry ("!"), rows joined by "&", zones by "/"; "" when the header does not
// parse.
std::string BuildVariantCommissionRates(std::string_view header, int zones, std::mt19937& random);

// GenerateDemoData: the personnel steps, then (unless personnel-only) the
// four steps above; stops at the first failure.
shell::Outcome GenerateDemoData(const shell::PasswordEntry& databasePassword, int mode, std::mt19937& random);

}  // namespace yj::maintenance
