// Opening files with the desktop's viewer through QDesktopServices.
#include "platform/win/desktop.h"

#include <QtGui/QDesktopServices>
#include <QtGui/QGuiApplication>
#include <QtCore/QUrl>

#include "platform/fs/fs.h"
#include "platform/fs/native_path.h"

namespace yj::win {

bool OpenWithDesktopViewer(std::string_view path) {
  if (!fs::FileExists(path).There()) return false;  // a failed look opens nothing
  if (QGuiApplication::platformName() == QStringLiteral("offscreen")) return true;
  return QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(fs::NativePathUtf8(path))));
}

}  // namespace yj::win
