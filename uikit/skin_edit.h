// SkinEdit: the one-line edit box of the skinned windows (ControlKind 9, the
// I-beam cursor). It draws its text (or one password character per byte)
// with a selection highlight and a blinking caret, scrolls the text so the
// caret stays in view, and edits from the characters and keys the window
// routes to it: typed and input-method characters (double-byte characters
// arrive as two bytes), Backspace, Delete (forward), Home, End, Left and
// Right with and without Shift, Ctrl+A, Ctrl+C, Ctrl+V and Ctrl+X. A press
// places the caret, a drag selects, a double click selects everything.
//
// An edit of a box with a declared field ends when the focus leaves it
// (a click elsewhere, Tab, the window losing the activation), on Enter, and
// when a command reads the box (Text()): the box then shows the text in the
// form its field stores (EditTextModel::EndEdit), as the forms' edit box
// does, so a save started by a mnemonic while the caret is still in the
// box stores exactly what the box goes on showing.
//
// The text, caret and selection are EditTextModel's (edit_text_model.h);
// this class measures them (caret and selection measured on the text as
// shown, so on the password characters in password mode), paints and
// blinks. A disabled box takes no input at all. The text area follows the
// control when it is moved or resized.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "uikit/colors.h"
#include "uikit/control_support.h"
#include "uikit/edit_text_model.h"
#include "uikit/skin_control.h"

namespace yj::uikit {

struct EditOptions {
  bool wrap = false;  // accepted; the text is always one line
  EditInputMode mode = EditInputMode::Normal;
  std::string passwordChar = "*";
  Argb textColor = 0xE6000000;
  Argb backColor = 0xA0FFFFFF;  // 0: no fill
  FontArgs font;
  std::uint32_t border = 1;  // DrawStyledBorder style, 0 none
  bool visible = true;
};

class SkinEdit : public SkinControl {
 public:
  // Called after background and border, before the text: (window index,
  // control index).
  using PaintRoutine = std::function<void(int, int)>;

  int Create(win::Hwnd hwnd, std::string_view text, int left, int top, int width, int height,
             const EditOptions& options = {});
  // A given text replaces the text (cut to the limit, in its field's
  // committed form), caret at 0. Without one, this is the read of a command
  // (a save, a check, Enter): it ends the edit, so the box shows the text it
  // answers. A look that must leave the typing alone (a paint routine, a
  // test watching between keys) reads Model().Text().
  std::string Text(std::optional<std::string_view> text = std::nullopt);
  void SetTextColor(Argb color);
  int InputMode(std::optional<int> mode = std::nullopt);
  // A given limit in bytes (0 none) applies to later edits; the text is not cut.
  int MaxLength(std::optional<int> bytes = std::nullopt);
  std::string SelectedText() const { return m_model.SelectedText(); }
  // The field the box edits, stated where the window lays it out: typing
  // and pasting follow its rule (platform/text/field_kind.h).
  SkinEdit& SetField(const text::FieldKind& kind) {
    m_model.SetField(kind);
    return *this;
  }
  void SetPaintHandler(PaintRoutine routine) { m_paintRoutine = std::move(routine); }

  const EditTextModel& Model() const { return m_model; }
  // Geometry, for tests: the caret's x in window pixels, the scroll offset
  // (0 or negative), the text area, the character position at a window x.
  float CaretX();
  float ScrollOffset() const { return m_scroll; }
  RectF TextRect() const;
  int PositionAtX(float x);
  bool CaretShown() const { return m_caretShown; }

  win::LRESULT HandleMessage(const ControlMessage& message) override;

 private:
  // The x of every character boundary in the text's own layout (from 0).
  const std::vector<float>& Boundaries();
  float LineHeight() const;
  void Invalidate() { m_boundaries.clear(); }
  void KeepCaretInView();
  void Paint(int windowIndex, int controlIndex, int direct);
  void Repaint(const ControlMessage& message);
  void KeyCommand(const ControlMessage& message, int key);
  // Says the model's last message (a refused key, a refused or cut paste)
  // under the box, where the typist looks.
  void SayLastMessage(const ControlMessage& message);
  // After an edit or a caret move: caret in view, shown, and the box painted.
  void AfterEdit(const ControlMessage& message, EditTextModel::Outcome outcome);
  // The edit ends: the model's committed form, measured again when it
  // changed. True when the text changed (the caller paints).
  bool EndEdit();
  void StartBlink(const ControlMessage& message);

  EditTextModel m_model;
  EditOptions m_options;
  draw::Font m_font;
  Argb m_textColor = 0xE6000000;
  PaintRoutine m_paintRoutine;
  std::vector<float> m_boundaries;
  float m_scroll = 0;
  bool m_doubleClicked = false;
  bool m_blinkRunning = false;
  bool m_caretShown = false;
  int m_blinkCount = 0;
};

}  // namespace yj::uikit
