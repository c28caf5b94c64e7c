// The windows of the forms layer that `yanji --render` can show.
#pragma once

namespace yj::forms {

// Adds "forms-demo": a plain form with the standard controls and Chinese
// texts, for a look at fonts and controls.
void RegisterFormsRenderables();

}  // namespace yj::forms
