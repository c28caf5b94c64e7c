// SkinCheckBox. See skin_check_box.h.
#include "uikit/skin_check_box.h"

#include "platform/win/messages.h"
#include "uikit/check_box_sprite.h"
#include "uikit/draw_shapes.h"
#include "uikit/draw_text.h"
#include "uikit/presentation.h"
#include "uikit/toolkit_messages.h"

namespace yj::uikit {

// The sprite cell's x comes from the checked state and from whether the message is a mouse
// message. When KeepsLook keeps the look, the default choice has paint false.
SkinCheckBox::CellChoice SkinCheckBox::ChooseCell(win::UINT message, win::UINT lastMessage, bool disabled,
                                                  int direct, bool holdsMouse, bool checked) {
  if (KeepsLook(message, lastMessage, disabled, direct, holdsMouse)) return {};
  return CellChoice{true, CheckBoxCellX(checked, IsMouseMessage(message))};
}

int SkinCheckBox::Create(win::Hwnd hwnd, std::string_view caption, int left, int top, int width, int height,
                         const CheckBoxOptions& options) {
  // Called only to build the shared sprite before the first paint.
  CheckBoxSprite();  // drawn once, shared by every check box
  m_options = options;
  m_font = MakeControlFont(options.font);
  m_checked = options.checked;
  RegisterPressControl(hwnd, caption, RectF{float(left), float(top), float(width), float(height)},
                       ControlKind::CheckBox, options.visible);
  if (options.visible) Redraw();
  return Id();
}

// An empty argument only reads the state; a redraw happens only when the value actually changes.
bool SkinCheckBox::Checked(std::optional<bool> checked) {
  if (checked && *checked != m_checked) {
    m_checked = *checked;
    Redraw();
  }
  return m_checked;
}

void SkinCheckBox::SetTextColor(Argb color) {
  m_options.textColor = color;
  Redraw();
}

bool SkinCheckBox::PaintLook(const ControlMessage& message, win::UINT lastMessage, bool holdsMouse) {
  const CellChoice choice =
      ChooseCell(message.message, lastMessage, State().disabled != 0, message.direct, holdsMouse, m_checked);
  if (!choice.paint) return false;
  const RectF rect = Rect();
  // The caption starts 20 pixels in, past the 17-pixel box at left + 2: for a rect 100 wide, the
  // caption is 78 wide.
  const RectF captionRect{rect.left + 20, rect.top + 2, rect.width - 22, rect.height - 5.5f};
  // An alignment above 2 centres the box vertically: for a height of 30 the box top is top + 6.
  // Otherwise the box sits 2 pixels below the top.
  const float boxTop = m_options.textAlignment > 2 ? rect.top + (rect.height - 18) / 2 : rect.top + 2;
  const RectF boxRect{rect.left + 2, boxTop, 17, 17};
  DrawControlBackground(message.windowIndex, message.controlIndex, rect, m_fadeAlpha, message.direct);
  if (draw::Graphics* g = ComposeGraphics(message.windowIndex)) {
    if (m_options.backColor != 0) FillRectColor(*g, rect, m_options.backColor);
    g->DrawImage(CheckBoxSprite(), boxRect, RectF{float(choice.cellX), 0, 17, 17});
    TextOptions text;
    text.color = m_options.textColor;
    text.alignment = m_options.textAlignment;
    text.hotkeyPrefix = 1;
    text.flags = 0;
    text.effect = m_options.textEffect;
    DrawTextInRect(captionRect, *g, m_caption, m_font, text);
    if (m_options.border != 0) DrawStyledBorder(*g, rect, m_options.border);
  }
  // Every paint leaves the fade alpha at 204, whatever cell it drew.
  m_fadeAlpha = 204;
  FinishControlPaint(message.windowIndex, message.controlIndex, rect, m_fadeAlpha, message.direct);
  return true;
}

win::LRESULT SkinCheckBox::HandleMessage(const ControlMessage& message) {
  // Only activation is handled here. A disabled box ignores it; otherwise the state flips before a
  // move is sent to this same control, so anything the move paints uses the new state.
  if (message.message != ControlActivateMessage) return SkinPressControl::HandleMessage(message);
  if (State().disabled != 0) return 0;
  m_checked = !m_checked;
  SendControlMessage(message.windowIndex, message.controlIndex, message.window, win::WM_MOUSEMOVE, 0, 0, 1);
  return 0;
}

}  // namespace yj::uikit
