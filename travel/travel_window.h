// The travel-claim window (caption "差旅费专项管理", 1024 x 600): a skinned
// window with its picture, the title label and six buttons (插入行, 删除行,
// 清空数据, 保存, 查询, 打印); on the panel the header boxes and the claim
// grid; below them the report viewer showing the claim as a 差旅费报销单.
//
// One travel window at a time: opening it again brings the open one to the
// front. Its history window (查询) belongs to it and closes with it. The work
// is done by the plain routines of claim_save.h, claim_grid.h, claim_query.h,
// recent_lists.h and travel_report.h; the window gathers input and shows the
// outcome.
#pragma once

#include <memory>
#include <random>
#include <string>
#include <utility>

#include "platform/win/win_types.h"
#include "travel/claim_header.h"
#include "travel/claim_query.h"
#include "travel/recent_lists.h"
#include "travel/travel_context.h"

namespace yj::forms {
class Form;
class ComboBox;
class DatePicker;
class Edit;
}  // namespace yj::forms

namespace yj::grid {
class Grid;
}

namespace yj::report {
class Report;
struct Document;
}  // namespace yj::report

namespace yj::travel {

class TravelQueryWindow;

inline constexpr std::string_view TravelWindowCaption = "差旅费专项管理";

// Opens the window with the context (or brings the open one to the front).
void OpenTravelWindow(const TravelContext& context);
// Closes the open travel window, if any (program end, tests).
void CloseTravelWindow();

class TravelWindow {
 public:
  explicit TravelWindow(const TravelContext& context);
  ~TravelWindow();
  TravelWindow(const TravelWindow&) = delete;
  TravelWindow& operator=(const TravelWindow&) = delete;

  // The open window, or nullptr.
  static TravelWindow* Current();
  bool IsOpen() const;
  win::Hwnd Handle() const;
  forms::Form& Form() { return *m_form; }

  // Handlers.
  void InsertRowClicked();
  void DeleteRowClicked();
  void ClearClicked();
  void SaveClicked();
  void QueryClicked();
  void PrintClicked();
  void SkinButtonClicked();
  void LayoutTravelWindow();
  void UpdateTripDays();
  void UpdateRowSubtotal(int row);

  // The history window writes a claim back (its number and stored texts).
  void ShowStoredClaim(const std::string& numberText, const StoredClaim& claim);

  // What the window holds.
  ClaimHeader CurrentHeader() const;
  void SetHeader(const ClaimHeader& header);
  std::string NumberText() const;
  void SetNumberText(const std::string& text);
  grid::Grid& ClaimGrid();
  forms::ComboBox& NameBox();
  forms::ComboBox& DepartmentBox();
  forms::ComboBox& PositionBox();
  forms::Edit& DaysBox();
  forms::DatePicker& DepartureBox();
  forms::DatePicker& ReturnBox();
  const RecentLists& Recent() const { return m_recent; }
  TravelQueryWindow* QueryWindow() { return m_query.get(); }
  // The report as the viewer and the preview show it now.
  report::Document ReportDocument();
  // The centre of a button (1..6) and of the skin caption button, in
  // client pixels.
  std::pair<int, int> ButtonCentre(int index) const;
  std::pair<int, int> SkinButtonCentre() const;

  struct Controls;

 private:
  void Click(int controlId, int kind);
  void AddRecent(std::vector<std::string>& list, const std::string& value, const char* key,
                 forms::ComboBox* combo, int gridColumn);
  void Say(const std::string& message, int icon = 0);

  TravelContext m_context;
  RecentLists m_recent;
  std::unique_ptr<forms::Form> m_form;
  std::unique_ptr<Controls> m_controls;
  std::unique_ptr<TravelQueryWindow> m_query;
  std::shared_ptr<report::Report> m_report;
  std::mt19937 m_random;
  bool m_open = false;
};

}  // namespace yj::travel
