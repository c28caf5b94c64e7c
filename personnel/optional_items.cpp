// The catalogue of ready-made values.
#include "personnel/optional_items.h"

#include <algorithm>
#include <optional>

#include "platform/fs/folder_error.h"
#include "platform/fs/fs.h"
#include "platform/store/change_set.h"
#include "platform/text/delimited_text.h"
#include "platform/text/result.h"
#include "shell/books/table_access.h"
#include "shell/session/operator_tables.h"

namespace yj::personnel {

shell::TreeNodes CatalogueFromDesign(std::string_view columnsText) {
  shell::TreeNodes nodes;
  int position = 0;
  for (const auto& item : text::SplitText(columnsText, "&")) {
    shell::TreeNodeRecord node;
    const auto parts = text::SplitText(item, "!");
    node.title = parts.empty() ? std::string() : parts[0];
    node.value = ++position;
    node.level = 1;
    nodes.push_back(std::move(node));
  }
  for (std::size_t i = 0; i < nodes.size(); ++i) nodes[i].mark = shell::TreePositionMark(i, nodes.size());
  return nodes;
}

std::vector<std::string> MissingCatalogueColumns(const shell::TreeNodes& catalogue, const shell::TreeNodes& design) {
  const std::vector<int> catalogueParents = shell::TreeParents(catalogue);
  std::vector<std::string> present;
  for (std::size_t i = 0; i < catalogue.size(); ++i) {
    if (catalogueParents[i] < 0) present.push_back(catalogue[i].title);
  }
  const std::vector<int> designParents = shell::TreeParents(design);
  std::vector<std::string> missing;
  for (std::size_t i = 0; i < design.size(); ++i) {
    if (designParents[i] >= 0) continue;
    const std::string& name = design[i].title;
    bool known = false;
    for (const auto& p : present) known = known || p == name;
    for (const auto& m : missing) known = known || m == name;
    if (!known) missing.push_back(name);
  }
  return missing;
}

std::string OptionalValueRefusal(std::string_view value) {
  return value.find('&') == std::string_view::npos ? std::string() : "可选内容不能含有“&”";
}

text::FieldKind OptionalValueField(std::string_view column, std::uint32_t fieldWidth) {
  const std::uint32_t width = fieldWidth > 0 ? std::min(fieldWidth, shell::TreeTitleWidth) : shell::TreeTitleWidth;
  return text::FieldKind::Text(column.empty() ? std::string_view("可选内容") : column, static_cast<int>(width));
}

std::string OptionalValueWidthRefusal(std::string_view column, std::uint32_t fieldWidth, std::string_view value) {
  const text::FieldReading reading = text::ReadField(OptionalValueField(column, fieldWidth), value);
  return reading.ok ? std::string() : reading.error;
}

std::vector<ini::IniItem> OptionalItemEntries(const shell::TreeNodes& catalogue) {
  const std::vector<int> parents = shell::TreeParents(catalogue);
  std::vector<ini::IniItem> entries;
  std::vector<std::string> values;
  auto finish = [&] {
    if (entries.empty()) return;
    entries.back().value = text::JoinTextArray(values, "&");
    values.clear();
  };
  for (std::size_t i = 0; i < catalogue.size(); ++i) {
    if (parents[i] < 0) {
      finish();
      entries.push_back({catalogue[i].title, {}});
    } else {
      values.push_back(catalogue[i].title);
    }
  }
  finish();
  return entries;
}

namespace {

// The file's text with the entries set in section 人事可选 (keys of other
// columns stay); failed, naming why, when the file could not be read or an
// entry set (a column name the INI cannot hold as a key).
Result<std::string> OptionalItemsIniText(std::string_view iniPath, const std::vector<ini::IniItem>& entries) {
  std::string bytes;
  const fs::Look look = fs::FileExists(iniPath);
  if (look.Failed()) return Result<std::string>::Failed(look.Why());
  if (look.There()) {
    auto read = fs::ReadFile(iniPath);
    if (!read)
      return Result<std::string>::Failed("文件读不出来（" + fs::LastFileError() + "）：" + fs::ShownPath(iniPath));
    bytes = std::move(*read);
  }
  ini::IniDocument document(bytes);
  for (const auto& entry : entries) {
    if (!document.Set(OptionalItemSection, entry.key, entry.value))
      return Result<std::string>::Failed("栏目“" + text::CleanPastedText(entry.key) + "”不能写入 " +
                                         fs::ShownPath(iniPath));
  }
  return Result<std::string>::Ok(document.Text());
}

}  // namespace

bool WriteOptionalItems(std::string_view iniPath, const std::vector<ini::IniItem>& entries) {
  // One read and one write of the file for the whole catalogue.
  const Result<std::string> text = OptionalItemsIniText(iniPath, entries);
  return text && fs::WriteFile(iniPath, *text);
}

shell::Outcome SaveOptionalItemCatalogue(std::string_view treePath, std::string_view iniPath,
                                         const shell::PasswordEntry& databasePassword,
                                         const shell::TreeNodes& catalogue, std::string_view imagePath) {
  const shell::Outcome failed = shell::Outcome::Failure("保存失败！", shell::ErrorIcon);
  // A value either file would refuse or keep otherwise (beyond 标题's
  // width, a control character, the separator) is said with the value
  // before anything is written: the tree and the INI hold the same values.
  if (std::string refusal = shell::TreeTitleRefusal(catalogue, "可选内容"); !refusal.empty())
    return shell::Outcome::Failure(refusal + "\r\n" + failed.message, shell::WarningIcon);
  const std::vector<int> parents = shell::TreeParents(catalogue);
  for (std::size_t i = 0; i < catalogue.size(); ++i) {
    if (parents[i] < 0) continue;
    if (const std::string refused = OptionalValueRefusal(catalogue[i].title); !refused.empty())
      return shell::Outcome::Failure(refused + "：" + catalogue[i].title + "\r\n" + failed.message, shell::WarningIcon);
  }
  // The INI's new text, made before anything is written.
  const Result<std::string> text = OptionalItemsIniText(iniPath, OptionalItemEntries(catalogue));
  if (!text) return shell::Outcome::Failure(text.error() + "\r\n" + failed.message, shell::ErrorIcon);
  const std::string ini(iniPath);
  const std::string fresh = ini + ".new";
  const std::string aside = ini + ".old";
  store::ChangeSet change;
  if (!change.Begin(store::ChangeFolderFor({fs::ParentFolder(treePath), fs::ParentFolder(iniPath)})))
    return shell::Outcome::Failure(store::FailureWithReason(change, "保存失败！"), shell::ErrorIcon);
  const auto given = [&](std::string why) {
    return shell::Outcome::Failure(
        store::RollBackAfterFailure(change, why.empty() ? failed.message : why + "\r\n" + failed.message),
        shell::ErrorIcon);
  };
  if (const Status written = shell::ReplaceTreeInChange(change, treePath, databasePassword, catalogue); !written)
    return given(written.error);
  // The INI: the new text under a work name, the old file steps aside, the
  // new one takes its name; the old one goes once the change is kept.
  // A file change that fails says the disk's reason.
  const auto fileFailed = [&] {
    return given(store::FailureWithReason(change, "无法写入" + ini, fs::LastFileError()));
  };
  if (!fs::DeleteFile(fresh) || !fs::DeleteFile(aside)) return fileFailed();
  if (!change.EnlistNewFile(fresh) || !fs::WriteFile(fresh, *text)) return fileFailed();
  const fs::Look iniLook = fs::FileExists(ini);
  if (iniLook.Failed()) return given(iniLook.Why());
  if (iniLook.There() &&
      (!change.EnlistRename(ini, aside) || !fs::RenameFile(ini, aside) || !change.DiscardAfterCommit(aside)))
    return fileFailed();
  if (!change.EnlistRename(fresh, ini) || !fs::RenameFile(fresh, ini)) return fileFailed();
  if (!change.Commit()) return shell::Outcome::Failure(change.LastError() + "\r\n" + failed.message, shell::ErrorIcon);
  // The old nodes go once the change is kept; flagged ones a failed purge
  // leaves are passed over by every reader.
  if (shell::BookTable opened = shell::OpenBookTable(treePath, databasePassword)) (void)opened->Purge();
  shell::WriteSavedTreeImage(catalogue, imagePath);
  return shell::Outcome::Success(store::KeptText("保存完成！", change));
}

std::vector<std::string> ReadOptionalItems(std::string_view iniPath, std::string_view column) {
  return text::SplitText(ini::ReadIniString(iniPath, OptionalItemSection, column), "&");
}

}  // namespace yj::personnel
