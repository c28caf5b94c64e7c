// The history window (caption "差旅费查询", 225 x 406), a plain form: a date
// box, 查找, and the list of the claim numbers of that month; a double click
// on a number brings that claim back into the travel-claim window that owns
// this window (it closes with that window).
#pragma once

#include <memory>
#include <string>

#include "platform/win/win_types.h"
#include "travel/travel_context.h"

namespace yj::forms {
class Form;
class DatePicker;
class ListBox;
}  // namespace yj::forms

namespace yj::travel {

class TravelWindow;

class TravelQueryWindow {
 public:
  TravelQueryWindow(const TravelContext& context, TravelWindow& travelWindow);
  ~TravelQueryWindow();
  TravelQueryWindow(const TravelQueryWindow&) = delete;
  TravelQueryWindow& operator=(const TravelQueryWindow&) = delete;

  bool IsOpen() const;
  win::Hwnd Handle() const;
  forms::Form& Form() { return *m_form; }
  forms::DatePicker& DateBox();
  forms::ListBox& List();

  // Handlers.
  void FindClaimsOfMonth();
  void OpenClaimFromHistory();

 private:
  TravelContext m_context;
  TravelWindow& m_travelWindow;
  std::unique_ptr<forms::Form> m_form;
  forms::DatePicker* m_date = nullptr;
  forms::ListBox* m_list = nullptr;
};

}  // namespace yj::travel
