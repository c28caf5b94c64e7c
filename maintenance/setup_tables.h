// The tables a folder's first run makes in the system folder cdk
// (docs/data-layout.md, "First-run setup"), which the login reads before
// anyone works: the operator table pswd.edb, the group tree ztfl.edb (the
// groups 单位权限 shows and the login admits) and the unit table hsdw.edb.
// Without any one of them nobody can log in, or 单位权限 cannot show nor
// save a group; so none of the program's ways back (数据修复, 恢复, 导入)
// reaches them, and the start says the way that needs no login.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/text/result.h"
#include "shell/session/outcome.h"
#include "shell/session/password_material.h"

namespace yj::maintenance {

// The setup's tables that do not stand, each relative in the program's
// form ("cdk\ztfl.edb"), in the order above. Failed when a look failed.
Result<std::vector<std::string>> MissingSetupTables();

// Relative paths as the messages list them ("cdk\\ztfl.edb、cdk\\hsdw.edb").
std::string NamedTables(const std::vector<std::string>& tables);

// The way on for the setup's tables `tables` (relative) that needs no
// login: each taken, with its memo file when it has one, from the last
// manual backup (main.yj in the backup folder cdk.ini records, a ZIP file;
// the backup folder or an export's out.yj when none is recorded or it is
// gone) into cdk, then `then` ("再启动程序"). The automatic backups in zdbf
// hold no cdk, and the text says so.
std::string SetupTablesWayBack(const std::vector<std::string>& tables, std::string_view then);

// The start's look at the setup's tables of a folder set up whole (the
// first run makes them in a folder that is not): the first one missing,
// that cannot be looked at or read, is damaged or of another layout, or
// holds no record is said ("程序目录中缺少分组表 cdk\ztfl.edb…", "分组表
// cdk\ztfl.edb 中没有记录…") with SetupTablesWayBack, and ends the start
// (error icon). Ok, with no message, when all three read.
shell::Outcome CheckSetupTablesAtStart(const shell::PasswordEntry& databasePassword);

}  // namespace yj::maintenance
