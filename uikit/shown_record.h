// What a record window shows, and the lists that choose it, declared in one
// place that its frame, its commands and the tests can read.
//
// A record window (a wage month of a set, a report, an account's ledger, a
// claim, a group's rights, …) loads one record through its own load path,
// with the unsaved-work question. Everything else reads what was loaded:
//
// - A command that saves, prints, exports or deletes takes its record from
//   `shown()` (never from a list's highlight) and names it in its question
//   with `shownName()`.
// - Every list, combo or tree that chooses what the window shows is declared
//   as a chooser: `highlighted()` is the record part its highlight names now
//   and `loaded()` the part of the shown record it must name. Whatever moves
//   a chooser (either button, a key, the wheel, type-ahead, a drag) either
//   goes through the window's load path or is put back, so after every input
//   event `highlighted() == loaded()` for every chooser. A test checks this
//   after each event without a model of the window.
// - A box that names part of the shown record (the year of a wage table) is
//   a chooser too, marked `box`: typing into it is legal and loads nothing,
//   so it may name another record than the one shown until a load reads it.
//   While it does, every command acts on the shown record (never on what the
//   box names) or refuses; a question asked before a write names the shown
//   record. Tests move every chooser off the shown record and run every
//   command to check it.
//
// Keys are texts of the window's own choosing (GBK); "" means nothing
// loaded / nothing highlighted. The declaration lives as long as the window:
// WindowFrame::DeclareRecord registers it under the window's handle and the
// frame forgets it when the window goes.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/win/win_types.h"

namespace yj::uikit {

struct RecordChooser {
  std::string name;                          // the control's name in its form or window
  std::function<std::string()> highlighted;  // what its highlight (a box: its text) names now
  std::function<std::string()> loaded;       // what it must name: the part of the shown record
  bool box = false;                          // a box typed into: off the shown record until loaded
};

struct RecordDeclaration {
  std::function<std::string()> shown;      // the key of the record loaded, "" for none
  std::function<std::string()> shownName;  // how a question names it ("销售人员 2026年12月")
  std::vector<RecordChooser> choosers;
};

// Registers (or replaces) the declaration of `window`, made by `owner` (the
// frame); Forget drops it only while that owner's declaration stands, so a
// frame outliving its window never drops a later window's declaration.
void DeclareShownRecord(win::Hwnd window, RecordDeclaration declaration, const void* owner = nullptr);
void ForgetShownRecord(win::Hwnd window, const void* owner = nullptr);
// nullptr for a window that declared nothing.
const RecordDeclaration* ShownRecordOf(win::Hwnd window);
// Every window that declared a record and still stands.
std::vector<win::Hwnd> WindowsWithShownRecords();

// The choosers of `window` whose highlight names another record than the one
// loaded, one line each ("工资帐套：显示 管理人员，选中 销售人员"); empty when
// all agree, the window declared nothing or the window is gone (closed).
// Boxes are left out: a box may name another record until it is loaded.
std::vector<std::string> ChoosersOffTheShownRecord(win::Hwnd window);
// The boxes of `window` that name another record than the one loaded, one
// line each ("编辑框1：显示 2026，填写 2030"), as above.
std::vector<std::string> BoxChoosersOffTheShownRecord(win::Hwnd window);

}  // namespace yj::uikit
