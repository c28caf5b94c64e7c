// Starting a program without waiting. See detached_process.h.
#include "platform/win/detached_process.h"

#include <QtCore/QProcess>
#include <QtCore/QStringList>

#include "platform/fs/native_path.h"
#include "platform/text/gbk.h"

namespace yj::win {

namespace {

QString ToQt(std::string_view gbk) {
  const std::string utf8 = text::GbkToUtf8(gbk);
  return QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
}

}  // namespace

bool StartDetachedProgram(std::string_view program, const std::vector<std::string>& arguments,
                          const std::vector<std::string>& pathArguments) {
  QStringList list;
  for (const std::string& a : arguments) list << ToQt(a);
  for (const std::string& p : pathArguments) list << QString::fromStdWString(fs::NativePath(p).wstring());
  const QString native = QString::fromStdWString(fs::NativePath(program).wstring());
  return QProcess::startDetached(native, list);
}

}  // namespace yj::win
