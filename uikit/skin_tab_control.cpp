// SkinTabControl: creation, tabs, pages and the message routine. Layout and
// painting: skin_tab_control_paint.cpp.
#include "uikit/skin_tab_control.h"

#include "platform/win/messages.h"
#include "platform/win/window.h"
#include "uikit/presentation.h"
#include "uikit/toolkit_messages.h"

namespace yj::uikit {

SkinTabControl::SkinTabControl() {
  // The handler routes the strip bar's position changes into OnStripScroll. The bar is a member,
  // so it lives exactly as long as the captured this.
  m_stripBar.SetChangeHandler([this](int position) { OnStripScroll(position); });
}

int SkinTabControl::Create(win::Hwnd hwnd, int left, int top, int width, int height,
                           const TabControlOptions& options) {
  // The model is cleared and any earlier strip bar destroyed first, so calling Create on a used
  // control starts with no tabs and no scroll state.
  m_model.Clear();
  m_stripBar.Destroy();
  m_font = MakeControlFont(options.font);
  m_textColor = options.textColor;
  m_pageColor = options.pageColor;
  m_frameColor = options.frameColor;
  // All three tab fills start as the page colour, so tabs and page read as one surface until
  // SetStyle changes them. Only the hover and selected shades differ by default.
  m_normalFill = m_hoverFill = m_selectedFill = options.pageColor;
  m_normalShade = 0;
  m_hoverShade = ColorToArgb(White, 80);
  m_selectedShade = ColorToArgb(Black, 50);
  m_textEffect = options.textEffect;
  m_textAlignment = options.alignment < 3 ? options.alignment + 3 : options.alignment;
  m_side = 1;
  m_tabGap = 1;
  m_imageList = 0;
  m_scrollOffset = 0;
  m_hoverTab = 0;
  m_overflow = 0;
  m_tabRects.clear();
  RegisterControl(hwnd, RectF{float(left), float(top), float(width), float(height)}, ControlKind::ScrollBarOrTab,
                  options.visible, true);
  // The strip is the font's line spacing plus 8 pixels across, for example 12 + 8 = 20 with no
  // font. Tab lengths are measured later, in BuildStrip.
  m_stripThickness = int((m_font.IsNull() ? 12.0f : m_font.LineSpacing()) + 8);
  const bool rounded = options.roundedTabs ? *options.roundedTabs
                                           : GetWindowStateValue(WindowIndex(), WindowValue::CornerRadius) != 0;
  m_roundedTabs = rounded ? 7 : 0;
  // Only the strip and page areas are laid out here; there are no tabs yet, so the strip is built
  // by AddTab.
  LayoutAreas();
  if (options.visible) Redraw();
  return Id();
}

void SkinTabControl::SetStyle(const TabControlStyle& style) {
  if (style.side) m_side = *style.side;
  if (style.stripThickness) m_stripThickness = *style.stripThickness;
  if (style.tabGap) m_tabGap = *style.tabGap;
  if (style.imageList) m_imageList = *style.imageList;
  if (style.normalFill) m_normalFill = *style.normalFill;
  if (style.hoverFill) m_hoverFill = *style.hoverFill;
  if (style.selectedFill) m_selectedFill = *style.selectedFill;
  if (style.normalShade) m_normalShade = *style.normalShade;
  if (style.hoverShade) m_hoverShade = *style.hoverShade;
  if (style.selectedShade) m_selectedShade = *style.selectedShade;
  Redraw();
}

void SkinTabControl::SetEntryVisible(const TabPageEntry& entry, bool show) {
  if (!entry.isControl) {
    // A child window is shown or hidden by the window system alone; a control instead has its
    // record updated and is sent messages.
    win::ShowWindow(win::Hwnd{std::uint32_t(entry.handle)}, show ? win::SW_SHOW : win::SW_HIDE);
    return;
  }
  const int windowIndex = WindowIndex();
  const int index = FindControlIndexById(windowIndex, int(entry.handle));
  ControlRecord* record = ControlAt(windowIndex, index);
  if (record == nullptr) return;
  // Showing sets the flag, announces it and paints the control, even if it was visible already.
  if (show) {
    record->visible = 1;
    SendControlMessage(windowIndex, index, record->hostWindow, ControlShownMessage, 0, 0, 1, true);
    SendControlMessage(windowIndex, index, record->hostWindow, win::WM_PAINT, 0, -1, 1);
  } else {
    // An already hidden control gets no hidden message. After the message the record is looked up
    // again rather than reusing the pointer, so a handler that alters the window's controls cannot
    // leave it stale. The vacated rectangle is then redrawn to erase the control.
    if (record->visible == 0) return;
    SendControlMessage(windowIndex, index, record->hostWindow, ControlHiddenMessage, 0, 0, 1, true);
    record = ControlAt(windowIndex, FindControlIndexById(windowIndex, int(entry.handle)));
    if (record == nullptr) return;
    record->visible = 0;
    RedrawWindowRect(windowIndex, record->rect, true);
  }
}

int SkinTabControl::ShowPage(int tab, bool show) {
  const TabRecord* record = m_model.Tab(tab);
  if (record == nullptr) return 0;
  // The entries are copied because SetEntryVisible sends messages whose handlers may change the
  // tab's entry list during the loop. The answer counts all entries, including controls that were
  // no longer found.
  const std::vector<TabPageEntry> entries = record->entries;
  for (const TabPageEntry& entry : entries) SetEntryVisible(entry, show);
  return int(entries.size());
}

void SkinTabControl::Apply(const TabModel::PageChange& change) {
  // The old page is hidden before the new one is shown, so the two never show together; 0 means
  // there is no page on that side.
  if (change.hide != 0) ShowPage(change.hide, false);
  if (change.show != 0) ShowPage(change.show, true);
  Redraw();
  // The tab-changed routine runs only for a real change, after the pages and the strip are
  // repainted. It is copied first so it survives being replaced during the call.
  if (change.changed && m_changed) {
    const TabChangedRoutine routine = m_changed;
    routine(change.show);
  }
}

int SkinTabControl::AddTab(std::string_view caption, int imageIndex) {
  // The model is given the tab-changing routine, since adding a tab may change the selection.
  const TabModel::PageChange change = m_model.Add(caption, imageIndex, m_changing);
  LayoutAreas();
  BuildStrip();
  if (m_stripBar.Id() != 0) {
    // The strip scrolls to its end, where the new tab is.
    const float imageLength = Horizontal() ? m_stripImageRect.width : m_stripImageRect.height;
    const float stripLength = Horizontal() ? m_stripRect.width : m_stripRect.height;
    // The strip scrolls to its end. For example, 300 px of tabs in a 198 px strip gives an offset
    // of 102, and the bar is set to its full 300.
    m_scrollOffset = int(imageLength - stripLength);
    m_stripBar.Position(int(imageLength));
  }
  Apply(change);
  return m_model.Selected();
}

int SkinTabControl::DeleteTab(int tab, bool destroyPage) {
  TabModel::Removal removal = m_model.Delete(tab);
  if (!removal.removed) return 0;
  const int windowIndex = WindowIndex();
  for (const TabPageEntry& entry : removal.record.entries) {
    if (destroyPage) {
      if (entry.isControl) {
        RemoveControl(windowIndex, int(entry.handle));
      } else {
        win::DestroyWindow(win::Hwnd{std::uint32_t(entry.handle)});
      }
    } else {
      // The page belongs to no tab any more: it is not shown.
      SetEntryVisible(entry, false);
    }
  }
  // Hover is cleared because tab numbers after the deleted one shift down by one.
  m_hoverTab = 0;
  LayoutAreas();
  BuildStrip();
  Apply(removal.change);
  return 1;
}

std::string SkinTabControl::TabCaption(int tab, std::optional<std::string_view> caption,
                                       std::optional<int> imageIndex) {
  TabRecord* record = m_model.Tab(tab);
  if (record == nullptr) return std::string();
  // An image index is applied only together with a caption. An invalid tab answers an empty
  // string, the same as a tab whose caption is empty.
  if (caption) {
    record->caption = std::string(*caption);
    if (imageIndex) record->imageIndex = *imageIndex;
    LayoutAreas();
    BuildStrip();
    Redraw();
  }
  return record->caption;
}

int SkinTabControl::SelectedTab(std::optional<int> tab) {
  // An invalid tab is ignored without a change; the answer is then the current selection.
  if (tab && m_model.IsValidTab(*tab)) Apply(m_model.Select(*tab, m_changing));
  return m_model.Selected();
}

int SkinTabControl::AddControlToTab(int tab, int controlId) {
  TabRecord* record = m_model.Tab(tab);
  if (record == nullptr) return 0;
  // Entries are appended without checking for duplicates. An entry added to the selected tab keeps
  // whatever visibility it already has.
  record->entries.push_back(TabPageEntry{controlId, true});
  if (tab != m_model.Selected()) SetEntryVisible(record->entries.back(), false);
  return 1;
}

int SkinTabControl::AddWindowToTab(int tab, win::Hwnd window) {
  TabRecord* record = m_model.Tab(tab);
  if (record == nullptr) return 0;
  record->entries.push_back(TabPageEntry{std::intptr_t(window.value), false});
  if (tab != m_model.Selected()) win::ShowWindow(window, win::SW_HIDE);
  return 1;
}

win::LRESULT SkinTabControl::HandleMessage(const ControlMessage& message) {
  const win::Point point = win::PointFromLParam(message.lParam);
  switch (message.message) {
    case win::WM_DESTROY:
      m_model.Clear();
      m_tabRects.clear();
      m_hoverTab = 0;
      m_stripLength = 0;
      m_scrollOffset = 0;
      m_overflow = 0;
      m_stripBar.Destroy();
      return 0;
    case win::WM_PAINT:
      // A paint sent because the pointer left clears the hover, so no tab stays highlighted.
      if (message.lParam == PaintPointerLeft) m_hoverTab = 0;
      Paint(message.windowIndex, message.controlIndex, message.direct);
      return 0;
    case win::WM_MOUSEMOVE: {
      const int tab = TabAtPoint(point.x, point.y);
      // Moves within the same tab, or between gaps (tab 0), cause no repaint.
      if (tab == m_hoverTab) return 0;
      m_hoverTab = tab;
      Paint(message.windowIndex, message.controlIndex, 1);
      return 0;
    }
    case win::WM_LBUTTONDOWN: {
      const int tab = TabAtPoint(point.x, point.y);
      // A press on the already selected tab, or on a gap, does nothing. Otherwise the model
      // consults the changing routine, and only an allowed change moves the hover and the pages.
      if (tab != 0 && tab != m_model.Selected()) {
        const TabModel::PageChange change = m_model.Press(tab, m_changing);
        if (change.changed) {
          m_hoverTab = tab;
          Apply(change);
        }
      }
      return 0;
    }
    // Hiding or showing the tab control carries its strip bar and the selected page along with it.
    case ControlHiddenMessage:
      if (m_stripBar.Id() != 0) m_stripBar.Visible(0);
      ShowPage(m_model.Selected(), false);
      return 0;
    case ControlShownMessage:
      if (m_stripBar.Id() != 0) m_stripBar.Visible(1);
      ShowPage(m_model.Selected(), true);
      return 0;
    case NextTabMessage:
      Apply(m_model.Next(m_changing));
      return 0;
    default:
      return 0;
  }
}

}  // namespace yj::uikit
