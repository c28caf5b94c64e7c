// The module windows' frame. See window_frame.h.
#include "shell/windows/window_frame.h"

#include <random>
#include <utility>

#include "platform/fs/fs.h"
#include "platform/grid_controls/grid_host.h"
#include "platform/ini/ini.h"
#include "platform/win/window.h"
#include "shell/session/program_identity.h"
#include "shell/session/skin_setting.h"
#include "shell/windows/login_window_skin.h"
#include "uikit/skin_message_box.h"
#include "uikit/skin_window.h"
#include "uikit/toolkit.h"

namespace yj::shell {

namespace {

// The default style: no system border, since the skin draws the caption and the border.
forms::FormStyle Borderless() {
  forms::FormStyle style;
  style.border = forms::BorderStyle::None;
  return style;
}

// Falls back to look.defaultPicture when vedi.ini in the program folder has no such key in section
// 皮肤.
std::string StoredPicturePath(const FrameLook& look) {
  return ini::ReadIniString(fs::InProgramFolder("vedi.ini"), "皮肤", look.pictureKey, look.defaultPicture);
}

}  // namespace

// Fixed size, no icon or title, no skin button. The theme colour, corner radius and effect keep
// FrameLook's defaults.
FrameLook MainPictureLook(std::string_view mainCaption) {
  FrameLook look;
  look.pictureKey = MainSkinKey(mainCaption);
  look.defaultPicture = DefaultMainSkinPicture;
  look.drawnWhenMissing = true;
  look.sizable = false;
  look.icon = false;
  look.skinButton = false;
  return look;
}

// The window's size reaches only the drawing branch, which stands in for a missing or unreadable
// picture; without drawnWhenMissing the stored file is read as it is.
std::string FramePicture(const FrameLook& look, int width, int height) {
  const std::string stored = StoredPicturePath(look);
  return look.drawnWhenMissing ? SkinPictureOrDrawn(stored, width, height) : ReadSkinPicture(stored);
}

WindowFrame::WindowFrame(std::string name, std::string_view caption, int width, int height)
    : WindowFrame(std::move(name), caption, width, height, Borderless()) {}

WindowFrame::WindowFrame(std::string name, std::string_view caption, int width, int height,
                         const forms::FormStyle& style)
    : m_form(std::make_unique<forms::Form>(std::move(name), caption, width, height, style)),
      m_skin(std::make_unique<uikit::SkinWindow>()) {}

// The record declaration, keyed by the handle and this frame, is dropped first. The window is
// destroyed only if it still exists, since the operator may already have closed it.
WindowFrame::~WindowFrame() {
  if (m_form) uikit::ForgetShownRecord(m_form->Handle(), this);
  if (m_form && win::IsWindow(m_form->Handle())) win::DestroyWindow(m_form->Handle());
}

void WindowFrame::DeclareRecord(uikit::RecordDeclaration declaration) {
  uikit::DeclareShownRecord(Handle(), std::move(declaration), this);
}

std::string WindowFrame::ShownRecord() const {
  const uikit::RecordDeclaration* declaration = uikit::ShownRecordOf(Handle());
  // An empty string when nothing was declared or the declaration has no `shown` function.
  return declaration != nullptr && declaration->shown ? declaration->shown() : std::string();
}

std::string WindowFrame::ShownRecordName() const {
  const uikit::RecordDeclaration* declaration = uikit::ShownRecordOf(Handle());
  return declaration != nullptr && declaration->shownName ? declaration->shownName() : std::string();
}

void WindowFrame::ApplySkin(const FrameLook& look) {
  uikit::InitUiToolkit();
  m_look = look;
  // The handler lives in m_skin, which this frame owns, so `this` outlives it. Clicks on the skin
  // button stop here and never reach OnSkinClick.
  m_skin->SetClickHandler([this](win::Hwnd, int id, uikit::SkinControl* control, uikit::ControlKind kind) {
    if (kind == uikit::ControlKind::CaptionButton && m_skin->CaptionButtonType(id) == uikit::CaptionSkinButton) {
      ChangeSkin();
      return;
    }
    // A command takes what is being typed into a grid's cell first, as a
    // click elsewhere does: a click on a drawn button leaves the keyboard
    // in the cell's editor, so without this the command would act on the
    // cell's old text. A text the cell's rule refuses stops the command
    // (the grid says why). The caption buttons act on the window itself.
    if (kind != uikit::ControlKind::CaptionButton && !grid::TakeOpenEdits(Handle())) return;
    if (OnSkinClick) OnSkinClick(id, control, kind);
  });
  uikit::SkinSettings settings;
  // The picture is made for the form's size at this call.
  settings.picture = FramePicture(look, m_form->Width(), m_form->Height());
  settings.themeColor = look.themeColor;
  settings.cornerRadius = look.cornerRadius;
  // With MainPictureLook (no icon, not sizable, no skin button) only CaptionClose is set. Maximise
  // and minimise need sizable as well as their own flag.
  settings.captionFlags = (look.icon ? uikit::CaptionIcon | uikit::CaptionTitle : 0) | uikit::CaptionClose |
                          (look.sizable && look.maximizeButton ? uikit::CaptionMaximize : 0) |
                          (look.sizable && look.minimizeButton ? uikit::CaptionMinimize : 0) |
                          (look.skinButton ? uikit::CaptionSkinButton : 0);
  settings.fixedSize = !look.sizable;
  settings.effectFlag = look.effectFlag;
  m_skin->ApplySkin(m_form->Handle(), settings);
  // The tooltip goes on only when both skinButton and skinButtonTooltip are set.
  if (look.skinButton && look.skinButtonTooltip)
    m_skin->SetCaptionButtonProperty(uikit::CaptionSkinButton, uikit::CaptionButtonProperty::Tooltip,
                                     look.skinButtonTip);
}

std::string PickSkinPicture(uikit::SkinWindow& skin, std::string_view pictureKey) {
  // The engine is seeded once per process; each call picks 1 to 6 with equal chance.
  static std::minstd_rand random(std::random_device{}());
  const std::string path =
      fs::InProgramFolder("skin\\bk\\" + std::to_string(std::uniform_int_distribution<int>(1, 6)(random)) + ".jpg");
  // An unreadable file gives empty bytes, which are still passed to RefreshSkin and returned, and
  // its path is still written.
  std::string bytes = fs::ReadFile(path).value_or("");
  skin.RefreshSkin(bytes);
  ini::WriteIniString(fs::InProgramFolder("vedi.ini"), "皮肤", pictureKey, path);
  return bytes;
}

// The key comes from the last ApplySkin; before any call it is FrameLook's default "子窗".
void WindowFrame::ChangeSkin() {
  const std::string bytes = PickSkinPicture(*m_skin, m_look.pictureKey);
  if (OnSkinChanged) OnSkinChanged(bytes);
}

void WindowFrame::Say(const Outcome& outcome) const { ShowOutcome(Handle(), outcome); }

void WindowFrame::Say(std::string_view text, Icon icon) const {
  // The text is wrapped as an Outcome, so an empty text shows nothing, as with the other overload.
  ShowOutcome(Handle(), Outcome{true, std::string(text), icon});
}

void ShowOutcome(win::Hwnd owner, const Outcome& outcome) {
  // There is no box for an empty message. Otherwise the default title is used, the buttons
  // argument is 0, and the outcome's icon is mapped by IconCode.
  if (outcome.message.empty()) return;
  uikit::ShowSkinMessageBox(owner, outcome.message, 0, uikit::DefaultMessageBoxTitle, IconCode(outcome.icon));
}

}  // namespace yj::shell
