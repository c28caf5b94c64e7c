// The travel module's windows in the render catalogue. See
// travel_renderables.h.
#include "app/travel_renderables.h"

#include <memory>
#include <string>
#include <vector>

#include "app/render_folder.h"
#include "platform/forms/controls.h"
#include "platform/forms/form.h"
#include "platform/fs/fs.h"
#include "platform/grid_controls/grid.h"
#include "platform/report_viewer/viewer.h"
#include "platform/win/message_loop.h"
#include "platform/win/render.h"
#include "platform/win/window.h"
#include "shell/session/operator_groups.h"
#include "travel/claim_grid.h"
#include "travel/claim_query.h"
#include "travel/claim_save.h"
#include "travel/claim_table.h"
#include "travel/travel_report.h"
#include "travel/windows/travel_query_window.h"
#include "travel/windows/travel_window.h"

namespace yj::app {

namespace {

// The program folder's books, laid out in a temporary folder when it has
// none. The sample claims go to a claim table of their own, so rendering
// never writes into the unit's claims.
struct TravelRenderFolder {
  RenderFolder folder{std::vector<std::string>{shell::OperatorDbPath()}};
  std::string claimsFolder = fs::MakeTempFolder("yanji-travel");

  TravelRenderFolder() { travel::RegisterTravelReportTemplate(); }
  ~TravelRenderFolder() { fs::DeleteFolder(claimsFolder); }
  travel::TravelContext Context() const {
    return {{claimsFolder, folder.Passwords().DatabasePassword(), "", ""},
            shell::SessionOperatorOf(DefaultOperatorLogin(folder.Passwords()))};
  }
};

struct RenderedTravel {
  std::unique_ptr<TravelRenderFolder> folder = std::make_unique<TravelRenderFolder>();
  std::shared_ptr<void> window;
  ~RenderedTravel() {
    travel::CloseTravelWindow();
    win::PumpMessages();
  }
};

travel::ClaimHeader SampleHeader() {
  travel::ClaimHeader h;
  h.prepared = {2026, 3, 10};
  h.departure = {2026, 3, 2};
  h.returned = {2026, 3, 6};
  h.name = "张明";
  h.position = "业务经理";
  h.department = "销售部";
  h.receipts = "8";
  h.purpose = "上海订货会";
  h.advance = "2000";
  h.days = "4";
  return h;
}

void TypeSampleClaim(travel::TravelWindow& w) {
  w.SetNumberText("12");
  w.SetHeader(SampleHeader());
  grid::Grid& g = w.ClaimGrid();
  const char* rows[3][12] = {{"3", "2", "北京", "上海", "553", "", "20", "1", "50", "", "", ""},
                             {"3", "3", "上海", "上海", "", "960", "35", "", "", "", "3", "80"},
                             {"3", "6", "上海", "北京", "553", "", "15", "1", "50", "", "", ""}};
  for (const auto& row : rows) {
    travel::AppendClaimRow(g);
    const int r = g.Rows() - 1;
    for (int c = 0; c < 12; ++c) {
      if (row[c][0] != '\0') g.SetCellText(r, c, row[c]);
    }
    w.UpdateRowSubtotal(r);
  }
}

}  // namespace

void RegisterTravelRenderables() {
  win::RegisterRenderable("travel", "差旅费专项管理窗口（一张填好的报销单）", [] {
    auto rendered = std::make_shared<RenderedTravel>();
    travel::OpenTravelWindow(rendered->folder->Context());
    travel::TravelWindow& w = *travel::TravelWindow::Current();
    TypeSampleClaim(w);
    win::MoveWindow(w.Handle(), 50, 50, 1024, 640);
    // The main window's 差旅专管 opens it; the launch opens it anew in place of
    // the one drawn (a second launch would only raise that one).
    return win::Renderable{w.Handle(), rendered, [rendered] {
                             travel::CloseTravelWindow();
                             travel::OpenTravelWindow(rendered->folder->Context());
                           }};
  });
  win::RegisterRenderable("travel-query", "差旅费查询窗口（查找本月的报销单）", [] {
    auto rendered = std::make_shared<RenderedTravel>();
    const travel::TravelContext context = rendered->folder->Context();
    // A claim that does not save is missing from the list the picture shows.
    if (travel::EnsureClaimTable(context)) {
      for (const char* number : {"12", "15", "3"}) {
        travel::ClaimToSave claim{number, SampleHeader(), "月!日"};
        if (!travel::SaveTravelClaim(context, claim, [] { return true; }).ok) break;
      }
    }
    travel::OpenTravelWindow(context);
    travel::TravelWindow& w = *travel::TravelWindow::Current();
    w.QueryClicked();
    travel::TravelQueryWindow& q = *w.QueryWindow();
    q.Get<forms::DatePicker>("日期框1")->SetValue({2026, 3, 20});
    q.FindClaimsOfMonth();
    q.Get<forms::ListBox>("列表框1")->SetListIndex(0);
    // The travel window's 查询 opens it; the launch opens it anew in place of
    // the one drawn (a second press would only raise that one).
    return win::Renderable{q.Handle(), rendered, [] {
                             travel::TravelWindow& travel = *travel::TravelWindow::Current();
                             if (travel::TravelQueryWindow* open = travel.QueryWindow()) open->Form().Close();
                             travel.QueryClicked();
                           }};
  });
  win::RegisterRenderable("travel-report", "差旅费报销单（打印预览，第一张纸）", [] {
    auto rendered = std::make_shared<RenderedTravel>();
    travel::OpenTravelWindow(rendered->folder->Context());
    travel::TravelWindow& w = *travel::TravelWindow::Current();
    TypeSampleClaim(w);
    auto document = std::make_shared<const report::Document>(w.ReportDocument());
    const win::Hwnd preview = report::ShowPrintPreview(document, false);
    rendered->window = std::shared_ptr<void>(nullptr, [preview](void*) {
      if (win::IsWindow(preview)) win::DestroyWindow(preview);
    });
    return win::Renderable{preview, rendered, {}, "差旅费窗口的打印按钮打开的打印预览"};
  });
}

}  // namespace yj::app
