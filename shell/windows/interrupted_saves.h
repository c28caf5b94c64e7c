// Interrupted saves: a save over several tables that was cut short (the
// program killed, the power cut) leaves its change-set journal in the folder
// it worked in; it is rolled back before any table of that folder is read or
// written again, and the operator is told.
//
// When: at start-up for the program's shared folders (before the start-up
// backup, the first-run check and the login read them), at login for the unit's folder, and when a module opens,
// for the unit's and the module's folders. A save whose tables lie in a
// shared folder and the unit folder keeps its journal in the shared folder,
// which start-up recovers before any unit is opened.
#pragma once

#include <string>
#include <vector>

#include "platform/win/win_types.h"
#include "shell/session/login_context.h"
#include "shell/session/outcome.h"

namespace yj::shell {

// The program folder's shared folders: zdbf (where a restore journals its
// folder swap; first, since it puts the other folders back), cdk, hsk, gzk,
// rsk, the partner, goods, commission, documents and statement folders, lsk.
std::vector<std::string> SharedDataFolders();
// The unit folder and the shared folders of a logged-in context.
std::vector<std::string> ContextFolders(const LoginContext& context);

// Rolls back what each folder's journal records. Success with an empty
// message when nothing was found; success with "上次保存被中断，已撤销未完成的
// 修改" (information icon) when a change was undone; a failure naming the
// folder (error icon) when a journal could not be rolled back now (it stays,
// and the next opening tries again).
Outcome RecoverInterruptedSaves(const std::vector<std::string>& folders);

// Runs RecoverInterruptedSaves and shows its message, if any, in a skinned
// message box over `owner`.
void RecoverAndReport(win::Hwnd owner, const std::vector<std::string>& folders);

}  // namespace yj::shell
