// Test support: skinned test windows registered in the toolkit's registry
// and controls that record their messages and paint a flat colour.
#pragma once

#include <functional>
#include <vector>

#include "platform/win/window.h"
#include "uikit/draw_shapes.h"
#include "uikit/presentation.h"
#include "uikit/registry.h"
#include "uikit/toolkit.h"

namespace yj::uikit::testing {

inline constexpr Argb BackgroundColour = 0xFF336699;

// A frameless top-level window of the toolkit's class, registered with a
// background buffer painted in BackgroundColour (composition too).
class TestWindow {
 public:
  TestWindow(int width, int height, bool layered, int effectFlag = 0) {
    InitUiToolkit();
    hwnd = win::CreateWindowEx(layered ? win::WS_EX_LAYERED : 0, ToolkitWindowClass, "test", win::WS_POPUP, 10, 10,
                               width, height, win::Hwnd{});
    Registry().AddWindow(hwnd, &state, layered ? 255 : -1, effectFlag, 0);
    WindowRecord* r = Record();
    r->backgroundGraphics->Clear(BackgroundColour);
    r->composeGraphics->Clear(BackgroundColour);
  }
  ~TestWindow() {
    if (state.windowIndex > 0) Registry().RemoveWindow(state.windowIndex);
    win::DestroyWindow(hwnd);
  }
  TestWindow(const TestWindow&) = delete;
  TestWindow& operator=(const TestWindow&) = delete;

  int Index() const { return state.windowIndex; }
  WindowRecord* Record() const { return Registry().Window(state.windowIndex); }

  WindowState state;
  win::Hwnd hwnd;
};

// A control that records every message it receives and, on the paint
// request, paints a flat colour between DrawControlBackground and
// FinishControlPaint.
class TestControl : public ControlObject {
 public:
  explicit TestControl(Argb colour = 0xFFFF0000) : colour(colour) {}
  ~TestControl() override {
    if (State().id != 0) RemoveControl(State().windowIndex, State().id);
  }

  win::LRESULT HandleMessage(const ControlMessage& m) override {
    received.push_back(m);
    if (onMessage) onMessage(m);
    if (m.message == win::WM_PAINT) {
      const ControlRecord* record = ControlAt(m.windowIndex, m.controlIndex);
      const RectF rect = record->rect;
      DrawControlBackground(m.windowIndex, m.controlIndex, rect, fade, m.direct);
      FillRectColor(*Registry().Window(m.windowIndex)->composeGraphics, rect, colour);
      FinishControlPaint(m.windowIndex, m.controlIndex, rect, fade, m.direct, showAtOnce);
    }
    return result;
  }

  int Count(win::UINT message) const {
    int n = 0;
    for (const auto& m : received) n += m.message == message;
    return n;
  }

  Argb colour;
  int fade = 0;
  bool showAtOnce = false;
  win::LRESULT result = 0;
  std::vector<ControlMessage> received;
  std::function<void(const ControlMessage&)> onMessage;
};

}  // namespace yj::uikit::testing
