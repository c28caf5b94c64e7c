// The window-less controls of a skinned window, for tests: a push button,
// check box or tool (image) button, or a tab of a tab control, found by its
// caption through the toolkit's registry (the window's record and its
// control list, the same list the toolkit routes input through), and pressed
// as a person presses it: the mouse moved over it, pressed and released
// there (a button at its centre, a tab inside its hit area), so the
// toolkit's own hit test decides what is clicked and the window's routines
// run in their order (focus, mouse down, click, mouse up). A list view is
// found by its name and a row of it clicked the same way. Header-only; the
// test target links Qt6::Test.
#pragma once

#include <QtTest/QTest>
#include <QtWidgets/QWidget>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/draw/qt_bridge.h"
#include "platform/win/qt_window.h"
#include "platform/win/window.h"
#include "uikit/registry.h"
#include "uikit/skin_control.h"
#include "uikit/skin_list_view.h"
#include "uikit/skin_press_control.h"
#include "uikit/skin_tab_control.h"

namespace yj::testing {

namespace skin_controls_detail {

// The caption as it is drawn: a "&" marks the next character as the
// mnemonic and is not shown ("&&" shows one).
inline std::string ShownCaption(std::string_view caption) {
  std::string shown;
  for (std::size_t i = 0; i < caption.size(); ++i) {
    if (caption[i] == '&' && i + 1 < caption.size()) ++i;
    shown += caption[i];
  }
  return shown;
}

}  // namespace skin_controls_detail

// The shown control of `window` whose caption reads `caption` (with or
// without its "&"), or nullptr. A window that is not skinned has none.
inline uikit::SkinPressControl* SkinControlCalled(win::Hwnd window, std::string_view caption) {
  const uikit::WindowRecord* record = uikit::Registry().Window(uikit::FindWindowIndexByHandle(window));
  if (record == nullptr) return nullptr;
  for (const uikit::ControlRecord& c : record->controls) {
    auto* control = dynamic_cast<uikit::SkinPressControl*>(uikit::ControlOf(&c));
    if (control == nullptr || (c.visible & 1) == 0) continue;
    const std::string text = control->Text();
    if (text == caption || skin_controls_detail::ShownCaption(text) == caption) return control;
  }
  return nullptr;
}

// The captions of the window's shown press controls, for a failure that
// finds none.
inline std::string SkinControlCaptions(win::Hwnd window) {
  std::string captions;
  const uikit::WindowRecord* record = uikit::Registry().Window(uikit::FindWindowIndexByHandle(window));
  if (record == nullptr) return "[]";
  for (const uikit::ControlRecord& c : record->controls) {
    auto* control = dynamic_cast<uikit::SkinPressControl*>(uikit::ControlOf(&c));
    if (control != nullptr && (c.visible & 1) != 0)
      captions += (captions.empty() ? "" : " ") + skin_controls_detail::ShownCaption(control->Text());
  }
  return "[" + captions + "]";
}

// Presses the mouse at `point` of the window that shows `control` and
// releases it there; what failed ("" when the click was made).
inline std::string ClickSkinPoint(const uikit::SkinControl& control, QPoint point, std::string_view caption,
                                  Qt::MouseButton button = Qt::LeftButton) {
  QWidget* w = win::WidgetOf(control.HostWindow());
  if (w == nullptr) return std::string(caption) + " has no window";
  // A platform control lying over the point takes a person's click.
  if (QWidget* over = w->childAt(point))
    return std::string(caption) + " lies under " + draw::HeldText(over->objectName());
  QTest::mouseMove(w, point);
  QTest::mousePress(w, button, {}, point);
  QTest::mouseRelease(w, button, {}, point);
  return {};
}

// Clicks the control called `caption` of `window` with the mouse at its
// centre. What failed ("" when the click was made): no such control, a
// disabled one (a person's click on it does nothing), or one that a
// platform control lies over (the click would reach that control).
inline std::string PressSkinControl(win::Hwnd window, std::string_view caption) {
  uikit::SkinPressControl* control = SkinControlCalled(window, caption);
  if (control == nullptr)
    return "no " + std::string(caption) + " among " + SkinControlCaptions(window);
  if (control->Disabled() != 0) return std::string(caption) + " is disabled";
  const uikit::RectF r = control->Rect();
  const QPoint centre(static_cast<int>(r.left + r.width / 2), static_cast<int>(r.top + r.height / 2));
  return ClickSkinPoint(*control, centre, caption);
}

// The drawn control of kind T of `window` called `name` (SkinControl::Name),
// or nullptr.
template <class T>
T* SkinControlNamed(win::Hwnd window, std::string_view name) {
  const uikit::WindowRecord* record = uikit::Registry().Window(uikit::FindWindowIndexByHandle(window));
  if (record == nullptr) return nullptr;
  for (const uikit::ControlRecord& c : record->controls) {
    auto* control = dynamic_cast<T*>(uikit::ControlOf(&c));
    if (control != nullptr && control->Name() == name) return control;
  }
  return nullptr;
}

// The list view of `window` called `name`, or nullptr.
inline uikit::SkinListView* SkinListCalled(win::Hwnd window, std::string_view name) {
  return SkinControlNamed<uikit::SkinListView>(window, name);
}

// Clicks row `row` (from 1) of the shown list view called `name` with the
// mouse at the middle of the row (the left button unless told), scrolled
// into view first. What failed ("" when the click was made).
inline std::string ClickSkinListRow(win::Hwnd window, std::string_view name, int row,
                                    Qt::MouseButton button = Qt::LeftButton) {
  uikit::SkinListView* list = SkinListCalled(window, name);
  if (list == nullptr) return "no list " + std::string(name);
  if (list->Visible() == 0) return std::string(name) + " is not shown";
  if (list->EnsureRowVisible(row) == 0) return std::string(name) + " has no row " + std::to_string(row);
  const std::optional<uikit::RectF> r = list->RowRect(row);
  if (!r) return std::string(name) + ": row " + std::to_string(row) + " is not in view";
  const QPoint middle(static_cast<int>(r->left + r->width / 2), static_cast<int>(r->top + r->height / 2));
  return ClickSkinPoint(*list, middle, name, button);
}

// The texts of the first column of the list view called `name`, top down.
inline std::vector<std::string> SkinListRows(win::Hwnd window, std::string_view name) {
  std::vector<std::string> rows;
  if (uikit::SkinListView* list = SkinListCalled(window, name))
    for (int row = 1; row <= list->RowCount(); ++row) rows.push_back(list->CellText(row, 1));
  return rows;
}

// Clicks the tab called `caption` of a skinned tab control of `window` with
// the mouse at a point of its strip that the control's own hit test gives to
// that tab. What failed ("" when the click was made).
inline std::string PressSkinTab(win::Hwnd window, std::string_view caption) {
  const uikit::WindowRecord* record = uikit::Registry().Window(uikit::FindWindowIndexByHandle(window));
  if (record == nullptr) return "no tab " + std::string(caption);
  for (const uikit::ControlRecord& c : record->controls) {
    auto* tabs = dynamic_cast<uikit::SkinTabControl*>(uikit::ControlOf(&c));
    if (tabs == nullptr || (c.visible & 1) == 0) continue;
    for (int tab = 1; tab <= tabs->TabCount(); ++tab) {
      if (skin_controls_detail::ShownCaption(tabs->TabCaption(tab)) != caption) continue;
      // The middle of the points the hit test gives to the tab.
      const uikit::RectF strip = tabs->StripRect();
      QRect hits;
      for (int y = static_cast<int>(strip.top); y < static_cast<int>(strip.top + strip.height); ++y) {
        for (int x = static_cast<int>(strip.left); x < static_cast<int>(strip.left + strip.width); ++x) {
          if (tabs->TabAtPoint(x, y) == tab) hits |= QRect(x, y, 1, 1);
        }
      }
      if (hits.isEmpty()) return "tab " + std::string(caption) + " is not shown";
      return ClickSkinPoint(*tabs, hits.center(), caption);
    }
  }
  return "no tab " + std::string(caption);
}

}  // namespace yj::testing
