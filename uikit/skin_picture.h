// SkinPicture: the window-less picture control (ControlKind 4). One picture,
// from image bytes or an icon, scaled to fill the control, optionally inside
// a border; an animated GIF can play its frames with their own delays on the
// control's timer. Picture boxes take the focus on a press.
//
// Animation (PictureAnimation, testable alone):
//   Still   (off)              paint: frame 0, a timer armed when the image
//                              has frames; tick: the timer stops.
//   Armed   (on, not started)  paint: the current frame, timer armed -> Running.
//   Running (on, started)      paint ignored; tick: the next frame, re-armed.
// Each frame stays for its own delay (hundredths of a second, x 10 ms). A
// delay the picture does not give (a short or missing delay list), and a
// delay of 0, count as 100 ms, so no frame is read beyond the list and no
// picture changes frame at every timer tick.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/win/win_types.h"
#include "uikit/skin_control.h"
#include "uikit/skin_image.h"

namespace yj::uikit {

struct PictureAnimation {
  bool on = false;
  bool started = false;
  int currentFrame = 0;
  int frameCount = 0;
  std::vector<int> delays;  // hundredths of a second, one per frame as the picture gives them

  enum class PaintAction { Draw, Ignore };
  PaintAction OnPaint();
  // A timer tick: true when the next frame is to be drawn, false when the
  // timer is to stop.
  bool OnTick() const { return on && frameCount > 0; }
  // The frame a draw shows (wrapping to 0 past the last).
  int FrameToDraw();
  // After a draw: the interval to arm (ms; nullopt: no timer), and the next
  // frame becomes current.
  std::optional<int> AfterDraw();
  int DelayMs(int frame) const;
};

struct PictureOptions {
  bool animated = false;
  bool zeroDelaysBecomeTen = false;  // a delay of 0 plays at 100 ms
  std::uint32_t border = 0;
  bool visible = true;
};

class SkinPicture : public SkinControl {
 public:
  int Create(win::Hwnd hwnd, int left, int top, int width, int height, std::string_view imageBytes,
             const PictureOptions& options = {});
  int CreateFromIcon(win::Hwnd hwnd, int left, int top, int width, int height, win::HICON icon,
                     std::uint32_t border = 0, bool visible = true);
  // A given flag restarts at frame 0; off stops the animation.
  bool Animated(std::optional<bool> on = std::nullopt);
  void SetImage(std::string_view imageBytes, bool redraw = true);
  const PictureAnimation& Animation() const { return m_animation; }
  const SkinImage& Image() const { return m_image; }

  win::LRESULT HandleMessage(const ControlMessage& message) override;

 private:
  void ReadFrames();
  void PaintFrame(const ControlMessage& message);

  SkinImage m_image;
  PictureAnimation m_animation;
  std::uint32_t m_border = 0;
};

}  // namespace yj::uikit
