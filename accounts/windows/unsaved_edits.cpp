// The close command and the unsaved-work question. See unsaved_edits.h.
#include "accounts/windows/unsaved_edits.h"

#include <utility>

#include "platform/forms/close_on_escape.h"
#include "platform/forms/controls.h"
#include "platform/forms/form.h"
#include "platform/text/number_rules.h"

namespace yj::accounts {

// Short-circuits, so the question is shown only while something is unsaved.
bool MayDropUnsavedEdits(win::Hwnd owner, bool unsaved) { return !unsaved || uikit::MayDropEdits(owner); }

// "100" against "100.00": both read, equal money, so no change; any unreadable text that differs
// counts as changed.
bool AmountBoxChanged(std::string_view typed, std::string_view shown) {
  if (typed.empty() || typed == shown) return false;
  const text::NumberReading a = text::ReadAmount(typed), b = text::ReadAmount(shown);
  return !(a.ok && b.ok && text::MoneyEqual(a.value, b.value));
}

void GiveCloseCommand(forms::Form& form, forms::Button& quit, std::function<bool()> unsaved) {
  quit.OnClick = [&form] { form.Close(); };
  quit.SetCancel(true);  // Esc in a control presses it
  forms::CloseOnEscape(form);
  // `unsaved` runs on each close attempt, so it sees the current state; `form` is captured by
  // reference and must outlive both handlers.
  form.OnMayClose = [&form, unsaved = std::move(unsaved)] { return MayDropUnsavedEdits(form.Handle(), unsaved()); };
}

}  // namespace yj::accounts
