// Screen, work area, sounds and the clipboard.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/text/gbk.h"
#include "platform/win/win_types.h"

namespace yj::win {

// The primary screen without task bars and docks (SPI_GETWORKAREA).
Rect GetWorkArea();
Rect GetScreenRect();
// `rect` moved (not resized) so that it lies inside `area`; a rect wider or
// taller than the area keeps its size with its left or top edge on the
// area's.
Rect KeepInside(Rect rect, const Rect& area);
// SM_CXSCREEN, SM_CYSCREEN, SM_CXMAXTRACK, SM_CYMAXTRACK, SM_CXDOUBLECLK,
// SM_CYDOUBLECLK; 0 for others.
int GetSystemMetrics(int index);
int GetDoubleClickTimeMs();

// True where the window system composites windows with per-pixel alpha
// (always offscreen, on Wayland and Windows; on X11 while a compositing
// manager runs). Elsewhere a layered window shows opaque.
bool WindowSystemComposites();

// MessageBeep: sounds the platform's beep. Every beep is also recorded, so a
// test can see which sounded (type = the message-box icon code).
void MessageBeep(std::uint32_t type);
std::vector<std::uint32_t> RecordedBeeps();
void ClearRecordedBeeps();

// The clipboard's text (GBK); empty when it holds none. A paste reads it with
// GetClipboardTextReporting, which names a character without a GBK form
// (GetClipboardText writes '?' for it).
bool SetClipboardText(std::string_view gbk);
std::string GetClipboardText();
text::GbkConversion GetClipboardTextReporting();

}  // namespace yj::win
