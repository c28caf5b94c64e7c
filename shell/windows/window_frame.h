// The frame every module window stands on: its form, the skin drawn over it,
// the skin button and the one way it tells the operator something. A module
// window inherits it (docs/window-system.md "Plain forms"):
//
//   class LedgerWindow : public shell::WindowFrame { ... };
//   LedgerWindow::LedgerWindow(...) : shell::WindowFrame("总分类账", "总分类账", 1100, 712) {
//     ... PlaceControls(Form(), {...}) ...  (controls below CaptionHeight)
//     ApplySkin(look);                      // once the controls stand
//   }
//   Say(outcome);                           // a skinned message box, if any text
//
// The skin's picture is kept in the program folder's vedi.ini, section 皮肤,
// under the look's key; the skin button (a caption button, tooltip
// "点我可以换肤哟" where the look asks for it) picks one of the six pictures
// skin\bk\1.jpg .. 6.jpg at random, shows it and keeps it under that key.
// Tests reach a window's controls by name: Form().Get<forms::Edit>("年份").
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/forms/form.h"
#include "platform/win/win_types.h"
#include "shell/session/program_identity.h"
#include "shell/windows/outcome_box.h"
#include "uikit/shown_record.h"

namespace yj::uikit {
class SkinWindow;
class SkinControl;
enum class ControlKind : int;
}  // namespace yj::uikit

namespace yj::shell {

// The height of the skinned caption: controls stand below it.
inline constexpr int CaptionHeight = 32;

// How a frame's skin looks and where its picture is kept.
struct FrameLook {
  // The key of vedi.ini [皮肤] that keeps the picture: "子窗" for the child
  // windows, a window's caption for the windows that keep their own, or
  // MainSkinKey() for the windows that wear the main window's picture.
  std::string pictureKey = "子窗";
  // The picture when the key is absent, relative to the program folder.
  std::string defaultPicture = "skin\\bk\\3.jpg";
  // A picture drawn in code when the file is missing or is no picture (the
  // window is never blank); otherwise no picture.
  bool drawnWhenMissing = false;
  // Resizable by the border, with the maximise and minimise buttons a
  // resizable window shows unless it says otherwise.
  bool sizable = true;
  bool maximizeButton = true;
  bool minimizeButton = true;
  bool icon = true;         // the caption's icon and title
  bool skinButton = true;   // the skin button among the caption buttons
  bool skinButtonTooltip = false;  // a tooltip on it: skinButtonTip
  std::string skinButtonTip = "点我可以换肤哟";
  int cornerRadius = 0;
  // The theme colour; white unless a window asks otherwise.
  std::uint32_t themeColor = 0xFFFFFF;
  // Controls fade their changes in (1) or change at once (0).
  int effectFlag = 1;
};

// The look of the windows that wear the main window's picture (login,
// units, permissions, maintenance): fixed size, square, close button only.
FrameLook MainPictureLook(std::string_view mainCaption = ProgramTitle);

class WindowFrame {
 public:
  // A borderless form (the skin draws the caption and the border) unless
  // `style` says otherwise.
  WindowFrame(std::string name, std::string_view caption, int width, int height);
  WindowFrame(std::string name, std::string_view caption, int width, int height, const forms::FormStyle& style);
  ~WindowFrame();  // destroys the window if it is still there
  WindowFrame(const WindowFrame&) = delete;
  WindowFrame& operator=(const WindowFrame&) = delete;

  forms::Form& Form() { return *m_form; }
  const forms::Form& Form() const { return *m_form; }
  win::Hwnd Handle() const { return m_form->Handle(); }
  bool IsOpen() const { return m_form->IsOpen(); }
  uikit::SkinWindow& Skin() { return *m_skin; }

  // A control of the form by name; nullptr when none of that name and kind.
  template <class T>
  T* Get(std::string_view name) const {
    return m_form->Get<T>(name);
  }

  // Attaches the skin; call once the controls stand. Clicks on skin
  // controls other than the skin button go to OnSkinClick.
  void ApplySkin(const FrameLook& look);
  // The skin button chose a picture: its bytes (already shown and kept).
  std::function<void(const std::string& pictureBytes)> OnSkinChanged;
  // A click on a skin control (a caption button other than the skin
  // button, a skinned button or label) with its id and kind.
  std::function<void(int controlId, uikit::SkinControl* control, uikit::ControlKind kind)> OnSkinClick;

  // Shows the outcome's message (nothing when it has none) in a skinned
  // message box owned by this window, with the outcome's icon.
  void Say(const Outcome& outcome) const;
  void Say(std::string_view text, Icon icon = Icon::None) const;

  // What the skin button does: a picture picked at random, shown and kept.
  void ChangeSkin();

  // A record window declares the record it shows and the lists that choose
  // it (uikit/shown_record.h), once its controls stand; its commands take
  // their record from ShownRecord(). Forgotten when the frame goes.
  void DeclareRecord(uikit::RecordDeclaration declaration);
  // The key and the name of the record loaded ("" when none or undeclared).
  std::string ShownRecord() const;
  std::string ShownRecordName() const;

 private:
  std::unique_ptr<forms::Form> m_form;
  std::unique_ptr<uikit::SkinWindow> m_skin;
  FrameLook m_look;
};

// The picture the look names, read the way ApplySkin reads it (for windows
// that draw it themselves).
std::string FramePicture(const FrameLook& look, int width, int height);

// What every skin button does: picks one of skin\bk\1.jpg .. 6.jpg at
// random, shows it on `skin`, keeps its path in vedi.ini [皮肤] under
// `pictureKey` and answers its bytes. For windows not on a frame (the main
// window).
std::string PickSkinPicture(uikit::SkinWindow& skin, std::string_view pictureKey);

}  // namespace yj::shell
