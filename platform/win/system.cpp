// Screen, work area, beeps and the clipboard.
#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtGui/QScreen>
#include <QtGui/QStyleHints>
#include <QtWidgets/QApplication>

#include "platform/draw/qt_bridge.h"
#include "platform/win/messages.h"
#include "platform/win/system.h"

namespace yj::win {

namespace {
// The result's right and bottom are left + width and top + height, so QRect(0, 0, 800, 600)
// becomes {0, 0, 800, 600}.
Rect ToRect(const QRect& r) { return {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()}; }

std::vector<std::uint32_t>& Beeps() {
  static std::vector<std::uint32_t> beeps;
  return beeps;
}
}  // namespace

Rect GetWorkArea() {
  QScreen* screen = QGuiApplication::primaryScreen();
  // With no primary screen, a fixed 800 x 600 area.
  return screen ? ToRect(screen->availableGeometry()) : Rect{0, 0, 800, 600};
}

Rect KeepInside(Rect rect, const Rect& area) {
  const auto shift = [](int start, int length, int areaStart, int areaEnd) {
    // First the start moves back so the end fits, then forward to the area's start. When the box
    // is larger than the area, the start wins. Example with area 0..800: left 700 and width 200
    // gives 600; width 1000 gives 0.
    if (start + length > areaEnd) start = areaEnd - length;
    return start < areaStart ? areaStart : start;
  };
  const int width = rect.Width(), height = rect.Height();
  rect.left = shift(rect.left, width, area.left, area.right);
  rect.top = shift(rect.top, height, area.top, area.bottom);
  rect.right = rect.left + width;
  rect.bottom = rect.top + height;
  return rect;
}

Rect GetScreenRect() {
  QScreen* screen = QGuiApplication::primaryScreen();
  return screen ? ToRect(screen->geometry()) : Rect{0, 0, 800, 600};
}

int GetSystemMetrics(int index) {
  QScreen* screen = QGuiApplication::primaryScreen();
  switch (index) {
    case SM_CXSCREEN: return GetScreenRect().Width();
    case SM_CYSCREEN: return GetScreenRect().Height();
    // The virtual desktop's size plus 12; without a screen, 800 + 12 and 600 + 12.
    case SM_CXMAXTRACK: return screen ? screen->virtualGeometry().width() + 12 : 812;
    case SM_CYMAXTRACK: return screen ? screen->virtualGeometry().height() + 12 : 612;
    case SM_CXDOUBLECLK:
    // Both double-click distances are 4; any other index answers 0.
    case SM_CYDOUBLECLK: return 4;
    default: return 0;
  }
}

int GetDoubleClickTimeMs() { return QGuiApplication::styleHints()->mouseDoubleClickInterval(); }

void MessageBeep(std::uint32_t type) {
  // Recorded before sounding, so tests can read every beep through RecordedBeeps, which returns a
  // copy.
  Beeps().push_back(type);
  QApplication::beep();
}

std::vector<std::uint32_t> RecordedBeeps() { return Beeps(); }
void ClearRecordedBeeps() { Beeps().clear(); }

bool SetClipboardText(std::string_view gbk) {
  QClipboard* clipboard = QGuiApplication::clipboard();
  // False only when Qt has no clipboard.
  if (!clipboard) return false;
  clipboard->setText(draw::ToQString(gbk));
  return true;
}

std::string GetClipboardText() { return GetClipboardTextReporting().text; }

text::GbkConversion GetClipboardTextReporting() {
  QClipboard* clipboard = QGuiApplication::clipboard();
  // With no clipboard, a default GbkConversion; GetClipboardText keeps only its text.
  return clipboard ? draw::FromQStringReporting(clipboard->text()) : text::GbkConversion{};
}

}  // namespace yj::win
