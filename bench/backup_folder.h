// The program folder the backup benchmark backs up, laid out as the program
// keeps its data (maintenance/data_tree_check.h), so that the backup takes
// it: the unit table cdk\hsdw.edb and one books folder hsk\<code> per unit
// it lists, each holding tables of the program's names and layouts with
// long texts and memo values (the vouchers pz.edb, the reports bbzt.edb,
// the claims clbx.edb); incompressible pictures straight in spk; many small
// settings files straight in the other data folders (no data folder holds a
// folder but hsk); and the enciphered settings file cdk.ini.
//
// Built by bench/backup_bench at its full size and by the test beside the
// benchmarks (bench/tests) at a small one, which runs the backup once over
// it: a new rule of the backup that the data break shows there first.
#pragma once

#include <string>

#include "shell/session/password_material.h"

namespace yj::bench {

struct BackupFolderSize {
  int units = 5;
  int recordsPerTable = 6700;  // each of pz.edb, bbzt.edb and clbx.edb of a unit
  int memoBytes = 200;         // about, per memo value
  int pictures = 40;
  int pictureBytes = 1 << 20;
  int smallFiles = 6000;  // spread over ten data folders
  int smallFileBytes = 4096;
};

// Lays the folder out in `program` (made, empty), which must be the program
// folder (fs::SetProgramFolder). False with the reason in `error`.
bool BuildBackupFolder(const std::string& program, const shell::PasswordMaterial& passwords,
                       const BackupFolderSize& size, std::string& error);

}  // namespace yj::bench
