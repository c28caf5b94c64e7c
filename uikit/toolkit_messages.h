// The toolkit's own message numbers, timer ids and markers. Windows and
// controls store and compare these numbers, so they never change.
#pragma once

#include <cstdint>

namespace yj::uikit {

// Window messages to a skinned window.
inline constexpr std::uint32_t AddMnemonicMessage = 0x2800;         // wParam control id, lParam character code
inline constexpr std::uint32_t GetBackgroundImageMessage = 0x2801;  // answers the background picture (SkinImage*)
inline constexpr std::uint32_t GetThemeColorMessage = 0x2802;       // answers the theme colour (COLORREF)

// Messages to window-less controls.
inline constexpr std::uint32_t ControlActivateMessage = 444660;  // click, Enter/Space, Alt + mnemonic
inline constexpr std::uint32_t ControlHiddenMessage = 444662;
inline constexpr std::uint32_t ControlShownMessage = 444663;
inline constexpr std::uint32_t NextTabMessage = 444664;

// The timer of a window's fade-in.
inline constexpr std::uintptr_t FadeInTimerId = 444660;

// Marks the re-sent press of a double click (wParam), and a key command
// passed to an edit box as WM_CHAR (lParam).
inline constexpr int DoubleClickMarker = 10086;

// lParam of the paint request (WM_PAINT to a control): why it repaints.
inline constexpr std::intptr_t PaintRepaint = -1;      // repaint, activation, focus gained
inline constexpr std::intptr_t PaintFocusLost = 2;
inline constexpr std::intptr_t PaintPointerLeft = 1;
inline constexpr std::intptr_t PaintBorderZone = 0;

}  // namespace yj::uikit
