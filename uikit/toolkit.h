// Start-up and the program-wide state of the skinned toolkit: the default
// font, the default timer interval, the window class, and the font routines
// of the controls. Start-up also draws the title-bar button sprite
// (caption_sprite.h).
//
// One toolkit serves the whole program. InitUiToolkit runs once before the
// first skinned window (later calls do nothing). The default font is 宋体 at
// 12 pixels (the platform's title font when no 宋体 face exists, unless that
// is Tahoma); it belongs to the toolkit: a control that uses it never
// replaces or destroys it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/draw/font.h"
#include "platform/win/window.h"

namespace yj::uikit {

inline constexpr int DefaultTimerIntervalMs = 80;
inline constexpr const char* ToolkitWindowClass = "SkinUI";
inline constexpr const char* MsgBoxWindowClass = "SkinUI_MsgBox";

void InitUiToolkit();
bool IsUiToolkitStarted();

// Null before start-up and when no candidate family exists.
const draw::Font& DefaultFont();
int DefaultTimerInterval();
// The major version of the platform's window system as the toolkit knows it;
// the toolkit paints titles the modern way for any value but 5.
int OsMajorVersion();

// 宋体 at 12 pixels, else the face GetSystemUiFontName answers; null when
// neither exists.
draw::Font CreateDefaultFont();
// The face of one of the platform's window fonts (1 menu, 2 caption, 3
// message; the platform has one title font for all three): "宋体" when the
// platform names none, names Tahoma, or names a face that cannot be made.
std::string GetSystemUiFontName(int which = 2);
// A font of the family (the default font's family when it does not exist),
// size in pixels and style bits; null when neither family exists.
draw::Font CreateFontByName(std::string_view family, float sizePx, int style = draw::FontStyleRegular);
// The family name of a font; empty for a null font.
std::string GetFontFamilyName(const draw::Font& font);

// Registers a window class with the toolkit's defaults (double clicks, the
// arrow cursor); true when the class is new.
bool RegisterToolkitWindowClass(win::WindowProc proc, std::string_view className = ToolkitWindowClass,
                                win::HICON icon = 0, std::optional<std::uint32_t> style = std::nullopt,
                                std::optional<win::HCURSOR> cursor = std::nullopt);
// The procedure of the common class: the default handling.
win::LRESULT ToolkitClassWindowProc(win::Hwnd hwnd, win::UINT message, win::WPARAM wParam, win::LPARAM lParam);

}  // namespace yj::uikit
