// SkinControl: the base of every window-less control of the toolkit.
//
// A window-less control is a rectangle inside a skinned window. It registers
// with its host window (a ControlRecord appended to the window's control list,
// the smallest free control id), paints itself into the window's buffers on
// the paint message and receives the window's input through
// SendControlMessage. The base keeps what every control shares (rectangle,
// visibility, disabled and focusable flags, cursor, tooltip, name, the mute
// switch) and offers the operations module code calls on its controls.
//
// Invariants:
// - The record in the window's list is the master of the rectangle; the
//   object's copy (State().rect) follows every change.
// - Every operation looks the control up by its id and checks that the record
//   found holds this object, so a control whose window went away (or whose id
//   was given to another control since) changes nothing and answers 0.
// - A control object that is destroyed while registered removes itself from
//   its window first, without receiving any message: the registry never holds
//   a pointer to a dead control.
// - Getter-setters store only a value that is given and answer the field in
//   both cases.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/win/win_types.h"
#include "uikit/geometry.h"
#include "uikit/registry.h"

namespace yj::uikit {

class SkinControl : public ControlObject {
 public:
  SkinControl() = default;
  ~SkinControl() override;
  SkinControl(const SkinControl&) = delete;
  SkinControl& operator=(const SkinControl&) = delete;

  // Registers the control with the skinned window `host`: appends its record
  // (on top of the controls there) and gives it an id. Does nothing when the
  // control has an id already; leaves it not created when `host` is not a
  // registered skinned window. Paints nothing.
  void RegisterControl(win::Hwnd host, const RectF& rect, ControlKind kind, bool visible = false,
                       bool focusable = false, int cursor = win::IDC_ARROW);

  int WindowIndex() const { return State().windowIndex; }
  int Id() const { return State().id; }
  RectF Rect() const { return State().rect; }
  // 1 when the control is registered in a window.
  int IsCreated() const { return State().windowIndex > 0 && State().id > 0 ? 1 : 0; }
  // The control's current position in its window's list; 0 when it is not in it.
  int ControlIndex() const;
  // The host window's handle; the null handle when not created.
  win::Hwnd HostWindow() const;
  ControlKind Kind() const;

  // A given value is stored and the control repainted (also when unchanged).
  int Disabled(std::optional<int> value = std::nullopt);
  // Getter-setters of one edge or size: a given value moves the control with
  // a repaint; the answer is truncated toward zero.
  int Left(std::optional<int> value = std::nullopt);
  int Top(std::optional<int> value = std::nullopt);
  int Width(std::optional<int> value = std::nullopt);
  int Height(std::optional<int> value = std::nullopt);
  // Shows (1) or hides (0) the control; answers the record's visible flag (0
  // when the control is not in its window's list).
  int Visible(std::optional<int> value = std::nullopt);
  // Moves and sizes; omitted values keep theirs, a negative size becomes 0.
  // With `repaint` (and the window's redraw not suspended) the old rectangle
  // is repainted without the control and the control paints at its new place.
  void Move(std::optional<float> left, std::optional<float> top = std::nullopt,
            std::optional<float> width = std::nullopt, std::optional<float> height = std::nullopt,
            bool repaint = true);
  // The paint message (reason "repaint", direct) when redraw is on.
  void Redraw();
  // Placement 1: on top of every control. Any other: just above the caption
  // buttons that lead the list. Focus, hover and pressed stay on their controls.
  void SetZOrder(int placement = 1, bool repaint = true);
  // A given text is stored; with `apply` it is handed to SetTooltip at once.
  std::string TooltipText(std::optional<std::string_view> text = std::nullopt, bool apply = false);
  int HasFocus() const;
  int Focusable(std::optional<int> value = std::nullopt);
  // Removes the control from its window (it may be registered again later);
  // 1 when it had no id, else whether the window removed it.
  int Destroy();
  int Cursor(std::optional<int> value = std::nullopt);
  std::string Name(std::optional<std::string_view> text = std::nullopt);
  int RedrawEnabled(std::optional<int> value = std::nullopt);
  void SuspendRedraw() { State().redrawEnabled = 0; }
  void ResumeRedraw() { State().redrawEnabled = 1; }
  // Adds the extra handler of a message number, or replaces its routine.
  void SetMessageHandler(win::UINT message, ExtraHandler handler);
  // Hides any tip the window's tooltip window shows; with a text, adds the
  // control's tool once and gives it the text. The tool's rectangle is the
  // control's rectangle, kept so by Move.
  virtual void SetTooltip(std::string_view text);

 protected:
  // The record of this control in its window, or nullptr.
  ControlRecord* Record() const;

 private:
  // Gives the control's tool (once added) the control's rectangle.
  void MoveTooltipRect();

  bool m_toolAdded = false;
  ControlKind m_kind = ControlKind::Label;
};

// The control object of a record as a SkinControl (every control of a skinned
// window is one); nullptr for a null record.
SkinControl* ControlOf(const ControlRecord* record);

}  // namespace yj::uikit
