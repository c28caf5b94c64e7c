// Toolkit start-up and its program-wide state.
#include "uikit/toolkit.h"

#include "uikit/caption_sprite.h"

namespace yj::uikit {

namespace {

// Holds the start-up flag, the default font (null until InitUiToolkit fills it) and the timer
// interval, which start-up resets to DefaultTimerIntervalMs.
struct ToolkitState {
  bool started = false;
  draw::Font defaultFont;
  int timerInterval = DefaultTimerIntervalMs;
};

// A function-local static, built on first call, so InitUiToolkit and every accessor below share
// one instance whatever the order of static initialisation.
ToolkitState& State() {
  static ToolkitState state;
  return state;
}

}  // namespace

void InitUiToolkit() {
  ToolkitState& s = State();
  // The flag makes later calls return at once, so the font, the sprite and the class registration
  // happen only on the first call.
  if (s.started) return;
  s.started = true;
  s.defaultFont = CreateDefaultFont();
  s.timerInterval = DefaultTimerIntervalMs;
  // Called only for its effect; the returned image is not used here.
  CaptionSprite();  // drawn once, kept for the life of the program
  // The result is ignored; a second registration of the same class name fails and leaves the first
  // procedure in place.
  RegisterToolkitWindowClass(ToolkitClassWindowProc, ToolkitWindowClass);
}

bool IsUiToolkitStarted() { return State().started; }
const draw::Font& DefaultFont() { return State().defaultFont; }
int DefaultTimerInterval() { return State().timerInterval; }
int OsMajorVersion() { return 10; }

draw::Font CreateDefaultFont() {
  // 宋体 first, then the platform's face; the first that gives a non-null font wins.
  // GetSystemUiFontName can itself answer "宋体", so both tries may ask for the same family.
  for (const std::string& family : {std::string("宋体"), GetSystemUiFontName()}) {
    draw::Font font = draw::Font::Create(family, 12, draw::FontStyleRegular);
    if (!font.IsNull()) return font;
  }
  return draw::Font();
}

std::string GetSystemUiFontName(int which) {
  (void)which;
  const std::string fallback = "宋体";
  std::string face = draw::Font::SystemCaptionFamily();
  if (face.empty() || face == "Tahoma") return fallback;
  // During the first InitUiToolkit the default font is still null, so CreateFontByName cannot fall
  // back here and a null result means the face itself is missing.
  if (CreateFontByName(face, 12).IsNull()) return fallback;
  return face;
}

draw::Font CreateFontByName(std::string_view family, float sizePx, int style) {
  draw::Font font = draw::Font::Create(family, sizePx, style);
  if (font.IsNull() && !DefaultFont().IsNull()) {
    font = draw::Font::Create(DefaultFont().FamilyName(), sizePx, style);
  }
  return font;
}

std::string GetFontFamilyName(const draw::Font& font) { return font.FamilyName(); }

bool RegisterToolkitWindowClass(win::WindowProc proc, std::string_view className, win::HICON icon,
                                std::optional<std::uint32_t> style, std::optional<win::HCURSOR> cursor) {
  win::WindowClass windowClass;
  windowClass.name = std::string(className);
  windowClass.proc = std::move(proc);
  // CS_DBLCLKS by default, so the second press of a double click arrives as WM_LBUTTONDBLCLK.
  windowClass.style = style.value_or(win::CS_DBLCLKS);
  windowClass.cursor = cursor.value_or(win::IDC_ARROW);
  windowClass.icon = icon;
  return win::RegisterClass(windowClass);
}

win::LRESULT ToolkitClassWindowProc(win::Hwnd hwnd, win::UINT message, win::WPARAM wParam, win::LPARAM lParam) {
  return win::DefWindowProc(hwnd, message, wParam, lParam);
}

}  // namespace yj::uikit
