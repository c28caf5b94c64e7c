// The sorted view (caption "应用扩展", opened maximised): the rows the
// roster window shows, in a second viewer whose own features the note at
// the bottom names: sorting by a column title, searching, choosing the
// printed columns, export. Nothing it does is stored.
#pragma once

#include <memory>

#include "personnel/personnel_context.h"
#include "shell/windows/window_frame.h"

namespace yj::forms {
class Form;
}
namespace yj::report {
class ReportViewer;
}

namespace yj::personnel {

class SortedViewWindow : public shell::WindowFrame {
 public:
  explicit SortedViewWindow(PersonnelContext& context);
  ~SortedViewWindow();
  report::ReportViewer& Viewer() { return *m_viewer; }

 private:
  void Layout(int width, int height);
  PersonnelContext& m_context;
  std::unique_ptr<report::ReportViewer> m_viewer;
};

}  // namespace yj::personnel
