// The skin of the report manager and the report designer: the background
// picture stored in the program folder's vedi.ini under section 皮肤 and the
// window's caption (skin\bk\3.jpg when none), a white theme, rounded corners
// and the caption buttons close, maximise, minimise and the skin button
// ("点我可以换肤哟"), which picks one of the six pictures at random and keeps
// it for the next opening. Controls stand below the skinned caption
// (ReportCaptionHeight).
#pragma once

#include <functional>
#include <string>

namespace yj::forms {
class Form;
}
namespace yj::uikit {
class SkinWindow;
}

namespace yj::reports {

inline constexpr int ReportCaptionHeight = 32;

// The stored background picture's bytes of the window with this caption.
std::string ReportSkinPicture(const std::string& caption);

// Attaches the skin; `pictureChanged` (may be empty) gets the bytes of the
// picture the skin button chose.
void ApplyReportSkin(uikit::SkinWindow& skin, forms::Form& form, const std::string& caption,
                     std::function<void(const std::string&)> pictureChanged);

}  // namespace yj::reports
