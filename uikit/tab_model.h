// The tabs of the window-less tab control and which page shows: captions,
// the controls and child windows of each tab's page, the selected tab, and
// what adding, deleting and selecting tabs do. No window, no drawing:
// SkinTabControl (skin_tab_control.h) carries out the page changes this
// model answers and paints the strip.
//
// Invariants:
// - Whenever tabs exist exactly one is selected (1..count); with no tab the
//   selection is 0.
// - After every operation exactly the selected tab's page is meant to be
//   visible: each operation answers the page to hide and the page to show.
// - The tab-changing routine has one meaning wherever a change starts (the
//   setter, a mouse press, Ctrl+Tab, a new tab): it answers true to let the
//   change happen.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace yj::uikit {

struct TabPageEntry {
  std::intptr_t handle = 0;  // a control id of the same window, or a child window's handle value
  bool isControl = true;
};

struct TabRecord {
  std::string caption;
  int imageIndex = 0;
  std::vector<TabPageEntry> entries;
};

// Asked before the selection moves to `newTab`; true lets it move.
using TabChangingRoutine = std::function<bool(int newTab)>;

class TabModel {
 public:
  // What an operation asks of the control: hide one page, show one, report
  // the new selection to the tab-changed routine.
  struct PageChange {
    int hide = 0;
    int show = 0;
    bool changed = false;
  };

  int TabCount() const { return int(m_tabs.size()); }
  bool IsValidTab(int tab) const { return tab >= 1 && tab <= TabCount(); }
  const TabRecord* Tab(int tab) const { return IsValidTab(tab) ? &m_tabs[std::size_t(tab - 1)] : nullptr; }
  TabRecord* Tab(int tab) { return IsValidTab(tab) ? &m_tabs[std::size_t(tab - 1)] : nullptr; }
  int Selected() const { return m_selected; }

  // Appends a tab and selects it: the first tab always, a later one when the
  // changing routine lets it (otherwise the selection stays).
  PageChange Add(std::string_view caption, int imageIndex, const TabChangingRoutine& changing);
  // Removes a tab and answers its record (its page entries are the caller's
  // to hide or destroy). A tab before the selected one keeps the same tab
  // selected; deleting the selected tab selects the tab now at its place
  // (or the new last tab) and shows its page.
  struct Removal {
    bool removed = false;
    TabRecord record;
    PageChange change;
  };
  Removal Delete(int tab);
  // The program selects a tab (also the selected one: its page is shown
  // again and the change reported).
  PageChange Select(int tab, const TabChangingRoutine& changing);
  // A mouse press on a tab other than the selected one.
  PageChange Press(int tab, const TabChangingRoutine& changing);
  // Ctrl+Tab: the next tab, after the last the first.
  PageChange Next(const TabChangingRoutine& changing);
  void Clear();

 private:
  PageChange MoveTo(int tab, const TabChangingRoutine& changing);

  std::vector<TabRecord> m_tabs;
  int m_selected = 0;
};

}  // namespace yj::uikit
