// Border zones and resizing, size changes, timers, the window procedure's
// endings, and taking the skin down with the renumbering of later windows.
#include <algorithm>

#include "platform/win/surface.h"
#include "platform/win/system.h"
#include "platform/win/timers.h"
#include "uikit/draw_shapes.h"
#include "uikit/frame_lines.h"
#include "uikit/registry.h"
#include "uikit/tests/skin_window_fixture.h"

namespace yj::uikit {
namespace {

using testing::SkinForm;

TEST(SkinWindowFrame, TitlesAreCutAt255BytesOnACharacterBoundary) {
  const std::string wide = "中";  // two bytes
  struct Case {
    std::string title;
    std::string shown;
  };
  const Case cases[] = {
      {std::string(255, 'a'), std::string(255, 'a')},
      {std::string(256, 'a'), std::string(255, 'a')},
      {std::string(254, 'a') + wide, std::string(254, 'a')},  // no half character
      {std::string(253, 'a') + wide + "b", std::string(253, 'a') + wide},
      {[&] { std::string t; for (int i = 0; i < 200; ++i) t += wide; return t; }(),
       [&] { std::string t; for (int i = 0; i < 127; ++i) t += wide; return t; }()},
      {"账簿", "账簿"},
  };
  for (const Case& c : cases) EXPECT_EQ(CutWindowTitle(c.title), c.shown) << c.title.size();
}

TEST(SkinWindowFrame, BorderZonesOfA400By300Window) {
  struct Case {
    int x, y, zone;
  };
  const Case cases[] = {
      {0, 0, 4},     {9, 7, 4},     {10, 7, 3},    {390, 0, 3},   {391, 0, 5},   {399, 7, 5},
      {0, 8, 1},     {7, 150, 1},   {8, 150, 0},   {9, 150, 0},   {390, 150, 0}, {391, 150, 2},
      {5, 290, 1},   {5, 291, 7},   {9, 299, 7},   {10, 299, 6},  {200, 291, 6}, {390, 299, 6},
      {200, 290, 0}, {391, 299, 8},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(HitTestResizeBorder(win::MakeLParam(c.x, c.y), 400, 300, false), c.zone) << c.x << "," << c.y;
  }
}

TEST(SkinWindowFrame, BorderPressAsksTheSystemToResizeAndTakesTheMessage) {
  SkinForm form;
  form.Skin();
  testing::LogControl& corner = form.Add("K", {0, 0, 40, 40});  // lies under the top-left zone
  win::ClearRecordedSystemMoves();
  form.Move(20, 3);
  EXPECT_EQ(win::GetCursor(), win::IDC_SIZENS);
  EXPECT_EQ(corner.Count(win::WM_MOUSEMOVE), 0);
  form.Press(3, 3);
  EXPECT_EQ(win::RecordedSystemMoves(), (std::vector<win::SystemMoveRequest>{{form.hwnd, win::WMSZ_TOPLEFT}}));
  EXPECT_TRUE(form.FormGot(win::WM_SYSCOMMAND, win::SC_SIZE | win::WMSZ_TOPLEFT));
  EXPECT_EQ(corner.Count(win::WM_LBUTTONDOWN), 0);
  form.Release(3, 3);
  // Inside the zone the control gets nothing; outside it, the control again.
  form.Press(20, 20);
  EXPECT_EQ(corner.Count(win::WM_LBUTTONDOWN), 1);
  form.Release(20, 20);

  // Fixed size, and a maximised window, have no border.
  form.skin->FixedSize(0);
  win::ClearRecordedSystemMoves();
  form.Press(3, 3);
  form.Release(3, 3);
  EXPECT_EQ(corner.Count(win::WM_LBUTTONDOWN), 2);
  EXPECT_TRUE(win::RecordedSystemMoves().empty());
}

TEST(SkinWindowFrame, SizeRebuildsLetsTheModuleLayOutThenRepaints) {
  SkinForm form;
  form.Skin();
  testing::LogControl& c = form.Add("C", {20, 60, 80, 24});
  form.skin->SetSizeHandler([&](win::Hwnd, int w, int h) {
    form.log.push_back("size " + std::to_string(w) + "x" + std::to_string(h));
    c.Move(float(w - 100), float(h - 40));
  });
  win::MoveWindow(form.hwnd, 100, 100, 500, 360);
  ASSERT_GE(form.log.size(), 2u);
  EXPECT_EQ(form.log[0], "size 500x360");
  EXPECT_EQ(form.log[1], "C.paint(-1)");  // drawn at its new place before the window shows
  EXPECT_EQ(c.Rect(), (RectF{400, 320, 80, 24}));
  EXPECT_EQ(form.skin->CaptionButtons()[0]->Left(), 500 - 5 - 42);

  // Minimised: nothing; the size routine is not called.
  form.log.clear();
  form.skin->OnSize(form.hwnd, 0, 0);
  EXPECT_TRUE(form.log.empty());
  EXPECT_EQ(form.skin->WindowSize().width, 500);

  // The smallest size: 28 per button, 11 for the close button, 40.
  win::MinMaxInfo info;
  win::SendMessage(form.hwnd, win::WM_GETMINMAXINFO, 0, reinterpret_cast<win::LPARAM>(&info));
  EXPECT_EQ(info.minTrackSize, (win::Point{28 * 4 + 11 + 40, 40}));
  const win::Rect work = win::GetWorkArea();
  EXPECT_EQ(info.maxSize, (win::Point{work.Width(), work.Height()}));
  EXPECT_EQ(info.maxPosition, (win::Point{work.left, work.top}));
}

TEST(SkinWindowFrame, FadeInAndControlTimers) {
  SkinForm form;
  form.Skin();
  testing::LogControl& c = form.Add("C", {20, 60, 80, 24});
  c.logTimers = true;
  form.skin->RefreshSkin(std::nullopt, std::nullopt, true);
  EXPECT_EQ(form.skin->State().redrawSuspended, 1);
  // The control's own timer: a tick during the fade-in is dropped.
  StartTimer(form.hwnd, c.State().timerId);
  form.log.clear();
  win::AdvanceClock(80);
  EXPECT_EQ(form.skin->State().fadeAlpha, 51);
  EXPECT_TRUE(std::find(form.log.begin(), form.log.end(), "C.timer") == form.log.end());
  win::AdvanceClock(5 * 80);
  EXPECT_EQ(form.skin->State().redrawSuspended, 0);
  EXPECT_EQ(form.skin->State().fadeAlpha, 0);
  EXPECT_FALSE(win::IsTimerRunning(form.hwnd, FadeInTimerId));
  form.log.clear();
  win::AdvanceClock(80);
  EXPECT_EQ(form.log, (std::vector<std::string>{"C.timer"}));
  win::KillTimer(form.hwnd, c.State().timerId);

  // A timer the module set is left to the module: it keeps running and
  // reaches the form's own procedure.
  win::SetTimer(form.hwnd, 1, 100);
  form.formLog.clear();
  win::AdvanceClock(100);
  EXPECT_TRUE(form.FormGot(win::WM_TIMER, 1));
  EXPECT_TRUE(win::IsTimerRunning(form.hwnd, 1));
  win::KillTimer(form.hwnd, 1);
}

TEST(SkinWindowFrame, ProcedureEndingsAndTheHook) {
  SkinForm form;
  form.Skin();
  // The toolkit's messages are answered at once.
  EXPECT_EQ(win::SendMessage(form.hwnd, win::WM_NCCALCSIZE, 1, 0), 1);
  EXPECT_EQ(win::SendMessage(form.hwnd, win::WM_NCACTIVATE, 0, 0), 1);
  EXPECT_EQ(win::SendMessage(form.hwnd, win::WM_NCACTIVATE, 1, 0), 0);
  EXPECT_EQ(win::SendMessage(form.hwnd, AddMnemonicMessage, 7, 's'), 1);
  EXPECT_EQ(win::SendMessage(form.hwnd, GetBackgroundImageMessage, 0, 0),
            reinterpret_cast<win::LRESULT>(&form.skin->BackgroundImage()));
  EXPECT_TRUE(form.formLog.empty());

  // WM_COMMAND is passed on as it is, never turned into a system command;
  // a position change is passed on untouched (no window is parked off the
  // screen).
  win::SendMessage(form.hwnd, win::WM_COMMAND, win::SC_CLOSE, 0);
  EXPECT_TRUE(win::IsWindow(form.hwnd));
  win::SendMessage(form.hwnd, win::WM_WINDOWPOSCHANGING, 0, 0);
  EXPECT_EQ(form.FormMessages(), (std::vector<win::UINT>{win::WM_COMMAND, win::WM_WINDOWPOSCHANGING}));

  // A hook answering WM_CLOSE keeps the form open; -1 lets it through.
  std::vector<win::UINT> hooked;
  form.skin->SetMessageHook([&](win::Hwnd, win::UINT m, win::WPARAM, win::LPARAM) -> win::LRESULT {
    hooked.push_back(m);
    return m == win::WM_CLOSE ? 0 : -1;
  });
  win::SendMessage(form.hwnd, win::WM_CLOSE, 0, 0);
  EXPECT_TRUE(win::IsWindow(form.hwnd));
  EXPECT_EQ(hooked, (std::vector<win::UINT>{win::WM_CLOSE}));
  // Handled messages reach the hook but never the form.
  form.formLog.clear();
  win::MinMaxInfo info;
  win::SendMessage(form.hwnd, win::WM_GETMINMAXINFO, 0, reinterpret_cast<win::LPARAM>(&info));
  EXPECT_EQ(hooked.back(), win::WM_GETMINMAXINFO);
  EXPECT_TRUE(form.formLog.empty());
  form.skin->SetMessageHook();
  win::SendMessage(form.hwnd, win::WM_CLOSE, 0, 0);
  EXPECT_FALSE(win::IsWindow(form.hwnd));
}

TEST(SkinWindowFrame, CloseEffectPlaysAndARefusedCloseShowsTheWindowAgain) {
  SkinForm form;
  form.Skin();
  form.skin->CloseEffect(1);
  form.skin->SetMessageHook([](win::Hwnd, win::UINT m, win::WPARAM, win::LPARAM) -> win::LRESULT {
    return m == win::WM_CLOSE ? 0 : -1;
  });
  win::SendMessage(form.hwnd, win::WM_CLOSE, 0, 0);
  ASSERT_TRUE(win::IsWindow(form.hwnd));
  EXPECT_EQ(form.skin->State().redrawSuspended, 0);
  EXPECT_EQ(form.skin->WindowAlpha(), 255);  // layered for good
  const WindowRecord* record = Registry().Window(form.skin->WindowIndex());
  const draw::Bitmap* shown = win::WindowSurface(form.hwnd);
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(shown->Pixel(200, 150), record->composeBuffer.Pixel(200, 150));
}

TEST(SkinWindowFrame, EffectsEndWithTheWindowInAKnownState) {
  {
    // Opening: a window that is not layered appears, and is not layered after.
    testing::RegisterFormClass();
    const win::Hwnd hwnd =
        win::CreateWindowEx(0, testing::FormClass, "动画", win::WS_POPUP, 50, 50, 300, 200, {});
    SkinWindow skin;
    skin.ApplySkin(hwnd);
    skin.ShowAnimated(1);
    EXPECT_TRUE(win::IsWindowVisible(hwnd));
    EXPECT_EQ(win::GetWindowLong(hwnd, win::GWL_EXSTYLE) & win::WS_EX_LAYERED, 0);
    EXPECT_EQ(skin.State().redrawSuspended, 0);
    win::DestroyWindow(hwnd);
  }
  // Closing with each effect: the last frame is empty, then the window goes.
  for (int effect : {1, 2, 3, 4, 5, 6, -1}) {
    SkinForm form(300, 200);
    form.Skin();
    form.skin->CloseEffect(effect);
    const draw::Bitmap* shown = nullptr;
    bool emptyBeforeClose = false;
    form.skin->SetMessageHook([&](win::Hwnd h, win::UINT m, win::WPARAM, win::LPARAM) -> win::LRESULT {
      if (m == win::WM_CLOSE) {
        shown = win::WindowSurface(h);
        emptyBeforeClose = shown != nullptr && shown->Pixel(150, 100) >> 24 == 0 && shown->Pixel(10, 10) >> 24 == 0;
      }
      return -1;
    });
    win::SendMessage(form.hwnd, win::WM_CLOSE, 0, 0);
    EXPECT_TRUE(emptyBeforeClose) << "effect " << effect;
    EXPECT_FALSE(win::IsWindow(form.hwnd)) << "effect " << effect;
  }
}

TEST(SkinWindowFrame, DestroyDetachesRenumbersAndStillReachesTheForm) {
  SkinForm a, b, c;
  a.Skin();
  b.Skin();
  c.Skin();
  testing::LogControl& bc = b.Add("X", {20, 60, 80, 24});
  const int first = a.skin->WindowIndex();
  EXPECT_EQ(b.skin->WindowIndex(), first + 1);
  EXPECT_EQ(c.skin->WindowIndex(), first + 2);
  const int count = Registry().Count();

  win::DestroyWindow(a.hwnd);
  EXPECT_FALSE(a.skin->IsAttached());
  EXPECT_EQ(Registry().Count(), count - 1);
  EXPECT_EQ(b.skin->WindowIndex(), first);
  EXPECT_EQ(c.skin->WindowIndex(), first + 1);
  EXPECT_EQ(bc.WindowIndex(), first);
  EXPECT_EQ(FindWindowIndexByHandle(c.hwnd), first + 1);

  // The form's own procedure got its WM_DESTROY.
  bool destroyed = false;
  b.skin->SetMessageHook([&](win::Hwnd, win::UINT m, win::WPARAM, win::LPARAM) -> win::LRESULT {
    destroyed |= m == win::WM_DESTROY;
    return -1;
  });
  b.formLog.clear();
  win::DestroyWindow(b.hwnd);
  EXPECT_TRUE(destroyed);
  const std::vector<win::UINT> reached = b.FormMessages();
  EXPECT_NE(std::find(reached.begin(), reached.end(), win::WM_DESTROY), reached.end());
  EXPECT_EQ(c.skin->WindowIndex(), first);
}

TEST(SkinWindowFrame, DetachSelfLeavesThePlainForm) {
  SkinForm form;
  form.Skin();
  testing::LogControl& c = form.Add("C", {20, 60, 80, 24});
  const int count = Registry().Count();
  form.skin->DetachSelf();
  EXPECT_FALSE(form.skin->IsAttached());
  EXPECT_EQ(SkinWindow::FromHandle(form.hwnd), nullptr);
  EXPECT_EQ(Registry().Count(), count - 1);
  EXPECT_EQ(c.IsCreated(), 0);
  EXPECT_EQ(form.log.back(), "C.destroy");
  // Messages go straight to the form's own procedure now.
  form.formLog.clear();
  EXPECT_EQ(win::SendMessage(form.hwnd, win::WM_NCCALCSIZE, 1, 0), 0);
  EXPECT_EQ(form.FormMessages(), (std::vector<win::UINT>{win::WM_NCCALCSIZE}));
  form.skin->DetachSelf();  // a second time does nothing

  // The object can skin the form again: a new record at the end.
  form.Skin();
  EXPECT_EQ(form.skin->WindowIndex(), Registry().Count());
  EXPECT_EQ(form.skin->CaptionButtons().size(), 4u);
}

TEST(SkinWindowFrame, DetachSelfTakesTheRoutinesOffToo) {
  SkinForm form;
  form.Skin();
  int hooked = 0, sized = 0, painted = 0;
  form.skin->SetMessageHook([&](win::Hwnd, win::UINT, win::WPARAM, win::LPARAM) -> win::LRESULT {
    ++hooked;
    return -1;
  });
  form.skin->SetSizeHandler([&](win::Hwnd, int, int) { ++sized; });
  form.skin->SetPaintBackgroundHandler([&](win::Hwnd, draw::Graphics&, draw::Bitmap&, int, int) { ++painted; });
  form.skin->DetachSelf();
  win::SendMessage(form.hwnd, win::WM_SIZE, 0, win::MakeLParam(300, 200));
  // Skinned anew, the form runs only routines registered anew.
  form.skin->ApplySkin(form.hwnd, SkinForm::DefaultSettings());
  win::MoveWindow(form.hwnd, 10, 10, 380, 280);
  form.skin->RefreshSkin();
  EXPECT_EQ(hooked, 0);
  EXPECT_EQ(sized, 0);
  EXPECT_EQ(painted, 0);
}

// The title is drawn into the composition only: a control that paints over
// it, or moves away from it, gives the title back where it covered it, as
// a full repaint shows it (the first characters were wiped or left under a
// control's old picture before).
TEST(SkinWindowFrame, AControlOverTheTitleLeavesTheTitleWhole) {
  const struct {
    const char* what;
    bool moveAway;
  } cases[] = {{"painted over the title and moved away", true}, {"painted beside the title's first characters", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SkinForm form(400, 300, win::WS_POPUP | win::WS_MAXIMIZEBOX | win::WS_MINIMIZEBOX, "砚霁软件电子凭证");
    SkinSettings settings = SkinForm::DefaultSettings();
    settings.captionFlags = *settings.captionFlags | CaptionTitle;
    form.Skin(settings);
    const WindowRecord* record = Registry().Window(form.skin->WindowIndex());
    ASSERT_NE(record, nullptr);
    const draw::Bitmap whole = record->composeBuffer.Clone();  // the title as a full repaint draws it
    // A control laid out later, first created over the title's start.
    testing::LogControl& label = form.Add("label", RectF{0, 0, 70, 22}, ControlKind::Label, false);
    label.colour = 0xFF00FF00;
    if (c.moveAway) {
      label.Move(100.0f, 200.0f);
    } else {
      label.Move(0.0f, 24.0f);
    }
    win::PumpMessages();
    // The title's text and glow over the control's old place (the frame's
    // rounded corner left out).
    int differing = 0;
    for (int y = FrameMargin + 2; y < 24; ++y) {
      for (int x = FrameMargin + 5; x < 80; ++x) differing += record->composeBuffer.Pixel(x, y) != whole.Pixel(x, y);
    }
    EXPECT_EQ(differing, 0);
  }
}

// Repainting a rectangle (a control moved or hidden) repaints the controls
// under it only inside that rectangle: drawn again over their own picture
// elsewhere, a half-transparent text or fill would grow darker with every
// repaint (the banner title of 电子凭证 stood bright and shadowed except
// where a button had first lain).
TEST(SkinWindowFrame, ARepaintedRectangleLeavesTheControlsAroundItAsTheyWere) {
  SkinForm form;
  form.Skin();
  testing::LogControl& under = form.Add("under", RectF{50, 60, 200, 40}, ControlKind::Label, false);
  under.colour = 0x60FF0000;  // half transparent: a second layer shows
  under.Redraw();
  win::PumpMessages();
  const WindowRecord* record = Registry().Window(form.skin->WindowIndex());
  ASSERT_NE(record, nullptr);
  const Argb farFromTheMove = record->composeBuffer.Pixel(200, 80);
  testing::LogControl& over = form.Add("over", RectF{40, 50, 40, 30}, ControlKind::Label, false);
  for (int i = 0; i < 3; ++i) {
    over.Move(40.0f + 60 * (i % 2), 250.0f);
    win::PumpMessages();
    over.Move(40.0f, 50.0f);
    win::PumpMessages();
  }
  EXPECT_EQ(record->composeBuffer.Pixel(200, 80), farFromTheMove);
}

TEST(SkinWindowFrame, AFullRepaintShowsThePaintOverlay) {
  SkinForm form;
  form.Skin();
  form.skin->SetPaintOverlayHandler([](win::Hwnd, draw::Graphics& g, draw::Bitmap&, int, int) {
    FillRectColor(g, RectF{100, 100, 40, 40}, 0xFFFF0000);
  });
  form.skin->RefreshSkin();
  const WindowRecord* record = Registry().Window(form.skin->WindowIndex());
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->composeBuffer.Pixel(120, 120) & 0x00FFFFFF, 0xFF0000u);
  // Kept in the background buffer for the partial repaints.
  EXPECT_EQ(record->backgroundBuffer.Pixel(120, 120) & 0x00FFFFFF, 0xFF0000u);
}

}  // namespace
}  // namespace yj::uikit
