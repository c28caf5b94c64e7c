// Size changes, timers and the resizable border of a skinned window.
//
// OnSize rebuilds the window-size buffers (the composition grows with the
// window, it is never made at the largest size a window may take), lets the
// module lay its controls out and repaints the whole window. OnTimer steps
// the window's fade-in or hands a tick to the control whose own timer it
// is; a tick of a timer the toolkit did not start is left to the form.
// BeginBorderResize gives the frameless window its border: near an edge the
// sizing cursor, and a left press there asks the window system to resize.
#include <algorithm>

#include "platform/draw/bitmap_ops.h"
#include "platform/win/messages.h"
#include "platform/win/surface.h"
#include "platform/win/timers.h"
#include "platform/win/window.h"
#include "uikit/presentation.h"
#include "uikit/skin_window.h"
#include "uikit/toolkit_messages.h"

namespace yj::uikit {

namespace {

constexpr int FadeInAlphaStep = 51;

}  // namespace

int HitTestResizeBorder(win::LPARAM point, int width, int height, bool setCursor) {
  const int x = GetLowWord(point);
  const int y = GetHighWord(point);
  int zone = 0;
  int cursor = 0;
  if (y < 8) {
    if (x < 10) {
      zone = win::WMSZ_TOPLEFT;
      cursor = win::IDC_SIZENWSE;
    } else if (width - x < 10) {
      zone = win::WMSZ_TOPRIGHT;
      cursor = win::IDC_SIZENESW;
    } else {
      zone = win::WMSZ_TOP;
      cursor = win::IDC_SIZENS;
    }
  } else if (height - y < 10) {
    if (x < 10) {
      zone = win::WMSZ_BOTTOMLEFT;
      cursor = win::IDC_SIZENESW;
    } else if (width - x < 10) {
      zone = win::WMSZ_BOTTOMRIGHT;
      cursor = win::IDC_SIZENWSE;
    } else {
      zone = win::WMSZ_BOTTOM;
      cursor = win::IDC_SIZENS;
    }
  } else if (x < 8) {
    zone = win::WMSZ_LEFT;
    cursor = win::IDC_SIZEWE;
  } else if (width - x < 10) {
    zone = win::WMSZ_RIGHT;
    cursor = win::IDC_SIZEWE;
  }
  if (zone != 0 && setCursor) win::SetCursor(win::LoadCursor(cursor));
  return zone;
}

void SkinWindow::OnSize(win::Hwnd hwnd, int width, int height) {
  if (width == 0 && height == 0) return;  // minimised
  WindowRecord* record = Record();
  if (record == nullptr) return;
  m_windowSize = {width, height};
  RecreateBackBuffer(record->backgroundBuffer, record->backgroundGraphics, width, height);
  if (record->IsLayered()) RecreateBackBuffer(record->layerBuffer, record->layerGraphics, width, height);
  if (record->composeBuffer.Width() < width || record->composeBuffer.Height() < height) {
    RecreateBackBuffer(record->composeBuffer, record->composeGraphics,
                       std::max(width, record->composeBuffer.Width()), std::max(height, record->composeBuffer.Height()));
  }
  if (m_sizeRoutine) {
    const auto alive = m_alive;
    const SizeRoutine routine = m_sizeRoutine;
    routine(hwnd, width, height);
    if (!StillAttached(alive)) return;
  }
  RefreshSkin(std::nullopt, m_state.themeColor, false);
}

void SkinWindow::FadeInStep(win::Hwnd hwnd, win::WPARAM timerId) {
  WindowRecord* record = Record();
  if (record == nullptr) return;
  const int width = m_windowSize.width;
  const int height = m_windowSize.height;
  if (record->IsLayered()) PresentLayeredWindow(hwnd, record->layerBuffer, width, height);
  if (m_state.fadeAlpha >= 255) {
    m_state.redrawSuspended = 0;
    win::KillTimer(hwnd, timerId);
    m_state.fadeAlpha = 0;
    return;
  }
  m_state.fadeAlpha += FadeInAlphaStep;
  const int alpha = std::min(m_state.fadeAlpha, 255);
  if (record->IsLayered()) {
    draw::AlphaBlendRect(record->layerBuffer, 0, 0, width, height, record->composeBuffer, 0, 0, alpha);
  } else {
    win::AlphaBlendToWindow(hwnd, win::Rect{0, 0, width, height}, record->composeBuffer, win::Point{0, 0}, alpha);
  }
}

void SkinWindow::OnTimer(win::Hwnd hwnd, win::WPARAM timerId, win::LPARAM lParam) {
  if (timerId == FadeInTimerId) {
    FadeInStep(hwnd, timerId);
    return;
  }
  if ((m_state.redrawSuspended & 1) != 0) return;
  const int index = FindControlIndexByTimerId(m_state.windowIndex, timerId);
  if (index == 0) return;
  SendControlMessage(m_state.windowIndex, index, hwnd, win::WM_TIMER, timerId, lParam, 1);
}

int SkinWindow::BeginBorderResize(win::Hwnd hwnd, win::UINT message, win::LPARAM lParam) {
  if (m_fixedSize != 0 || m_state.mouseCaptured != 0) return 0;
  if (message != win::WM_MOUSEMOVE && message != win::WM_LBUTTONDOWN && message != win::WM_RBUTTONDOWN) return 0;
  if (win::IsZoomed(hwnd)) return 0;
  const int zone = HitTestResizeBorder(lParam, m_windowSize.width, m_windowSize.height, true);
  if (zone == 0) return 0;
  if (m_state.hoverIndex != 0) {
    const auto alive = m_alive;
    SendControlMessage(m_state.windowIndex, m_state.hoverIndex, hwnd, win::WM_PAINT, 0, PaintBorderZone, 1);
    if (!StillAttached(alive)) return 1;
  }
  if (message == win::WM_LBUTTONDOWN) {
    m_pendingDrag = false;
    win::SendMessage(hwnd, win::WM_SYSCOMMAND, win::SC_SIZE | static_cast<win::WPARAM>(zone), 0);
  }
  return 1;
}

}  // namespace yj::uikit
