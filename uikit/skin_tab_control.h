// SkinTabControl: the window-less tab control (ControlKind 13). A strip of
// tabs on one side of its rectangle and a page area beside it; each tab owns
// controls of the same window and child windows, and only the selected
// tab's page is visible. A press on a tab, Ctrl+Tab or the program select a
// tab; the tab-changing routine may refuse (it answers true to allow, the
// same for every way of selecting), the tab-changed routine learns the new
// tab. When the tabs do not fit, a two-arrow scroll bar scrolls the strip.
// The tabs and the page rules are TabModel's (tab_model.h); this class lays
// the strip out, shows and hides the pages and paints.
//
// Invariants:
// - After every operation exactly the selected tab's page entries are
//   visible; the entries of other tabs are hidden, and those of a deleted
//   tab too (unless destroyed with it).
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "uikit/colors.h"
#include "uikit/control_support.h"
#include "uikit/skin_control.h"
#include "uikit/skin_scroll_bar.h"
#include "uikit/tab_model.h"

namespace yj::uikit {

enum class TabSide : int { None = 0, Top = 1, Bottom = 2, Left = 3, Right = 4 };

struct TabControlOptions {
  Argb textColor = 0xFA000000;
  Argb pageColor = 0x3CFFFFFF;   // 0: the page is not filled
  Argb frameColor = 0x5A000000;  // 0: no page frame, no tab outlines
  FontArgs font;
  int alignment = 0;  // 0..2 become 3..5 (centred vertically)
  int textEffect = 0;
  std::optional<bool> roundedTabs;  // omitted: rounded when the window's corner radius is not 0
  bool visible = true;
};

struct TabControlStyle {
  std::optional<int> side;  // TabSide values
  std::optional<int> stripThickness;
  std::optional<int> tabGap;
  std::optional<int> imageList;
  std::optional<Argb> normalFill, hoverFill, selectedFill;
  std::optional<Argb> normalShade, hoverShade, selectedShade;
};

class SkinTabControl : public SkinControl {
 public:
  using TabChangedRoutine = std::function<void(int tab)>;

  SkinTabControl();

  int Create(win::Hwnd hwnd, int left, int top, int width, int height, const TabControlOptions& options = {});
  // Stores the given values and repaints; a new side, thickness or gap takes
  // effect with the next tab added, deleted or renamed.
  void SetStyle(const TabControlStyle& style);

  int AddTab(std::string_view caption, int imageIndex = 0);
  int DeleteTab(int tab, bool destroyPage);
  std::string TabCaption(int tab, std::optional<std::string_view> caption = std::nullopt,
                         std::optional<int> imageIndex = std::nullopt);
  int TabCount() const { return m_model.TabCount(); }
  // A given tab is selected (when valid and allowed). Answers the selection.
  int SelectedTab(std::optional<int> tab = std::nullopt);
  int AddControlToTab(int tab, int controlId);
  int AddWindowToTab(int tab, win::Hwnd window);
  void SetTabChangeHandler(TabChangedRoutine routine) { m_changed = std::move(routine); }
  void SetTabChangingHandler(TabChangingRoutine routine) { m_changing = std::move(routine); }
  bool IsValidTab(int tab) const { return m_model.IsValidTab(tab); }
  // Shows or hides one tab's page; answers its number of entries.
  int ShowPage(int tab, bool show);

  // Layout, for callers and tests.
  RectF StripRect() const { return m_stripRect; }
  RectF PageRect() const { return m_pageRect; }
  int StripThickness() const { return m_stripThickness; }
  int StripLength() const { return m_stripLength; }
  int Overflow() const { return m_overflow; }
  int ScrollOffset() const { return m_scrollOffset; }
  // Tab rectangles along the strip, from its start (0), before scrolling.
  const std::vector<RectF>& TabRects() const { return m_tabRects; }
  // The tab at a point of the window; 0 in a gap, beyond the last tab or
  // outside the strip.
  int TabAtPoint(int x, int y) const;
  const SkinScrollBar& StripScrollBar() const { return m_stripBar; }
  void OnStripScroll(int position);

  win::LRESULT HandleMessage(const ControlMessage& message) override;

 private:
  // skin_tab_control_paint.cpp
  void LayoutAreas();
  void BuildStrip();
  void UpdateStripScrollBar();
  void Paint(int windowIndex, int controlIndex, int direct);
  void DrawTab(draw::Graphics& g, int tab, int state);
  void DrawPageFrame(draw::Graphics& g);

  void Apply(const TabModel::PageChange& change);
  void SetEntryVisible(const TabPageEntry& entry, bool show);
  bool Horizontal() const { return m_side == 1 || m_side == 2; }

  TabModel m_model;
  TabChangedRoutine m_changed;
  TabChangingRoutine m_changing;
  SkinScrollBar m_stripBar;

  int m_side = 1;
  int m_imageList = 0;
  draw::Font m_font;
  int m_textEffect = 0;
  int m_textAlignment = 3;
  Argb m_textColor = 0xFA000000;
  Argb m_pageColor = 0x3CFFFFFF;
  Argb m_frameColor = 0x5A000000;
  Argb m_normalFill = 0x3CFFFFFF;
  Argb m_hoverFill = 0x3CFFFFFF;
  Argb m_selectedFill = 0x3CFFFFFF;
  Argb m_normalShade = 0;
  Argb m_hoverShade = 0x50FFFFFF;
  Argb m_selectedShade = 0x32000000;
  int m_tabGap = 1;
  int m_roundedTabs = 7;
  int m_stripThickness = 20;
  int m_stripLength = 0;
  int m_overflow = 0;
  int m_scrollOffset = 0;
  int m_hoverTab = 0;
  std::vector<RectF> m_tabRects;
  RectF m_stripRect;
  RectF m_pageRect;
  RectF m_stripImageRect;
  std::optional<RectF> m_selectedTabRect;
};

}  // namespace yj::uikit
