// The voucher print query window 凭证打印 (a plain form, opened modally by the
// voucher window's 连打): 全部连打 prints every voucher of a month range of a
// year; 查询 lists the voucher numbers of one month and 选择打印 prints the
// ticked ones. Printing goes through the voucher report (mode 0).
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/forms/form.h"
#include "shell/session/operator_renames.h"
#include "shell/windows/single_window.h"
#include "shell/windows/window_frame.h"
#include "vouchers/voucher_print.h"

namespace yj::vouchers {

// Builds the voucher report (BuildVoucherReport) and opens the engine's
// print preview (not modal); failed with the reason when the template did
// not load.
Status ShowVoucherReport(const VoucherReportRequest& request);

struct VoucherPrintContext {
  // pz.edb, the database password entry (deciphered where a table is
  // opened) and 核算单位 (books.organizationName).
  shell::UnitBooks books;
  std::string iniPath;  // the unit's vedi.ini
};

// A plain form on the frame (no skin); its messages are skinned boxes.
class VoucherPrintWindow : public shell::WindowFrame, public shell::CurrentWindow<VoucherPrintWindow> {
 public:
  explicit VoucherPrintWindow(VoucherPrintContext context);

  // Handlers.
  void QueryClicked();
  void PrintSelectedClicked();
  void PrintAllClicked();
  // The mouse wheel over a year or month box: the number plus `step`;
  // the month boxes stay within 1..12.
  void StepBox(const std::string& name, int step);
  // Fills 年框 and 年框1 with `year`, 起月框 and 起月框1 with `fromMonth`,
  // 终月框 with `toMonth`.
  void SetBoxes(const std::string& year, const std::string& fromMonth, const std::string& toMonth);

  // The report the last print opened (for tests), or nullptr.
  const VoucherReportRequest* LastRequest() const { return m_printed ? &m_lastRequest : nullptr; }
  // Prints through this instead of the preview (tests).
  std::function<void(const VoucherReportRequest&)> OnPrint;

 private:
  void Print();
  void DeclareListedMonth();
  std::string BoxNames(const char* name, bool year);

  VoucherPrintContext m_context;
  // The unit printed after "核算单位：" follows a rename in 设置核算单位.
  shell::FollowUnitRenames m_unitFollower{m_context.books.organizationName};
  VoucherReportRequest m_lastRequest;
  bool m_printed = false;
  std::string m_listedYear, m_listedMonth;  // the month 查询 listed, "" for none
};

void OpenVoucherPrintWindow(const VoucherPrintContext& context, win::Hwnd owner);

}  // namespace yj::vouchers
