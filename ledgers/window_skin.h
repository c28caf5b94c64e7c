// The skin of the ledger windows: the background picture of the program
// folder's setting for child windows (vedi.ini, 皮肤, 子窗; skin\bk\3.jpg when
// none), a white theme and the caption buttons close, maximise, minimise
// and the skin button, which picks one of the six pictures at random and
// keeps it for the child windows. Controls stand below the skinned caption
// (SkinCaptionHeight).
#pragma once

namespace yj::forms {
class Form;
}
namespace yj::uikit {
class SkinWindow;
}

namespace yj::ledgers {

inline constexpr int SkinCaptionHeight = 32;

void ApplyLedgerSkin(uikit::SkinWindow& skin, forms::Form& form, bool sizable);

}  // namespace yj::ledgers
