// The rule about links below the program folder. See link_guard.h.
#include "platform/fs/link_guard.h"

#include <cerrno>
#include <system_error>
#include <vector>

#include "platform/fs/fs.h"
#include "platform/fs/kill_point.h"
#include "platform/fs/native_path.h"
#include "platform/text/system_errors.h"

namespace yj::fs {

namespace stdfs = std::filesystem;

std::string LinkRefusal(const stdfs::path& p, LinkSteps steps, std::string_view linkReason) {
  std::error_code ec;
  const stdfs::path root = stdfs::absolute(NativePath(ProgramFolder()), ec).lexically_normal();
  if (ec) return text::SystemErrorText(ec.value());
  const stdfs::path target = stdfs::absolute(p, ec).lexically_normal();
  if (ec) return text::SystemErrorText(ec.value());
  std::vector<stdfs::path> parts;
  for (const stdfs::path& part : target.lexically_relative(root)) parts.push_back(part);
  if (!parts.empty() && parts.back().empty()) parts.pop_back();  // a trailing separator
  if (parts.empty() || parts.front() == ".." || parts.front() == ".") return {};
  const std::size_t judged = steps == LinkSteps::EveryStep ? parts.size() : parts.size() - 1;
  // The walk down is one look the disk may refuse: a step it does not show
  // is no step without a link.
  if (judged > 0 && detail::FileOpFails(detail::FileOp::Stat)) return text::SystemErrorText(EIO);
  stdfs::path step = root;
  for (std::size_t i = 0; i < judged; ++i) {
    step /= parts[i];
    const stdfs::file_status status = stdfs::symlink_status(step, ec);
    if (LeadsElsewhere(status)) return std::string(linkReason);
    // A write into a file that has another name besides (a hard link, made
    // to a file outside or to another table) would change that file too.
    if (i + 1 == parts.size() && status.type() == stdfs::file_type::regular) {
      const std::uintmax_t names = stdfs::hard_link_count(step, ec);
      if (ec) return text::SystemErrorText(ec.value());
      if (names > 1) return std::string(linkReason);
    }
    if (stdfs::exists(status)) continue;
    // Nothing stands there: nothing below it can be a link.
    if (status.type() == stdfs::file_type::not_found) return {};
    return text::SystemErrorText(ec ? ec.value() : EIO);
  }
  return {};
}

}  // namespace yj::fs
