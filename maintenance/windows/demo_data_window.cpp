// The demo-data generator's window. See demo_data_window.h.
#include "maintenance/windows/demo_data_window.h"

#include "maintenance/demo_partners.h"
#include "platform/forms/form.h"
#include "platform/win/message_loop.h"
#include "platform/win/window.h"
#include "shell/windows/control_table.h"

namespace yj::maintenance {

// Runs the generator on the calling thread; the window only shows that work is going on, and the
// generator's outcome, good or failed, is returned unchanged.
shell::Outcome OpenDemoDataWindow(const shell::PasswordEntry& databasePassword, int mode, std::mt19937& random) {
  forms::FormStyle style;
  style.border = forms::BorderStyle::None;
  forms::Form form("演示数据窗", "", 200, 38, style);
  using enum shell::EntryKind;
  shell::PlaceControls(form, {
      {Label, "提示标签", "正在加载演示数据……", 8, 10, 184, 18},
      {TreeBox, "本分类框", "", 16, 64, 180, 16},
  });
  form.Show();
  // Lets the window paint before GenerateDemoData holds the thread.
  win::PumpMessages();
  const shell::Outcome outcome = GenerateDemoData(databasePassword, mode, random);
  // Destroyed only if the handle still names a window; the next pump handles the destruction's
  // messages before the call returns.
  if (win::IsWindow(form.Handle())) win::DestroyWindow(form.Handle());
  win::PumpMessages();
  return outcome;
}

}  // namespace yj::maintenance
