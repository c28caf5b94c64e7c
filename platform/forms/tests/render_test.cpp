// The forms demonstration renders to a PNG with Chinese text drawn.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "platform/draw/bitmap.h"
#include "platform/forms/form.h"
#include "platform/forms/renderables.h"
#include "platform/fs/fs.h"
#include "platform/fs/native_path.h"
#include "platform/fs/owned_folders.h"
#include "platform/win/render.h"
#include "testing/temp_program_folder.h"

namespace yj::forms {
namespace {

// Inked pixels in a rectangle (clearly darker than the light background):
// text leaves many, an empty area none.
int DarkPixels(const draw::Bitmap& b, int x0, int y0, int w, int h) {
  int dark = 0;
  for (int y = y0; y < y0 + h; ++y) {
    for (int x = x0; x < x0 + w; ++x) {
      const std::uint32_t p = b.Pixel(x, y);
      const int lum = int((p >> 16) & 0xFF) + int((p >> 8) & 0xFF) + int(p & 0xFF);
      if (lum < 3 * 180) ++dark;
    }
  }
  return dark;
}

TEST(Render, FormsDemoRendersToAPng) {
  RegisterFormsRenderables();
  bool listed = false;
  for (const auto& entry : win::RenderableWindows()) listed |= entry.name == "forms-demo";
  EXPECT_TRUE(listed);

  const std::string folder = fs::MakeTempFolder("render");
  const std::string png = fs::JoinPath(folder, "示例.png");
  const win::RenderResult result = win::RenderToPng("forms-demo", png);
  ASSERT_TRUE(result.ok()) << result.error();
  EXPECT_EQ(result->width, 414);
  EXPECT_EQ(result->height, 372);
  auto bytes = fs::ReadFile(png);
  ASSERT_TRUE(bytes.has_value());
  EXPECT_EQ(bytes->substr(1, 3), "PNG");
  fs::DeleteFolder(folder);

  EXPECT_FALSE(win::RenderToPng("no-such-window", png).ok());
}

// The picture's file is one a user names: a table of the program's is
// refused, and a link to one at the name given is replaced, never written
// through.
TEST(Render, ThePictureNeverLandsOnAFileOfTheProgram) {
  RegisterFormsRenderables();
  const yj::testing::TempProgramFolder program;
  const std::string table = program / "hsk\\1001\\pz.edb";
  ASSERT_TRUE(fs::CreateFolder(fs::ParentFolder(table)));
  ASSERT_TRUE(fs::WriteFile(table, "the vouchers"));
  const win::RenderResult refused = win::RenderToPng("forms-demo", table);
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error(), fs::OwnedTargetRefusal(table));
  EXPECT_EQ(fs::ReadFile(table), std::optional<std::string>("the vouchers"));

  std::error_code ec;
  std::filesystem::create_hard_link(fs::NativePath(table), fs::NativePath(program / "h1.png"), ec);
  ASSERT_FALSE(ec);
  ASSERT_TRUE(win::RenderToPng("forms-demo", program / "h1.png").ok());
  EXPECT_EQ(fs::ReadFile(table), std::optional<std::string>("the vouchers"));
  EXPECT_EQ(fs::ReadFile(program / "h1.png").value_or("").substr(1, 3), "PNG");
}

TEST(Render, ChineseLabelsLeaveInkWhereTheyStand) {
  Form form("测试窗", "测试", 200, 80);
  form.AddLabel("标签", "核算单位：示例公司", 10, 10, 180, 20);
  form.Show();
  draw::Bitmap shot = win::RenderWindow(form.Handle());
  ASSERT_EQ(shot.Width(), 200);
  EXPECT_GT(DarkPixels(shot, 10, 10, 180, 16), 100);
  EXPECT_EQ(DarkPixels(shot, 10, 40, 180, 30), 0);
}

}  // namespace
}  // namespace yj::forms
