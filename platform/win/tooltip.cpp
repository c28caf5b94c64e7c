// Tooltip windows: the class "tooltips_class32" keeps its tools, watches the
// mouse messages of their windows (TTF_SUBCLASS) and shows the text with
// Qt's tooltip after the initial delay, counted on the timer clock.
#include <QtGui/QCursor>
#include <QtWidgets/QToolTip>

#include <map>
#include <vector>

#include "platform/draw/qt_bridge.h"
#include "platform/win/qt_window.h"
#include "platform/win/timers.h"
#include "platform/win/tooltip.h"
#include "platform/win/window_internal.h"

namespace yj::win {

namespace {

// Ids of the two timers each tooltip window sets on itself: InitialTimer counts the delay before
// the text shows and AutoPopTimer how long it stays; both come back as WM_TIMER to TooltipProc.
constexpr std::uintptr_t InitialTimer = 1;
constexpr std::uintptr_t AutoPopTimer = 2;

// A tool is keyed by the pair (hwnd, id); adding a tool with a pair already present replaces it.
struct Tool {
  Hwnd hwnd;
  std::uintptr_t id = 0;
  std::uint32_t flags = 0;
  Rect rect;
  std::string text;
};

// Per-window state. hover is an index into tools, so every erase from tools must either reset it
// to -1 or shift it down.
struct Tip {
  std::vector<Tool> tools;
  int initialMs = 500;
  int autoPopMs = 5000;
  int maxWidth = -1;
  bool active = true;
  int hover = -1;          // index of the tool under the pointer
  bool suppressed = false; // a button went down over the hovered tool
  bool shown = false;
  std::string shownText;
};

// Tooltip states keyed by the tooltip window's handle value, in a function-local static built on
// first use.
std::map<std::uint32_t, Tip>& Tips() {
  static std::map<std::uint32_t, Tip> tips;
  return tips;
}

Tip* FindTip(Hwnd tooltip) {
  auto it = Tips().find(tooltip.value);
  return it == Tips().end() ? nullptr : &it->second;
}

// Linear search by (hwnd, id); -1 when no tool matches.
int FindTool(const Tip& tip, Hwnd hwnd, std::uintptr_t id) {
  for (std::size_t i = 0; i < tip.tools.size(); ++i) {
    if (tip.tools[i].hwnd == hwnd && tip.tools[i].id == id) return static_cast<int>(i);
  }
  return -1;
}

// Kills both timers even when nothing is shown, so a tip still waiting for its delay is cancelled
// too; the Qt tooltip is hidden only if this window showed it.
void Pop(Hwnd tooltip, Tip& tip) {
  KillTimer(tooltip, InitialTimer);
  KillTimer(tooltip, AutoPopTimer);
  if (tip.shown) {
    tip.shown = false;
    tip.shownText.clear();
    QToolTip::hideText();
  }
}

// Stops the delay timer first, then gives up when the window is inactive, no valid tool is hovered
// or its text is empty. Otherwise it shows the text 20 px below the pointer and starts the
// auto-pop timer; called again on a shown tip, SetTimer restarts that timer.
void ShowTip(Hwnd tooltip, Tip& tip) {
  KillTimer(tooltip, InitialTimer);
  if (!tip.active || tip.hover < 0 || tip.hover >= static_cast<int>(tip.tools.size())) return;
  const Tool& tool = tip.tools[static_cast<std::size_t>(tip.hover)];
  if (tool.text.empty()) return;
  tip.shown = true;
  tip.shownText = tool.text;
  const Point p = GetCursorPos();
  QToolTip::showText(QPoint(p.x, p.y + 20), draw::ToQString(tool.text), WidgetOf(tool.hwnd));
  SetTimer(tooltip, AutoPopTimer, tip.autoPopMs);
}

LRESULT TooltipProc(Hwnd hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  Tip* tip = FindTip(hwnd);
  // State is made on the first message, but not on destroy messages, so WM_DESTROY's erase is not
  // undone; tip may therefore be null in those two cases.
  if (!tip && message != WM_DESTROY && message != WM_NCDESTROY) {
    Tips()[hwnd.value] = Tip{};
    tip = FindTip(hwnd);
  }
  // Read for every message, but only the tool messages, which check it for null, use it.
  const auto* info = reinterpret_cast<const ToolInfo*>(lParam);
  switch (message) {
    case TTM_ADDTOOLA: {
      if (!info) return 0;
      Tool tool{info->hwnd, info->id, info->flags, info->rect, info->text ? info->text : ""};
      const int existing = FindTool(*tip, tool.hwnd, tool.id);
      if (existing >= 0) {
        tip->tools[static_cast<std::size_t>(existing)] = tool;
      } else {
        tip->tools.push_back(tool);
      }
      return 1;
    }
    case TTM_DELTOOLA: {
      if (!info) return 0;
      const int index = FindTool(*tip, info->hwnd, info->id);
      if (index < 0) return 0;
      // Keeps hover on the same tool after the erase: with hover 3 and index 1 removed, hover
      // becomes 2.
      if (tip->hover == index) {
        Pop(hwnd, *tip);
        tip->hover = -1;
      } else if (tip->hover > index) {
        tip->hover--;
      }
      tip->tools.erase(tip->tools.begin() + index);
      return 0;
    }
    case TTM_NEWTOOLRECTA: {
      if (!info) return 0;
      const int index = FindTool(*tip, info->hwnd, info->id);
      if (index < 0) return 0;
      tip->tools[static_cast<std::size_t>(index)].rect = info->rect;
      return 0;
    }
    case TTM_UPDATETIPTEXTA: {
      if (!info) return 0;
      const int index = FindTool(*tip, info->hwnd, info->id);
      if (index < 0) return 0;
      tip->tools[static_cast<std::size_t>(index)].text = info->text ? info->text : "";
      // Shows the new text at once when it replaces the text on screen.
      if (tip->shown && tip->hover == index) ShowTip(hwnd, *tip);
      return 0;
    }
    case TTM_SETDELAYTIME:
      if (wParam == TTDT_INITIAL) tip->initialMs = static_cast<int>(lParam);
      if (wParam == TTDT_AUTOPOP) tip->autoPopMs = static_cast<int>(lParam);
      // A negative value falls back to 500 ms; auto-pop is ten times the initial delay, so 300
      // gives 3000.
      if (wParam == TTDT_AUTOMATIC) {
        tip->initialMs = lParam < 0 ? 500 : static_cast<int>(lParam);
        tip->autoPopMs = tip->initialMs * 10;
      }
      return 0;
    case TTM_SETMAXTIPWIDTH: {
      // Answers the previous width.
      const int old = tip->maxWidth;
      tip->maxWidth = static_cast<int>(lParam);
      return old;
    }
    case TTM_POP:
      // Hides a shown tip; a tip still waiting for its delay keeps waiting
      // (a control that sets its text as the pointer enters it still gets
      // its tip).
      if (tip->shown) Pop(hwnd, *tip);
      return 0;
    case TTM_ACTIVATE:
      tip->active = wParam != 0;
      if (!tip->active) Pop(hwnd, *tip);
      return 0;
    case TTM_GETTOOLCOUNT:
      return static_cast<LRESULT>(tip->tools.size());
    case WM_TIMER:
      if (wParam == InitialTimer) ShowTip(hwnd, *tip);
      if (wParam == AutoPopTimer) Pop(hwnd, *tip);
      return 0;
    case WM_DESTROY:
      // Hides a shown tip and stops its timers before the state goes.
      if (tip) Pop(hwnd, *tip);
      Tips().erase(hwnd.value);
      return 0;
    default:
      return DefWindowProc(hwnd, message, wParam, lParam);
  }
}

}  // namespace

namespace detail {

void RegisterTooltipClass() {
  WindowClass cls;
  cls.name = TOOLTIPS_CLASS;
  cls.proc = TooltipProc;
  cls.style = 0;
  RegisterClass(cls);
}

// For each tooltip, checks whether it has a TTF_SUBCLASS tool on this window; tooltips without one
// ignore the message. On WM_MOUSEMOVE, inside is the last such tool whose rectangle holds the
// point.
void RelayToTooltips(Hwnd hwnd, UINT message, LPARAM lParam) {
  for (auto& [value, tip] : Tips()) {
    const Hwnd tooltip{value};
    int inside = -1;
    bool watches = false;
    const Point p = PointFromLParam(lParam);
    for (std::size_t i = 0; i < tip.tools.size(); ++i) {
      const Tool& tool = tip.tools[i];
      if (tool.hwnd != hwnd || !(tool.flags & TTF_SUBCLASS)) continue;
      watches = true;
      if (message == WM_MOUSEMOVE && tool.rect.Contains(p)) inside = static_cast<int>(i);
    }
    if (!watches) continue;
    switch (message) {
      case WM_MOUSEMOVE:
        // Only a change of hovered tool resets the state, so moves within one tool leave the delay
        // counting from the moment the pointer entered.
        if (inside != tip.hover) {
          Pop(tooltip, tip);
          tip.hover = inside;
          tip.suppressed = false;
          if (inside >= 0 && tip.active) SetTimer(tooltip, InitialTimer, tip.initialMs);
        }
        break;
      // hover stays as it is, so moving on within the same tool starts no new delay after a press.
      case WM_LBUTTONDOWN:
      case WM_RBUTTONDOWN:
      case WM_MBUTTONDOWN:
      case WM_LBUTTONDBLCLK:
        Pop(tooltip, tip);
        tip.suppressed = true;
        break;
      case WM_MOUSELEAVE:
        Pop(tooltip, tip);
        tip.hover = -1;
        break;
      default:
        break;
    }
  }
}

// Walks backwards so an erase does not skip the next tool; hover is adjusted as in TTM_DELTOOLA.
void ForgetTooltipsOf(Hwnd hwnd) {
  for (auto& [value, tip] : Tips()) {
    for (int i = static_cast<int>(tip.tools.size()) - 1; i >= 0; --i) {
      if (tip.tools[static_cast<std::size_t>(i)].hwnd != hwnd) continue;
      if (tip.hover == i) {
        Pop(Hwnd{value}, tip);
        tip.hover = -1;
      } else if (tip.hover > i) {
        tip.hover--;
      }
      tip.tools.erase(tip.tools.begin() + i);
    }
  }
}

}  // namespace detail

// Answers a copy of the text only while it shows.
std::string ShownTooltipText(Hwnd tooltipWindow) {
  Tip* tip = FindTip(tooltipWindow);
  return (tip && tip->shown) ? tip->shownText : std::string();
}

}  // namespace yj::win
