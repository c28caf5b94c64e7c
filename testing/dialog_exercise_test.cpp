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
#include <QtWidgets/QTabBar>
#include <QtWidgets/QTableWidget>

#include "app/renderables.h"
#include "platform/cipher/password_hash.h"
#include "platform/draw/qt_bridge.h"
#include "platform/forms/fields.h"
#include "platform/forms/form.h"
#include "platform/forms/table_control.h"
#include "platform/text/gbk.h"
#include "platform/win/message_loop.h"
#include "platform/win/modal_seam.h"
#include "platform/win/qt_window.h"
#include "platform/win/render_build.h"
#include "platform/win/window.h"
#include "testing/dialog_exercise.h"
#include "testing/skin_controls.h"
#include "uikit/skin_message_box.h"

namespace yj {
namespace {

// The catalogue's windows, on sample books whose operator passwords are
// hashed at the least cost (the windows only read them).
void SetUpCatalogue() {
  cipher::SetPasswordHashCost(cipher::PasswordHashCost::Minimum);
  app::RegisterAllRenderables();
}

struct CatalogueDialog {
  const char* name;         // the catalogue's name of the dialog
  const char* closeButton;  // its own closing command ("" none)
  bool closesOnEscape = true;
  // The key typed is unsaved work: each close asks whether to drop it, and
  // 是 lets it close.
  bool asksBeforeDroppingTyping = false;
};

// The skinned dialogs close by their 退出 where they have one and by the ×
// of their drawn title bar; Esc has no meaning of its own in a skinned
// window (it goes to the focused control like any other key), so only the
// dialogs with a cancel command close on it.
const std::vector<CatalogueDialog>& Dialogs() {
  static const std::vector<CatalogueDialog> dialogs = {
      {"account-editor", "", false, true},
      {"wage-statistics", "", false},
      {"payslips", "", false},
      {"wage-autofill", "", false, true},
      {"wage-set-design", "", false, true},
      {"wage-import", "", false},
      {"employee-chooser", "", false},
      {"employee-adder", "", false},
      {"year-end", "退出"},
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
      {"voucher-print-settings", "退出", false, true},
      {"voucher-print-query", "", false},
      {"allocation-schemes", "退出"},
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
      {"opening-balances", "退出"},
  };
  return dialogs;
}

void PrintTo(const CatalogueDialog& d, std::ostream* os) { *os << d.name; }

class CatalogueDialogs : public ::testing::TestWithParam<CatalogueDialog> {
 protected:
  static void SetUpTestSuite() { SetUpCatalogue(); }
};

TEST_P(CatalogueDialogs, OpensTakesInputAndClosesEveryWayLeavingItsOwnerWorking) {
  const CatalogueDialog& d = GetParam();
  win::ModalScript script;  // a question the dialog asks is answered as closed
  if (d.asksBeforeDroppingTyping) {
    const int ways = (*d.closeButton != '\0') + int(d.closesOnEscape) + 1;
    for (int i = 0; i < ways; ++i) script.Reply(uikit::MsgBoxYes);
  }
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
// A command that asks a question first (a confirmation, a notice, a folder
// to choose) opens that question's window: it is the dialog tried, and
// closing it without its positive answer leaves the data as they were.
struct CommandDialog {
  const char* scene;
  const char* command;
  const char* closeButton;  // the dialog's own closing command ("" none)
  bool closesOnEscape = false;
  bool modal = true;
  // What is clicked first ("" nothing): a tab of the window by its caption,
  // or a row of a table control as "<control name>:<row>".
  const char* first = "";
  // The dialog asks before settings typed and not saved go: each way of
  // closing it is answered "drop them".
  bool asksBeforeDroppingTyping = false;
};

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
      {"roster", "列调整", "", true},
      {"roster", "表格扩展", "", true},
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
      {"voucher-window", "设置", "退出", false, true, "", true},
      {"voucher-window", "打印", "关闭", false, false},
      {"voucher-window", "连打", ""},
      {"travel", "查询", "", false, false},
      // The maintenance windows: each confirmation is closed by its
      // negative answer, so nothing is backed up, restored or cleared.
      {"backup", "打开", "取消", true},
      {"backup", "备份", "确认", true},
      {"backup", "恢复", "确认", true},
      {"transfer", "打开", "取消", true},
      {"transfer", "开始导出", "确认", true},
      {"transfer", "打开", "取消", true, true, "数据导入"},
      {"transfer", "开始导入", "确认", true, true, "数据导入"},
      {"cleanup", "演示数据库", "否", true},
      {"cleanup", "空白数据库", "否", true},
      {"cleanup", "清理库恢复", "取消", true},
      {"cleanup-vouchers", "执行清理", "否", true},
      {"repair", "开始修复", "否", true},
      {"manual-download", "打开", "确定", true},
      {"account-import", "开始导入", "确认", true},
      {"login", "修改密码", "确定", true},
      {"units", "保存", "确认", true},
      {"units", "修改", "确认", true},
      // The unit shown is the one logged in: its deletion is refused before
      // the question that calls it final.
      {"units", "删除", "确认", true},
      {"units", "打印", "关闭", true},
      {"permissions", "保存", "确认", true},
      {"permissions", "增减分组", ""},
      {"permissions", "导入单位", ""},
      {"permissions", "核算单位设置", ""},
      {"permissions", "删除", "取消", true, true, "单位表:2"},
      {"permissions", "删除行", "取消", true},
      {"permissions", "设置密码", "取消", true},
      {"classification", "添加同级(&S)", "取消", true},
      {"classification", "添加下级(&Q)", "取消", true},
      {"classification", "删除(&D)", "取消", true},
      {"classification", "清空重填", "取消", true},
      {"classification", "保存(&W)", "确定", true},
      {"documents-window", "打印", "关闭", false, false},
  };
  return commands;
}

// Clicks what a command needs chosen first (CommandDialog::first): a row of
// a table control, else the tab called so of a platform tab frame or of a
// skinned tab control. What failed ("" when clicked).
std::string ChooseFirst(win::Hwnd window, const std::string& first) {
  QWidget* w = win::WidgetOf(window);
  if (w == nullptr) return "no window";
  if (const std::size_t colon = first.find(':'); colon != std::string::npos) {
    const forms::Form* form = forms::FormOfWindow(window);
    const auto* control = form ? form->Get<forms::TableControl>(first.substr(0, colon)) : nullptr;
    auto* table = control ? qobject_cast<QTableWidget*>(win::WidgetOf(control->Handle())) : nullptr;
    if (table == nullptr || !table->isVisible()) return "no table " + first;
    const int row = std::stoi(first.substr(colon + 1));
    QTableWidgetItem* item = table->item(row - 1, 0);
    const QRect cell = item ? table->visualItemRect(item) : QRect();
    if (cell.isEmpty()) return first + ": no such row among " + std::to_string(table->rowCount());
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, cell.center());
    return table->currentRow() == row - 1 ? "" : first + " is not chosen";
  }
  for (QTabBar* bar : w->window()->findChildren<QTabBar*>()) {
    for (int i = 0; i < bar->count(); ++i) {
      if (bar->isVisible() && draw::HeldText(bar->tabText(i)) == first) {
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(i).center());
        return bar->currentIndex() == i ? "" : first + " is not chosen";
      }
    }
  }
  return testing::PressSkinTab(window, first);
}

QAbstractButton* CommandButton(win::Hwnd window, const std::string& caption) {
  QWidget* w = win::WidgetOf(window);
  return w ? testing::dialog_exercise_detail::ButtonCalled(*w->window(), caption) : nullptr;
}

// The windows of the table, in its order, each once.
std::vector<std::string> CommandScenes() {
  std::vector<std::string> scenes;
  for (const CommandDialog& d : Commands())
    if (std::find(scenes.begin(), scenes.end(), d.scene) == scenes.end()) scenes.push_back(d.scene);
  return scenes;
}

// One window built once serves all its commands, in the table's order (a
// tab or row clicked for one command stays chosen for the next).
class CommandDialogs : public ::testing::TestWithParam<std::string> {
 protected:
  static void SetUpTestSuite() { SetUpCatalogue(); }
};

TEST_P(CommandDialogs, OpenByTheirCommandTakeInputAndCloseEveryWayLeavingTheirWindowWorking) {
  const std::string& sceneName = GetParam();
  win::ModalScript script;
  win::Renderable scene = win::BuildRenderable(sceneName);
  ASSERT_TRUE(win::IsWindow(scene.window)) << sceneName;
  win::PumpMessages();
  std::vector<win::Hwnd> before;
  std::vector<testing::DialogCommand> commands;
  for (const CommandDialog& d : Commands()) {
    if (d.scene != sceneName) continue;
    testing::DialogCommand command;
    command.name = sceneName + " / " + d.command;
    command.modal = d.modal;
    command.open = [&scene, &before, d] {
      QApplication::setActiveWindow(win::WidgetOf(scene.window)->window());
      if (*d.first != '\0') {
        const std::string chosen = ChooseFirst(scene.window, d.first);
        ASSERT_TRUE(chosen.empty()) << text::GbkToUtf8(chosen);
        win::PumpMessages();
      }
      before = win::GetTopLevelWindows();
      if (QAbstractButton* button = CommandButton(scene.window, d.command)) {
        QTest::mouseClick(button, Qt::LeftButton);
      } else {
        const std::string pressed = testing::PressSkinControl(scene.window, d.command);
        ASSERT_TRUE(pressed.empty()) << text::GbkToUtf8(pressed);
      }
      win::PumpMessages();
    };
    command.dialog = [&before] {
      for (win::Hwnd h : win::GetTopLevelWindows())
        if (std::find(before.begin(), before.end(), h) == before.end() && win::IsWindowVisible(h)) return h;
      return win::Hwnd{};
    };
    command.closeButton = d.closeButton;
    command.closesOnEscape = d.closesOnEscape;
    if (d.asksBeforeDroppingTyping) command.dropAnswer = uikit::MsgBoxYes;
    command.after = [&scene, name = command.name] {
      QApplication::setActiveWindow(win::WidgetOf(scene.window)->window());
      EXPECT_TRUE(win::IsWindowEnabled(scene.window)) << text::GbkToUtf8(name) << ": the window takes input again";
    };
    commands.push_back(std::move(command));
  }
  for (const std::string& f : testing::ExerciseDialogs(commands)) ADD_FAILURE() << text::GbkToUtf8(f);
  win::DestroyWindow(scene.window);
  win::PumpMessages();
}

INSTANTIATE_TEST_SUITE_P(Windows, CommandDialogs, ::testing::ValuesIn(CommandScenes()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                           std::string n = info.param;
                           for (char& c : n)
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           return n;
                         });

}  // namespace
}  // namespace yj
