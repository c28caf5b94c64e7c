// SkinPicture. See skin_picture.h.
#include "uikit/skin_picture.h"

#include "platform/win/messages.h"
#include "platform/win/timers.h"
#include "uikit/control_support.h"
#include "uikit/draw_shapes.h"
#include "uikit/presentation.h"

namespace yj::uikit {

namespace {

constexpr int MissingDelayMs = 100;

}  // namespace

// Off, it resets to frame 0 and always draws. On, only the first paint draws, because PaintFrame
// arms the timer on that paint; later paints are left to the ticks until Animated(false) clears
// started.
PictureAnimation::PaintAction PictureAnimation::OnPaint() {
  if (!on) {
    currentFrame = 0;
    return PaintAction::Draw;
  }
  if (started) return PaintAction::Ignore;
  started = true;
  return PaintAction::Draw;
}

int PictureAnimation::FrameToDraw() {
  // With 3 frames, AfterDraw after frame 2 leaves 3, so the next draw wraps to 0; with no frames
  // it always answers 0.
  if (currentFrame >= frameCount || currentFrame < 0) currentFrame = 0;
  return currentFrame;
}

int PictureAnimation::DelayMs(int frame) const {
  if (frame < 0 || frame >= int(delays.size())) return MissingDelayMs;
  // A zero (or nonsense) delay would change the frame at every tick and keep
  // the processor busy: it counts as a missing one.
  const int delay = delays[std::size_t(frame)];
  // Delays are hundredths of a second: 7 gives 70 ms, while 0 or a negative value gives
  // MissingDelayMs.
  return delay > 0 ? delay * 10 : MissingDelayMs;
}

std::optional<int> PictureAnimation::AfterDraw() {
  std::optional<int> interval;
  // The frame advances even when there are no frames; FrameToDraw brings it back to 0.
  if (frameCount > 0) interval = DelayMs(currentFrame);
  ++currentFrame;
  return interval;
}

int SkinPicture::Create(win::Hwnd hwnd, int left, int top, int width, int height, std::string_view imageBytes,
                        const PictureOptions& options) {
  m_image.LoadFromBytes(imageBytes);
  m_animation.on = options.animated;
  m_border = options.border;
  RegisterControl(hwnd, RectF{float(left), float(top), float(width), float(height)}, ControlKind::Picture,
                  options.visible, true);
  // The delay list is filled here, so the zero delays can only be rewritten after this call.
  ReadFrames();
  if (options.zeroDelaysBecomeTen) {
    for (int& d : m_animation.delays) {
      if (d == 0) d = 10;
    }
  }
  if (options.visible) Redraw();
  return Id();
}

int SkinPicture::CreateFromIcon(win::Hwnd hwnd, int left, int top, int width, int height, win::HICON icon,
                                std::uint32_t border, bool visible) {
  m_image.LoadFromIcon(icon);
  m_animation.on = false;
  m_border = border;
  RegisterControl(hwnd, RectF{float(left), float(top), float(width), float(height)}, ControlKind::Picture, visible,
                  true);
  // The delay list is empty, so every frame of an icon counts as 100 ms.
  m_animation.frameCount = m_image.FrameCount();
  m_animation.delays.clear();
  if (visible) Redraw();
  return Id();
}

void SkinPicture::ReadFrames() {
  m_animation.frameCount = m_image.FrameCount();
  m_image.FrameDelays(m_animation.delays);
}

bool SkinPicture::Animated(std::optional<bool> on) {
  if (on) {
    m_animation.currentFrame = 0;
    m_animation.on = *on;
    // Clearing started lets a later Animated(true) take the armed path again, where the first
    // paint restarts the timer.
    if (!*on) m_animation.started = false;
    Redraw();
  }
  return m_animation.on;
}

void SkinPicture::SetImage(std::string_view imageBytes, bool redraw) {
  m_image.LoadFromBytes(imageBytes);
  // Create's zero-to-ten rewrite is not repeated here; zero delays still play at 100 ms through
  // DelayMs.
  m_animation.delays.clear();
  ReadFrames();
  if (redraw) Redraw();
}

void SkinPicture::PaintFrame(const ControlMessage& message) {
  if (Visible() != 0) {
    const RectF rect = Rect();
    const int frame = m_animation.FrameToDraw();
    DrawControlBackground(message.windowIndex, message.controlIndex, rect, 0, message.direct);
    if (m_animation.frameCount > 0) m_image.SelectFrame(frame);
    if (draw::Graphics* g = ComposeGraphics(message.windowIndex)) {
      if (m_image.HasImage()) DrawImagePart(*g, m_image.Picture(), rect);
      if (m_border != 0) DrawStyledBorder(*g, rect, m_border);
    }
    const std::uintptr_t timer = State().timerId;
    // A still picture finishes its paint at once. An animated one replaces the control's timer
    // with one set to the delay of the frame just drawn.
    if (m_animation.frameCount == 0) {
      FinishControlPaint(message.windowIndex, message.controlIndex, rect, 0, message.direct, true);
    } else {
      FinishControlPaint(message.windowIndex, message.controlIndex, rect, 0, message.direct, false, true);
      win::KillTimer(message.window, timer);
      StartTimer(message.window, timer, m_animation.DelayMs(frame));
      if (message.direct == 1) AlphaBlendWindowRect(message.windowIndex, rect, 255);
    }
  }
  // This runs even when the control is hidden, so the current frame still moves on.
  m_animation.AfterDraw();
}

win::LRESULT SkinPicture::HandleMessage(const ControlMessage& message) {
  switch (message.message) {
    case win::WM_DESTROY:
      // The timer is killed and the animation reset only when the animation was on.
      if (m_animation.on) {
        win::KillTimer(message.window, State().timerId);
        m_animation = PictureAnimation{};
      }
      return 0;
    case win::WM_TIMER:
      if (m_animation.OnTick()) {
        PaintFrame(message);
      } else {
        // An off or frameless animation stops the timer that ticked, using the id the tick
        // carries.
        win::KillTimer(message.window, message.wParam);
      }
      return 0;
    case win::WM_PAINT:
      if (m_animation.OnPaint() == PictureAnimation::PaintAction::Draw) PaintFrame(message);
      return 0;
    default:
      return 0;
  }
}

}  // namespace yj::uikit
