// SkinEdit. See skin_edit.h.
#include "uikit/skin_edit.h"

#include <algorithm>
#include <cmath>

#include "platform/win/field_tip.h"
#include "platform/win/messages.h"
#include "platform/win/system.h"
#include "platform/win/timers.h"
#include "platform/win/window.h"
#include "uikit/draw_shapes.h"
#include "uikit/draw_text.h"
#include "uikit/presentation.h"
#include "uikit/toolkit_messages.h"

namespace yj::uikit {

namespace {

// The caret flips on each tick, so one full on/off cycle lasts a second.
constexpr int BlinkIntervalMs = 500;
constexpr Argb SelectionColor = 0x9B0088FF;
constexpr Argb CaretColor = 0xFE000000;

// No wrapping, and trailing spaces are measured so that the caret advances past them. Measuring
// and drawing share this format, so caret positions match the drawn glyphs.
draw::StringFormat LineFormat() {
  draw::StringFormat format = draw::StringFormat::GenericTypographic();
  format.flags = draw::StringFormatFlagsNoWrap | draw::StringFormatFlagsMeasureTrailingSpaces;
  return format;
}

// A tiny graphics is made once on first use and shared by every edit. It serves only to measure
// text outside any paint.
draw::Graphics& MeasuringGraphics() {
  static draw::Bitmap bitmap(4, 4);
  static draw::Graphics g(bitmap);
  return g;
}

// GetKeyState answers a negative value while the key is held down.
bool ShiftHeld() { return win::GetKeyState(win::VK_SHIFT) < 0; }

}  // namespace

int SkinEdit::Create(win::Hwnd hwnd, std::string_view text, int left, int top, int width, int height,
                     const EditOptions& options) {
  m_options = options;
  // An empty password character falls back to "*", so a password text never shows as nothing.
  if (m_options.passwordChar.empty()) m_options.passwordChar.assign(1, '*');
  m_font = MakeControlFont(options.font);
  m_textColor = options.textColor;
  m_model = EditTextModel{};
  m_model.SetMode(options.mode);
  m_model.SetText(text);
  Invalidate();
  m_scroll = 0;
  m_doubleClicked = false;
  m_blinkRunning = false;
  m_caretShown = false;
  RegisterControl(hwnd, RectF{float(left), float(top), float(width), float(height)}, ControlKind::EditBox,
                  options.visible, true, win::IDC_IBEAM);
  if (options.visible) Redraw();
  return Id();
}

std::string SkinEdit::Text(std::optional<std::string_view> text) {
  if (text) {
    m_model.SetText(*text);
    Invalidate();
    m_scroll = 0;
    Redraw();
  } else if (EndEdit()) {
    Redraw();
  }
  return m_model.Text();
}

bool SkinEdit::EndEdit() {
  // True only when the model reports the text changed. Then the measurements are rebuilt and the
  // scroll is corrected.
  if (m_model.EndEdit() != EditTextModel::Outcome::Changed) return false;
  Invalidate();
  KeepCaretInView();
  return true;
}

void SkinEdit::SetTextColor(Argb color) {
  m_textColor = color;
  Redraw();
}

int SkinEdit::InputMode(std::optional<int> mode) {
  if (mode) {
    m_model.SetMode(static_cast<EditInputMode>(*mode));
    // The mode can change how the text is shown (password masks), so the measurements are rebuilt.
    Invalidate();
  }
  return static_cast<int>(m_model.Mode());
}

int SkinEdit::MaxLength(std::optional<int> bytes) {
  if (bytes) m_model.SetLengthLimit(*bytes);
  return m_model.LengthLimit();
}

RectF SkinEdit::TextRect() const {
  const RectF r = Rect();
  // 2 pixels are left on each side: a 100 x 20 control at (10, 10) gives the area (12, 12, 96,
  // 16).
  return RectF{r.left + 2, r.top + 2, r.width - 4, r.height - 4};
}

// 12 pixels is used as the line height when there is no font.
float SkinEdit::LineHeight() const { return m_font.IsNull() ? 12.0f : m_font.LineSpacing(); }

const std::vector<float>& SkinEdit::Boundaries() {
  // The cached boundaries are answered while m_boundaries is non-empty; they are rebuilt only
  // after it has been emptied.
  if (!m_boundaries.empty()) return m_boundaries;
  const std::string& text = m_model.Text();
  const std::vector<std::size_t> starts = CharStarts(text);
  const bool password = m_model.Mode() == EditInputMode::Password;
  // The text as shown, and where each character's units start in it.
  std::u16string shown;
  std::vector<draw::CharacterRange> ranges;
  const std::u16string mask = AnsiToUtf16(m_options.passwordChar);
  // `starts` has one more entry than there are characters: the end of the text. b[i] is the x
  // offset of the boundary before character i, so b has one entry per character plus one.
  for (std::size_t i = 0; i + 1 < starts.size(); ++i) {
    const std::string_view ch(text.data() + starts[i], starts[i + 1] - starts[i]);
    std::u16string units;
    if (password) {
      // Password mode shows one mask per byte, so a two-byte character shows two masks, just as
      // Paint draws one mask per byte.
      for (std::size_t b = 0; b < ch.size(); ++b) units += mask;
    } else {
      units = AnsiToUtf16(ch);
    }
    ranges.push_back(draw::CharacterRange{int(shown.size()), int(units.size())});
    shown += units;
  }
  m_boundaries.assign(1, 0.0f);
  // Empty text or no font gives 0 for every boundary, so the caret stays at the text's left edge.
  if (ranges.empty() || m_font.IsNull()) {
    m_boundaries.resize(ranges.size() + 1, 0.0f);
    return m_boundaries;
  }
  draw::StringFormat format = LineFormat();
  format.ranges = ranges;
  const std::vector<RectF> boxes = MeasuringGraphics().MeasureCharacterRanges(shown, m_font, RectF{}, format);
  float x = 0;
  for (std::size_t i = 0; i < ranges.size(); ++i) {
    // Only growing right edges move x, and zero-width boxes keep the previous x, so the boundaries
    // never decrease, as lower_bound needs. Widths 7, 0, 5 give 0, 7, 7, 12.
    if (i < boxes.size() && boxes[i].width > 0) x = std::max(x, float(boxes[i].Right()));
    m_boundaries.push_back(x);
  }
  return m_boundaries;
}

float SkinEdit::CaretX() {
  const std::vector<float>& b = Boundaries();
  const int caret = std::clamp(m_model.Caret(), 0, int(b.size()) - 1);
  return TextRect().left + m_scroll + b[std::size_t(caret)];
}

int SkinEdit::PositionAtX(float x) {
  const std::vector<float>& b = Boundaries();
  // p is the x offset from the start of the text, with the scroll taken into account.
  const float p = x - (TextRect().left + m_scroll);
  // The nearest character boundary: before a character in its left half,
  // after it in its right half.
  auto it = std::lower_bound(b.begin(), b.end(), p);
  if (it == b.end()) return int(b.size()) - 1;
  if (it == b.begin()) return 0;
  const auto before = it - 1;
  // With boundaries 0, 7, 14 and p = 10: lower_bound finds 14 and `before` is 7. Since 10 - 7 <=
  // 14 - 10, the answer is 1. A p past the end gives the last position, and a p at or before 0
  // gives 0.
  return int((p - *before <= *it - p) ? before - b.begin() : it - b.begin());
}

void SkinEdit::KeepCaretInView() {
  const RectF area = TextRect();
  const std::vector<float>& b = Boundaries();
  const float textWidth = b.back();
  // Text that fits needs no scroll. m_scroll is an offset of 0 or less.
  if (textWidth <= area.width) {
    m_scroll = 0;
    return;
  }
  const float caretX = area.left + m_scroll + b[std::size_t(std::clamp(m_model.Caret(), 0, int(b.size()) - 1))];
  // `right` is the last pixel column of the area.
  const float right = area.left + area.width - 1;
  if (caretX > right) m_scroll -= caretX - right;
  if (caretX < area.left) m_scroll += area.left - caretX;
  // The scroll never goes past the text's end. For text 300 wide in a 96-wide area, it stays in
  // [-205, 0].
  m_scroll = std::clamp(m_scroll, -(textWidth - area.width + 1), 0.0f);
}

void SkinEdit::Paint(int windowIndex, int controlIndex, int direct) {
  const RectF rect = Rect();
  const RectF area = TextRect();
  // The window's background under the control is drawn first, so a back color of 0 leaves it
  // showing.
  DrawControlBackground(windowIndex, controlIndex, rect, 0, direct);
  draw::Graphics* g = ComposeGraphics(windowIndex);
  if (g != nullptr) {
    if (m_options.backColor != 0) FillRectColor(*g, rect, m_options.backColor);
    if (m_options.border != 0) DrawStyledBorder(*g, rect, m_options.border);
    if (m_paintRoutine) {
      // The routine is copied before it is called, and the graphics is fetched again afterward, so
      // the routine may replace either.
      const PaintRoutine routine = m_paintRoutine;
      routine(windowIndex, controlIndex);
      g = ComposeGraphics(windowIndex);
    }
  }
  if (g != nullptr) {
    // Notes whether a clip was set, so the old clip is restored exactly, or reset when there was
    // none.
    const bool hadClip = !g->IsClipInfinite();
    const RectF oldClip = g->ClipBounds();
    // Clipping to the text area keeps scrolled text off the border.
    g->SetClip(area, draw::CombineMode::Intersect);
    const std::vector<float>& b = Boundaries();
    const float lineHeight = LineHeight();
    // Centres the line: an area 16 high with line height 13 puts top 2 pixels below the area's
    // top.
    const float top = area.top + (area.height - lineHeight + 1) / 2;
    const float x0 = area.left + m_scroll;
    // The selection is filled before the text is drawn, so the text shows on top of it.
    if (m_model.HasSelection()) {
      const int lo = std::min(m_model.Caret(), m_model.Anchor());
      const int hi = std::max(m_model.Caret(), m_model.Anchor());
      const float left = x0 + b[std::size_t(lo)];
      const float width = b[std::size_t(hi)] - b[std::size_t(lo)];
      g->FillRectangle(draw::Brush::Solid(SelectionColor), RectF{left, top - 2, width, lineHeight + 3});
    }
    const std::string& text = m_model.Text();
    if (!text.empty() && !m_font.IsNull()) {
      std::u16string shown;
      if (m_model.Mode() == EditInputMode::Password) {
        const std::u16string mask = AnsiToUtf16(m_options.passwordChar);
        for (std::size_t i = 0; i < text.size(); ++i) shown += mask;
      } else {
        shown = AnsiToUtf16(text);
      }
      // The layout width is the measured text width plus 4, so the unwrapped line is not cut at
      // its end.
      g->DrawString(shown, m_font, RectF{x0, top, b.back() + 4, lineHeight}, LineFormat(),
                    draw::Brush::Solid(m_textColor));
    }
    // The caret shows only in the blink's on phase, with focus, and in an enabled box.
    if (m_caretShown && HasFocus() != 0 && State().disabled == 0) {
      // Truncated coordinates give a crisp one-pixel caret line.
      const float x = std::trunc(x0 + b[std::size_t(std::clamp(m_model.Caret(), 0, int(b.size()) - 1))]);
      g->DrawLine(draw::Pen(CaretColor, 1.0f), draw::PointF{x, std::trunc(top)},
                  draw::PointF{x, std::trunc(top + lineHeight) - 1});
    }
    if (hadClip) {
      g->SetClip(oldClip);
    } else {
      g->ResetClip();
    }
  }
  FinishControlPaint(windowIndex, controlIndex, rect, 0, direct, true);
}

void SkinEdit::Repaint(const ControlMessage& message) {
  // Paints directly, and only while the control is in its window's list.
  const int index = ControlIndex();
  if (index != 0) Paint(message.windowIndex, index, 1);
}

void SkinEdit::StartBlink(const ControlMessage& message) {
  m_blinkRunning = true;
  m_blinkCount = 1;
  // The count starts at 1, which is the shown phase, so the caret appears at once after a click or
  // key. The timer starts again from here.
  m_caretShown = true;
  StartTimer(message.window, State().timerId, BlinkIntervalMs);
}

void SkinEdit::AfterEdit(const ControlMessage& message, EditTextModel::Outcome outcome) {
  // Only a changed text rebuilds the measurements; caret moves keep them.
  if (outcome == EditTextModel::Outcome::Changed) Invalidate();
  KeepCaretInView();
  if (HasFocus() != 0) StartBlink(message);
  Repaint(message);
}

void SkinEdit::SayLastMessage(const ControlMessage& message) {
  if (m_model.LastMessage().empty()) return;
  const RectF r = Rect();
  // The model's message is shown at the control's bottom-left corner.
  win::ShowFieldMessage(message.window, int(r.left), int(r.top + r.height), m_model.LastMessage());
}

// A command key arrives as WM_CHAR marked with DoubleClickMarker. Shift at the time of the key
// extends the selection for Home, End, Left and Right.
void SkinEdit::KeyCommand(const ControlMessage& message, int key) {
  using Outcome = EditTextModel::Outcome;
  Outcome outcome = Outcome::Unchanged;
  const bool shift = ShiftHeld();
  switch (key) {
    case 'A': outcome = m_model.SelectAll(); break;
    case 'C':
      if (auto text = m_model.Copy()) win::SetClipboardText(*text);
      // Copying changes nothing on screen, so it returns without a repaint.
      return;
    case 'V': {
      // A clipboard text with a character GBK cannot hold is refused whole,
      // naming it, never pasted with '?' in its place.
      const text::GbkConversion clipboard = win::GetClipboardTextReporting();
      outcome =
          clipboard.missing != 0 ? m_model.RefuseCharacterWithoutGbk(clipboard.missing) : m_model.Paste(clipboard.text);
      SayLastMessage(message);
      break;
    }
    case 'X':
      if (auto text = m_model.Cut()) {
        win::SetClipboardText(*text);
        // Only a cut that removed something counts as a change.
        outcome = Outcome::Changed;
      }
      break;
    case win::VK_DELETE: outcome = m_model.DeleteForward(); break;
    case win::VK_HOME: outcome = m_model.Home(shift); break;
    case win::VK_END: outcome = m_model.End(shift); break;
    case win::VK_LEFT: outcome = m_model.MoveLeft(shift); break;
    case win::VK_RIGHT: outcome = m_model.MoveRight(shift); break;
    // Other keys are ignored, with no repaint.
    default: return;
  }
  AfterEdit(message, outcome);
}

win::LRESULT SkinEdit::HandleMessage(const ControlMessage& message) {
  const bool disabled = State().disabled != 0;
  const win::Point point = win::PointFromLParam(message.lParam);
  switch (message.message) {
    case win::WM_DESTROY:
      // Destruction stops the timer and empties the text, so a later registration starts clean.
      win::KillTimer(message.window, State().timerId);
      m_blinkRunning = false;
      m_caretShown = false;
      m_scroll = 0;
      m_model.SetText("");
      Invalidate();
      return 0;
    case win::WM_TIMER:
      // Losing focus or becoming disabled stops the blink. The caret is hidden with one repaint if
      // it was showing.
      if (HasFocus() == 0 || disabled) {
        m_blinkCount = 0;
        win::KillTimer(message.window, message.wParam);
        m_blinkRunning = false;
        if (m_caretShown) {
          m_caretShown = false;
          Repaint(message);
        }
        return 0;
      }
      ++m_blinkCount;
      // Odd counts show the caret: StartBlink sets 1 (shown), the next tick 2 (hidden), then 3
      // (shown).
      m_caretShown = (m_blinkCount % 2) == 1;
      m_blinkRunning = true;
      Repaint(message);
      return 0;
    case win::WM_CHAR:
      if (disabled) return 0;
      if (message.lParam == DoubleClickMarker) {
        KeyCommand(message, int(message.wParam));
      } else {
        // A typed character is handed to the model one byte at a time, from the low 8 bits.
        const EditTextModel::Outcome outcome = m_model.TypeByte(static_cast<unsigned char>(message.wParam & 0xFF));
        SayLastMessage(message);  // a refused key is said, not dropped unseen
        // Backspace (8) goes through AfterEdit even when nothing changed, which restarts the blink
        // and repaints.
        if (outcome != EditTextModel::Outcome::Unchanged || message.wParam == 8) AfterEdit(message, outcome);
      }
      return 0;
    case win::WM_UNICHAR:
      // A typed character without a GBK form (the window system sends it
      // in place of WM_CHAR): refused and named.
      if (disabled || message.wParam == win::UNICODE_NOCHAR) return 0;
      m_model.RefuseCharacterWithoutGbk(static_cast<char32_t>(message.wParam));
      SayLastMessage(message);
      return 0;
    case win::WM_KEYDOWN:
      // Enter ends the edit (a key routine of the window that read the box
      // before has ended it already).
      if (!disabled && message.wParam == win::VK_RETURN && EndEdit()) Repaint(message);
      return 0;
    case win::WM_LBUTTONDBLCLK:
      // A double click only sets a flag; the selection happens on the button's release.
      if (!disabled) m_doubleClicked = true;
      return 0;
    case win::WM_MOUSEWHEEL: {
      // A number box steps its value within its field's range.
      if (disabled || m_model.Mode() == EditInputMode::ReadOnly || !m_model.Field()) return 0;
      const int delta = win::GetWheelDelta(message.wParam);
      // One notch is 120. A delta of 240 steps 2, and a smaller delta such as 40 or -40 still
      // steps 1 or -1.
      const int notches = delta / 120 != 0 ? delta / 120 : (delta > 0 ? 1 : -1);
      // When StepField gives no value, the text is left as it is.
      if (const std::optional<std::string> stepped = text::StepField(*m_model.Field(), m_model.Text(), notches)) {
        m_model.SetText(*stepped);
        AfterEdit(message, EditTextModel::Outcome::Changed);
      }
      return 0;
    }
    case win::WM_PAINT:
      // A focus-lost paint ends the edit, hides the caret and stops the timer before painting.
      if (message.lParam == PaintFocusLost) {
        EndEdit();  // the focus left: the edit ends
        m_caretShown = false;
        m_blinkRunning = false;
        win::KillTimer(message.window, State().timerId);
        Paint(message.windowIndex, message.controlIndex, message.direct);
        return 0;
      }
      // Paint reasons other than focus-lost and repaint are ignored.
      if (message.lParam != PaintRepaint) return 0;
      // A repaint with focus starts the blink if none is running.
      if (HasFocus() != 0 && !m_blinkRunning && !disabled) StartBlink(message);
      Paint(message.windowIndex, message.controlIndex, message.direct);
      return 0;
    case win::WM_MOUSEMOVE: {
      if (disabled) return 0;
      // Dragging moves the caret and extends the selection only while the box holds the mouse.
      if (!HoldsMouse(message)) return 0;
      const EditTextModel::Outcome outcome = m_model.SetCaret(PositionAtX(float(point.x)), true);
      if (outcome == EditTextModel::Outcome::Changed) {
        KeepCaretInView();
        Repaint(message);
      }
      return 0;
    }
    case win::WM_LBUTTONDOWN:
      if (disabled) return 0;
      m_doubleClicked = false;
      // Shift-click extends the selection from its anchor; a plain click only places the caret.
      m_model.SetCaret(PositionAtX(float(point.x)), ShiftHeld());
      KeepCaretInView();
      StartBlink(message);
      Repaint(message);
      return 0;
    case win::WM_LBUTTONUP:
      if (disabled) return 0;
      // After a double click, the release selects all instead of placing the caret.
      if (m_doubleClicked) {
        m_doubleClicked = false;
        m_model.SelectAll();
      } else {
        m_model.SetCaret(PositionAtX(float(point.x)), true);
      }
      KeepCaretInView();
      Repaint(message);
      return 0;
    default: return 0;
  }
}

}  // namespace yj::uikit
