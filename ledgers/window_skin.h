// The skin of the ledger windows: the background picture of the program
// folder's setting for child windows (vedi.ini, 皮肤, 子窗; skin\bk\3.jpg when
// none), a white theme and the caption buttons close, maximise, minimise
// and the skin button, which picks one of the six pictures at random and
// keeps it for the child windows. Controls stand below the skinned caption
// (SkinCaptionHeight).
#pragma once

#include <string>

namespace yj::forms {
class Form;
class Label;
}
namespace yj::uikit {
class SkinWindow;
}

namespace yj::ledgers {

inline constexpr int SkinCaptionHeight = 32;

void ApplyLedgerSkin(uikit::SkinWindow& skin, forms::Form& form, bool sizable);

// The window's heading ("标题"): white 黑体 18 pt on the skin at (16, top + 6).
forms::Label& AddLedgerTitle(forms::Form& form, const std::string& text, int top);

}  // namespace yj::ledgers
