// WM_PAINT from the composition, the close effects (fade-out, pop and
// shrink, soft-edged wipes) and the opening animation of a skinned window.
//
// Each effect frame is composed on a frame surface of the window's size,
// cleared to transparent, from the window's layer picture, and shown as a
// layered update. The frames are paced by plain waits of the thread; under
// the manual test clock the waits take no time.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>

#include "platform/draw/bitmap_ops.h"
#include "platform/draw/image_attributes.h"
#include "platform/win/messages.h"
#include "platform/win/surface.h"
#include "platform/win/timers.h"
#include "platform/win/window.h"
#include "uikit/presentation.h"
#include "uikit/skin_window.h"

namespace yj::uikit {

namespace {

constexpr Argb Transparent = 0x00FFFFFF;

void EffectWait(int ms) {
  if (ms <= 0 || win::IsManualClock()) return;
  std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

int Trunc(double value) { return static_cast<int>(std::trunc(value)); }

// One wipe frame: the band of lines next to the edge that stays, the last
// 101 lines of it falling linearly to transparent toward the moving edge.
void DrawWipeFrame(draw::Bitmap& frame, const draw::Bitmap& layer, int width, int height, int alpha, int offset,
                   int code) {
  const bool across = code == 3 || code == 4;
  const int extent = across ? width : height;
  const int shown = extent - offset;
  const int rampStart = shown - 100;
  for (int k = 1; k <= shown; ++k) {
    const int a = k < rampStart ? alpha : Trunc(double(alpha) / 100.0 * double(shown - k));
    switch (code) {
      case 3: draw::AlphaBlendRect(frame, width - k, 0, 1, height, layer, width - k, 0, a); break;
      case 4: draw::AlphaBlendRect(frame, k - 1, 0, 1, height, layer, k - 1, 0, a); break;
      case 5: draw::AlphaBlendRect(frame, 0, height - k, width, 1, layer, 0, height - k, a); break;
      default: draw::AlphaBlendRect(frame, 0, k - 1, width, 1, layer, 0, k - 1, a); break;
    }
  }
}

}  // namespace

void SkinWindow::PaintFromBackBuffer(win::Hwnd hwnd) {
  const WindowRecord* record = Record();
  if (record == nullptr || record->IsLayered()) return;  // a layered window shows its layer picture
  const win::Rect paint = win::GetPaintRect(hwnd);
  if (paint.Width() <= 0 || paint.Height() <= 0) return;
  win::BitBltToWindow(hwnd, paint, record->composeBuffer, win::Point{paint.left, paint.top});
}

void SkinWindow::PlayCloseEffect(int effect) {
  WindowRecord* record = Record();
  if (record == nullptr) return;
  if (!IsSecondGeneration()) m_state.redrawSuspended = 1;
  const int width = record->windowRect.Width();
  const int height = record->windowRect.Height();

  if (record->alpha == -1) {
    // The window becomes layered for good, its picture without the outer
    // five pixels.
    RecreateBackBuffer(record->layerBuffer, record->layerGraphics, width, height);
    win::SetWindowLong(m_hwnd, win::GWL_EXSTYLE, win::GetWindowLong(m_hwnd, win::GWL_EXSTYLE) | win::WS_EX_LAYERED);
    record = Record();
    if (record == nullptr) return;
    draw::AlphaBlendRect(record->layerBuffer, 5, 5, width - 10, height - 10, record->composeBuffer, 5, 5, 255);
    record->alpha = 255;
  }

  draw::Bitmap frame(width, height);
  const int alpha = record->alpha;
  const draw::Bitmap& layer = record->layerBuffer;
  auto present = [&] { PresentLayeredWindow(m_hwnd, frame, width, height); };

  if (effect == 1) {
    const int step = alpha / 25;
    for (int j = 1; j <= 25; ++j) {
      frame.Fill(Transparent);
      draw::AlphaBlendRect(frame, 0, 0, width, height, layer, 0, 0, alpha - step * (j - 1));
      present();
      EffectWait(8);
    }
  } else if (effect == 2) {
    const int step = alpha / 20;
    int shrink = 0;
    for (int j = 1; j <= 20; ++j) {
      frame.Fill(Transparent);
      const double s = 1.5 * j;
      RectF dest;
      if (s - 5 <= 1e-7) {
        const float at = float(Trunc(-s / 2));
        dest = RectF{at, at, float(Trunc(width + s)), float(Trunc(height + s))};
      } else {
        shrink += 2;
        const float at = float(Trunc(shrink / 2.0 - 5));
        dest = RectF{at, at, float(width + 10 - shrink), float(height + 10 - shrink)};
      }
      if (dest.width > 0 && dest.height > 0) {
        draw::Graphics g(frame);
        const draw::ImageAttributes fade = draw::ImageAttributes::AlphaScale(alpha - step * (j - 1));
        g.DrawImage(layer, dest, RectF{0, 0, float(width), float(height)}, &fade);
      }
      present();
      EffectWait(15 - j > 0 ? 15 - j : 1);
    }
  } else {
    const int extent = (effect == 3 || effect == 4) ? width : height;
    const int step = alpha / 25;
    const int stripStep = extent / 25;
    for (int j = 1; j <= 25; ++j) {
      frame.Fill(Transparent);
      DrawWipeFrame(frame, layer, width, height, alpha - step * (j - 1), stripStep * (j - 1), effect);
      present();
      EffectWait(8);
    }
  }
  frame.Fill(Transparent);
  present();
  if (!IsSecondGeneration()) m_state.redrawSuspended = 0;
}

void SkinWindow::PlayOpenEffect(int effect) {
  WindowRecord* record = Record();
  if (record == nullptr) return;
  const int width = record->windowRect.Width();
  const int height = record->windowRect.Height();
  const bool second = IsSecondGeneration();
  if (second) win::ShowWindow(m_hwnd, win::SW_SHOWNORMAL);
  if (!second) m_state.redrawSuspended = 1;
  draw::Bitmap surface(width, height);
  // Layered updates show only on a layered window; a window that is not
  // layered just appears.
  const bool layered = (win::GetWindowLong(m_hwnd, win::GWL_EXSTYLE) & win::WS_EX_LAYERED) != 0;
  auto blend = [&](int a) {
    const WindowRecord* r = Record();
    if (r == nullptr || !layered) return;
    surface.Fill(Transparent);
    draw::AlphaBlendRect(surface, 0, 0, width, height, r->composeBuffer, 0, 0, a);
    PresentLayeredWindow(m_hwnd, surface, width, height);
  };
  if (!second) {
    blend(1);
    win::ShowWindow(m_hwnd, win::SW_SHOWNORMAL);
  }
  record = Record();
  if (record == nullptr) return;
  const int target = record->alpha == -1 ? 255 : record->alpha;
  const int step = target / 25;
  if (effect == 1) {
    for (int i = 1; i <= 25; ++i) {
      blend(step * (i - 1));
      EffectWait(8);
    }
    blend(254);
  }
  if (!second) m_state.redrawSuspended = 0;
}

void SkinWindow::ShowAnimated(int effect) {
  WindowRecord* record = Record();
  if (record == nullptr) return;
  if (record->alpha != -1) {
    PlayOpenEffect(effect);
    return;
  }
  PlayOpenEffect(effect);
  record = Record();
  if (record == nullptr) return;
  win::SetWindowLong(m_hwnd, win::GWL_EXSTYLE, win::GetWindowLong(m_hwnd, win::GWL_EXSTYLE) & ~std::intptr_t(win::WS_EX_LAYERED));
  // The layer picture goes once; a later close effect makes a new one.
  record = Record();
  if (record == nullptr) return;
  record->layerGraphics.reset();
  record->layerBuffer = draw::Bitmap();
}

}  // namespace yj::uikit
