// The tab control: the page rules of its model, and the control with real
// pages (window-less labels and a child window) under mouse presses and
// Ctrl+Tab.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "uikit/skin_label.h"
#include "uikit/skin_tab_control.h"
#include "uikit/tab_model.h"
#include "uikit/tests/controls_fixture.h"

namespace yj::uikit {
namespace {

using testing::ControlForm;

TEST(TabModel, EveryOperationAnswersThePageToHideAndTheOneToShow) {
  TabModel m;
  EXPECT_EQ(m.Selected(), 0);
  auto c = m.Add("一", 0, {});
  EXPECT_EQ(c.hide, 0);
  EXPECT_EQ(c.show, 1);
  c = m.Add("二", 0, {});
  EXPECT_EQ(c.hide, 1);
  EXPECT_EQ(c.show, 2);
  m.Add("三", 0, {});
  // Deleting a tab before the selected one keeps the same tab selected.
  auto r = m.Delete(1);
  EXPECT_TRUE(r.removed);
  EXPECT_EQ(r.record.caption, "一");
  EXPECT_EQ(m.Selected(), 2);
  EXPECT_FALSE(r.change.changed);
  // Deleting the selected last tab selects the new last one and shows it.
  r = m.Delete(2);
  EXPECT_EQ(m.Selected(), 1);
  EXPECT_EQ(r.change.show, 1);
  EXPECT_TRUE(r.change.changed);
  r = m.Delete(1);
  EXPECT_EQ(m.Selected(), 0);
  EXPECT_FALSE(r.change.changed);
  EXPECT_FALSE(m.Delete(1).removed);
}

TEST(TabModel, TheChangingRoutineMeansTheSameEverywhere) {
  bool allow = false;
  const TabChangingRoutine changing = [&](int) { return allow; };
  TabModel m;
  m.Add("一", 0, changing);  // the first tab is always selected
  m.Add("二", 0, changing);  // refused: the first stays
  EXPECT_EQ(m.Selected(), 1);
  EXPECT_FALSE(m.Select(2, changing).changed);
  EXPECT_FALSE(m.Press(2, changing).changed);
  EXPECT_FALSE(m.Next(changing).changed);
  EXPECT_EQ(m.Selected(), 1);
  allow = true;
  EXPECT_TRUE(m.Press(2, changing).changed);
  EXPECT_FALSE(m.Press(2, changing).changed);  // pressing the selected tab does nothing
  EXPECT_TRUE(m.Next(changing).changed);        // wraps to 1
  EXPECT_EQ(m.Selected(), 1);
  const auto again = m.Select(1, changing);  // the setter re-shows and reports
  EXPECT_TRUE(again.changed);
  EXPECT_EQ(again.hide, 0);
}

struct TabFixture {
  ControlForm form{500, 320};
  SkinTabControl tabs;
  SkinLabel pages[3];
  std::vector<int> changed;

  TabFixture() {
    tabs.SetTabChangeHandler([this](int tab) { changed.push_back(tab); });
    tabs.Create(form.hwnd, 16, 56, 400, 160);
    const char* captions[3] = {"数据导入", "数据导出", "设置"};
    for (const char* caption : captions) tabs.AddTab(caption);
    for (int i = 0; i < 3; ++i) {
      pages[i].Create(form.hwnd, captions[i], 40, 110, 200, 22);
      tabs.AddControlToTab(i + 1, pages[i].Id());
    }
  }
  std::vector<int> VisiblePages() {
    std::vector<int> shown;
    for (int i = 0; i < 3; ++i) {
      if (pages[i].Visible() != 0) shown.push_back(i + 1);
    }
    return shown;
  }
  void PressTab(int tab) {
    const RectF s = tabs.StripRect();
    const RectF t = tabs.TabRects()[std::size_t(tab - 1)];
    const int x = int(s.left + t.left - float(tabs.ScrollOffset()) + t.width / 2);
    const int y = int(s.top + t.height / 2);
    form.Click(x, y);
  }
};

TEST(TabControl, ExactlyTheSelectedPageIsVisible) {
  TabFixture f;
  EXPECT_EQ(f.changed, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(f.tabs.SelectedTab(), 3);
  EXPECT_EQ(f.VisiblePages(), std::vector<int>{3});

  f.PressTab(1);
  EXPECT_EQ(f.tabs.SelectedTab(), 1);
  EXPECT_EQ(f.VisiblePages(), std::vector<int>{1});
  f.form.Key(Qt::Key_Tab, Qt::ControlModifier);  // the tab control has the focus since the press
  EXPECT_EQ(f.tabs.SelectedTab(), 2);
  EXPECT_EQ(f.VisiblePages(), std::vector<int>{2});

  // A new tab while page 2 shows: page 2 hides, the new (empty) page shows.
  f.tabs.AddTab("新页");
  EXPECT_EQ(f.tabs.SelectedTab(), 4);
  EXPECT_TRUE(f.VisiblePages().empty());
  f.tabs.SelectedTab(2);
  // Deleting a tab before the selected one keeps its page; deleting the
  // selected one shows the page of the tab that takes its place; the
  // deleted tab's page does not show.
  f.tabs.DeleteTab(1, false);
  EXPECT_EQ(f.tabs.SelectedTab(), 1);
  EXPECT_EQ(f.VisiblePages(), std::vector<int>{2});
  f.tabs.DeleteTab(1, false);
  EXPECT_EQ(f.tabs.SelectedTab(), 1);
  EXPECT_EQ(f.tabs.TabCaption(1), "设置");
  EXPECT_EQ(f.VisiblePages(), std::vector<int>{3});
  EXPECT_EQ(f.changed.back(), 1);
  // Destroying a page removes its controls from the window.
  f.tabs.DeleteTab(1, true);
  EXPECT_EQ(f.pages[2].Id(), 0);
}

TEST(TabControl, AChildWindowFollowsItsTabAndHidingTheControlHidesThePage) {
  TabFixture f;
  const win::Hwnd child = win::CreateWindowEx(0, testing::FormClass, "", win::WS_CHILD | win::WS_VISIBLE, 30, 120,
                                              100, 20, f.form.hwnd);
  f.tabs.AddWindowToTab(1, child);
  EXPECT_FALSE(win::IsWindowVisible(child));
  f.PressTab(1);
  EXPECT_TRUE(win::IsWindowVisible(child));
  f.tabs.Visible(0);
  EXPECT_FALSE(win::IsWindowVisible(child));
  EXPECT_TRUE(f.VisiblePages().empty());
  f.tabs.Visible(1);
  EXPECT_TRUE(win::IsWindowVisible(child));
  EXPECT_EQ(f.VisiblePages(), std::vector<int>{1});
}

TEST(TabControl, ARefusingRoutineStopsEveryWayOfChanging) {
  TabFixture f;
  bool allow = false;
  f.tabs.SetTabChangingHandler([&](int) { return allow; });
  f.changed.clear();
  f.PressTab(1);
  f.tabs.SelectedTab(2);
  f.form.Key(Qt::Key_Tab, Qt::ControlModifier);
  EXPECT_EQ(f.tabs.SelectedTab(), 3);
  EXPECT_TRUE(f.changed.empty());
  allow = true;
  f.PressTab(1);
  EXPECT_EQ(f.changed, std::vector<int>{1});
}

TEST(TabControl, AnOverflowingStripScrollsWithItsArrows) {
  ControlForm form(400, 260);
  SkinTabControl tabs;
  tabs.Create(form.hwnd, 10, 40, 200, 120);
  for (int i = 1; i <= 8; ++i) tabs.AddTab("第" + std::to_string(i) + "页");
  EXPECT_EQ(tabs.Overflow(), 1);
  ASSERT_NE(tabs.StripScrollBar().Id(), 0);
  // A new tab scrolls the strip to its end.
  EXPECT_EQ(tabs.ScrollOffset(), tabs.StripLength() - int(tabs.StripRect().width));
  const RectF bar = tabs.StripScrollBar().Rect();
  form.Click(int(bar.left + 5), int(bar.top + 7));  // the first arrow
  EXPECT_LT(tabs.ScrollOffset(), tabs.StripLength() - int(tabs.StripRect().width));
  testing::KeepForLooking(form.Render(), "tab-control-overflow.png");
  while (tabs.TabCount() > 1) tabs.DeleteTab(tabs.TabCount(), true);
  EXPECT_EQ(tabs.Overflow(), 0);
  EXPECT_EQ(tabs.StripScrollBar().Id(), 0);
  EXPECT_EQ(tabs.ScrollOffset(), 0);
  // A point in the page or beyond the last tab finds no tab.
  EXPECT_EQ(tabs.TabAtPoint(100, 120), 0);
  EXPECT_EQ(tabs.TabAtPoint(190, int(tabs.StripRect().top + 3)), 0);
}

TEST(TabControl, RendersTabsOnEverySide) {
  ControlForm form(560, 420);
  SkinTabControl tabs[4];
  const int lefts[4] = {10, 280, 10, 280};
  const int tops[4] = {40, 40, 220, 220};
  for (int side = 1; side <= 4; ++side) {
    SkinTabControl& t = tabs[side - 1];
    t.Create(form.hwnd, lefts[side - 1], tops[side - 1], 260, 170);
    TabControlStyle style;
    style.side = side;
    t.SetStyle(style);
    t.AddTab("甲");
    t.AddTab("乙页");
    t.AddTab("丙");
    t.SelectedTab(2);
  }
  const draw::Bitmap picture = form.Render();
  testing::KeepForLooking(picture, "tab-control-sides.png");
  // The page of the top control is lighter than the window around it.
  auto luma = [](std::uint32_t c) { return int((c >> 16) & 0xFF) + int((c >> 8) & 0xFF) + int(c & 0xFF); };
  const RectF page = tabs[0].PageRect();
  EXPECT_GT(luma(form.Pixel(int(page.left + 50), int(page.top + 60))), luma(form.Pixel(5 + 270, 30)));

  // On every side, what the control paints outside its page (the three
  // tabs) lies on that side of the page and nowhere else, and the page is
  // filled: lighter than the bare window under it.
  ControlForm bare(560, 420);
  const draw::Bitmap ground = bare.Render();
  auto painted = [&](int x, int y) {
    const std::uint32_t a = picture.Pixel(x, y);
    const std::uint32_t b = ground.Pixel(x, y);
    for (int shift : {0, 8, 16}) {
      if (std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)) > 8) return true;
    }
    return false;
  };
  for (int side = 1; side <= 4; ++side) {
    const RectF r = tabs[side - 1].Rect();
    const RectF p = tabs[side - 1].PageRect();
    int outside[5] = {};  // by TabSide
    for (int y = int(r.top) - 3; y < int(r.top + r.height) + 3; ++y) {
      for (int x = int(r.left) - 3; x < int(r.left + r.width) + 3; ++x) {
        if (!painted(x, y)) continue;
        if (y < p.top) {
          ++outside[int(TabSide::Top)];
        } else if (y >= p.top + p.height) {
          ++outside[int(TabSide::Bottom)];
        } else if (x < p.left) {
          ++outside[int(TabSide::Left)];
        } else if (x >= p.left + p.width) {
          ++outside[int(TabSide::Right)];
        }
      }
    }
    for (int s = 1; s <= 4; ++s) {
      if (s == side) {
        EXPECT_GT(outside[s], 600) << "tabs on side " << side;
      } else {
        EXPECT_EQ(outside[s], 0) << "tabs on side " << side << ", painted on side " << s;
      }
    }
    const int cx = int(p.left + p.width / 2);
    const int cy = int(p.top + p.height / 2);
    EXPECT_GT(luma(picture.Pixel(cx, cy)), luma(ground.Pixel(cx, cy))) << "page of side " << side;
  }
}

}  // namespace
}  // namespace yj::uikit
