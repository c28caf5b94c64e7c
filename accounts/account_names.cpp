// Name rules of the chart of accounts. See account_names.h.
#include "accounts/account_names.h"

#include "accounts/account_tables.h"
#include "platform/text/number_text.h"

namespace yj::accounts {

namespace {

// True when `text` ends in the middle of a double-byte character or holds a
// trail byte without its lead byte.
bool HasBrokenCharacter(std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte < 0x80) continue;
    if (byte == 0x80 || byte == 0xFF || i + 1 >= text.size()) return true;
    ++i;  // the trail byte
  }
  return false;
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

}  // namespace

bool SameFieldName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char x = a[i];
    char y = b[i];
    if (x >= 'A' && x <= 'Z') x = char(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = char(y - 'A' + 'a');
    if (x != y) return false;
    // A double-byte character is compared byte for byte.
    if (static_cast<unsigned char>(a[i]) >= 0x80 && i + 1 < a.size()) {
      ++i;
      if (a[i] != b[i]) return false;
    }
  }
  return true;
}

shell::Outcome CheckNameText(std::string_view name, std::string_view what, std::size_t maxBytes) {
  const std::string w(what);
  if (name.size() > maxBytes)
    return shell::Outcome::Failure(w + "不能超过" + text::IntToText(std::int64_t(maxBytes)) + "个字节（一个汉字占两个字节）");
  if (HasBrokenCharacter(name)) return shell::Outcome::Failure(w + "含有不完整的汉字");
  for (char c : name) {
    if (static_cast<unsigned char>(c) < 0x20)
      return shell::Outcome::Failure(w + "不能含有控制字符");
  }
  // The forbidden bytes are all ASCII; a trail byte of a double-byte
  // character may equal one of them ("\" is a trail byte in GBK), so the
  // scan steps over whole characters.
  for (std::size_t i = 0; i < name.size(); ++i) {
    const auto byte = static_cast<unsigned char>(name[i]);
    if (byte >= 0x80) {
      ++i;
      continue;
    }
    if (ForbiddenNameCharacters.find(name[i]) != std::string_view::npos)
      return shell::Outcome::Failure(w + "不能含有字符 \\ / : * ? \" < > | & ! #");
  }
  if (!name.empty() && (IsBlank(name.front()) || IsBlank(name.back())))
    return shell::Outcome::Failure(w + "的开头和结尾不能是空格");
  if (name == "." || name == "..") return shell::Outcome::Failure(w + "不能是“.”或“..”");
  return shell::Outcome::Success();
}

shell::Outcome CheckGeneralAccountName(std::string_view name) {
  if (name.empty()) return shell::Outcome::Failure("请填写科目名称");
  return CheckNameText(name, "科目名称", AccountNameWidth);
}

shell::Outcome CheckAccountNumber(std::string_view number) { return CheckNameText(number, "科目编号", 20); }

shell::Outcome CheckShortcut(std::string_view shortcut) { return CheckNameText(shortcut, "快捷方式", 20); }

shell::Outcome CheckDetailName(std::string_view name) {
  if (name.empty()) return shell::Outcome::Failure("请填写明细科目名称");
  return CheckNameText(name, "明细科目名称", DetailNameWidth);
}

shell::Outcome CheckColumnName(std::string_view name, const std::vector<std::string>& others) {
  if (shell::Outcome ok = CheckDetailName(name); !ok) return ok;
  for (const store::FieldSpec& fixed : ApportionedLineFields({})) {
    if (SameFieldName(fixed.name, name))
      return shell::Outcome::Failure("多栏明细科目名称不能是“" + fixed.name + "”，它是分摊表的固定栏目");
  }
  for (const std::string& other : others) {
    if (SameFieldName(other, name)) return shell::Outcome::Failure("名称重复，请修改");
  }
  return shell::Outcome::Success();
}

}  // namespace yj::accounts
