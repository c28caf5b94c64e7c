// Every dialog of the program tried as a person tries it (dialog_exercise.h):
// each dialog of the render catalogue, opened over its owner as the program
// opens it on the sample books, takes a key and a click, and closes by its
// own command, by Esc and by the close button, leaving its owner and every
// other window that took input before taking input again.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include <QtTest/QTest>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QApplication>

#include "app/renderables.h"
#include "platform/text/gbk.h"
#include "platform/win/message_loop.h"
#include "platform/win/modal_seam.h"
#include "platform/win/qt_window.h"
#include "platform/win/render_build.h"
#include "platform/win/window.h"
#include "testing/dialog_exercise.h"
#include "testing/skin_controls.h"

namespace yj {
namespace {

struct CatalogueDialog {
  const char* name;         // the catalogue's name of the dialog
  const char* closeButton;  // its own closing command ("" none)
  bool closesOnEscape = true;
};

// The skinned dialogs close by their 退出 where they have one and by the ×
// of their drawn title bar; Esc has no meaning of its own in a skinned
// window (it goes to the focused control like any other key), so only the
// dialogs with a cancel command close on it.
const std::vector<CatalogueDialog>& Dialogs() {
  static const std::vector<CatalogueDialog> dialogs = {
      {"account-editor", "", false},
      {"wage-statistics", "", false},
      {"payslips", "", false},
      {"wage-autofill", "", false},
      {"wage-set-design", "", false},
      {"wage-import", "", false},
      {"employee-chooser", "", false},
      {"employee-adder", "", false},
      {"year-end", "", false},
      {"roster-query", "", false},
      {"roster-sorted", "", false},
      {"roster-columns", "", false},
      {"birthdays", "", false},
      {"roster-design", "", false},
      {"roster-edit", "", false},
      {"card-design", "", false},
      {"departments", "", false},
      {"optional-items", "", false},
      {"window-size", "", false},
      {"formula-editor", "", false},
      {"report-table-properties", "取消"},
      {"report-print-setup", "取消"},
      {"report-range", "取消"},
      {"report-cell-colours", "取消"},
      {"report-new", "", false},
      {"voucher-print-settings", "退出", false},
      {"voucher-print-query", "", false},
      {"allocation-schemes", "", false},
      {"print-setup", "退出", false},
      {"margin-setup", "退出", false},
      {"manual-download", "退出", false},
      {"account-import", "", false},
      {"unit-import", "", false},
      {"classification", "", false},
      {"travel-query", "", false},
      {"backup", "退出", false},
      {"transfer", "退出", false},
      {"cleanup", "", false},
      {"repair", "", false},
  };
  return dialogs;
}

void PrintTo(const CatalogueDialog& d, std::ostream* os) { *os << d.name; }

class CatalogueDialogs : public ::testing::TestWithParam<CatalogueDialog> {
 protected:
  static void SetUpTestSuite() { app::RegisterAllRenderables(); }
};

TEST_P(CatalogueDialogs, OpensTakesInputAndClosesEveryWayLeavingItsOwnerWorking) {
  const CatalogueDialog& d = GetParam();
  win::ModalScript script;  // a question the dialog asks is answered as closed
  win::Renderable scene;
  testing::DialogCommand command;
  command.name = d.name;
  command.open = [&] {
    scene = win::BuildRenderable(d.name);
    win::PumpMessages();
  };
  command.dialog = [&] { return scene.window; };
  command.closeButton = d.closeButton;
  command.closesOnEscape = d.closesOnEscape;
  command.after = [&] {
    if (win::IsWindow(scene.window)) win::DestroyWindow(scene.window);
    win::PumpMessages();
    scene = {};
    win::PumpMessages();
  };
  for (const std::string& f : testing::ExerciseDialogs({command})) ADD_FAILURE() << text::GbkToUtf8(f);
}

INSTANTIATE_TEST_SUITE_P(Catalogue, CatalogueDialogs, ::testing::ValuesIn(Dialogs()),
                         [](const ::testing::TestParamInfo<CatalogueDialog>& info) {
                           std::string n = info.param.name;
                           for (char& c : n)
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           return n;
                         });

// A dialog opened by its command in the window it belongs to: the window of
// catalogue entry `scene`, its button `command` (a plain button, or a
// skinned button or tool button of the window) clicked with the mouse; the
// dialog runs modally over that window, which takes input again after it.
struct CommandDialog {
  const char* scene;
  const char* command;
  const char* closeButton;  // the dialog's own closing command ("" none)
  bool closesOnEscape = false;
  bool modal = true;
};

void PrintTo(const CommandDialog& d, std::ostream* os) { *os << d.scene << " / " << d.command; }

const std::vector<CommandDialog>& Commands() {
  static const std::vector<CommandDialog> commands = {
      {"multi-column-ledger", "打印设置", "退出"},
      {"account-summary", "打印设置", "退出"},
      {"auxiliary-reports-current", "打印设置", "退出"},
      {"opening-balances", "打印设置", "退出"},
      {"payroll", "帐套管理", "", false, false},
      {"payroll", "工资统计", "", false, false},
      {"payroll", "打印设置", "退出"},
      {"payroll", "工资导入", ""},
      {"payroll", "打印工资条", "", false, false},
      {"payroll", "添加行", "", false, false},
      {"roster", "打印设置", "退出"},
      {"roster", "查询", "", false, false},
      {"roster", "列调整", ""},
      {"roster", "表格扩展", ""},
      {"roster", "新建", "", false, false},
      {"roster", "修改", "", false, false},
      {"roster", "打印", "", false, false},
      {"roster", "应用扩展", "", false, false},
      {"travel", "打印", "", false, false},
      {"payroll", "打印工资", "", false, false},
      {"roster", "设置栏目", ""},
      {"roster", "设置卡片", ""},
      {"roster", "设置部门", ""},
      {"roster", "设置选填内容", ""},
      {"chart-of-accounts", "导入", ""},
      {"voucher-window", "设置", "退出"},
      {"voucher-window", "打印", "关闭", false, false},
      {"voucher-window", "连打", ""},
      {"travel", "查询", "", false, false},
  };
  return commands;
}

QAbstractButton* CommandButton(win::Hwnd window, const std::string& caption) {
  QWidget* w = win::WidgetOf(window);
  return w ? testing::dialog_exercise_detail::ButtonCalled(*w->window(), caption) : nullptr;
}

class CommandDialogs : public ::testing::TestWithParam<CommandDialog> {
 protected:
  static void SetUpTestSuite() { app::RegisterAllRenderables(); }
};

TEST_P(CommandDialogs, OpenByTheirCommandTakeInputAndCloseEveryWayLeavingTheirWindowWorking) {
  const CommandDialog& d = GetParam();
  win::ModalScript script;
  win::Renderable scene = win::BuildRenderable(d.scene);
  ASSERT_TRUE(win::IsWindow(scene.window)) << d.scene;
  win::PumpMessages();
  QApplication::setActiveWindow(win::WidgetOf(scene.window)->window());
  std::vector<win::Hwnd> before;
  testing::DialogCommand command;
  command.name = std::string(d.scene) + " / " + d.command;
  command.modal = d.modal;
  command.open = [&] {
    before = win::GetTopLevelWindows();
    if (QAbstractButton* button = CommandButton(scene.window, d.command)) {
      QTest::mouseClick(button, Qt::LeftButton);
    } else {
      const std::string pressed = testing::PressSkinControl(scene.window, d.command);
      ASSERT_TRUE(pressed.empty()) << text::GbkToUtf8(pressed);
    }
    win::PumpMessages();
  };
  command.dialog = [&] {
    for (win::Hwnd h : win::GetTopLevelWindows())
      if (std::find(before.begin(), before.end(), h) == before.end() && win::IsWindowVisible(h)) return h;
    return win::Hwnd{};
  };
  command.closeButton = d.closeButton;
  command.closesOnEscape = d.closesOnEscape;
  command.after = [&] {
    QApplication::setActiveWindow(win::WidgetOf(scene.window)->window());
    EXPECT_TRUE(win::IsWindowEnabled(scene.window)) << "the window of the command takes input again";
  };
  for (const std::string& f : testing::ExerciseDialogs({command})) ADD_FAILURE() << text::GbkToUtf8(f);
  win::DestroyWindow(scene.window);
  win::PumpMessages();
}

INSTANTIATE_TEST_SUITE_P(Windows, CommandDialogs, ::testing::ValuesIn(Commands()),
                         [](const ::testing::TestParamInfo<CommandDialog>& info) {
                           std::string n = std::string(info.param.scene) + "_" + std::to_string(info.index);
                           for (char& c : n)
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           return n;
                         });

}  // namespace
}  // namespace yj
