// Interrupted saves: a save over several tables that was cut short (the
// program killed, the power cut) leaves its change-set journal in the folder
// it worked in; it is rolled back before any table of that folder is read or
// written again, and the operator is told.
//
// When: at start-up for the program folder, its shared folders and every
// unit folder under hsk (before the start-up backup, the first-run check and
// the login read them), before a unit is recoded or deleted, at login for
// the unit's folder, and when a module opens, for the unit's and the
// module's folders. A save over several of the program's folders keeps its
// journal in the program folder, which start-up recovers first. The
// windows show what a roll-back did (shell/windows/interrupted_saves.h).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/fs/fs.h"

#include "platform/fs/fs.h"
#include "shell/session/login_context.h"
#include "shell/session/outcome.h"

namespace yj::shell {

// The program folder itself (where a restore, a clean-up restore and a
// unit's recode or deletion journal their moves; first, since it puts the
// other folders back), then its shared folders: zdbf, cdk, hsk, gzk, rsk, the
// partner, goods, commission, documents and statement folders, lsk.
std::vector<std::string> SharedDataFolders();
// What start-up recovers: the shared folders, then every unit folder under
// hsk, so no backup or check reads a unit's half-made save. Failed, with
// the reason, when hsk could not be listed: a unit left out would keep its
// save half made.
fs::Listing StartupRecoveryFolders();
// The unit folder and the shared folders of a logged-in context.
std::vector<std::string> ContextFolders(const LoginContext& context);

// Rolls back what each folder's journal records. Success with an empty
// message when nothing was undone or said; "上次保存被中断，已撤销未完成的修改"
// (information icon) when a roll-back changed something; a line naming the
// folder for a journal refused and set aside (warning icon; SetAsideJournalText) or one that
// could not be rolled back now (a failure, error icon; it stays, and the
// next opening tries again).
Outcome RecoverInterruptedSaves(const std::vector<std::string>& folders);
// The same for a listing of folders; one that failed is a failure that
// names why (nothing rolled back, nothing said done).
Outcome RecoverInterruptedSaves(const fs::Listing& folders);

// What the start-up does before anything reads the data: it rolls back the
// interrupted saves of StartupRecoveryFolders (RecoverInterruptedSaves, whose
// outcome it gives), then removes what the program's own interrupted writes
// left inside the program folder (RemoveInterruptedWriteLeftovers).
Outcome RecoverAtStartup();

// Removes, in the program folder's own files and in the folders the program
// owns (fs::OwnedFoldersOnDisk: the data and unit folders and its work
// folders; never a user's folder under the program folder, never a link),
// by the exact names their writers give them, what the program's own writes
// leave when it stops half way: the temporary files of whole-file writes
// (fs::IsWriteTemporaryName),
// the work files of table rewrites no journal needs (store::IsWorkFileName),
// and, while the program folder holds no journal of a change (pending or
// set aside), the clean-up store's work copies qlk.new and qlk.old and the
// work folder of unit additions lsk\dwxj, each only where it is reached
// without a link (fs::PathInsideProgramFolder). Gives the paths removed. A
// file a user made under another name is never touched, nor anything
// outside the program folder.
std::vector<std::string> RemoveInterruptedWriteLeftovers();

// The line for a journal set aside in `folder` (`why`: the reason): a save
// there was left unfinished and its tables (`files`, as the journal names
// them) may hold half of it; 数据修复 or a backup puts them right, and the
// automatic backups wait until change.ecs.refused is removed.
std::string SetAsideJournalText(std::string_view folder, std::string_view why, const std::vector<std::string>& files);

// The folders of `folders` that hold a journal set aside: their tables may
// hold half a save, so no automatic backup replaces the last good one with
// them. Failed, naming the disk's refusal, when a look for one was refused.
fs::Listing FoldersWithSetAsideSaves(const std::vector<std::string>& folders);

}  // namespace yj::shell
