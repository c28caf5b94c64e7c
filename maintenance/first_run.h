// First-run setup: turning a program folder fresh from installation (the
// program, the pristine tree ys, the settings files and pictures, no working
// data) into one that logs in.
//
// Trigger: the folder is not set up whole (FolderSetUpWhole: the marker
// cdk\cdk.edb, which this setup leaves last, is missing, or a mark of a run
// cut short, setup.unfinished, stands).
//
// Existing data are never overwritten: when the operator or unit tables
// (cdk\pswd.edb, cdk\hsdw.edb, cdk\ztfl.edb) or any file that the copy of ys
// would replace already exist, the setup stops before writing anything and
// says which (so a folder holding books without cdk\cdk.edb is refused at
// every start, never taken as set up). Before it writes anything, the run
// writes its mark setup.unfinished in the program folder: the folder's data
// identity (folder_identity.h; drawn and written by the run when the folder
// has none) and what the run will make (the folders it creates, the
// files); after each stage it writes the mark again with the fingerprint
// (size and SHA-256) of each of its files then standing. It writes the
// marker cdk\cdk.edb last and then removes the mark. When a step fails,
// what the mark lists (the marker cdk\cdk.ini among them) is removed again,
// then the mark; when the run is killed, the next start does the same
// (RemoveUnfinishedFirstRun) and runs the setup afresh, or, killed after
// cdk\cdk.edb, removes the mark alone. So a folder is never left half set
// up, nor refused for good; and since the mark names the identity, not the
// path, a folder moved, renamed or copied whole is cleared the same.
//
// A mark is acted upon only when it is this folder's own run cut short:
// it names this folder's data identity (a mark of the older forms: this
// program folder, or nothing, and is judged by the rest), every path it
// lists is one the setup makes, lies inside the program folder and is
// reached without a link, each folder it would remove holds only what the
// setup makes, and each file it lists holds nothing the setup did not
// write: as the run left it by its fingerprint, or, where the step under
// way writes it, no record beyond that step's (the default operator with
// the default password, the sample unit, a copy of ys). Any other mark is
// refused whole: nothing is removed, the mark stays, and the message says so
// (docs/data-layout.md, "The mark setup.unfinished"). A mark, a marker or
// a file that cannot be read is no mark refused: the start fails there,
// naming the file and the reason.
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

#include "platform/text/result.h"
#include "shell/session/outcome.h"
#include "shell/session/password_material.h"

namespace yj::maintenance {

// The demo mode first-run setup hands to the demo-data generator.
inline constexpr int FirstRunDemoMode = 5;

// Whether the folder is set up whole: the marker cdk\cdk.edb stands and no
// mark of a run stands beside it. The one answer the start, the setup and the
// judgement of a mark go by (a folder holding books without cdk\cdk.edb is
// not set up: the setup then refuses to overwrite them, and says so). Failed
// when the marker or the mark cannot be looked at.
Result<bool> FolderSetUpWhole();
// Whether the start runs the setup: the folder is not set up whole, or that
// cannot be told (the setup then says why).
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
