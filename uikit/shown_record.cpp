// The declarations of the record windows, kept by window handle.
#include "uikit/shown_record.h"

#include <map>
#include <utility>

#include "platform/win/window.h"

namespace yj::uikit {
namespace {

struct Entry {
  RecordDeclaration declaration;
  const void* owner = nullptr;
};

// Never destroyed: windows held in statics (a module's single window) are
// destroyed at exit, after a map destroyed with the statics would be gone,
// and forget their declarations then.
std::map<win::Hwnd, Entry>& Declarations() {
  static auto* const declarations = new std::map<win::Hwnd, Entry>;
  return *declarations;
}

std::string Call(const std::function<std::string()>& f) { return f ? f() : std::string(); }

}  // namespace

void DeclareShownRecord(win::Hwnd window, RecordDeclaration declaration, const void* owner) {
  Declarations()[window] = Entry{std::move(declaration), owner};
}

void ForgetShownRecord(win::Hwnd window, const void* owner) {
  const auto found = Declarations().find(window);
  if (found != Declarations().end() && found->second.owner == owner) Declarations().erase(found);
}

const RecordDeclaration* ShownRecordOf(win::Hwnd window) {
  const auto found = Declarations().find(window);
  return found == Declarations().end() ? nullptr : &found->second.declaration;
}

std::vector<win::Hwnd> WindowsWithShownRecords() {
  std::vector<win::Hwnd> windows;
  for (const auto& [window, declaration] : Declarations())
    if (win::IsWindow(window)) windows.push_back(window);
  return windows;
}

namespace {

std::vector<std::string> ChoosersOff(win::Hwnd window, bool boxes) {
  std::vector<std::string> off;
  const RecordDeclaration* declaration = ShownRecordOf(window);
  // A window that is gone shows nothing: its emptied lists name nothing.
  if (declaration == nullptr || !win::IsWindow(window)) return off;
  for (const RecordChooser& chooser : declaration->choosers) {
    if (chooser.box != boxes) continue;
    const std::string highlighted = Call(chooser.highlighted);
    const std::string loaded = Call(chooser.loaded);
    if (highlighted != loaded)
      off.push_back(chooser.name + "：显示 " + loaded + (boxes ? "，填写 " : "，选中 ") + highlighted);
  }
  return off;
}

}  // namespace

std::vector<std::string> ChoosersOffTheShownRecord(win::Hwnd window) { return ChoosersOff(window, false); }

std::vector<std::string> BoxChoosersOffTheShownRecord(win::Hwnd window) { return ChoosersOff(window, true); }

}  // namespace yj::uikit
