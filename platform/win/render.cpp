// Rendering a window to a picture, and the catalogue of renderable windows.
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtGui/QPixmap>
#include <QtWidgets/QWidget>

#include <filesystem>
#include <map>

#include "platform/draw/qt_bridge.h"
#include "platform/fs/fs.h"
#include "platform/fs/native_path.h"
#include "platform/fs/owned_folders.h"
#include "platform/win/message_loop.h"
#include "platform/win/qt_window.h"
#include "platform/win/render.h"
#include "platform/win/render_build.h"
#include "platform/win/window_internal.h"

namespace yj::win {

namespace {

// Keeps the description that the list shows, and the factory that builds the window afresh on each
// request.
struct Entry {
  std::string description;
  RenderFactory factory;
};

// A function-local static, so registrations made from any library's start routine find the map
// already built; std::map keeps the names sorted, which gives RenderableWindows its order.
std::map<std::string, Entry>& Catalogue() {
  static std::map<std::string, Entry> catalogue;
  return catalogue;
}

}  // namespace

draw::Bitmap RenderWindow(Hwnd hwnd) {
  QWidget* widget = WidgetOf(hwnd);
  if (!widget || !IsWindow(hwnd)) return {};
  // A hidden window is shown first: a top-level one with SW_SHOWNA, a child through its widget.
  // Messages are then pumped so it lays out and paints before the grab. The widget is looked up
  // again because the pumped messages may have destroyed the window.
  if (!widget->isVisible()) {
    if (widget->isWindow()) {
      ShowWindow(hwnd, SW_SHOWNA);
    } else {
      widget->show();
    }
    PumpMessages();
    widget = WidgetOf(hwnd);
    if (!widget) return {};
  }
  QImage image = widget->grab().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
  // With a ratio of 1, the image's pixel size is the picture's size from here on.
  image.setDevicePixelRatio(1.0);
  // Outside the window region the screen shows what lies behind the window.
  if (const detail::WindowRecord* record = detail::Find(hwnd); record && !record->region.isEmpty()) {
    // Only a window with a non-empty region gets this: every pixel outside the region is cleared
    // to transparent.
    QPainter painter(&image);
    painter.setCompositionMode(QPainter::CompositionMode_Clear);
    painter.setClipRegion(QRegion(image.rect()).subtracted(record->region));
    painter.fillRect(image.rect(), Qt::transparent);
  }
  return draw::BitmapFromQImage(image);
}

void RegisterRenderable(std::string name, std::string description, RenderFactory factory) {
  // Assignment through operator[], so a second registration of a name replaces the first.
  Catalogue()[std::move(name)] = Entry{std::move(description), std::move(factory)};
}

std::vector<RenderableEntry> RenderableWindows() {
  std::vector<RenderableEntry> out;
  for (const auto& [name, entry] : Catalogue()) out.push_back({name, entry.description});
  return out;
}

Renderable BuildRenderable(std::string_view name) {
  auto it = Catalogue().find(std::string(name));
  if (it == Catalogue().end()) return {};
  return it->second.factory();
}

RenderResult RenderToPng(std::string_view name, std::string_view pngPath) {
  auto it = Catalogue().find(std::string(name));
  if (it == Catalogue().end()) return RenderResult::Failed("没有这个窗口：" + std::string(name));
  // The picture's file is one a user names: never one the program owns
  // (a relative name is taken from the current folder, as a shell gives it).
  std::error_code ec;
  // When absolute() fails, the refusal test falls back to the path as given.
  const std::filesystem::path native = std::filesystem::absolute(fs::NativePath(pngPath), ec);
  if (const std::string refusal = fs::OwnedNativeTargetRefusal(ec ? fs::NativePath(pngPath) : native); !refusal.empty())
    return RenderResult::Failed(refusal);
  // The window is built only after the path has passed the test, so a refused path never creates
  // one.
  Renderable renderable = it->second.factory();
  if (!IsWindow(renderable.window)) return RenderResult::Failed("窗口没有建成：" + std::string(name));
  // Pending messages are handled before the grab. The window is destroyed, and its destruction
  // pumped, before the null-picture check, so a failed rendering leaves no window behind.
  PumpMessages();
  draw::Bitmap picture = RenderWindow(renderable.window);
  DestroyWindow(renderable.window);
  PumpMessages();
  if (picture.IsNull()) return RenderResult::Failed("窗口画不出来：" + std::string(name));
  if (!picture.SavePng(pngPath)) return RenderResult::Failed("图片写不进：" + fs::ShownPath(pngPath));
  return RenderResult::Ok({picture.Width(), picture.Height()});
}

}  // namespace yj::win
