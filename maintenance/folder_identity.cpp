// The identity of the folder's data. See folder_identity.h.
#include "maintenance/folder_identity.h"

#include <algorithm>

#include "platform/cipher/cipher.h"
#include "platform/fs/folder_error.h"
#include "platform/fs/fs.h"

namespace yj::maintenance {

namespace {

// The tag that opens the file's single line; ReadFolderIdentity compares it by bytes, so its byte
// length, not its character count, fixes where the id starts.
constexpr std::string_view IdentityLine = "数据标识\t";
// 32 hex digits come from 16 random bytes, two digits for each byte.
constexpr std::size_t TokenDigits = 32;

}  // namespace

std::string DrawToken() {
  const std::string random = cipher::RandomBytes(TokenDigits / 2);
  // A short read from the random source gives "", which KeepFolderIdentity reports as a failure
  // rather than writing a partial id.
  if (random.size() != TokenDigits / 2) return {};
  std::string token;
  for (const unsigned char byte : random) {
    // High half first, so the byte 0xA7 gives "a7".
    token += "0123456789abcdef"[byte >> 4];
    token += "0123456789abcdef"[byte & 15];
  }
  return token;
}

// Only lower-case digits pass, so an id edited to upper case counts as damaged.
bool IsToken(std::string_view text) {
  return text.size() == TokenDigits &&
         std::all_of(text.begin(), text.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

std::string FolderIdentityText(std::string_view id) { return std::string(IdentityLine) + std::string(id) + "\r\n"; }

FolderIdentityRead ReadFolderIdentity() {
  const std::string path = fs::InProgramFolder(FolderIdentityFile);
  fs::RecordFile file = fs::ReadRecordFile(path, 256);
  FolderIdentityRead read{file.state, {}, std::move(file.why)};
  if (!file.Read()) return read;
  const std::string_view text = file.text;
  // The text must be exactly the tag, 32 digits and CR LF. Any other length gives an empty id,
  // which IsToken refuses, so a trailing blank line or a missing CR also counts as damage.
  const std::string_view id =
      text.size() == IdentityLine.size() + TokenDigits + 2 ? text.substr(IdentityLine.size(), TokenDigits) : "";
  // A file that reads but does not match is reported as NotAFile with "已损坏", the same state as a
  // link or a folder.
  if (!text.starts_with(IdentityLine) || !text.ends_with("\r\n") || !IsToken(id)) {
    read.state = fs::RecordFile::State::NotAFile;
    read.why = fs::ShownPath(path) + " 已损坏";
    return read;
  }
  read.id = std::string(id);
  return read;
}

Result<std::string> KeepFolderIdentity() {
  FolderIdentityRead read = ReadFolderIdentity();
  if (read.state == fs::RecordFile::State::Read) return Result<std::string>::Ok(std::move(read.id));
  // Only an absent file leads to a new draw; an unreadable or damaged one fails, so an identity
  // that stands is never replaced.
  if (read.state != fs::RecordFile::State::Absent) return Result<std::string>::Failed(std::move(read.why));
  const std::string id = DrawToken();
  if (id.empty()) return Result<std::string>::Failed("不能生成数据标识");
  const std::string path = fs::InProgramFolder(FolderIdentityFile);
  // Makes cdk first when it does not yet exist, as on a fresh first run.
  if (!fs::CreateFolder(fs::ParentFolder(path)))
    return Result<std::string>::Failed("不能建立目录（" + fs::LastFolderError() + "） " +
                                       fs::ShownPath(fs::ParentFolder(path)));
  if (!fs::WriteFile(path, FolderIdentityText(id))) {
    const std::string why = fs::LastFileError();
    return Result<std::string>::Failed("不能写入（" + (why.empty() ? std::string("系统没有说明原因") : why) + "） " +
                                       fs::ShownPath(path));
  }
  return Result<std::string>::Ok(id);
}

}  // namespace yj::maintenance
