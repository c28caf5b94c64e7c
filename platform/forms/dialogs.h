// The plain message box, the input box and the common dialogs. Each is a
// modal question through the seam (platform/win/modal_seam.h): a test
// scripts the reply and reads back what was asked; with no script and no
// person present the question is answered as closed. Texts and paths are
// GBK program texts.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/forms/control.h"
#include "platform/text/field_kind.h"
#include "platform/win/modal_seam.h"
#include "platform/win/win_types.h"

namespace yj::forms {

// The platform's message box with the classic flags (MB_OKCANCEL |
// MB_ICONQUESTION ...); answers IDOK ... IDNO. Closed without a button it
// answers IDCANCEL where the set has a cancel button, IDOK for MB_OK, IDNO
// for MB_YESNO and IDABORT for MB_ABORTRETRYIGNORE. The icon beeps.
int MessageBox(win::Hwnd owner, std::string_view text, std::string_view title, std::uint32_t flags = 0);

struct InputResult {
  bool ok = false;   // 确定 pressed
  std::string text;  // empty when cancelled
};
// `masked`: the input shows one bullet per character typed (passwords).
// A box that names no field (field_input_box.h) takes a one-line text
// (PlainInputField): typing and pasting follow that field's rule, and an
// answer with a control character or a line break is refused with a message
// naming it, as a character without a GBK form is; nothing is stored as '?'.
InputResult InputBox(win::Hwnd owner, std::string_view prompt, std::string_view title,
                     std::string_view defaultText = {}, bool masked = false);
text::FieldKind PlainInputField();

// Filters as "描述|*.ext|描述|*.a;*.b". nullopt when cancelled.
// SaveFileDialog is the one question for a file to write: a file that lands
// in a folder or file the program owns (platform/fs/owned_folders.h), in
// any spelling, is refused with a message naming it and answers nullopt; an
// accepted relative answer comes back inside the program folder, where it
// was judged, so the file judged is the file written.
std::optional<std::string> OpenFileDialog(win::Hwnd owner, std::string_view title, std::string_view filter,
                                          std::string_view initialPath = {});
std::optional<std::string> SaveFileDialog(win::Hwnd owner, std::string_view title, std::string_view filter,
                                          std::string_view initialPath = {});
std::optional<std::string> BrowseForFolder(win::Hwnd owner, std::string_view prompt,
                                           std::string_view initialFolder = {});
std::optional<Colour> ChooseColour(win::Hwnd owner, Colour initial = 0);
std::optional<win::FontChoice> ChooseFont(win::Hwnd owner, const win::FontChoice& initial = {});

// For driven dialogs in tests (ModalScript::Drive): presses the button of a
// shown dialog or form whose caption is `caption` ("确定", "是" ...); types
// into its single edit box. False when there is no such button / box.
bool PressDialogButton(win::Hwnd dialog, std::string_view caption);
bool SetDialogEditText(win::Hwnd dialog, std::string_view text);

}  // namespace yj::forms
