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
//
// Controls by name: 姓名框, 部门框, 职务框 (combo boxes with the recent
// values), 出差日期框, 回来日期框, 填制日期框 (date boxes), 天数框, 张数框,
// 预支框, 事由框 (edit boxes), 编辑框1 (单据编号).
#pragma once

#include <memory>
#include <string>
#include <utility>

#include "platform/win/win_types.h"
#include "shell/session/operator_renames.h"
#include "shell/windows/window_frame.h"
#include "travel/claim_header.h"
#include "travel/claim_query.h"
#include "travel/recent_lists.h"
#include "travel/travel_context.h"

namespace yj::forms {
class ComboBox;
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

class TravelWindow : public shell::WindowFrame {
 public:
  explicit TravelWindow(const TravelContext& context);
  ~TravelWindow();

  // The window OpenTravelWindow opened while it is open, or nullptr.
  static TravelWindow* Current();

  // Handlers.
  void InsertRowClicked();
  void DeleteRowClicked();
  void ClearClicked();
  void SaveClicked();
  void QueryClicked();
  // 打印: over typed work not saved, the claim stored under the number
  // shown, after the question that names it; otherwise the claim shown.
  void PrintClicked();
  void LayoutTravelWindow();
  void UpdateTripDays();
  void UpdateRowSubtotal(int row);

  // The history window writes a claim back (its number and stored texts).
  // Typed edits not yet saved are dropped only when the operator answers 是
  // to the common question (asked in a box owned by `asker`); false when the
  // claim shown stays.
  bool ShowStoredClaim(const std::string& numberText, const StoredClaim& claim, win::Hwnd asker = {});

  // The claim as shown differs from the one loaded, saved or opened empty:
  // the number, a header box or a cell typed since. Closing the window (its
  // close button, 锁定) asks the common question first, and 否 keeps it open.
  bool HasUnsavedEdits() const;

  // What the window holds.
  ClaimHeader CurrentHeader() const;
  void SetHeader(const ClaimHeader& header);
  std::string NumberText() const;
  void SetNumberText(const std::string& text);
  // The claim grid 高级表格1 (a grid of the window, not a control of its
  // form).
  grid::Grid& ClaimGrid();
  const RecentLists& Recent() const { return m_recent; }
  TravelQueryWindow* QueryWindow() { return m_query.get(); }
  // The report as the viewer and the preview show it now.
  report::Document ReportDocument();
  // The centre of a button (1..6) and of the skin caption button, in
  // client pixels.
  std::pair<int, int> ButtonCentre(int index) const;
  std::pair<int, int> SkinButtonCentre();

  struct Controls;

 private:
  void Click(int controlId, uikit::ControlKind kind);
  // Whether the operator still holds 差旅专管 (said when not).
  bool MayRun();
  void AddRecent(std::vector<std::string>& list, const std::string& value, const char* key, forms::ComboBox* combo,
                 int gridColumn);

  // The number, header and grid as one text, to compare with m_unchanged.
  std::string ShownClaim() const;
  void MarkUnchanged();
  void DeclareShownClaim();
  bool RefusedToPrint(const std::string& content, const std::string& advance);
  void PrintStoredClaim(const ClaimHeader& header, const std::string& content);

  TravelContext m_context;
  shell::FollowOperatorRenames m_sessionFollower{m_context.session.operatorName};
  RecentLists m_recent;
  std::string m_unchanged;  // ShownClaim() when last loaded, saved or opened
  std::unique_ptr<Controls> m_controls;
  std::unique_ptr<TravelQueryWindow> m_query;
  std::shared_ptr<report::Report> m_report;
};

}  // namespace yj::travel
