// Tooltip windows (class "tooltips_class32").
//
// CreateWindowEx(0, TOOLTIPS_CLASS, ...) makes one; tools are added, updated
// and removed with TTM_ADDTOOLA, TTM_UPDATETIPTEXTA and TTM_DELTOOLA, and a
// tool's rectangle moved with TTM_NEWTOOLRECTA, whose lParam points at a
// ToolInfo. A tool with TTF_SUBCLASS watches the mouse
// messages of its window: after the pointer rests in the tool's rectangle for
// the initial delay (TTM_SETDELAYTIME TTDT_INITIAL, default 500 ms, on the
// timer clock) the text shows at the pointer; it goes when the pointer leaves
// the rectangle, a button goes down, TTM_POP, or after the auto-pop delay
// (TTM_POP hides a shown tip and leaves a waiting one alone).
#pragma once

#include <cstdint>
#include <string>

#include "platform/win/win_types.h"

namespace yj::win {

struct ToolInfo {
  std::uint32_t size = sizeof(ToolInfo);
  std::uint32_t flags = 0;  // TTF_SUBCLASS, TTF_IDISHWND
  Hwnd hwnd;                // the window the tool belongs to
  std::uintptr_t id = 0;    // the tool's id within that window
  Rect rect;                // client rectangle of the tool
  const char* text = nullptr;  // GBK
};

// The text the tooltip window shows now, empty when none (for tests).
std::string ShownTooltipText(Hwnd tooltipWindow);

}  // namespace yj::win
