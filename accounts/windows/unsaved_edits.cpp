// The close command and the unsaved-work question. See unsaved_edits.h.
#include "accounts/windows/unsaved_edits.h"

#include <utility>

#include "platform/forms/controls.h"
#include "platform/forms/form.h"
#include "platform/text/number_rules.h"
#include "platform/win/messages.h"

namespace yj::accounts {

bool MayDropUnsavedEdits(win::Hwnd owner, bool unsaved) { return !unsaved || uikit::MayDropEdits(owner); }

bool AmountBoxChanged(std::string_view typed, std::string_view shown) {
  if (typed.empty() || typed == shown) return false;
  const text::NumberReading a = text::ReadAmount(typed), b = text::ReadAmount(shown);
  return !(a.ok && b.ok && text::MoneyEqual(a.value, b.value));
}

void GiveCloseCommand(forms::Form& form, forms::Button& quit, std::function<bool()> unsaved) {
  quit.OnClick = [&form] { form.Close(); };
  quit.SetCancel(true);  // Esc in a control presses it
  std::function<bool(int)> keys = std::move(form.OnKeyDown);
  form.OnKeyDown = [&form, keys = std::move(keys)](int key) {
    if (key == win::VK_ESCAPE) {
      form.Close();
      return true;
    }
    return keys ? keys(key) : false;
  };
  form.OnMayClose = [&form, unsaved = std::move(unsaved)] { return MayDropUnsavedEdits(form.Handle(), unsaved()); };
}

}  // namespace yj::accounts
