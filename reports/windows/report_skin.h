// The look of the report manager and the report designer: the background
// picture kept in the program folder's vedi.ini, section 皮肤, under the
// window's caption (skin\bk\3.jpg when none), a white theme, rounded
// corners and the caption buttons close, maximise, minimise and the skin
// button with its tooltip "点我可以换肤哟". Controls stand below the skinned
// caption (shell::CaptionHeight). The form under the skin keeps a sizable
// border with the maximise and minimise boxes.
#pragma once

#include <string_view>

#include "platform/forms/form.h"
#include "shell/windows/window_frame.h"

namespace yj::reports {

shell::FrameLook ReportLook(std::string_view caption);
forms::FormStyle ReportFormStyle();

}  // namespace yj::reports
