// yanji-table: info and dump of a table file, UTF-8 output.
#include "platform/store/table_tool.h"

#include <filesystem>

#include "platform/fs/native_path.h"
#include "platform/store/table.h"
#include "platform/text/gbk.h"

namespace yj::store {
namespace {

constexpr const char* Usage = "usage: yanji-table info|dump FILE [--password TEXT]\n";

std::string Csv(const std::string& utf8) {
  if (utf8.find_first_of(",\"\r\n") == std::string::npos) return utf8;
  std::string quoted = "\"";
  for (char c : utf8) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + "\"";
}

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

}  // namespace

int RunTableTool(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  std::string command;
  std::string file;
  std::string password;
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--password") {
      if (i + 1 >= args.size()) {
        err << Usage;
        return 2;
      }
      password = text::Utf8ToGbk(args[++i]);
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
  Table table;
  OpenOptions options;
  options.password = password;
  options.readOnly = true;
  if (!table.Open(fs::ProgramPath(std::filesystem::path(file)), options)) {
    err << "yanji-table: " << U8(table.LastError()) << "\n";
    return 1;
  }
  const int fieldCount = table.FieldCount();
  if (command == "info") {
    out << "file: " << file << "\n";
    out << "records: " << table.RecordCount() << "\n";
    out << "fields: " << fieldCount << "\n";
    out << "password: " << (table.HasPassword() ? "yes" : "no") << "\n";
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
  const bool read = table.Scan([&](const RecordView& record) {
    if (record.IsDamaged()) {
      ++damaged;
      out << "!";
      for (int i = 1; i <= fieldCount; ++i) out << ",";
      out << "\n";
      return true;
    }
    out << (record.IsDeleted() ? "*" : "");
    for (int i = 1; i <= fieldCount; ++i) {
      const FieldType type = table.FieldTypeAt(i);
      out << "," << (type == FieldType::ByteSet ? Hex(record.Bytes(i)) : Csv(U8(record.Text(i))));
    }
    out << "\n";
    return true;
  });
  if (!read) {
    err << "yanji-table: " << U8(table.LastError()) << "\n";
    return 1;
  }
  if (damaged > 0) {
    err << "yanji-table: " << damaged << " damaged record(s) marked \"!\"\n";
    return 1;
  }
  return 0;
}

}  // namespace yj::store
