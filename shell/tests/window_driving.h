// Test support for the shell's skinned windows: real mouse clicks on drawn
// controls and the replies of scripted questions.
#pragma once

#include <QtTest/QTest>
#include <QtWidgets/QWidget>

#include <string>
#include <string_view>
#include <utility>

#include <gtest/gtest.h>

#include "platform/win/modal_seam.h"
#include "platform/win/qt_window.h"
#include "testing/named_control.h"

namespace yj::shell::testing {

inline void ClickAt(win::Hwnd hwnd, int x, int y) {
  QWidget* w = win::WidgetOf(hwnd);
  const QPoint p(x, y);
  QTest::mouseMove(w, p);
  QTest::mousePress(w, Qt::LeftButton, {}, p);
  QTest::mouseRelease(w, Qt::LeftButton, {}, p);
}

inline void ClickAt(win::Hwnd hwnd, std::pair<int, int> point) { ClickAt(hwnd, point.first, point.second); }

using yj::testing::Named;

inline win::Reply Answer(int code) {
  win::Reply reply;
  reply.code = code;
  return reply;
}

inline win::Reply Input(std::string text) {
  win::Reply reply;
  reply.code = win::DialogAccepted;
  reply.text = std::move(text);
  return reply;
}

}  // namespace yj::shell::testing
