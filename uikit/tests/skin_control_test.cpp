// The control base: ids, geometry, visibility, z-order, focus query,
// removal, tooltips; and the caption button's own messages.
#include <cstdlib>

#include "platform/win/surface.h"
#include "platform/win/timers.h"
#include "platform/win/tooltip.h"
#include "uikit/caption_sprite.h"
#include "uikit/tests/skin_window_fixture.h"

namespace yj::uikit {
namespace {

using testing::LogControl;
using testing::SkinForm;

// Clearing captionFlags keeps the skin from registering caption buttons, so the first control
// added by a test gets id 1.
SkinSettings NoCaption() {
  SkinSettings s;
  s.captionFlags = 0;
  return s;
}

// The ids go 1, 2, 3. Destroying C and A frees 1 and 3, and D then takes 1, the smallest free id.
// Re-registering C takes the next free one, 3.
TEST(SkinControl, IdsAreTheSmallestFreeNumberAndComeBack) {
  SkinForm form;
  form.Skin(NoCaption());
  LogControl& a = form.Add("A", {0, 40, 10, 10});
  LogControl& b = form.Add("B", {20, 40, 10, 10});
  LogControl& c = form.Add("C", {40, 40, 10, 10});
  EXPECT_EQ(a.Id(), 1);
  EXPECT_EQ(b.Id(), 2);
  EXPECT_EQ(c.Id(), 3);
  // Destroy reports 1 whether or not the control is still registered.
  EXPECT_EQ(c.Destroy(), 1);
  EXPECT_EQ(c.Destroy(), 1);  // a second time does nothing
  EXPECT_EQ(a.Destroy(), 1);
  LogControl& d = form.Add("D", {60, 40, 10, 10});
  EXPECT_EQ(d.Id(), 1);
  // The destroyed object is registered again. Id 1 now belongs to D, so the smallest free id is 3.
  c.RegisterControl(form.hwnd, {80, 40, 10, 10}, ControlKind::PushButton, true, true);
  EXPECT_EQ(c.Id(), 3);
  // A second RegisterControl on a created control adds no record, so the list keeps B, D and C.
  c.RegisterControl(form.hwnd, {80, 40, 10, 10}, ControlKind::PushButton, true, true);  // once only
  // C, registered last, is found at index 3 while the list holds three records.
  EXPECT_EQ(FindControlIndexById(form.skin->WindowIndex(), 3), 3);
  EXPECT_EQ(Registry().Window(form.skin->WindowIndex())->controls.size(), 3u);

  // Registering on a window that is not skinned creates nothing.
  LogControl loose("L", form.log);
  // This popup is never skinned, so it has no window record for a control to join.
  win::Hwnd plain = win::CreateWindowEx(0, testing::FormClass, "", win::WS_POPUP, 0, 0, 50, 50, {});
  loose.RegisterControl(plain, {0, 0, 10, 10}, ControlKind::Label);
  // A control that failed to register reports not created and not visible. Destroy still returns
  // 1.
  EXPECT_EQ(loose.IsCreated(), 0);
  EXPECT_EQ(loose.Visible(), 0);
  EXPECT_EQ(loose.Destroy(), 1);
  win::DestroyWindow(plain);
}

TEST(SkinControl, GeometryVisibilityAndFocus) {
  SkinForm form;
  form.Skin(NoCaption());
  LogControl& a = form.Add("A", {3, 4, 50, 20});
  // Both positions are left as they are, and a negative width is clamped to 0.
  a.Move(std::nullopt, std::nullopt, -5.0f);
  EXPECT_EQ(a.Width(), 0);
  // A negative left edge is kept, unlike a negative width.
  a.Move(-5.0f, std::nullopt, 50.0f);
  EXPECT_EQ(a.Left(), -5);
  EXPECT_EQ(a.Left(10), 10);
  EXPECT_EQ(a.Rect(), (RectF{10, 4, 50, 20}));
  // Fractions are cut toward zero: 10.7 becomes 10 and -3.7 becomes -3, not -4.
  a.Move(10.7f);
  EXPECT_EQ(a.Left(), 10);
  a.Move(-3.7f);
  EXPECT_EQ(a.Left(), -3);

  form.log.clear();
  // Visible returns the new state and sends the control one "hidden" message.
  EXPECT_EQ(a.Visible(0), 0);
  EXPECT_EQ(form.log, (std::vector<std::string>{"A.hidden"}));
  form.log.clear();
  EXPECT_EQ(a.Visible(0), 0);  // hiding a hidden control sends nothing
  EXPECT_TRUE(form.log.empty());
  // Showing is not deduplicated the way hiding is. Each call sends "shown" and a paint, even when
  // the control is already visible.
  EXPECT_EQ(a.Visible(1), 1);
  EXPECT_EQ(a.Visible(1), 1);  // showing again sends both again
  EXPECT_EQ(form.log, (std::vector<std::string>{"A.shown", "A.paint(-1)", "A.shown", "A.paint(-1)"}));

  // A muted control gets nothing unless forced.
  a.SuspendRedraw();
  // While suspended, Redraw logs nothing, but the visibility message still reaches the control.
  form.log.clear();
  a.Redraw();
  a.Visible(0);
  EXPECT_EQ(form.log, (std::vector<std::string>{"A.hidden"}));
  a.ResumeRedraw();
  a.Visible(1);

  EXPECT_EQ(a.HasFocus(), 0);
  // Focusing by id also moves the window's hoverIndex to that control's index, as checked below.
  form.skin->SetFocusControl(a.Id());
  EXPECT_EQ(a.HasFocus(), 1);
  EXPECT_EQ(form.skin->State().hoverIndex, a.ControlIndex());
  // A control that cannot take the focus is not given it.
  LogControl& label = form.Add("L", {100, 40, 50, 20}, ControlKind::Label, false);
  // L was added with focus disallowed, so the request is ignored and A keeps the focus.
  form.skin->SetFocusControl(label.Id());
  EXPECT_EQ(a.HasFocus(), 1);
}

TEST(SkinControl, ZOrderKeepsFocusHoverAndPressedOnTheirControls) {
  SkinForm form;
  form.Skin();  // four caption buttons lead the list
  LogControl& a = form.Add("A", {20, 60, 40, 20});
  LogControl& b = form.Add("B", {80, 60, 40, 20});
  LogControl& c = form.Add("C", {140, 60, 40, 20});
  auto names = [&] {
    std::vector<std::string> out;
    for (const ControlRecord& r : Registry().Window(form.skin->WindowIndex())->controls) {
      out.push_back(form.NameOf(r.id, ControlOf(&r)));
    }
    return out;
  };
  // Focus is set before reordering, so the checks show focus and hover following A's record rather
  // than its old index.
  form.skin->SetFocusControl(a.Id());
  // With the list as captions, A, B, C, SetZOrder(2) moves C ahead of A and B. The four caption
  // buttons stay in front of it.
  c.SetZOrder(2);
  EXPECT_EQ(names(), (std::vector<std::string>{"caption4", "caption8", "caption16", "caption64", "C", "A", "B"}));
  EXPECT_EQ(a.HasFocus(), 1);
  // SetZOrder(1) moves A to the end of the list.
  a.SetZOrder(1);
  EXPECT_EQ(names(), (std::vector<std::string>{"caption4", "caption8", "caption16", "caption64", "C", "B", "A"}));
  EXPECT_EQ(a.HasFocus(), 1);
  EXPECT_EQ(form.skin->State().hoverIndex, a.ControlIndex());
  (void)b;
}

TEST(SkinControl, TooltipIsAddedOnceAndFollowsTheText) {
  SkinForm form;
  form.Skin();
  LogControl& a = form.Add("A", {20, 60, 80, 24});
  // A control has no tip text until one is set.
  EXPECT_EQ(a.TooltipText(), "");
  // The first tip creates the window's tooltip window and registers one tool for the control.
  a.TooltipText("保存当前单据", true);
  const win::Hwnd tips = form.skin->State().tooltipWindow;
  ASSERT_TRUE(tips);
  EXPECT_EQ(win::SendMessage(tips, win::TTM_GETTOOLCOUNT, 0, 0), 1);
  // New text updates the existing tool, so the tool count stays 1.
  a.TooltipText("另存", true);
  EXPECT_EQ(win::SendMessage(tips, win::TTM_GETTOOLCOUNT, 0, 0), 1);
  // The skin button's tip, set through the window.
  form.skin->SetCaptionButtonProperty(64, CaptionButtonProperty::Tooltip, std::string("点我可以换肤哟"));
  EXPECT_EQ(form.skin->CaptionButtons()[3]->TooltipText(), "点我可以换肤哟");
  // Destroying the control removes its tool.
  a.Destroy();
  EXPECT_EQ(win::SendMessage(tips, win::TTM_GETTOOLCOUNT, 0, 0), 0);
}

TEST(SkinControl, TheTipFollowsTheControlWhenItMovesOrResizes) {
  SkinForm form;
  form.Skin();
  LogControl& a = form.Add("A", {20, 60, 80, 24});
  a.TooltipText("保存当前单据", true);
  const win::Hwnd tips = form.skin->State().tooltipWindow;
  ASSERT_TRUE(tips);
  struct Step {
    RectF rect;
    int x, y;  // a point inside the new rectangle, outside the first one
  };
  // Each test point lies outside the original rectangle. The second step also widens the control,
  // and its point lies beyond the first step's rectangle, so it checks a resize as well as a move.
  const Step steps[] = {{{200, 150, 80, 24}, 250, 160}, {{200, 150, 150, 60}, 330, 200}};
  for (const Step& step : steps) {
    a.Move(step.rect.left, step.rect.top, step.rect.width, step.rect.height);
    // Going to (5, 5) and running the clock leaves the control between steps. The two moves inside
    // the new rectangle and a second wait must then bring the tip up.
    form.Move(5, 5);
    win::AdvanceClock(1000);
    form.Move(step.x, step.y);
    form.Move(step.x + 1, step.y + 1);
    win::AdvanceClock(1000);
    EXPECT_EQ(win::ShownTooltipText(tips), "保存当前单据") << step.x;
  }
}

TEST(SkinCaptionButton, CellsFollowTheMouseAndADisabledButtonIgnoresIt) {
  SkinForm form;
  form.Skin();
  SkinCaptionButton& close = *form.skin->CaptionButtons()[0];
  // Hover: the blue hover cell fades in on the button's timer.
  win::AdvanceClock(6 * 80);
  form.Move(335, 15);
  win::AdvanceClock(6 * 80);
  const draw::Bitmap* shown = win::WindowSurface(form.hwnd);
  ASSERT_NE(shown, nullptr);
  // The hover cell is checked by colour: the low (blue) byte is above 0xE0 and the red byte is
  // below 0xA0.
  const std::uint32_t top = shown->Pixel(335, 6);
  EXPECT_GT(top & 0xFF, 0xE0u) << std::hex << top;
  EXPECT_LT((top >> 16) & 0xFF, 0xA0u) << std::hex << top;
  if (const char* dir = std::getenv("YANJI_RENDER_DIR")) shown->SavePng(std::string(dir) + "/caption-hover.png");
  form.Press(335, 15);
  win::AdvanceClock(6 * 80);
  EXPECT_LT(shown->Pixel(335, 6) & 0xFF, top & 0xFF);  // the darker pressed cell
  form.Release(500, 500);

  // Disabled: no click, the window stays.
  form.skin->SetCaptionButtonProperty(4, CaptionButtonProperty::Disabled, 1);
  EXPECT_EQ(close.Disabled(), 1);
  form.Move(360, 15);
  form.Click(360, 15);
  win::PumpMessages();
  // Clicking the disabled close button leaves the window alive.
  EXPECT_TRUE(win::IsWindow(form.hwnd));
  form.skin->SetCaptionButtonProperty(4, CaptionButtonProperty::Disabled, 0);
  // A new rectangle through the window.
  form.skin->SetCaptionButtonProperty(4, CaptionButtonProperty::Rect, RectF{300.9f, 30.2f, 39, 19});
  EXPECT_EQ(close.Rect(), (RectF{300, 30, 39, 19}));
  // A type no caption button has returns 0.
  EXPECT_EQ(form.skin->SetCaptionButtonProperty(1024, CaptionButtonProperty::Disabled, 1), 0);
}

TEST(CaptionSprite, CellLayout) {
  const draw::Image& sprite = CaptionSprite();
  EXPECT_EQ(sprite.Width(), 729);
  EXPECT_EQ(sprite.Height(), 20);
  // The close cells are 39 wide. Hover starts at x 40, which leaves column 39 as a transparent
  // separator. Faces start at y 2 and are 19 high.
  EXPECT_EQ(CaptionCellRect(4, false, CaptionCellState::Hover), (RectF{40, 2, 39, 19}));
  // The true argument selects a different cell of type 8, at x 207.
  EXPECT_EQ(CaptionCellRect(8, true, CaptionCellState::Normal), (RectF{207, 2, 28, 19}));
  // The type 256 pressed cell runs from x 700 to 727, inside the sprite's width of 729.
  EXPECT_EQ(CaptionCellRect(256, false, CaptionCellState::Pressed), (RectF{700, 2, 28, 19}));
  // 12 combines types 4 and 8. It names no single cell, so the result is an empty rectangle.
  EXPECT_EQ(CaptionCellRect(12, false, CaptionCellState::Normal), (RectF{}));
  // Row 0 and the separating columns are transparent; row 1 is a faint line.
  EXPECT_EQ(sprite.PixelAt(10, 0) >> 24, 0u);
  EXPECT_EQ(sprite.PixelAt(39, 10) >> 24, 0u);
  EXPECT_EQ(sprite.PixelAt(10, 1) >> 24, 30u);
  // A hover face is opaque at its top row, a normal face faint.
  EXPECT_GE(sprite.PixelAt(50, 2) >> 24, 250u);
  EXPECT_LE(sprite.PixelAt(2, 2) >> 24, 80u);
}

}  // namespace
}  // namespace yj::uikit
