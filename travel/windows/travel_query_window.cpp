// The history window. See travel_query_window.h.
#include "travel/windows/travel_query_window.h"

#include <algorithm>

#include "platform/forms/form.h"
#include "platform/win/messages.h"
#include "platform/win/window.h"
#include "shell/windows/control_table.h"
#include "travel/claim_query.h"
#include "travel/windows/travel_window.h"

namespace yj::travel {

win::Point HistoryWindowPlace(const win::Rect& claim, int width, int height, const win::Rect& workArea) {
  constexpr int Gap = 8;
  const int top = std::clamp(claim.top, workArea.top, std::max(workArea.top, workArea.bottom - height));
  if (claim.right + Gap + width <= workArea.right) return {claim.right + Gap, top};
  if (claim.left - Gap - width >= workArea.left) return {claim.left - Gap - width, top};
  return {std::max(workArea.left, workArea.right - width), top};
}

namespace {

forms::FormStyle NotCentred() {
  forms::FormStyle style;
  style.centred = false;
  return style;
}

}  // namespace

TravelQueryWindow::TravelQueryWindow(const TravelContext& context, TravelWindow& travelWindow)
    : shell::WindowFrame("差旅费查询窗", "差旅费查询", 225, 406, NotCentred()),
      m_context(context),
      m_travelWindow(travelWindow) {
  forms::Form& f = Form();
  win::MoveWindow(f.Handle(), 50, 50, win::GetWindowRect(f.Handle()).Width(),
                  win::GetWindowRect(f.Handle()).Height());
  using enum shell::EntryKind;
  shell::PlaceControls(f, {
      {Label, "透明标签7", "历史记录查询", 8, 8, 81, 24, {}, {}, shell::EntryFlag::Transparent},
      {DatePicker, "日期框1", "", 95, 8, 112, 24, {}, &m_date},
      {ListBox, "列表框1", "", 8, 32, 200, 296, {}, &m_list},
      {Button, "按钮1", "查找", 136, 336, 63, 24},
  });
  shell::OnButtonClick(f, "按钮1", [this] { FindClaimsOfMonth(); });
  m_list->OnDoubleClick = [this] { OpenClaimFromHistory(); };
  // Return on the date runs 查找; Return on a number in the list brings that
  // claim, as a double click does.
  f.Get<forms::Button>("按钮1")->SetDefault(true);
  const win::Hwnd list = m_list->Handle();
  win::SetWindowProc(list,
                     [this, previous = win::GetWindowProc(list)](win::Hwnd h, win::UINT m, win::WPARAM w,
                                                                 win::LPARAM l) -> win::LRESULT {
                       if (m == win::WM_KEYDOWN && w == win::VK_RETURN) {
                         OpenClaimFromHistory();
                         return 0;
                       }
                       return win::CallWindowProc(previous, h, m, w, l);
                     });
}

TravelQueryWindow::~TravelQueryWindow() = default;

void TravelQueryWindow::FindClaimsOfMonth() {
  const forms::Date d = m_date->Value();
  const MonthSearch search = travel::FindClaimsOfMonth(m_context, ClaimQueryTablePath(), d.year, d.month);
  // After a search that finds nothing the list is emptied, so no entry names
  // a claim the query table no longer holds.
  m_list->Clear();
  for (const std::string& number : search.numbers) m_list->AddItem(number);
  Say(search.outcome);
  if (!search.leftOut.empty()) Say(search.leftOut, shell::WarningIcon);
}

void TravelQueryWindow::OpenClaimFromHistory() {
  const int index = m_list->ListIndex();
  if (index < 0) return;
  const std::string number = m_list->Item(index);
  // The claim as stored now, not as the search copied it: a claim saved
  // since the search (over this number from another) comes back as saved.
  const QueriedClaim read = ReadStoredClaim(m_context, number);
  if (!read) {
    Say(read.error(), shell::ErrorIcon);
    return;
  }
  if (!*read) {
    Say("该单据已不在差旅费表中，请重新查找", shell::InformationIcon);
    return;
  }
  (void)m_travelWindow.ShowStoredClaim(number, **read, Handle());
}

}  // namespace yj::travel
