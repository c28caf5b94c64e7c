// Control messages, repaints of a window's pictures and their way to the
// screen.
#include "uikit/presentation.h"

#include "platform/draw/bitmap_ops.h"
#include "platform/win/surface.h"
#include "platform/win/timers.h"
#include "platform/win/window.h"
#include "uikit/draw_shapes.h"
#include "uikit/frame_lines.h"
#include "uikit/skin_window.h"
#include "uikit/toolkit.h"
#include "uikit/toolkit_messages.h"

namespace yj::uikit {

namespace {

bool RedrawSuspended(const WindowRecord& record) { return record.state && record.state->redrawSuspended != 0; }

// Sends the paint request to every visible control of [first, last] that
// overlaps the rectangle. The count is taken once; a control removed
// meanwhile is passed over.
void RepaintOverlapping(int windowIndex, int first, int last, const RectF& rect) {
  for (int i = first; i <= last; ++i) {
    const ControlRecord* control = ControlAt(windowIndex, i);
    // The walk stops at the first index that no longer resolves to a control, and later indices
    // are not tried.
    if (!control) break;
    if (control->visible == 0 || !RectsIntersect(control->rect, rect)) continue;
    SendControlMessage(windowIndex, i, control->hostWindow, win::WM_PAINT, 0, -1, 0);
  }
}

win::Rect ToWinRect(const PixelRect& p) { return win::Rect{p.x, p.y, p.x + p.width, p.y + p.height}; }

}  // namespace

win::LRESULT SendControlMessage(int windowIndex, int controlIndex, win::Hwnd hwnd, win::UINT message,
                                win::WPARAM wParam, win::LPARAM lParam, int direct, bool force) {
  const ControlRecord* control = ControlAt(windowIndex, controlIndex);
  if (!control || !control->object) return 0;
  ControlObject* object = control->object;
  // Unless forced, a control whose visible bit 0 is clear, or whose redraw is off, gets no
  // message, and the answer is 0.
  if (!force && ((control->visible & 1) == 0 || object->State().redrawEnabled == 0)) return 0;
  const win::LRESULT result =
      object->HandleMessage(ControlMessage{hwnd, message, wParam, lParam, windowIndex, controlIndex, direct});
  // The control's routine ran first and may have changed its handlers.
  for (const auto& [number, handler] : object->State().extraHandlers) {
    if (number != message) continue;
    if (handler) {
      // The handler is copied before it is called, so the callable stays alive while it runs; only
      // the first entry for the message is looked at.
      const ExtraHandler call = handler;
      call(windowIndex, controlIndex, wParam, lParam, direct);
    }
    break;
  }
  return result;
}

namespace {

// A part of the composition just given back its background gets the
// window's title again where the title lies (the background holds none).
void RepaintTitleIn(const WindowRecord& record, const RectF& rect) {
  if (SkinWindow* skin = SkinWindow::FromHandle(record.hwnd)) skin->RepaintTitleIn(rect);
}

}  // namespace

void RedrawWindowRect(int windowIndex, const RectF& rect, bool show, bool freshBackground) {
  WindowRecord* record = Registry().Window(windowIndex);
  if (!record || RedrawSuspended(*record)) return;
  const PixelRect p = ToPixelRect(rect);
  if (freshBackground) {
    // Copying the background buffer over the area wipes out the old picture of the controls before
    // they paint again.
    draw::CopyRect(record->composeBuffer, p.x, p.y, p.width, p.height, record->backgroundBuffer, p.x, p.y);
    RepaintTitleIn(*record, rect);
  }
  // The controls under the rectangle draw again only inside it: elsewhere
  // they would draw over their own picture, and a half-transparent text or
  // fill would darken with every repaint.
  if (record->composeGraphics) ClipToRect(*record->composeGraphics, rect, 0);
  RepaintOverlapping(windowIndex, 1, int(record->controls.size()), rect);
  // The record is looked up again because the paint messages run control code that may remove the
  // window, after which the old pointer must not be used.
  record = Registry().Window(windowIndex);
  if (!record) return;
  if (record->composeGraphics) ResetClipRegion(*record->composeGraphics);
  DrawWindowFrameInRect(windowIndex, rect, false);
  record = Registry().Window(windowIndex);
  if (!record) return;
  // A window that is not layered but has a layer buffer keeps that buffer in step with the
  // composition.
  if (!record->IsLayered() && !record->layerBuffer.IsNull()) {
    draw::CopyRect(record->layerBuffer, p.x, p.y, p.width, p.height, record->composeBuffer, p.x, p.y);
  }
  if (!show) return;
  if (!record->IsLayered()) {
    win::BitBltToWindow(record->hwnd, ToWinRect(p), record->composeBuffer, win::Point{p.x, p.y});
    return;
  }
  // A layered window is presented whole, so the area is copied into its layer buffer first.
  draw::CopyRect(record->layerBuffer, p.x, p.y, p.width, p.height, record->composeBuffer, p.x, p.y);
  PresentLayeredWindow(record->hwnd, record->layerBuffer, record->Width(), record->Height());
}

void DrawControlBackground(int windowIndex, int controlIndex, const RectF& rect, int fadeValue, int direct) {
  if (!IsValidWindowIndex(windowIndex, controlIndex, true)) return;
  WindowRecord* record = Registry().Window(windowIndex);
  // Only direct == 1 restores a background, because the caller paints the control itself.
  if (RedrawSuspended(*record) || direct != 1) return;
  // With a fade value, the current composition first goes to the screen at full alpha, before the
  // background is restored.
  if (fadeValue != 0) AlphaBlendWindowRect(windowIndex, rect, 255);
  const PixelRect p = ToPixelRect(rect);
  draw::CopyRect(record->composeBuffer, p.x, p.y, p.width, p.height, record->backgroundBuffer, p.x, p.y);
  RepaintTitleIn(*record, rect);
  if (record->composeGraphics) ClipToRect(*record->composeGraphics, rect, 0);
  // Only the controls below this one are repainted. The clip is left in place for the control's
  // own drawing and is reset by FinishControlPaint.
  RepaintOverlapping(windowIndex, 1, controlIndex - 1, rect);
}

void FinishControlPaint(int windowIndex, int controlIndex, const RectF& rect, int fadeValue, int direct,
                        bool showAtOnce, bool noPresentation) {
  WindowRecord* record = Registry().Window(windowIndex);
  if (!record) return;
  if (direct == 0) {
    // With direct 0, only the frame's transparent band and glow are repaired, and the frame lines
    // are not drawn.
    DrawWindowFrameInRect(windowIndex, rect, false);
    return;
  }
  const ControlRecord* control = ControlAt(windowIndex, controlIndex);
  if (control && record->state && record->state->focusIndex == controlIndex && record->state->focusCues == 1 &&
      record->composeGraphics) {
    DrawStyledBorder(*record->composeGraphics, control->rect, BorderDashed);
  }
  // The controls above this one repaint over it, still inside the clip.
  RepaintOverlapping(windowIndex, controlIndex + 1, int(record->controls.size()), rect);
  record = Registry().Window(windowIndex);
  if (!record) return;
  if (record->composeGraphics) ResetClipRegion(*record->composeGraphics);
  DrawWindowFrameInRect(windowIndex, rect, true);
  if (noPresentation) return;
  if (showAtOnce) {
    AlphaBlendWindowRect(windowIndex, rect, 255);
    return;
  }
  control = ControlAt(windowIndex, controlIndex);
  if (record->effectFlag != 0 && fadeValue != 1 && control && control->object) {
    const std::uintptr_t timer = control->object->State().timerId;
    // Killing the control's timer and then starting it again restarts its effect from the
    // beginning.
    win::KillTimer(record->hwnd, timer);
    StartTimer(record->hwnd, timer);
    return;
  }
  AlphaBlendWindowRect(windowIndex, rect, 255);
}

void AlphaBlendWindowRect(int windowIndex, const RectF& rect, int alpha) {
  WindowRecord* record = Registry().Window(windowIndex);
  if (!record) return;
  const PixelRect p = ToPixelRect(rect);
  if (!record->IsLayered()) {
    win::AlphaBlendToWindow(record->hwnd, ToWinRect(p), record->composeBuffer, win::Point{p.x, p.y}, alpha);
    return;
  }
  draw::AlphaBlendRect(record->layerBuffer, p.x, p.y, p.width, p.height, record->composeBuffer, p.x, p.y, alpha);
  PresentLayeredWindow(record->hwnd, record->layerBuffer, record->Width(), record->Height());
}

void PresentLayeredWindow(win::Hwnd hwnd, const draw::Bitmap& source, int width, int height) {
  win::UpdateLayeredWindow(hwnd, source, width, height);
}

std::uintptr_t StartTimer(win::Hwnd hwnd, std::uintptr_t timerId, std::optional<int> intervalMs) {
  return win::SetTimer(hwnd, timerId, intervalMs.value_or(DefaultTimerInterval()));
}

bool RegisterMnemonicKey(win::Hwnd hwnd, int controlId, std::string_view caption) {
  if (!hwnd || controlId == 0) return false;
  const std::size_t at = caption.find('&');
  if (at == std::string_view::npos) return false;
  // An '&' at the very end sends code 0, and the byte after it is sent as it stands.
  const int code = at + 1 < caption.size() ? int(static_cast<unsigned char>(caption[at + 1])) : 0;
  return win::SendMessage(hwnd, AddMnemonicMessage, win::WPARAM(controlId), win::LPARAM(code)) == 1;
}

}  // namespace yj::uikit
