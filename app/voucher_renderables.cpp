// The voucher windows in the render catalogue. See voucher_renderables.h.
#include "app/voucher_renderables.h"

#include <memory>
#include <string>

#include "app/render_folder.h"
#include "samplebooks/pristine_tree.h"
#include "platform/forms/form.h"
#include "platform/text/date_time.h"
#include "platform/text/number_text.h"
#include "platform/win/render.h"
#include "shell/books/accounting_context.h"
#include "shell/books/book_tables.h"
#include "shell/session/login_context.h"
#include "shell/session/operator_groups.h"
#include "shell/session/password_material.h"
#include "vouchers/voucher_print.h"
#include "vouchers/windows/voucher_print_settings_window.h"
#include "vouchers/windows/voucher_print_window.h"
#include "vouchers/windows/voucher_window.h"
#include "vouchers/windows/vouchers_install.h"

namespace yj::app {

namespace {

// The voucher windows on the sample unit's books (the program folder's own
// when it has them), logged in as the default operator.
shell::AccountingContext SampleContext(const RenderFolder& folder) {
  // Every Rendered builds its context through here, so each render installs the voucher module
  // before the context is loaded, logged in as the default operator of the folder's passwords.
  vouchers::InstallVouchers();
  shell::LoginContext login = DefaultOperatorLogin(folder.Passwords());
  login.organizationName = "砚霁示例公司";
  return shell::LoadAccountingContext(login);
}

// Members are built in declaration order: the folder exists before SampleContext reads its
// passwords. The window is made later from that context and is released first when the Rendered
// goes.
template <class Window>
struct Rendered {
  RenderFolder folder{SampleBooksFiles()};
  shell::AccountingContext context = SampleContext(folder);
  std::unique_ptr<Window> window;
  ~Rendered() { window.reset(); }
};

}  // namespace

void RegisterVoucherRenderables() {
  win::RegisterRenderable("voucher-window", "电子凭证（示例账套本月的最后一张凭证）", [] {
    // The Renderable holds r, which keeps the folder, context and window alive while the window is
    // shown; the relaunch lambda captures r so it opens on the same context.
    auto r = std::make_shared<Rendered<vouchers::VoucherWindow>>();
    r->window = std::make_unique<vouchers::VoucherWindow>(r->context);
    vouchers::VoucherWindow& w = *r->window;
    w.Form().Show();
    // The menu's 电子凭证 opens it modally.
    return win::Renderable{w.Handle(), r, [r] { vouchers::OpenVoucherWindow(r->context); }};
  });
  win::RegisterRenderable("voucher-print-settings", "凭证打印设置（打印设置）", [] {
    auto r = std::make_shared<Rendered<vouchers::VoucherPrintSettingsWindow>>();
    // The print settings live in the unit settings file of the sample books; the path is captured
    // by value for the relaunch.
    const std::string settings = r->context.books.TablePath(shell::UnitSettingsFileName);
    r->window =
        std::make_unique<vouchers::VoucherPrintSettingsWindow>(settings, std::string(vouchers::VoucherPrintSection));
    r->window->Form().Show();
    // The voucher window's 设置 opens it modally.
    return win::Renderable{r->window->Form().Handle(), r, [r, settings] {
                             vouchers::OpenVoucherPrintSetupWindow(settings, vouchers::VoucherPrintSection);
                           }};
  });
  win::RegisterRenderable("voucher-print-query", "凭证打印（选择打印、全部连打）", [] {
    auto r = std::make_shared<Rendered<vouchers::VoucherPrintWindow>>();
    const shell::AccountingContext& c = r->context;
    r->window = std::make_unique<vouchers::VoucherPrintWindow>(
        vouchers::VoucherPrintContext{c.books, c.books.TablePath(shell::UnitSettingsFileName)});
    vouchers::VoucherPrintWindow& w = *r->window;
    // The sample books stand in the current month.
    const std::string month = text::IntToText(static_cast<int>(text::TextToNumber(text::FormatDate(text::Today(), "MM"))));
    // The same month goes in both month boxes, so the query covers this month of this year alone,
    // and QueryClicked fills the list before the form is shown.
    w.SetBoxes(text::FormatDate(text::Today(), "yyyy"), month, month);
    w.QueryClicked();
    w.Form().Show();
    // The voucher window's 连打 opens it modally.
    return win::Renderable{
        w.Form().Handle(), r, [r] {
          // The relaunch builds the print context afresh from the books r still holds.
          const shell::AccountingContext& c = r->context;
          vouchers::OpenVoucherPrintWindow({c.books, c.books.TablePath(shell::UnitSettingsFileName)}, {});
        }};
  });
}

}  // namespace yj::app
