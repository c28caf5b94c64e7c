// SkinCaptionButton: a title-bar button of a skinned window (ControlKind 1).
//
// Types: 4 close, 8 maximise/restore, 16 minimise, 32/64/128/256 extra
// buttons whose click only reaches the window's click routine. Each button
// draws one cell of the caption sprite by its type and state (normal, hover,
// pressed) and fades the new cell in on its timer when the window fades
// control changes. Close posts WM_CLOSE, maximise/restore posts
// WM_SYSCOMMAND SC_MAXIMIZE or SC_RESTORE (by the window's state at the
// click), minimise posts SC_MINIMIZE unless the window is minimised. A
// disabled button paints its normal cell and ignores mouse and clicks.
#pragma once

#include "uikit/skin_control.h"

namespace yj::uikit {

class SkinCaptionButton : public SkinControl {
 public:
  // Registers the button in the skinned window (focusable, arrow cursor) and
  // paints it when visible. Answers its control id (0 when `hwnd` is not a
  // skinned window).
  int Create(win::Hwnd hwnd, int left, int top, int width, int height, int buttonType, bool visible = true);
  int ButtonType() const { return m_type; }

  win::LRESULT HandleMessage(const ControlMessage& message) override;

 private:
  void Paint(const ControlMessage& message, int column);

  win::UINT m_lastMessage = 0;
  int m_fadeAlpha = 0;
  int m_type = 0;
};

// The window's title-bar icon as a control (ControlKind 4): a 16 x 16 hit
// area over the icon the window paints into its background. A click or right
// press on it opens the window's system menu. It draws nothing of its own.
class WindowIconControl : public SkinControl {
 public:
  int Create(win::Hwnd hwnd, int left, int top, int width, int height);
  win::LRESULT HandleMessage(const ControlMessage& message) override;
};

}  // namespace yj::uikit
