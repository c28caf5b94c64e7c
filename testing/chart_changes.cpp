// Changes of the chart beside the windows under random events. See
// chart_changes.h.
#include "testing/chart_changes.h"

#include <random>
#include <vector>

#include "accounts/account_tables.h"
#include "accounts/general_accounts.h"
#include "app/render_folder.h"
#include "maintenance/data_cleanup.h"
#include "platform/fs/fs.h"
#include "platform/store/record_view.h"
#include "platform/store/table.h"
#include "platform/text/gbk.h"
#include "shell/books/accounting_context.h"
#include "shell/books/book_tables.h"
#include "shell/session/login_context.h"
#include "shell/session/password_material.h"

namespace yj::testing {
namespace {

std::string ChartPath() { return fs::JoinPath(app::SampleUnitFolder(), shell::GeneralAccountTableName); }

// Rebuilt on each change from the sample unit, with the account table reloaded first, so the
// context follows the chart as the earlier changes left it.
shell::AccountingContext SampleBooksContext(const shell::PasswordMaterial& passwords) {
  shell::LoginContext login;
  login.passwords = passwords;
  login.unitFolder = app::SampleUnitFolder();
  login.operatorName = "系统管理员";
  shell::ReloadAccountTable(login);
  return shell::LoadAccountingContext(login);
}

// The first-level accounts of the chart as its editor's boxes hold them.
std::vector<accounts::GeneralAccountInput> ChartAccounts(const shell::PasswordMaterial& passwords) {
  std::vector<accounts::GeneralAccountInput> found;
  store::Table table;
  // A chart that cannot be opened gives no accounts, and ChangeTheChart then makes no change.
  if (!table.Open(ChartPath(), shell::DecipherPassword(passwords.DatabasePassword()))) return found;
  (void)table.ScanLive([&](const store::RecordView& r) {
    found.push_back({r.Text("总账科目"), r.Text("快捷方式"), r.Text("编号"), r.Text("方向"),
                     accounts::AccountKindOf(r.Int("属性"))});
    return true;
  });
  return found;
}

// The routine's outcome as the trace reads it: "：完成" or "：未做", then its message in full-width
// parentheses when there is one.
std::string Said(const shell::Outcome& outcome) {
  return std::string(outcome.ok ? "：完成" : "：未做") + (outcome.message.empty() ? "" : "（" + outcome.message + "）");
}

}  // namespace

bool HasSampleChart() { return fs::FileExists(ChartPath()).There(); }

std::string ChangeTheChart(SequencePicker& pick) {
  const shell::PasswordMaterial passwords = shell::BuildPasswordMaterial();
  // Kinds below 5 rename an account, 5 and 6 delete one, 7 and 8 make the blank database and the
  // rest load the demo database.
  const int kind = pick.Pick(10);
  std::string what;
  if (kind < 7) {
    // A rename (or a deletion) of an account of the chart.
    const std::vector<accounts::GeneralAccountInput> chart = ChartAccounts(passwords);
    if (chart.empty()) return "科目表中没有科目，未改";
    accounts::GeneralAccountInput account = pick.Of(chart);
    const shell::AccountingContext context = SampleBooksContext(passwords);
    if (kind < 5) {
      const std::string from = account.name;
      // A name longer than 14 bytes is replaced rather than lengthened, so renaming one account
      // again and again cannot grow its name without end.
      account.name = from.size() > 14 ? std::string("改名科目") : from + "新";
      what = "一级科目编辑 修改 " + from + " 为 " + account.name +
             Said(accounts::ModifyGeneralAccount(context, from, account));
    } else {
      what = "一级科目编辑 删除 " + account.name + Said(accounts::DeleteGeneralAccount(context, account.name));
    }
  } else if (kind < 9) {
    what = "数据清理 空白数据库" + Said(maintenance::MakeBlankDatabase(passwords.DatabasePassword()));
  } else {
    // The demo data's generator is seeded from the picker, so the demo database follows the
    // sequence's picks.
    std::mt19937 random(pick.Pick(1 << 20));
    what = "数据清理 演示数据库" + Said(maintenance::LoadDemoDatabase(passwords.DatabasePassword(), 21, random));
  }
  // The text is built in GBK, as the routines' messages are, and only the finished line is turned
  // into UTF-8.
  return "（另一窗口）" + text::GbkToUtf8(what);
}

}  // namespace yj::testing
