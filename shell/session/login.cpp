// Login and password-change checks.
#include "shell/session/login.h"

#include <algorithm>
#include <map>
#include <optional>

#include "platform/cipher/password_hash.h"
#include "platform/fs/fs.h"
#include "platform/store/change_set.h"
#include "platform/store/table.h"
#include "platform/text/delimited_text.h"
#include "platform/text/gbk.h"
#include "platform/text/key_text.h"
#include "platform/text/number_text.h"
#include "shell/books/accounting_units.h"
#include "shell/books/table_access.h"
#include "shell/books/unread_table_text.h"
#include "shell/session/encrypted_ini.h"
#include "shell/session/operator_table_write.h"
#include "shell/session/operator_tables.h"

namespace yj::shell {

namespace {

bool InRange(int index, std::size_t size) { return index >= 0 && static_cast<std::size_t>(index) < size; }

// The index of the first member named like the chosen one (member names are
// unique within a group; the first one counts if not).
int FindMember(const OperatorGroupRecord& group, int memberIndex) {
  const std::string& name = group.members[static_cast<std::size_t>(memberIndex)];
  for (std::size_t i = 0; i < group.members.size(); ++i) {
    if (group.members[i] == name) return static_cast<int>(i);
  }
  return -1;
}

// The manual backup's archive in the backup folder and the settings file
// that records the folder (maintenance/data_archives.h).
constexpr std::string_view ManualBackupArchiveName = "main.yj";
constexpr std::string_view BackupSettingsFileName = "cdk.ini";

// The last manual backup's archive as messages show it (fs::ShownPath) when
// cdk.ini records its folder and it is there, "" otherwise.
std::string RecordedManualBackup() {
  const std::string password = DecipherPassword(BuildPasswordMaterial().SettingsPassword());
  const std::string folder = ReadEncryptedIniValue(BackupSettingsFileName, password, "备份目录", "路径");
  if (folder.empty()) return "";
  const std::string archive = fs::JoinPath(folder, ManualBackupArchiveName);
  // Only a way back: an archive whose look failed is not named, and the
  // text names where the backups are kept instead.
  return fs::FileExists(archive).There() ? fs::ShownPath(archive) : "";
}

}  // namespace

std::string OperatorTableDamageText(std::string_view operatorDbPath, std::int64_t count, std::string_view consequence) {
  const std::string table = fs::FileName(operatorDbPath);
  return table + " 有 " + std::to_string(count) + " 行已损坏，" + std::string(consequence) + "。" +
         OperatorTableWayBackText(operatorDbPath);
}

std::string OperatorTableWayBackText(std::string_view operatorDbPath) {
  const std::string folder = fs::ParentFolder(operatorDbPath);
  const std::string table = fs::FileName(operatorDbPath);
  const std::string memos = fs::FileName(fs::ReplaceExtension(operatorDbPath, ".edt"));
  std::string archive = RecordedManualBackup();
  if (archive.empty()) {
    archive = std::string(ManualBackupArchiveName) + "（在数据备份所选的目录中）或数据导出的 out.yj";
  }
  return "能登录时请用数据修复或恢复备份；都不能登录时，请退出程序，用解压缩软件打开手动备份 " + archive +
         "（ZIP 格式），取出其中 " + std::string(fs::FileName(folder)) + " 目录下的 " + table + " 和 " + memos +
         "，复制到 " + fs::ShownPath(folder) +
         " 替换原有文件，再启动程序。开机、关机自动备份（zdbf 目录中的 main1.yj、main2.yj）不含操作员表";
}

std::string GroupDisplayText(std::string_view groupPath) {
  std::size_t start = 0;
  for (std::size_t at = text::Find(groupPath, "|"); at != std::string_view::npos;
       at = text::Find(groupPath, "|", at + 1))
    start = at + 1;
  return std::string(groupPath.substr(start));
}

std::string MemberUnitCodeText(const UnitRef& unit) {
  return text::IsNumberText(unit.code) ? UnitCodeText(text::TextToNumber(unit.code)) : unit.code;
}

std::string UnitBooksMissingMessage(std::string_view unitName, std::string_view codeText) {
  return "核算单位“" + std::string(unitName) + "”的账套目录不存在：hsk\\" + std::string(codeText) +
         "，不能登录该单位";
}

std::set<std::string> ShownGroupPaths(const TreeNodes& nodes) {
  std::set<std::string> shown;
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    if (!nodes[i].title.empty() && !TreeNodeHasChildren(nodes, int(i))) shown.insert(GetTreeNodePath(nodes, int(i)));
  }
  return shown;
}

std::string GroupTreeDisagreement(const TreeNodes& nodes, std::string_view tableName) {
  std::map<std::string, std::size_t> seen;  // path -> its node
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    if (nodes[i].title.empty()) continue;
    const std::string path = GetTreeNodePath(nodes, int(i));
    // The 名称 box stores a name without outer blanks: "管理员 " would show
    // as 管理员 does.
    if (text::TrimKeyBlanks(nodes[i].title) != nodes[i].title)
      return std::string(tableName) + " 第 " + std::to_string(i + 1) + " 项分组“" + nodes[i].title +
             "”的名称前后有空格，单位权限不这样保存它，列出时与没有空格的分组看起来相同";
    const auto [first, added] = seen.emplace(path, i);
    if (!added)
      return std::string(tableName) + " 第 " + std::to_string(first->second + 1) + " 项和第 " + std::to_string(i + 1) +
             " 项是同一分组“" + path + "”，一个分组只能列出一次";
  }
  return "";
}

Result<std::set<std::string>> ReadShownGroups(std::string_view treePath, const PasswordEntry& databasePassword,
                                              std::string& leftOut, bool* disagreeing) {
  using Shown = Result<std::set<std::string>>;
  if (disagreeing != nullptr) *disagreeing = false;
  const std::optional<TreeNodes> nodes = ReadTreeTable(treePath, databasePassword, leftOut);
  if (!nodes) {
    const std::string why = store::LastStoreError();
    return Shown::Failed("分组表 " + fs::ShownPath(treePath) + " 不能读取" +
                         (why.empty() ? std::string() : "（" + why + "）"));
  }
  if (std::string why = GroupTreeDisagreement(*nodes, fs::FileName(treePath)); !why.empty()) {
    if (disagreeing != nullptr) *disagreeing = true;
    return Shown::Failed("分组表 " + why);
  }
  return Shown::Ok(ShownGroupPaths(*nodes));
}

namespace {

// Why group `groupPath` of the operator table at `operatorDbPath` grants no
// login by the group tree beside it (CheckLogin); "" when 单位权限 shows it,
// or when no tree stands there.
std::string GroupOutsideTreeText(std::string_view operatorDbPath, const PasswordEntry& databasePassword,
                                 const std::string& groupPath) {
  const std::string tree = fs::JoinPath(fs::ParentFolder(operatorDbPath), GroupTreeTableName);
  const fs::Look look = fs::FileExists(tree);
  if (look.Failed()) return "分组表" + look.Why() + "，不能登录";
  if (look.NotThere()) return "";
  std::string leftOut;
  bool disagreeing = false;
  const Result<std::set<std::string>> shown = ReadShownGroups(tree, databasePassword, leftOut, &disagreeing);
  // A tree that makes no one reading was written by no window: the way back
  // is the copy of it in a backup.
  if (!shown) return shown.error() + "，不能登录" + (disagreeing ? "。" + OperatorTableWayBackText(tree) : "");
  if (shown->count(groupPath) > 0) return "";
  // The group's node may be a damaged record.
  if (!leftOut.empty()) return leftOut + "；分组“" + GroupDisplayText(groupPath) + "”不在其余的分组中，不能登录";
  return "分组“" + GroupDisplayText(groupPath) + "”不在分组表 " + fs::FileName(tree) +
         " 中（单位权限中看不到它和它的权限），不能登录。请拥有管理员权的操作员在单位权限中把它加入分组，或恢复备份";
}

}  // namespace

LoginResult CheckLogin(const std::vector<OperatorGroupRecord>& groups, const LoginRequest& request,
                       std::string_view operatorDbPath, const PasswordEntry& databasePassword) {
  LoginResult result;
  // The group list shows GroupDisplayText: an empty text there counts as no
  // group chosen.
  if (!InRange(request.groupIndex, groups.size()) ||
      GroupDisplayText(groups[static_cast<std::size_t>(request.groupIndex)].groupPath).empty()) {
    result.outcome = Outcome::Failure("请填写分组名称");
    return result;
  }
  const OperatorGroupRecord& group = groups[static_cast<std::size_t>(request.groupIndex)];
  if (!InRange(request.memberIndex, group.members.size()) ||
      group.members[static_cast<std::size_t>(request.memberIndex)].empty()) {
    result.outcome = Outcome::Failure("请填写用户名称");
    return result;
  }
  if (request.password.empty()) {
    result.outcome = Outcome::Failure("请填写密码");
    return result;
  }
  const auto member = static_cast<std::size_t>(request.memberIndex);
  const std::vector<UnitRef> units = ParseMemberUnits(group.unitEntries[member]);
  if (!InRange(request.unitIndex, units.size())) {
    result.outcome = Outcome::Failure("请选择核算单位");
    return result;
  }
  if (!cipher::VerifyPassword(group.passwordHashes[member], request.password)) {
    result.outcome = Outcome::Failure("密码错误", WarningIcon);
    return result;
  }
  const UnitRef& unit = units[static_cast<std::size_t>(request.unitIndex)];
  // The unit's books must be there: without them every window would open
  // over nothing.
  const std::string codeText = MemberUnitCodeText(unit);
  const fs::Look books = codeText.empty() ? fs::Look::Nothing() : fs::FolderExists(UnitBooksFolder(codeText));
  if (books.Failed()) {
    result.outcome =
        Outcome::Failure("核算单位“" + unit.name + "”的账套目录" + books.Why() + "，不能登录该单位", ErrorIcon);
    return result;
  }
  if (books.NotThere()) {
    result.outcome = Outcome::Failure(UnitBooksMissingMessage(unit.name, codeText), ErrorIcon);
    return result;
  }
  if (std::string why = GroupOutsideTreeText(operatorDbPath, databasePassword, group.groupPath); !why.empty()) {
    result.outcome = Outcome::Failure(why, WarningIcon);
    return result;
  }
  // The rights come from one reading of the table as it stands now, and
  // from the record that holds the password just verified: never the rights
  // of one record with the password of another, nor a login on a table
  // whose records disagree, nor on rights that could not be read for
  // certain (a damaged record may be the group's).
  std::int64_t damaged = 0;
  bool disagreeing = false;
  const OperatorGroups now = ReadOperatorGroupTable(operatorDbPath, databasePassword, damaged, disagreeing);
  if (!now) {
    result.outcome =
        disagreeing
            ? Outcome::Failure(now.error() + "，不能登录。" + OperatorTableWayBackText(operatorDbPath), WarningIcon)
            : Outcome::Failure(
                  "不能读取分组“" + GroupDisplayText(group.groupPath) + "”的权限（" + now.error() + "），不能登录",
                  ErrorIcon);
    return result;
  }
  if (damaged > 0) {
    result.outcome = Outcome::Failure(OperatorTableDamageText(operatorDbPath, damaged, "不能登录"), WarningIcon);
    return result;
  }
  const auto stored = std::find_if(now->begin(), now->end(),
                                   [&](const OperatorGroupRecord& g) { return g.groupPath == group.groupPath; });
  const auto named = stored == now->end()
                         ? std::vector<std::string>::const_iterator()
                         : std::find(stored->members.begin(), stored->members.end(), group.members[member]);
  if (stored == now->end() || named == stored->members.end() ||
      stored->passwordHashes[std::size_t(named - stored->members.begin())] != group.passwordHashes[member]) {
    result.outcome = Outcome::Failure("分组“" + GroupDisplayText(group.groupPath) + "”的操作员“" +
                                          group.members[member] + "”在登录窗口打开后已被修改，请重新打开登录窗口",
                                      WarningIcon);
    return result;
  }
  PermissionLists permissions = PermissionListsFromTexts(stored->permissionNames, stored->permissionFlags);
  if (!permissions.refusal.empty()) {
    result.outcome = Outcome::Failure("分组“" + GroupDisplayText(group.groupPath) + "”的" + permissions.refusal +
                                          "，不能登录。请拥有管理员权的操作员在单位权限中重新设置该分组的权限",
                                      WarningIcon);
    return result;
  }
  result.groupName = group.groupPath;
  result.operatorName = group.members[member];
  result.unitName = unit.name;
  result.unitCode = unit.code;
  result.permissions = std::move(permissions);
  result.outcome = Outcome::Success();
  return result;
}

Outcome CheckPasswordChange(const std::vector<OperatorGroupRecord>& groups, const LoginRequest& request) {
  if (!InRange(request.groupIndex, groups.size())) return Outcome::Failure("请选择一个分组");
  const OperatorGroupRecord& group = groups[static_cast<std::size_t>(request.groupIndex)];
  if (!InRange(request.memberIndex, group.members.size())) return Outcome::Failure("请选择一个姓名");
  if (request.password.empty()) return Outcome::Failure("请填写现有密码");
  const int member = FindMember(group, request.memberIndex);
  if (member < 0) return Outcome::Failure("用户不存在", ErrorIcon);
  if (!cipher::VerifyPassword(group.passwordHashes[static_cast<std::size_t>(member)], request.password))
    return Outcome::Failure("现有密码错误", ErrorIcon);
  return Outcome::Success();
}

Outcome ChangeLoginPassword(std::vector<OperatorGroupRecord>& groups, const LoginRequest& request,
                            std::string_view newPassword, std::string_view operatorDbPath,
                            const PasswordEntry& databasePassword) {
  if (Outcome check = CheckPasswordChange(groups, request); !check) return check;
  if (std::string refusal = NewPasswordRefusal(newPassword); !refusal.empty())
    return Outcome::Failure(std::move(refusal), WarningIcon);
  if (newPassword == request.password) return Outcome::Failure("新密码不能与现有密码相同", WarningIcon);

  OperatorGroupRecord& group = groups[static_cast<std::size_t>(request.groupIndex)];
  const auto member = static_cast<std::size_t>(FindMember(group, request.memberIndex));
  const std::string hash = cipher::HashPassword(newPassword);
  if (hash.empty()) return Outcome::Failure("修改失败：不能生成新密码的校验值", ErrorIcon);
  std::vector<std::string> hashes = group.passwordHashes;
  hashes[member] = hash;
  const std::string passwordText = text::JoinTextArray(hashes, "|");

  // The hash is written through the one writer of pswd.edb, in a change of
  // its folder. A failure says why, the disk's failure named ("修改失败：写入
  // 表文件失败（磁盘读写错误）…"), once rolled back.
  store::ChangeSet change;
  const auto failed = [&](std::string_view why) {
    return Outcome::Failure(store::RollBackAfterFailure(change, store::FailureWithReason(change, "修改失败", why)),
                            ErrorIcon);
  };
  if (!change.Begin(fs::ParentFolder(operatorDbPath))) return failed({});
  std::string stale;
  const OperatorTableWrite written =
      WriteOperatorTable(change, operatorDbPath, databasePassword, "修改", [&](store::Table& table) {
        // The row must still be the record it was read from.
        if (!table.GoTo(group.recordNumber) || table.IsDeleted() || table.Text("分组") != group.groupPath ||
            text::SplitText(table.Text("姓名"), "|") != group.members) {
          if (table.LastError().empty())
            stale = "分组“" + group.groupPath + "”在登录窗口打开后已被修改，请重新打开登录窗口";
          return false;
        }
        return table.Write("密码", passwordText);
      });
  if (!written.refusal)
    return Outcome::Failure(store::RollBackAfterFailure(change, written.refusal.message), written.refusal.icon);
  if (!written.written) return failed(!stale.empty() ? stale : written.why);
  if (!change.Commit()) return failed({});
  group.passwordHashes = std::move(hashes);
  return Outcome::Success(store::KeptText("修改成功,请用新密码登陆", change));
}

}  // namespace yj::shell
