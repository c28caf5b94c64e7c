// First-run setup: turning a program folder fresh from installation (the
// program, the pristine tree ys, the settings files and pictures, no working
// data) into one that logs in.
//
// Trigger: neither cdk\cdk.edb (the marker this setup leaves last) nor
// hsk\pz.edb (copied from ys) exists, or a run was cut short (its mark
// setup.unfinished is there).
//
// Existing data are never overwritten: when the operator or unit tables
// (cdk\pswd.edb, cdk\hsdw.edb, cdk\ztfl.edb) or any file that the copy of ys
// would replace already exist, the setup stops before writing anything and
// says which. Before it writes anything, the run writes its mark
// setup.unfinished in the program folder: the program folder it belongs to
// and what the run will make (the folders it creates, the files). It writes
// the marker cdk\cdk.edb last and then removes the mark. When a step fails,
// what the mark lists (the marker cdk\cdk.ini among them) is removed again,
// then the mark; when the run is killed, the next start does the same
// (RemoveUnfinishedFirstRun) and runs the setup afresh, or, killed after
// cdk\cdk.edb, removes the mark alone. So a folder is never left half set
// up, nor refused for good.
//
// A mark is acted upon only when it is this folder's own run cut short:
// it names this program folder (a mark of the older form, without the
// name, is judged by the rest), every path it lists is one the setup
// makes, lies inside the program folder and is reached without a link,
// and each folder it would remove holds only what the setup makes. Any
// other mark is refused whole: nothing is removed, the mark stays, and the
// message says so (docs/data-layout.md, "The mark setup.unfinished").
//
// Steps: the folders lsk, bfk and cdk; the operator tables (group tree with
// the node 管理员, pswd.edb with the default group whose member is the
// default operator with the default password as a salted hash and every
// permission, hsdw.edb with the sample unit 1001); the copy of ys over the
// program folder; the sample-date shift; the default chart from cspz.ini;
// the marker cdk\cdk.ini [开始] 打开=1; the personnel demo data (mode 5); and
// last the marker cdk\cdk.edb.
#pragma once

#include <random>

#include "shell/session/outcome.h"
#include "shell/session/password_material.h"

namespace yj::maintenance {

// The demo mode first-run setup hands to the demo-data generator.
inline constexpr int FirstRunDemoMode = 5;

bool NeedsFirstRunSetup();

// What a run cut short made, removed with its mark (nothing when there is no
// mark; the mark alone after a run that finished its steps); run again after
// a kill, it ends the same. A failure says what could not be removed, or
// why the mark is refused ("首次运行设置没有完成：…"); the mark then stays.
shell::Outcome RemoveUnfinishedFirstRun();

// SeedOperatorTables: ztfl.edb (from ys\spk\flsz.edb), pswd.edb and hsdw.edb
// in cdk, each under the database password. The tables are made afresh;
// RunFirstTimeSetup calls it only where none exists.
shell::Outcome SeedOperatorTables(const shell::PasswordEntry& databasePassword, int editionCode);

// The whole setup (first removing a run cut short); on failure the message
// says what stopped it.
shell::Outcome RunFirstTimeSetup(const shell::PasswordEntry& databasePassword, std::mt19937& random);

}  // namespace yj::maintenance
