// Esc on a plain form: a key no control of the form took (OnKeyDown) closes
// it through its own close, so OnMayClose still decides; every other key
// goes to the key routine the form had before, if any.
#pragma once

namespace yj::forms {

class Form;

void CloseOnEscape(Form& form);

}  // namespace yj::forms
