// yanji-table: info and dump of a table file, UTF-8 output.
#include "platform/store/table_tool.h"

#include <filesystem>
#include <random>
#include <system_error>

#include "platform/fs/native_path.h"
#include "platform/store/store_journal.h"
#include "platform/store/table.h"
#include "platform/text/gbk.h"

namespace yj::store {
namespace {

// Printed to the error stream on every argument mistake, always with exit code 2.
constexpr const char* Usage = "usage: yanji-table info|dump FILE [--password TEXT]\n";

// Quotes a field only when it holds a comma, a double quote, CR or LF, doubling each quote inside:
// a"b becomes "a""b", while abc comes back unchanged.
std::string Csv(const std::string& utf8) {
  if (utf8.find_first_of(",\"\r\n") == std::string::npos) return utf8;
  std::string quoted = "\"";
  for (char c : utf8) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + "\"";
}

// Two lowercase digits per byte, high half first, so a byte of 0x3F gives "3f" and an empty string
// gives an empty one.
std::string Hex(const std::string& bytes) {
  static const char* digits = "0123456789abcdef";
  std::string out;
  out.reserve(bytes.size() * 2);
  for (unsigned char b : bytes) {
    out += digits[b >> 4];
    out += digits[b & 15];
  }
  return out;
}

std::string U8(const std::string& gbk) { return text::GbkToUtf8(gbk); }

// A copy of a table with an unfinished change, settled in a scratch folder so
// that the tool shows the table's last commit and never writes beside the
// table itself. The folder goes when the copy does.
class SettledCopy {
 public:
  // Removes the scratch folder and everything copied into it only when Make created one; failures
  // are ignored because the tool's output is already decided.
  ~SettledCopy() {
    std::error_code ignored;
    if (!m_folder.empty()) std::filesystem::remove_all(m_folder, ignored);
  }

  // The copy's path; empty with `error` set when it could not be made.
  std::filesystem::path Make(const std::filesystem::path& table, std::string* error) {
    std::error_code ec;
    const auto scratch = std::filesystem::temp_directory_path(ec);
    if (ec) return Failed(error, ec);
    // Up to 100 random folder names are tried; create_directory answers false for a name already
    // taken, so the loop moves on, and if all fail the last error code is reported.
    std::random_device random;
    for (int attempt = 0; attempt < 100 && m_folder.empty(); ++attempt) {
      const auto folder = scratch / ("yanji-table-" + std::to_string(random()));
      if (std::filesystem::create_directory(folder, ec)) m_folder = folder;
    }
    if (m_folder.empty()) return Failed(error, ec);
    const auto source = table.parent_path();
    // The table, its .edt companion and its journal, plus below every file the journal names, so
    // the copy can be settled as the original would be; names missing on disk are skipped at the
    // copy loop.
    std::vector<std::string> names = {table.filename().string(),
                                      detail::CompanionPath(table, ".edt").filename().string(),
                                      detail::JournalPath(table).filename().string()};
    fs::Reading<std::vector<std::string>> named = detail::JournalFileNames(table);
    // A journal whose names cannot be read stops the copy rather than settling an incomplete set
    // of files.
    if (named.Failed()) {
      if (error) *error = named.Why();
      return {};
    }
    for (const auto& name : named.Value()) names.push_back(name);
    for (const auto& name : names) {
      if (!std::filesystem::is_regular_file(source / name, ec)) continue;
      std::filesystem::copy_file(source / name, m_folder / name, std::filesystem::copy_options::overwrite_existing, ec);
      if (ec) return Failed(error, ec);
    }
    const auto copy = m_folder / table.filename();
    // Settling happens on the copy inside the scratch folder, so the original table and its
    // journal keep their bytes.
    if (!detail::RecoverTable(copy, nullptr, error)) return {};
    return copy;
  }

 private:
  // The disk's message is turned into GBK because every error string here is GBK and is converted
  // back with U8 when printed.
  static std::filesystem::path Failed(std::string* error, const std::error_code& ec) {
    if (error) *error = text::Utf8ToGbkShown(ec.message());
    return {};
  }

  std::filesystem::path m_folder;
};

}  // namespace

int RunTableTool(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  std::string command;
  std::string file;
  std::string password;
  // `--password TEXT` may stand anywhere; of the other arguments the first is the command, the
  // second the file, and a third is a usage error.
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--password") {
      if (i + 1 >= args.size()) {
        err << Usage;
        return 2;
      }
      // A password holds exactly what was typed: a character GBK cannot
      // hold is refused, never turned into another password.
      const text::GbkConversion typed = text::Utf8ToGbkReporting(args[++i]);
      if (!typed.Converted()) {
        err << "yanji-table: " << U8("密码：字符 " + text::CharacterCodeName(typed.missing) + " 不是 GBK 字符") << "\n";
        return 2;
      }
      password = typed.text;
    } else if (command.empty()) {
      command = args[i];
    } else if (file.empty()) {
      file = args[i];
    } else {
      err << Usage;
      return 2;
    }
  }
  if ((command != "info" && command != "dump") || file.empty()) {
    err << Usage;
    return 2;
  }
  // The tool only looks: it opens without settling an unfinished change and
  // never writes. Such a change is said, and the last commit is shown from a
  // settled copy.
  SettledCopy settled;
  Table table;
  OpenOptions options;
  options.password = password;
  options.readOnly = true;
  const detail::JournalLeftAlone leftAlone;
  const std::filesystem::path native(file);
  // The UTF-8 file name must become a GBK program path; a character GBK cannot hold ends the run
  // with exit 1 before any open.
  const text::GbkConversion programPath = fs::ProgramPath(native);
  if (!programPath.Converted()) {
    err << "yanji-table: " << U8("文件名含有 GBK 不能表示的字符 " + text::CharacterCodeName(programPath.missing))
        << "\n";
    return 1;
  }
  if (!table.Open(programPath.text, options)) {
    // Only a table with a journal beside it gets the settled-copy retry; any other open failure is
    // reported as the store gave it.
    if (!detail::HasJournal(native).There()) {
      err << "yanji-table: " << U8(table.LastError()) << "\n";
      return 1;
    }
    err << "yanji-table: " << U8(std::string(detail::PendingChangeText) + "（上次写入被中断），以下是最后一次保存的内容") << "\n";
    std::string why;
    const auto copy = settled.Make(native, &why);
    if (copy.empty()) {
      err << "yanji-table: " << U8(why) << "\n";
      return 1;
    }
    if (!table.Open(fs::ProgramPath(copy).text, options)) {  // beside a name that converted
      err << "yanji-table: " << U8(table.LastError()) << "\n";
      return 1;
    }
  }
  const int fieldCount = table.FieldCount();
  if (command == "info") {
    out << "file: " << file << "\n";
    out << "records: " << table.RecordCount() << "\n";
    out << "fields: " << fieldCount << "\n";
    out << "password: " << (table.HasPassword() ? "yes" : "no") << "\n";
    // Fields are numbered from 1, matching the position printed in the first column.
    for (int i = 1; i <= fieldCount; ++i) {
      const FieldInfo f = table.Field(i);
      out << i << "\t" << U8(f.name) << "\t" << U8(FieldTypeName(f.type)) << "\t" << static_cast<int>(f.type)
          << "\t" << f.width << "\n";
    }
    return 0;
  }
  out << "deleted";
  for (int i = 1; i <= fieldCount; ++i) out << "," << Csv(U8(table.FieldName(i)));
  out << "\n";
  std::int64_t damaged = 0;
  // Scan visits deleted and damaged records as well; returning true keeps it going past a damaged
  // one.
  const bool read = table.Scan([&](const RecordView& record) {
    if (record.IsDamaged()) {
      ++damaged;
      out << "!";
      // A damaged row still gets one empty column per field, so every CSV row has as many columns
      // as the header.
      for (int i = 1; i <= fieldCount; ++i) out << ",";
      out << "\n";
      return true;
    }
    out << (record.IsDeleted() ? "*" : "");
    for (int i = 1; i <= fieldCount; ++i) {
      const FieldType type = table.FieldTypeAt(i);
      // Byte sets go out as hex, which never needs CSV quoting; every other type is read as text
      // and converted to UTF-8.
      out << "," << (type == FieldType::ByteSet ? Hex(record.Bytes(i)) : Csv(U8(record.Text(i))));
    }
    out << "\n";
    return true;
  });
  // A failed read exits 1 even though the rows before it have already been written to `out`.
  if (!read) {
    err << "yanji-table: " << U8(table.LastError()) << "\n";
    return 1;
  }
  // A dump that reached the end but met damaged records still exits 1, counting them on the error
  // stream.
  if (damaged > 0) {
    err << "yanji-table: " << damaged << " damaged record(s) marked \"!\"\n";
    return 1;
  }
  return 0;
}

}  // namespace yj::store
