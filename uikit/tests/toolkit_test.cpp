// Toolkit start-up: the default font and what the controls take from it, the
// common window class and what its windows get, the sprites drawn at start-up
// and the font routines.
#include <gtest/gtest.h>

#include <QtTest/QTest>

#include <set>
#include <vector>

#include "platform/win/messages.h"
#include "platform/win/qt_window.h"
#include "platform/win/window.h"
#include "uikit/caption_sprite.h"
#include "uikit/control_support.h"
#include "uikit/sprites.h"
#include "uikit/toolkit.h"

namespace yj::uikit {
namespace {

// Whether any pixel of the rectangle is not fully transparent.
bool HasPicture(const draw::Image& image, const RectF& r) {
  for (int y = int(r.top); y < int(r.top + r.height) && y < image.Height(); ++y) {
    for (int x = int(r.left); x < int(r.left + r.width); ++x) {
      if (image.PixelAt(x, y) >> 24 != 0) return true;
    }
  }
  return false;
}

bool SamePicture(const draw::Image& image, const RectF& a, const RectF& b) {
  for (int y = 0; y < int(a.height) && int(a.top) + y < image.Height(); ++y) {
    for (int x = 0; x < int(a.width); ++x) {
      if (image.PixelAt(int(a.left) + x, int(a.top) + y) != image.PixelAt(int(b.left) + x, int(b.top) + y))
        return false;
    }
  }
  return true;
}

TEST(ToolkitTest, StartUpFillsTheToolkitState) {
  InitUiToolkit();
  InitUiToolkit();  // once only
  EXPECT_TRUE(IsUiToolkitStarted());
  // 宋体 is installed here, so it is the default font, at 12 pixels.
  ASSERT_FALSE(DefaultFont().IsNull());
  EXPECT_EQ(GetFontFamilyName(DefaultFont()), "宋体");
  EXPECT_FLOAT_EQ(DefaultFont().SizePx(), 12);
  EXPECT_EQ(DefaultFont().Style(), 0);
  EXPECT_FALSE(GetSystemUiFontName().empty());

  // Every cell a title-bar button draws from holds a picture, and a
  // button's hover and pressed cells differ from its normal one.
  const draw::Image& sprite = CaptionSprite();
  struct Button {
    int type;
    bool maximised;
  };
  for (const Button b : {Button{4, false}, Button{8, false}, Button{8, true}, Button{16, false}, Button{32, false},
                         Button{64, false}, Button{128, false}, Button{256, false}}) {
    const RectF normal = CaptionCellRect(b.type, b.maximised, CaptionCellState::Normal);
    for (CaptionCellState state : {CaptionCellState::Normal, CaptionCellState::Hover, CaptionCellState::Pressed}) {
      const RectF cell = CaptionCellRect(b.type, b.maximised, state);
      EXPECT_LE(cell.left + cell.width, float(sprite.Width())) << b.type;
      EXPECT_TRUE(HasPicture(sprite, cell)) << b.type << " state " << int(state);
      if (state != CaptionCellState::Normal) {
        EXPECT_FALSE(SamePicture(sprite, cell, normal)) << b.type << " state " << int(state);
      }
    }
  }
}

TEST(ToolkitTest, ControlsTakeWhatTheyAreNotGivenFromTheDefaultFont) {
  InitUiToolkit();
  // None of family, size and style: the default font itself; any of them:
  // a font of its own, the default family, 12 pixels and the regular style
  // standing in for what is left out.
  struct Case {
    FontArgs args;
    const char* family;
    float sizePx;
    int style;
  };
  const Case cases[] = {
      {FontArgs{}, "宋体", 12, 0},
      {FontArgs{std::nullopt, 18.0f, std::nullopt}, "宋体", 18, 0},
      {FontArgs{std::nullopt, std::nullopt, draw::FontStyleBold}, "宋体", 12, draw::FontStyleBold},
      {FontArgs{std::string("黑体"), std::nullopt, std::nullopt}, "黑体", 12, 0},
      {FontArgs{std::string("没有这种字体"), 14.0f, draw::FontStyleItalic}, "宋体", 14, draw::FontStyleItalic},
  };
  for (const Case& c : cases) {
    const draw::Font font = MakeControlFont(c.args);
    ASSERT_FALSE(font.IsNull()) << c.family;
    EXPECT_EQ(GetFontFamilyName(font), c.family);
    EXPECT_FLOAT_EQ(font.SizePx(), c.sizePx) << c.family;
    EXPECT_EQ(font.Style(), c.style) << c.family;
  }
}

TEST(ToolkitTest, TheCommonClassGetsDoubleClicksAndKeepsItsFirstProcedure) {
  InitUiToolkit();
  // Registering the class again fails and changes nothing: its windows keep
  // the default handling.
  bool otherCalled = false;
  EXPECT_FALSE(RegisterToolkitWindowClass(
      [&](win::Hwnd, win::UINT, win::WPARAM, win::LPARAM) -> win::LRESULT {
        otherCalled = true;
        return 42;
      },
      ToolkitWindowClass));
  const win::Hwnd h = win::CreateWindowEx(0, ToolkitWindowClass, "", win::WS_POPUP, 10, 10, 120, 80, {});
  ASSERT_TRUE(win::IsWindow(h));
  win::ShowWindow(h, win::SW_SHOW);
  EXPECT_EQ(win::SendMessage(h, win::WM_USER + 5, 0, 0), 0);
  EXPECT_FALSE(otherCalled);
  // The second press of a double click arrives as a double click.
  std::vector<win::UINT> presses;
  win::WindowProc previous;
  previous = win::SetWindowProc(h, [&](win::Hwnd hwnd, win::UINT m, win::WPARAM w, win::LPARAM l) -> win::LRESULT {
    if (m == win::WM_LBUTTONDOWN || m == win::WM_LBUTTONDBLCLK) presses.push_back(m);
    return win::CallWindowProc(previous, hwnd, m, w, l);
  });
  QTest::mouseClick(win::WidgetOf(h), Qt::LeftButton, {}, QPoint(5, 5));
  QTest::mouseDClick(win::WidgetOf(h), Qt::LeftButton, {}, QPoint(5, 5));
  EXPECT_EQ(presses, (std::vector<win::UINT>{win::WM_LBUTTONDOWN, win::WM_LBUTTONDBLCLK}));
  win::DestroyWindow(h);
}

TEST(ToolkitTest, FontsByNameFallBackToTheDefaultFamily) {
  InitUiToolkit();
  const draw::Font hei = CreateFontByName("黑体", 22, draw::FontStyleBold);
  EXPECT_EQ(GetFontFamilyName(hei), "黑体");
  EXPECT_FLOAT_EQ(hei.SizePx(), 22);
  const draw::Font missing = CreateFontByName("没有这种字体", 14, draw::FontStyleItalic);
  ASSERT_FALSE(missing.IsNull());
  EXPECT_EQ(GetFontFamilyName(missing), "宋体");
  EXPECT_FLOAT_EQ(missing.SizePx(), 14);
  EXPECT_EQ(missing.Style(), draw::FontStyleItalic);
  // A control made from the default font's family name finds it again.
  EXPECT_FALSE(CreateFontByName(GetFontFamilyName(DefaultFont()), 12).IsNull());
  EXPECT_EQ(GetFontFamilyName(draw::Font()), "");
}

TEST(ToolkitTest, MessageBoxIconStrip) {
  const draw::Image strip = MakeMessageBoxIconStrip();
  EXPECT_EQ(strip.PixelAt(0, 0) >> 24, 0u);  // transparent ground
  // Each icon code has a cell of its own inside the strip, with an opaque
  // badge in it; any other code shows the error cell.
  std::set<int> cells;
  for (int code : {16, 48, 32, 64, 128}) {
    const int x = MessageBoxIconCellX(code);
    cells.insert(x);
    EXPECT_LE(x + 40, strip.Width()) << code;
    EXPECT_EQ(strip.PixelAt(x + 20, 30) >> 24, 255u) << code;
  }
  EXPECT_EQ(cells.size(), 5u);
  EXPECT_EQ(MessageBoxIconCellX(99), MessageBoxIconCellX(16));
  // Red, red, blue, blue, green badges.
  auto reddish = [&](int x) {
    const auto p = strip.PixelAt(x + 6, 20);
    return ((p >> 16) & 0xFF) > (p & 0xFF);
  };
  EXPECT_TRUE(reddish(0));
  EXPECT_TRUE(reddish(40));
  EXPECT_FALSE(reddish(80));
  EXPECT_FALSE(reddish(120));
  EXPECT_GT((strip.PixelAt(166, 20) >> 8) & 0xFF, (strip.PixelAt(166, 20) >> 16) & 0xFF);
}

}  // namespace
}  // namespace yj::uikit
