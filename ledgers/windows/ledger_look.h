// The look of the skinned ledger windows (三栏明细账, 总分类账, 多栏帐薄打印,
// 科目汇总表): the child windows' picture (vedi.ini [皮肤] 子窗, skin\bk\3.jpg
// when none) on a frame with rounded corners, resizable, with the skin
// button; and their heading, the label 标题 in white 黑体 18 pt on the
// picture just below the caption; their command buttons and lists, drawn by
// the toolkit on the window.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/win/win_types.h"
#include "shell/windows/window_frame.h"

namespace yj::forms {
class Form;
class Label;
}  // namespace yj::forms

namespace yj::uikit {
class SkinImageButton;
class SkinListView;
}  // namespace yj::uikit

namespace yj::ledgers {

shell::FrameLook LedgerLook();

// The window's heading ("标题"): white 黑体 18 pt on the skin at (16, top + 6).
forms::Label& AddLedgerTitle(forms::Form& form, const std::string& text, int top);

// The command buttons on the banner, one per caption, 62 by 68 at `top`
// (the 48-pixel picture and a line of caption): button i (from 1) shows
// skin\rs\<i>.png above its caption, white at alpha 200 where the picture
// behind is dark and dark where it is light, font size 14. The window's size
// routine places them across.
std::vector<std::unique_ptr<uikit::SkinImageButton>> CreateLedgerCommands(win::Hwnd window,
                                                                         const std::vector<std::string>& captions,
                                                                         int top);

// A list of accounts: a list view called `name`, `width` wide, with the one
// column `column` `narrower` pixels narrower than the list; the arrows
// choose a row as a click does.
void CreateLedgerList(win::Hwnd window, uikit::SkinListView& list, std::string_view name, std::string_view column,
                      int width, int narrower);

}  // namespace yj::ledgers
