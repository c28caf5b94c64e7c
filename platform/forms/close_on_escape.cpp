// Esc closes the form. See close_on_escape.h.
#include "platform/forms/close_on_escape.h"

#include <functional>
#include <utility>

#include "platform/forms/form.h"
#include "platform/win/messages.h"

namespace yj::forms {

void CloseOnEscape(Form& form) {
  // The form's earlier key routine moves into the new one, so any key but Esc still reaches it;
  // with none, the key is left untaken.
  std::function<bool(int)> keys = std::move(form.OnKeyDown);
  form.OnKeyDown = [&form, keys = std::move(keys)](int key) {
    if (key == win::VK_ESCAPE) {
      // Closing through Close lets OnMayClose refuse, and Esc still counts as taken either way.
      form.Close();
      return true;
    }
    return keys ? keys(key) : false;
  };
}

}  // namespace yj::forms
