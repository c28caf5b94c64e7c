// The renderable windows of the controls: the gallery and the message box
// render to pictures (kept in YANJI_RENDER_DIR when it is set, for a look by
// eye), and the pictures show what the controls paint.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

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

// Something a control must have drawn inside a box of the picture, in at
// least `atLeast` pixels: ink (pixels far from the box's usual colour: text
// strokes), a strong blue (an icon's badge, a selection), red text, or one
// colour (each channel within 24).
struct Probe {
  enum class Kind { Ink, Blue, Red, Colour };
  const char* what;
  int left, top, width, height;
  Kind kind;
  int atLeast;
  std::uint32_t colour = 0;
};

int Brightness(std::uint32_t argb) { return int((argb >> 16) & 0xFF) + int((argb >> 8) & 0xFF) + int(argb & 0xFF); }

int CountMatching(const draw::Image& picture, const Probe& p) {
  std::vector<int> brightness;
  for (int y = p.top; y < p.top + p.height; ++y) {
    for (int x = p.left; x < p.left + p.width; ++x) brightness.push_back(Brightness(picture.PixelAt(x, y)));
  }
  std::vector<int> sorted = brightness;
  std::nth_element(sorted.begin(), sorted.begin() + std::ptrdiff_t(sorted.size() / 2), sorted.end());
  const int usual = sorted[sorted.size() / 2];
  int count = 0;
  std::size_t i = 0;
  for (int y = p.top; y < p.top + p.height; ++y) {
    for (int x = p.left; x < p.left + p.width; ++x, ++i) {
      const std::uint32_t c = picture.PixelAt(x, y);
      const int r = int((c >> 16) & 0xFF);
      const int g = int((c >> 8) & 0xFF);
      const int b = int(c & 0xFF);
      switch (p.kind) {
        case Probe::Kind::Ink: count += std::abs(brightness[i] - usual) > 150; break;
        case Probe::Kind::Blue: count += b - r > 120 && r < 100; break;
        case Probe::Kind::Red: count += r - g > 60 && r - b > 50; break;
        case Probe::Kind::Colour:
          count += std::abs(r - int((p.colour >> 16) & 0xFF)) <= 24 &&
                   std::abs(g - int((p.colour >> 8) & 0xFF)) <= 24 && std::abs(b - int(p.colour & 0xFF)) <= 24;
          break;
      }
    }
  }
  return count;
}

TEST(ControlsRender, GalleryAndMessageBoxRenderByName) {
  yj::testing::TempProgramFolder program;
  InitUiToolkit();
  RegisterControlRenderables();
  using K = Probe::Kind;
  struct Case {
    const char* name;
    const char* file;
    int minWidth;
    std::vector<Probe> probes;
  };
  const Case cases[] = {
      {"controls-gallery",
       "controls-gallery.png",
       760,
       {{"the first button's caption", 24, 68, 62, 16, K::Ink, 30},
        {"the list's first column title", 424, 66, 72, 14, K::Ink, 20},
        {"the list's red row", 420, 64, 320, 250, K::Red, 40},
        {"the red line of the picture box's icon", 660, 430, 64, 64, K::Colour, 20, 0xD0452B},
        {"the selection of the second edit box", 210, 336, 170, 22, K::Blue, 300}}},
      {"message-box",
       "message-box.png",
       320,
       {{"the question badge", 20, 35, 60, 60, K::Blue, 150},
        {"the message", 100, 40, 210, 30, K::Ink, 200},
        {"the first button's caption", 100, 120, 46, 14, K::Ink, 10},
        {"the second button's caption", 178, 120, 46, 14, K::Ink, 10},
        {"the third button's caption", 256, 120, 46, 14, K::Ink, 10}}},
  };
  for (const Case& c : cases) {
    const std::string path = RenderPath(program, c.file);
    const win::RenderResult result = win::RenderToPng(c.name, path);
    ASSERT_TRUE(result.ok()) << c.name << " " << result.error();
    EXPECT_GE(result->width, c.minWidth) << c.name;
    const draw::Image picture = draw::Image::FromFile(path);
    ASSERT_FALSE(picture.IsNull()) << c.name;
    for (const Probe& p : c.probes) {
      EXPECT_GE(CountMatching(picture, p), p.atLeast) << c.name << ": " << p.what;
    }
  }
}

}  // namespace
}  // namespace yj::uikit
