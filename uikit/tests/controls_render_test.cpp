// The renderable windows of the controls: the gallery and the message box
// render to pictures (kept in YANJI_RENDER_DIR when it is set, for a look by
// eye), and the pictures show what the controls paint.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/draw/bitmap.h"
#include "platform/draw/image.h"
#include "platform/fs/fs.h"
#include "platform/win/render.h"
#include "platform/win/window.h"
#include "testing/temp_program_folder.h"
#include "uikit/controls_gallery.h"
#include "uikit/toolkit.h"

namespace yj::uikit {
namespace {

std::string RenderPath(const yj::testing::TempProgramFolder& program, const char* name) {
  if (const char* dir = std::getenv("YANJI_RENDER_DIR")) return std::string(dir) + "/" + name;
  return program / name;
}

TEST(ControlsRender, GalleryAndMessageBoxRenderByName) {
  yj::testing::TempProgramFolder program;
  InitUiToolkit();
  RegisterControlRenderables();
  struct Case {
    const char* name;
    const char* file;
    int minWidth;
  };
  for (const Case& c : {Case{"controls-gallery", "controls-gallery.png", 760},
                        Case{"message-box", "message-box.png", 320}}) {
    const std::string path = RenderPath(program, c.file);
    const win::RenderResult result = win::RenderToPng(c.name, path);
    ASSERT_TRUE(result.ok) << c.name << " " << result.error;
    EXPECT_GE(result.width, c.minWidth) << c.name;
    const draw::Image picture = draw::Image::FromFile(path);
    ASSERT_FALSE(picture.IsNull()) << c.name;
  }
}

}  // namespace
}  // namespace yj::uikit
