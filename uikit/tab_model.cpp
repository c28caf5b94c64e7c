// The tab control's tabs and page selection. See tab_model.h.
#include "uikit/tab_model.h"

namespace yj::uikit {

// An invalid tab, or one the routine refuses, gives an empty change with changed false. When the
// tab is already selected, hide stays 0, so its page is only shown again; the routine is still
// asked.
TabModel::PageChange TabModel::MoveTo(int tab, const TabChangingRoutine& changing) {
  if (!IsValidTab(tab)) return {};
  if (changing && !changing(tab)) return {};
  PageChange change;
  change.hide = m_selected != tab ? m_selected : 0;
  change.show = tab;
  change.changed = true;
  m_selected = tab;
  return change;
}

// Tabs are numbered from 1, so the new tab's number is the new count. The first tab is taken
// without asking the routine, and there is nothing to hide.
TabModel::PageChange TabModel::Add(std::string_view caption, int imageIndex, const TabChangingRoutine& changing) {
  m_tabs.push_back(TabRecord{std::string(caption), imageIndex, {}});
  const int tab = TabCount();
  if (m_selected == 0) {
    m_selected = tab;
    return PageChange{0, tab, true};
  }
  return MoveTo(tab, changing);
}

// With tabs 1 to 3 and 3 selected, deleting 3 selects 2; deleting the last tab leaves 0 and no
// change. Only show is set, as the deleted page travels with the record.
TabModel::Removal TabModel::Delete(int tab) {
  Removal removal;
  if (!IsValidTab(tab)) return removal;
  removal.removed = true;
  removal.record = std::move(m_tabs[std::size_t(tab - 1)]);
  m_tabs.erase(m_tabs.begin() + (tab - 1));
  if (tab < m_selected) {
    --m_selected;
  } else if (tab == m_selected) {
    m_selected = tab <= TabCount() ? tab : TabCount();
    if (m_selected != 0) removal.change = PageChange{0, m_selected, true};
  }
  return removal;
}

TabModel::PageChange TabModel::Select(int tab, const TabChangingRoutine& changing) { return MoveTo(tab, changing); }

TabModel::PageChange TabModel::Press(int tab, const TabChangingRoutine& changing) {
  if (tab == m_selected) return {};
  return MoveTo(tab, changing);
}

// From the last tab it wraps to 1; with one tab the move is to itself, which shows its page again.
TabModel::PageChange TabModel::Next(const TabChangingRoutine& changing) {
  if (TabCount() == 0) return {};
  const int next = IsValidTab(m_selected + 1) ? m_selected + 1 : 1;
  return MoveTo(next, changing);
}

// Answers no page change; the pages of the dropped tabs are the caller's.
void TabModel::Clear() {
  m_tabs.clear();
  m_selected = 0;
}

}  // namespace yj::uikit
