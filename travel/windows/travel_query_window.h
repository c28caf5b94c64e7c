// The history window (caption "差旅费查询", 225 x 406), a plain form: a date
// box, 查找, and the list of the claim numbers of that month; a double click
// on a number brings that claim, as clbx.edb holds it then, back into the
// travel-claim window that owns this window (it closes with that window). Controls by name: 日期框1 the
// date box, 列表框1 the list of numbers, 按钮1 查找.
#pragma once

#include <memory>
#include <string>

#include "platform/win/win_types.h"
#include "shell/windows/window_frame.h"
#include "travel/travel_context.h"

namespace yj::forms {
class DatePicker;
class ListBox;
}  // namespace yj::forms

namespace yj::travel {

class TravelWindow;

// Where the history window opens (its top-left corner, screen pixels):
// beside the claim (`claim`, the panel with the header and the grid), to its
// right or else to its left, level with its top and inside the work area,
// so it hides none of the claim. When neither side has room it stands at the
// work area's right edge, over the claim's last columns rather than its
// first.
win::Point HistoryWindowPlace(const win::Rect& claim, int width, int height, const win::Rect& workArea);

// A plain window with its border and caption: on the frame, without a skin.
class TravelQueryWindow : public shell::WindowFrame {
 public:
  TravelQueryWindow(const TravelContext& context, TravelWindow& travelWindow);
  ~TravelQueryWindow();

  // Handlers.
  void FindClaimsOfMonth();
  void OpenClaimFromHistory();

 private:
  TravelContext m_context;
  TravelWindow& m_travelWindow;
  forms::DatePicker* m_date = nullptr;
  forms::ListBox* m_list = nullptr;
};

}  // namespace yj::travel
