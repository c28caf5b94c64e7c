// SkinScrollBar: the window-less scroll bar (ControlKind 13) that serves the
// list view (two each) and the tab control's strip (one). Module code never
// holds one. Arrows at both ends (a press steps at once, holding repeats on
// the control's timer), a thumb that drags, the wheel; every change is
// reported through one change routine with the new position. A press on the
// track beside the thumb changes nothing. The behaviour lives in
// ScrollBarModel (scroll_bar_model.h); this class paints it and turns the
// window's messages into it.
//
// A bar takes the focus by Tab like other controls but ignores keys.
#pragma once

#include <functional>
#include <optional>

#include "uikit/colors.h"
#include "uikit/scroll_bar_model.h"
#include "uikit/skin_control.h"

namespace yj::uikit {

class SkinScrollBar : public SkinControl {
 public:
  using ChangeRoutine = std::function<void(int position)>;

  // orientation: 1 horizontal, any other value vertical. barColor is a
  // COLORREF (0: the window's theme colour); backColor an ARGB fill of the
  // whole bar (0: none).
  int Create(win::Hwnd hwnd, int left, int top, int width, int height, int orientation = 0, ColorRef barColor = 0,
             Argb backColor = 0, bool visible = true);

  // Setters store the value only (Position also repaints); no change routine.
  int Position(std::optional<int> value = std::nullopt);
  int Minimum(std::optional<int> value = std::nullopt);
  int Maximum(std::optional<int> value = std::nullopt);
  int LargeStep(std::optional<int> value = std::nullopt);
  int SmallStep(std::optional<int> value = std::nullopt);
  int TrackNotify(std::optional<int> value = std::nullopt);
  int Orientation(std::optional<int> value = std::nullopt);
  // Binds the range 0..range for an owner control (1), or answers 0 for an
  // invalid owner. A range shorter than the track hides the bar; the bar is
  // never shown here.
  int AttachToOwner(int ownerWindowIndex, int ownerControlIndex, int range, bool redraw = false);
  void SetChangeHandler(ChangeRoutine routine) { m_change = std::move(routine); }
  int PixelFromValue(int value) const;
  int ValueFromPixel(float pixel) const;
  void ClampPosition() { m_model.ClampPosition(); }
  // Calls the change routine with the position.
  void NotifyChange();

  const ScrollBarModel& Model() const { return m_model; }
  int ThumbLength() const { return int(m_model.thumbLength); }

  win::LRESULT HandleMessage(const ControlMessage& message) override;

 private:
  void PaintPath(const ControlMessage& message);
  void Repaint(const ControlMessage& message);
  void StartRepeat(const ControlMessage& message);

  ScrollBarModel m_model;
  ColorRef m_barColor = 0;
  Argb m_backColor = 0;
  int m_fadeLevel = 0;
  win::UINT m_lastMessage = 0;
  bool m_repeating = false;
  ChangeRoutine m_change;
};

}  // namespace yj::uikit
