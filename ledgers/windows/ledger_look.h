// The look of the skinned ledger windows (三栏明细账, 总分类账, 多栏帐薄打印,
// 科目汇总表): the child windows' picture (vedi.ini [皮肤] 子窗, skin\bk\3.jpg
// when none) on a frame with rounded corners, resizable, with the skin
// button; and their heading, the label 标题 in white 黑体 18 pt on the
// picture just below the caption.
#pragma once

#include <string>

#include "shell/windows/window_frame.h"

namespace yj::forms {
class Form;
class Label;
}  // namespace yj::forms

namespace yj::ledgers {

shell::FrameLook LedgerLook();

// The window's heading ("标题"): white 黑体 18 pt on the skin at (16, top + 6).
forms::Label& AddLedgerTitle(forms::Form& form, const std::string& text, int top);

}  // namespace yj::ledgers
