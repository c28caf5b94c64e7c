// Starting a program without waiting. See detached_process.h.
#include "platform/win/detached_process.h"

#include <QtCore/QProcess>
#include <QtCore/QStringList>

#include "platform/fs/native_path.h"
#include "platform/text/gbk.h"

namespace yj::win {

namespace {

// With the explicit length, the text is not scanned for a terminating NUL.
QString FromUtf8(const std::string& utf8) { return QString::fromUtf8(utf8.data(), qsizetype(utf8.size())); }

}  // namespace

bool StartDetachedProgram(std::string_view program, const std::vector<std::string>& arguments,
                          const std::vector<std::string>& pathArguments) {
  QStringList list;
  // Plain arguments arrive as GBK and are turned into UTF-8; the path arguments follow them in
  // order, each in native form.
  for (const std::string& a : arguments) list << FromUtf8(text::GbkToUtf8(a));
  for (const std::string& p : pathArguments) list << FromUtf8(fs::NativePathUtf8(p));
  // The program path is made native too, and startDetached returns without waiting for the started
  // program.
  return QProcess::startDetached(FromUtf8(fs::NativePathUtf8(program)), list);
}

}  // namespace yj::win
