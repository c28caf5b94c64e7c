// Laying out a program folder's data: the pristine template tree ys, the
// settings files that ship with the program, and the skin pictures. The
// generator program yanji-seed runs SeedProgramFolder; tests call the same
// routines on a temporary program folder. Nothing here touches working data
// (cdk, hsk, gzk, rsk ... of the program folder): only ys, the shipped
// settings files and the pictures are (re)written.
//
// The ys tree (every table made from its module's field list under the
// database password in force):
//   ys\spk\flsz.edb                     empty tree table (the group tree's template)
//   ys\hsk\pz.edb                       empty voucher table: its copy ends the first-run state
//   ys\hsk\zzkm.edb, slkm.edb           empty default chart (filled from cspz.ini at first run)
//   ys\hsk\1001\                        the sample unit: chart, balances, vouchers, summary,
//                                       allocation schemes, partners, 管理费用fzpz(mb)
//   ys\gzk\gzzt.edb, gzjl.edb           the sample wage set and its month
//   ys\rsk\rsbm.edb, rssz.edb, hmc.edb  empty department tree, optional items, roster
//   ys\rsk\vedi.ini                     the roster's default design
//   ys\gyk, khk, tck, rsk\tcyg.edb, spk\cksz.edb, spkc.edb
//                                       the shared tables (sibling_samples.h)
#pragma once

#include <string_view>

#include "shell/session/outcome.h"
#include "shell/session/password_material.h"

namespace yj::maintenance {

// The sample unit of the pristine tree and of the first unit table.
inline constexpr std::string_view SampleUnitCode = "1001";
inline constexpr std::string_view SampleUnitName = "砚霁示范公司";
inline constexpr std::string_view SampleUnitAddress = "北京市海淀区中关村大街1号";
inline constexpr std::string_view SampleUnitLegalRepresentative = "张伟";
inline constexpr std::string_view SampleUnitPhone = "010-62880000";

// Replaces the program folder's ys with a fresh pristine tree.
shell::Outcome WritePristineTree(const shell::PasswordEntry& databasePassword);
// cspz.ini (the default chart) and skin\bl.ini in the program folder.
shell::Outcome WriteDefaultSettingsFiles();
// The caption-less command-button faces skin\rs\1.png .. 9.png of the
// module windows, CommandFaceSize pixels square.
inline constexpr int CommandFaceCount = 9;
inline constexpr int CommandFaceSize = 48;
// skin\bk\1.jpg .. 6.jpg (backgrounds), skin\1.png .. 6.png (the
// dashboard's picture buttons) and the command-button faces, drawn in code.
shell::Outcome WriteSkinPictures();
// All three, in that order; stops at the first failure.
shell::Outcome SeedProgramFolder(const shell::PasswordEntry& databasePassword);

}  // namespace yj::maintenance
