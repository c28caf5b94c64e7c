// The skinned-window demo: a form skinned the way the module windows skin
// theirs (background picture from vedi.ini [皮肤], theme colour, close,
// maximise, minimise and skin buttons, rounded corners), for a look by eye
// with `yanji --render skin-window-demo FILE.png`, and the background
// picture it falls back on, drawn in code.
#pragma once

#include "platform/draw/bitmap.h"

namespace yj::uikit {

// Adds "skin-window-demo" to the catalogue of renderable windows.
void RegisterSkinWindowRenderables();

// A landscape-like picture (sky, hills, a sun) of the given size, drawn in
// code; the demo's background when the program folder has no skin picture.
draw::Bitmap MakeDemoBackground(int width, int height);

}  // namespace yj::uikit
