// The new-report window of the report designer: a name box and 创建. A name
// the list already has, or one that cannot name a grid file, is refused with
// its message; an accepted name is added to bbzt.edb and handed to
// `onCreated` (the designer appends it to its list). The window stays open
// after 创建 until the user closes it. A name typed or pasted past the
// field's width is refused at the box with the field's limit, so the box
// always shows the name 创建 acts on.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/win/win_types.h"
#include "shell/books/accounting_context.h"
#include "shell/windows/window_frame.h"

namespace yj::forms {
class Edit;
}  // namespace yj::forms

namespace yj::reports {

class NewReportWindow : public shell::WindowFrame {
 public:
  NewReportWindow(const shell::AccountingContext& context, std::function<void(const std::string&)> onCreated);
  ~NewReportWindow();

  void CreateClicked();

 private:
  void PlaceWindowControls();
  void WireEvents();

  const shell::AccountingContext& m_context;
  std::function<void(const std::string&)> m_onCreated;
  forms::Edit* m_name = nullptr;
};

void OpenNewReportWindow(win::Hwnd owner, const shell::AccountingContext& context,
                         std::function<void(const std::string&)> onCreated);

}  // namespace yj::reports
