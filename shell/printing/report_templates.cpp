// The registry of carried report templates and their loading from memory.
#include "shell/printing/report_templates.h"

#include <cstdint>
#include <map>
#include <utility>

#include "platform/fs/fs.h"
#include "platform/report/report_model.h"

namespace yj::shell {

namespace {

// Made on first call as a function-local static, so start-up registrations need no initialization
// order; std::less<> lets find take a string_view.
std::map<std::string, std::string, std::less<>>& Registry() {
  static std::map<std::string, std::string, std::less<>> templates;
  return templates;
}

// Byte at+3 enters first and is shifted up, so bytes 01 00 00 00 give 1; at+4 must lie within the
// bytes.
std::uint32_t ReadLittleEndian32(std::string_view bytes, std::size_t at) {
  std::uint32_t value = 0;
  for (int i = 3; i >= 0; --i) value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
  return value;
}

// Lowest byte first, the mirror of ReadLittleEndian32: 1 is written as 01 00 00 00.
void AppendLittleEndian32(std::string& out, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

report::TemplateResult Refused(std::string error) {
  report::TemplateResult result;
  result.error = std::move(error);
  return result;
}

}  // namespace

// operator[] makes the entry or finds the existing one, and the assignment then replaces its text.
void RegisterReportTemplate(std::string name, std::string text) { Registry()[std::move(name)] = std::move(text); }

const std::string* FindReportTemplate(std::string_view name) {
  auto& templates = Registry();
  auto it = templates.find(name);
  return it == templates.end() ? nullptr : &it->second;
}

std::vector<std::string> ReportTemplateNames() {
  std::vector<std::string> names;
  // Names come in the map's sorted order, not the order of registration.
  for (const auto& [name, text] : Registry()) names.push_back(name);
  return names;
}

report::TemplateResult LoadReportTemplate(report::Report& report, std::string_view name) {
  const std::string* text = FindReportTemplate(name);
  if (!text) return Refused("没有报表模板：" + std::string(name));
  return report::LoadTemplate(report, *text);
}

std::optional<std::string_view> TemplateBlockText(std::string_view block) {
  // The size test comes first so both reads stay inside the block.
  if (block.size() < 8 || ReadLittleEndian32(block, 0) != 1) return std::nullopt;
  const std::uint32_t length = ReadLittleEndian32(block, 4);
  // Compared with size - 8, which cannot wrap once size is at least 8: a 12-byte block claiming
  // length 5 is refused.
  if (length > block.size() - 8) return std::nullopt;
  // A view into `block`, which must outlive it.
  return block.substr(8, length);
}

std::string MakeTemplateBlock(std::string_view text) {
  std::string block;
  block.reserve(text.size() + 8);
  AppendLittleEndian32(block, 1);
  AppendLittleEndian32(block, static_cast<std::uint32_t>(text.size()));
  block.append(text);
  return block;
}

report::TemplateResult LoadReportTemplateBlock(report::Report& report, std::string_view block) {
  const std::optional<std::string_view> text = TemplateBlockText(block);
  if (!text) return Refused("报表模板数据已损坏");
  return report::LoadTemplate(report, *text);
}

std::string ReportFilesFolder() { return fs::InProgramFolder("grf"); }

bool EnsureReportFilesFolder() {
  const std::string folder = ReportFilesFolder();
  // A look that failed creates nothing: the folder may stand there.
  const fs::Look look = fs::FolderExists(folder);
  // Creates only on a clear not-there; true when the folder already exists.
  return look.There() || (look.NotThere() && fs::CreateFolder(folder));
}

}  // namespace yj::shell
