// Push button, check box, image button, label and picture box: their look
// rules alone, and the controls under real mouse and key input.
#include <gtest/gtest.h>

#include <QtTest/QTest>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/draw/graphics.h"

#include "uikit/check_box_sprite.h"
#include "uikit/controls_gallery.h"
#include "uikit/skin_button.h"
#include "uikit/skin_check_box.h"
#include "uikit/skin_image_button.h"
#include "uikit/skin_label.h"
#include "uikit/skin_picture.h"
#include "uikit/tests/controls_fixture.h"

namespace yj::uikit {
namespace {

using testing::ControlForm;
using testing::SkinForm;

constexpr win::UINT Paint = win::WM_PAINT;
constexpr win::UINT Move = win::WM_MOUSEMOVE;
constexpr win::UINT Down = win::WM_LBUTTONDOWN;
constexpr win::UINT Up = win::WM_LBUTTONUP;

TEST(PushButtonLooks, MessagesChooseTheLook) {
  struct Case {
    win::UINT message, last;
    bool disabled;
    int direct;
    bool focused, holds;
    bool paint;
    ButtonLook look;
    int fade;
  };
  const Case cases[] = {
      {Paint, 0, false, 1, false, false, true, ButtonLook::Normal, 204},
      {Paint, Paint, false, 1, true, false, true, ButtonLook::Focused, 204},
      {Move, Paint, false, 1, false, false, true, ButtonLook::Hover, 153},
      {Move, Move, false, 1, false, false, false, ButtonLook::Normal, 0},  // a repeat paints nothing
      {Move, Down, false, 1, false, true, false, ButtonLook::Normal, 0},   // held: moves change nothing
      {Down, Move, false, 1, false, false, true, ButtonLook::Pressed, 204},
      {Up, Down, false, 1, false, true, true, ButtonLook::Pressed, 204},
      {Down, Move, true, 1, false, false, false, ButtonLook::Normal, 0},   // disabled ignores the mouse
      {Down, Move, true, 0, false, false, true, ButtonLook::Disabled, 204},
      {Paint, 0, true, 1, true, false, true, ButtonLook::Disabled, 204},
  };
  for (const Case& c : cases) {
    const auto choice = SkinButton::ChooseLook(c.message, c.last, c.disabled, c.direct, c.focused, c.holds);
    EXPECT_EQ(choice.paint, c.paint) << c.message << " after " << c.last;
    if (c.paint) {
      EXPECT_EQ(choice.look, c.look) << c.message;
      EXPECT_EQ(choice.fadeStart, c.fade) << c.message;
    }
  }
}

TEST(ImageButtonLooks, SelectedIsAPaintLookAndFadesStartPerLook) {
  using L = ImageButtonLook;
  EXPECT_EQ(SkinImageButton::ChooseLook(Paint, 0, false, 1, false, true).look, L::Selected);
  EXPECT_EQ(SkinImageButton::ChooseLook(Paint, 0, false, 1, false, false).fadeStart, 51);
  EXPECT_EQ(SkinImageButton::ChooseLook(Move, 0, false, 1, false, true).look, L::Hover);
  EXPECT_EQ(SkinImageButton::ChooseLook(Up, 0, false, 1, false, false).fadeStart, 153);
  EXPECT_EQ(SkinImageButton::ChooseLook(Paint, 0, true, 1, false, true).look, L::Disabled);
  EXPECT_FALSE(SkinImageButton::ChooseLook(Move, 0, false, 1, true, false).paint);
}

TEST(CheckBoxCells, PaintShowsThePlainCellMouseTheHighlightedOne) {
  EXPECT_EQ(SkinCheckBox::ChooseCell(Paint, 0, false, 1, false, false).cellX, 0);
  EXPECT_EQ(SkinCheckBox::ChooseCell(Move, 0, false, 1, false, false).cellX, 17);
  EXPECT_EQ(SkinCheckBox::ChooseCell(Paint, 0, false, 1, false, true).cellX, 34);
  EXPECT_EQ(SkinCheckBox::ChooseCell(Up, 0, false, 1, false, true).cellX, 51);
  EXPECT_FALSE(SkinCheckBox::ChooseCell(Move, 0, false, 1, true, true).paint);
  EXPECT_FALSE(SkinCheckBox::ChooseCell(Move, Move, false, 1, false, true).paint);
  const draw::Image& sprite = CheckBoxSprite();
  EXPECT_EQ(sprite.Width(), 68);
  EXPECT_EQ(sprite.Height(), 17);
  EXPECT_EQ(sprite.PixelAt(17 + 0, 0) >> 24, 0u);  // halo leaves the corners
  EXPECT_NE(sprite.PixelAt(17 + 1, 0) >> 24, 0u);
  EXPECT_EQ(sprite.PixelAt(2, 8), 0xFF4682B4u);  // the box's steel-blue edge
}

TEST(PushButton, AClickReachesTheWindowsRoutineAndLooksFollowTheMouse) {
  SkinForm form(300, 200);
  form.Skin();  // with control fades
  std::vector<int> clicks;
  SkinButton button;
  form.skin->SetClickHandler([&](win::Hwnd, int id, SkinControl*, ControlKind kind) {
    if (kind == ControlKind::PushButton) clicks.push_back(id);
  });
  const int id = button.Create(form.hwnd, "保存(&S)", 40, 60, 70, 24);
  ASSERT_NE(id, 0);
  EXPECT_TRUE(button.Rounded());  // the window's corners are rounded
  form.Move(60, 70);
  EXPECT_EQ(button.FadeAlpha(), 153);  // hover fades in from 153
  win::AdvanceClock(DefaultTimerInterval());
  EXPECT_EQ(button.FadeAlpha(), 204);
  win::AdvanceClock(DefaultTimerInterval() * 2);
  EXPECT_EQ(button.FadeAlpha(), 0);  // done, the timer stopped
  form.Press(60, 70);
  form.Release(60, 70);
  EXPECT_EQ(clicks, std::vector<int>{id});
  // Pressed, dragged off and released elsewhere: no click.
  form.Press(60, 70);
  form.Drag(200, 150);
  form.Release(200, 150);
  EXPECT_EQ(clicks.size(), 1u);
  // The mnemonic clicks it; a disabled button does not answer it.
  form.Key(Qt::Key_S, Qt::AltModifier);
  EXPECT_EQ(clicks.size(), 2u);
  button.Disabled(1);
  form.Key(Qt::Key_S, Qt::AltModifier);
  form.Click(60, 70);
  EXPECT_EQ(clicks.size(), 2u);
}

TEST(CheckBox, ClickSpaceAndMnemonicToggleUnlessDisabled) {
  ControlForm form;
  SkinCheckBox box;
  std::vector<bool> seen;
  box.Create(form.hwnd, "记住密码(&R)", 30, 60, 120, 20);
  form.skin->SetClickHandler([&](win::Hwnd, int, SkinControl*, ControlKind) { seen.push_back(box.Checked()); });
  form.Click(40, 70);
  EXPECT_TRUE(box.Checked());
  form.Key(Qt::Key_Space);  // the box has the focus since the click
  EXPECT_FALSE(box.Checked());
  form.Key(Qt::Key_R, Qt::AltModifier);
  EXPECT_TRUE(box.Checked());
  EXPECT_EQ(seen, (std::vector<bool>{true, false, true}));  // the routine already sees the new state
  box.Disabled(1);
  form.Click(40, 70);
  form.Key(Qt::Key_R, Qt::AltModifier);
  EXPECT_TRUE(box.Checked());
  box.Checked(false);
  EXPECT_FALSE(box.Checked());
}

TEST(ImageButton, SelectedIsSetByTheProgramOnly) {
  ControlForm form;
  SkinImageButton button;
  ImageButtonOptions options;
  options.imageBytes = SampleIconPng(32);
  options.imageAbove = true;
  std::vector<int> clicks;
  form.skin->SetClickHandler([&](win::Hwnd, int id, SkinControl*, ControlKind kind) {
    if (kind == ControlKind::ImageButton) clicks.push_back(id);
  });
  const int id = button.Create(form.hwnd, "凭证", 40, 50, 70, 70, options);
  form.Click(70, 80);
  EXPECT_EQ(clicks, std::vector<int>{id});
  EXPECT_FALSE(button.Selected());
  button.Selected(true);
  EXPECT_TRUE(button.Selected());
  testing::KeepForLooking(form.Render(), "image-button.png");
}

TEST(ImageButton, ANewCaptionMovesTheMnemonic) {
  ControlForm form;
  SkinImageButton button;
  std::vector<int> clicks;
  form.skin->SetClickHandler([&](win::Hwnd, int id, SkinControl*, ControlKind) { clicks.push_back(id); });
  const int id = button.Create(form.hwnd, "凭证(&V)", 40, 50, 70, 30);
  form.Key(Qt::Key_V, Qt::AltModifier);
  EXPECT_EQ(clicks, std::vector<int>{id});
  EXPECT_EQ(button.Text("账簿(&B)"), "账簿(&B)");
  form.Key(Qt::Key_V, Qt::AltModifier);  // the old key no longer clicks it
  EXPECT_EQ(clicks.size(), 1u);
  form.Key(Qt::Key_B, Qt::AltModifier);
  EXPECT_EQ(clicks, (std::vector<int>{id, id}));
  EXPECT_EQ(button.Text(), "账簿(&B)");
  button.Text("报表");  // no key at all now
  form.Key(Qt::Key_B, Qt::AltModifier);
  EXPECT_EQ(clicks.size(), 2u);
}

TEST(Label, AutoContrastTurnsTheTextWhiteOverADarkBackgroundAndKeepsIt) {
  ControlForm form;  // a dark blue window
  SkinLabel label;
  label.Create(form.hwnd, "核算单位：", 20, 50, 150, 20);
  EXPECT_EQ(label.TextColor(), 0xE6000000u);
  label.AutoContrast(true);
  EXPECT_EQ(label.TextColor(), 0xE6000000u);  // switching it on does not repaint
  label.Text("核算单位：示范");
  EXPECT_EQ(label.TextColor(), 0xE6FFFFFFu);
  label.AutoContrast(false);
  label.Text("其他");
  EXPECT_EQ(label.TextColor(), 0xE6FFFFFFu);
  label.SetTextColor(0xE6000000);
  EXPECT_EQ(label.TextColor(), 0xE6000000u);
}

// ---- Picture box and animated GIFs -----------------------------------------------

// A GIF of 1 x 1 frames in the colours of `indexes` (0 red, 1 green, 2
// blue) with the given delays; a delay below 0 leaves the frame without a
// graphic control block (no delay data).
std::string MakeGif(const std::vector<int>& indexes, const std::vector<int>& delays) {
  std::string g = "GIF89a";
  g += std::string("\x01\x00\x01\x00\x81\x00\x00", 7);  // 1 x 1, a table of 4 colours
  g += std::string("\xFF\x00\x00\x00\xFF\x00\x00\x00\xFF\x00\x00\x00", 12);
  const char data[3][2] = {{0x44, 0x01}, {0x4C, 0x01}, {0x54, 0x01}};
  for (std::size_t i = 0; i < indexes.size(); ++i) {
    const int delay = i < delays.size() ? delays[i] : -1;
    if (delay >= 0) {
      g += std::string("\x21\xF9\x04\x00", 4);
      g += char(delay & 0xFF);
      g += char((delay >> 8) & 0xFF);
      g += std::string("\x00\x00", 2);
    }
    g += std::string("\x2C\x00\x00\x00\x00\x01\x00\x01\x00\x00", 10);
    g += std::string("\x02\x02", 2);
    g += std::string(data[indexes[i]], 2);
    g += '\0';
  }
  g += '\x3B';
  return g;
}

TEST(PictureAnimation, AShortDelayListNeverReadsBeyondItself) {
  PictureAnimation a;
  a.on = true;
  a.frameCount = 3;
  a.delays = {20};
  EXPECT_EQ(a.DelayMs(0), 200);
  EXPECT_EQ(a.DelayMs(2), 100);
  EXPECT_EQ(a.DelayMs(-1), 100);
  a.delays = {0, -3, 5};
  EXPECT_EQ(a.DelayMs(0), 100);  // a zero delay would keep the processor busy
  EXPECT_EQ(a.DelayMs(1), 100);
  EXPECT_EQ(a.DelayMs(2), 50);
  EXPECT_EQ(a.OnPaint(), PictureAnimation::PaintAction::Draw);
  EXPECT_EQ(a.OnPaint(), PictureAnimation::PaintAction::Ignore);  // running: ticks draw
  for (int i = 0; i < 7; ++i) {
    EXPECT_EQ(a.FrameToDraw(), i % 3);
    a.AfterDraw();
  }
}

TEST(Picture, FramesWithoutADelayStayForOneHundredMilliseconds) {
  // Zero delays, and frames without any delay given.
  for (const std::vector<int>& delays : {std::vector<int>{0, 0, 0}, std::vector<int>{}}) {
    ControlForm form;
    SkinPicture picture;
    PictureOptions options;
    options.animated = true;
    picture.Create(form.hwnd, 50, 50, 40, 40, MakeGif({0, 1, 2}, delays), options);
    ASSERT_EQ(picture.Animation().frameCount, 3);
    auto colour = [&] { return form.Pixel(70, 70) & 0x00FFFFFF; };
    EXPECT_EQ(colour(), 0xFF0000u);
    win::AdvanceClock(99);
    EXPECT_EQ(colour(), 0xFF0000u) << delays.size();
    win::AdvanceClock(1);
    EXPECT_EQ(colour(), 0x00FF00u) << delays.size();
  }
}

TEST(Picture, AnAnimatedGifShowsEachFrameForItsOwnDelay) {
  ControlForm form;
  SkinPicture picture;
  PictureOptions options;
  options.animated = true;
  picture.Create(form.hwnd, 50, 50, 40, 40, MakeGif({0, 1, 2}, {10, 20, 30}), options);
  ASSERT_EQ(picture.Animation().frameCount, 3);
  EXPECT_EQ(picture.Animation().delays, (std::vector<int>{10, 20, 30}));
  auto colour = [&] { return form.Pixel(70, 70) & 0x00FFFFFF; };
  EXPECT_EQ(colour(), 0xFF0000u);
  win::AdvanceClock(100);
  EXPECT_EQ(colour(), 0x00FF00u);
  win::AdvanceClock(199);
  EXPECT_EQ(colour(), 0x00FF00u);
  win::AdvanceClock(1);
  EXPECT_EQ(colour(), 0x0000FFu);
  win::AdvanceClock(300);
  EXPECT_EQ(colour(), 0xFF0000u);
  picture.Redraw();  // a running picture leaves paints to its ticks
  EXPECT_EQ(colour(), 0xFF0000u);
  picture.Animated(false);
  EXPECT_EQ(colour(), 0xFF0000u);
  win::AdvanceClock(1000);
  EXPECT_EQ(colour(), 0xFF0000u);
}

TEST(Picture, GifsWithMissingOrCutDelayDataPlaySafely) {
  ControlForm form;
  // Frames without graphic control blocks, and a file cut inside its last
  // frame: the picture shows what it has and keeps ticking.
  const std::string noDelays = MakeGif({0, 1, 2}, {});
  std::string cut = MakeGif({0, 1, 2}, {10, 10, 10});
  cut.resize(cut.size() - 6);
  for (const std::string& gif : {noDelays, cut}) {
    SkinPicture picture;
    PictureOptions options;
    options.animated = true;
    picture.Create(form.hwnd, 50, 50, 40, 40, gif, options);
    EXPECT_GE(picture.Animation().frameCount, 1);
    EXPECT_LE(picture.Animation().delays.size(), std::size_t(picture.Animation().frameCount));
    win::AdvanceClock(2000);
    picture.Destroy();
  }
  // A still picture draws at once and arms no timer.
  SkinPicture still;
  still.Create(form.hwnd, 10, 10, 32, 32, SampleIconPng(32));
  EXPECT_EQ(still.Animation().frameCount, 0);
  EXPECT_FALSE(win::IsTimerRunning(form.hwnd, still.State().timerId));
}

// How far apart two pictures are inside `box`: the sum of the differences
// of every colour channel.
long Distance(const draw::Bitmap& a, const draw::Bitmap& b, const RectF& box) {
  long sum = 0;
  for (int y = int(box.top); y < int(box.top + box.height); ++y) {
    for (int x = int(box.left); x < int(box.left + box.width); ++x) {
      for (int shift : {0, 8, 16})
        sum += std::abs(int((a.Pixel(x, y) >> shift) & 0xFF) - int((b.Pixel(x, y) >> shift) & 0xFF));
    }
  }
  return sum;
}

// Which of the candidate pictures `picture` shows in `box`: the index of
// the nearest.
std::size_t Nearest(const draw::Bitmap& picture, const std::vector<draw::Bitmap>& candidates, const RectF& box) {
  std::size_t best = 0;
  long bestDistance = -1;
  for (std::size_t k = 0; k < candidates.size(); ++k) {
    const long distance = Distance(picture, candidates[k], box);
    if (bestDistance < 0 || distance < bestDistance) {
      best = k;
      bestDistance = distance;
    }
  }
  return best;
}

TEST(ControlsLook, ButtonsAndCheckBoxesInEveryLook) {
  ControlForm form(460, 140);
  SkinButton buttons[5];
  const char* captions[5] = {"正常", "悬停", "按下", "焦点", "禁用"};
  for (int i = 0; i < 5; ++i) buttons[i].Create(form.hwnd, captions[i], 10 + i * 80, 40, 70, 24);
  auto send = [&](SkinControl& c, win::UINT m) {
    SendControlMessage(form.Index(), c.ControlIndex(), form.hwnd, m, 0, 0, 1);
  };
  send(buttons[1], win::WM_MOUSEMOVE);
  send(buttons[2], win::WM_LBUTTONDOWN);
  form.skin->State().focusCues = 1;
  form.skin->SetFocusControl(buttons[3].Id());
  buttons[4].Disabled(1);
  SkinCheckBox boxes[4];
  for (int i = 0; i < 4; ++i) {
    CheckBoxOptions options;
    options.checked = i >= 2;
    options.textColor = 0xF0FFFFFF;
    boxes[i].Create(form.hwnd, i % 2 ? "高亮" : "普通", 10 + i * 100, 90, 90, 20, options);
  }
  send(boxes[1], win::WM_MOUSEMOVE);
  send(boxes[3], win::WM_MOUSEMOVE);
  const draw::Bitmap picture = form.Render();
  testing::KeepForLooking(picture, "buttons-looks.png");
  // The hover face is bluer at its bottom than the normal face.
  const std::uint32_t normal = picture.Pixel(10 + 35, 40 + 20);
  const std::uint32_t hover = picture.Pixel(90 + 35, 40 + 20);
  EXPECT_GT(int(hover & 0xFF) - int((hover >> 16) & 0xFF), int(normal & 0xFF) - int((normal >> 16) & 0xFF));

  // Every control shows its own look: of the control painted in each look
  // over the bare window, the picture in its box is nearest its own.
  ControlForm bare(460, 140);
  const draw::Bitmap ground = bare.Render();
  const ButtonLook looks[5] = {ButtonLook::Normal, ButtonLook::Hover, ButtonLook::Pressed, ButtonLook::Focused,
                               ButtonLook::Disabled};
  for (std::size_t i = 0; i < 5; ++i) {
    std::vector<draw::Bitmap> faces;
    for (ButtonLook look : looks) {
      faces.push_back(ground.Clone());
      draw::Graphics g(faces.back());
      g.SetSmoothingMode(draw::SmoothingMode::AntiAlias);  // as the window paints
      g.SetTextRenderingHint(draw::TextRenderingHint::AntiAliasGridFit);
      SkinButton::PaintFace(g, buttons[i].Rect(), captions[i], ButtonOptions{}.textColor, MakeControlFont({}), 0,
                            buttons[i].Rounded(), look);
    }
    // (Inside the focus cue the window draws on the button's edge.)
    const RectF r = buttons[i].Rect();
    EXPECT_EQ(Nearest(picture, faces, RectF{r.left + 1, r.top + 1, r.width - 2, r.height - 2}), i) << captions[i];
  }
  // Check boxes, each its cell of the sprite: unchecked plain and
  // highlighted, checked plain and highlighted. The box sits 2 px in,
  // centred on the control's height.
  for (std::size_t i = 0; i < 4; ++i) {
    const RectF r = boxes[i].Rect();
    const RectF box{r.left + 2, r.top + (r.height - 18) / 2, 17, 17};
    std::vector<draw::Bitmap> cells;
    for (int cell = 0; cell < 4; ++cell) {
      cells.push_back(ground.Clone());
      draw::Graphics g(cells.back());
      g.DrawImage(CheckBoxSprite(), box, RectF{float(cell * 17), 0, 17, 17});
    }
    EXPECT_EQ(Nearest(picture, cells, box), i) << "check box " << i;
  }
}

}  // namespace
}  // namespace yj::uikit
