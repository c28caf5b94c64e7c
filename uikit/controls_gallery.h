// Windows for a look by eye at the window-less controls:
//   controls-gallery  every control in its looks (normal, hover, pressed,
//                     focused, disabled; checked; selected rows; tabs; an
//                     edit box with a selection and one with a password),
//   message-box       the skinned message box with 是 否 取消 and the
//                     question icon.
// `yanji --render NAME FILE.png` renders them once the program calls
// RegisterControlRenderables at start.
#pragma once

#include <memory>

#include "platform/win/win_types.h"

namespace yj::uikit {

void RegisterControlRenderables();

// The gallery window, shown; it lives as long as the answered object.
struct ControlsGallery;
struct BuiltGallery {
  win::Hwnd hwnd;
  std::shared_ptr<ControlsGallery> gallery;
};
BuiltGallery BuildControlsGallery();

// A small picture drawn in code (a document with a folded corner), as PNG
// bytes, for image buttons and picture boxes.
std::string SampleIconPng(int size);

}  // namespace yj::uikit
