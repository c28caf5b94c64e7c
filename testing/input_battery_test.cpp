// The input battery: every window of the render catalogue, opened on the
// sample books as `yanji --render` opens it, gets into every editable box,
// drop-down edit part and grid column one fixed list of values, typed and
// pasted. After each one the control either refused it (a field message,
// or the value not taken) or shows what its save would store, read back
// through its field's rule (platform/text/field_kind.h). A control that
// declares no field fails, naming window and control.
//
// The controls reached: the plain forms' edit boxes and drop-down edit parts,
// the in-place editors of their table controls' cells (every column with an
// unlocked cell) and of their tree boxes' nodes (a tree that edits its node
// texts in place), the skinned windows' edit boxes, every grid inside the
// window (placed by its form or by the window itself) and every editable
// cell of a card; then
// the windows the window's commands open (the catalogue names them with
// each window): input boxes and forms shown modally. A window whose
// catalogue entry names its launcher is then opened as the program opens
// it, modal or not, and every window that launch shows must take input
// while it is open.
//
// Typing stops at a tab or a line break, as a keyboard's Tab and Enter move
// on; a paste puts the whole value in at once.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/render_commands.h"
#include "app/renderables.h"
#include "platform/draw/field_messages.h"
#include "platform/forms/field_input_box.h"
#include "platform/forms/fields.h"
#include "platform/forms/form.h"
#include "platform/forms/table_control.h"
#include "platform/forms/tree_box.h"
#include "platform/grid_controls/card.h"
#include "platform/grid_controls/editors.h"
#include "platform/grid_controls/grid.h"
#include "platform/text/field_kind.h"
#include "platform/text/gbk.h"
#include "platform/text/key_text.h"
#include "platform/win/message_loop.h"
#include "platform/win/modal_seam.h"
#include "platform/win/render_build.h"
#include "platform/win/system.h"
#include "platform/win/window.h"
#include "uikit/presentation.h"
#include "uikit/registry.h"
#include "uikit/skin_edit.h"
#include "uikit/toolkit_messages.h"

namespace yj {
namespace {


struct Value {
  const char* what;
  std::string text;  // GBK
};

std::vector<Value> Values(const std::optional<text::FieldKind>& kind) {
  const int width = kind && kind->widthBytes > 0 ? kind->widthBytes : 100;
  std::string twice;
  for (int i = 0; i < width; ++i) twice += "收";
  return {
      {"letters in a number", "ab1.234"},
      {"two spreadsheet cells", "1000\t400"},
      {"control characters", "收\t款\n第二行\a\b"},
      {"twice the width", twice},
      {"eleven nines", "99999999999"},
      {"a decimal", "12.7"},
      {"an exponent", "1e3"},
      {"a negative", "-5"},
      {"zero", "0"},
      {"full-width digits", "１２３"},
      {"outer spaces", "  10001  "},
      {"empty", ""},
  };
}

// What a keyboard types of a value: up to its first tab or line break.
std::string TypedPart(const std::string& value) {
  const std::size_t stop = value.find_first_of("\t\r\n");
  std::string typed = value.substr(0, stop);
  std::string out;
  for (char c : typed)
    if (static_cast<unsigned char>(c) >= 0x20 || c < 0) out.push_back(c);
  return out;
}

// The check of what a control shows after `value` went in; "" when it holds.
std::string Check(const text::FieldKind& kind, const std::string& value, bool pasted, const std::string& shown) {
  if (shown.empty()) return {};  // refused, or nothing to take
  const std::string committed = text::CommittedFieldText(kind, shown);
  if (!text::MayBecomeField(kind, committed)) return "shows \"" + shown + "\", which its field does not hold";
  // One character pasted goes in as one typed.
  if (!pasted || text::CharCount(text::NormalizeKeyText(value)) <= 1) return {};
  if (kind.TakesOneValue()) {
    // One value of the kind, the same value: a number column may show it
    // with its decimals ("12.70").
    const text::FieldReading reading = text::ReadField(kind, committed);
    const text::FieldReading wanted = text::ReadField(kind, text::NormalizeKeyText(value));
    const bool same = kind.IsNumber() ? std::fabs(reading.value - wanted.value) < 1e-9
                                      : reading.stored == wanted.stored;
    if (!reading.ok || !wanted.ok || !same) return "a paste became \"" + shown + "\"";
    return {};
  }
  std::string clean = text::CleanPastedText(value, kind.id == text::FieldKindId::Memo);
  if (kind.id == text::FieldKindId::KeyText) clean = text::NormalizeKeyText(clean);
  if (committed == clean || (kind.id != text::FieldKindId::KeyText && committed == text::NormalizeKeyText(clean)))
    return {};
  // A paste the control cannot hold whole is refused whole, never cut.
  return "a paste became \"" + shown + "\"";
}

void TypeInto(forms::Edit& box, std::string_view text) { box.TypeText(text); }
void TypeInto(forms::ComboBox& box, std::string_view text) { forms::TypeText(box, text); }

struct Battery {
  std::string window;
  std::vector<std::string> failures;
  std::vector<std::string> undeclared;

  void Fail(const std::string& control, const Value& v, bool pasted, const std::string& why) {
    failures.push_back(window + " / " + control + " / " + v.what + (pasted ? " pasted" : " typed") + ": " + why);
  }

  template <class Box>
  void RunBox(Box& box, const std::string& control) {
    const std::optional<text::FieldKind> declared = forms::FieldOf(box);
    if (!declared) undeclared.push_back(control);
    const text::FieldKind kind = declared ? *declared : text::FieldKind::Text("", box.MaxLengthBytes());
    const std::string original = box.Text();
    for (const Value& v : Values(declared)) {
      for (bool pasted : {false, true}) {
        box.SetText("");
        draw::TakeFieldMessages();
        if (pasted) {
          forms::PasteText(box, v.text);
        } else {
          TypeInto(box, TypedPart(v.text));
        }
        draw::TakeFieldMessages();
        const std::string why = Check(kind, v.text, pasted, box.Text());
        if (!why.empty()) Fail(control, v, pasted, why);
      }
    }
    box.SetText(original);
  }

  void RunGrid(grid::Grid& g, const std::string& name) {
    for (int col = g.FixedColumns(); col < g.Columns(); ++col) {
      const grid::ColumnType type = g.ColumnTypeOf(col);
      if (type == grid::ColumnType::Check || type == grid::ColumnType::Picture || type == grid::ColumnType::List)
        continue;
      if (g.ColumnWidth(col) <= 0) continue;  // a hidden column: no one types into it
      int row = g.FixedRows();
      while (row < g.Rows() && !g.IsEditable(row, col)) ++row;
      if (row >= g.Rows()) continue;
      const std::string control = name + " column " + std::to_string(col);
      const std::optional<text::FieldKind> declared = g.ColumnField(col);
      if (!declared) undeclared.push_back(control);
      const text::FieldKind kind = declared ? *declared : text::FieldKind::Text("", 0);
      const std::string original = g.CellText(row, col);
      for (const Value& v : Values(declared)) {
        for (bool pasted : {false, true}) {
          g.SetCellText(row, col, "");
          g.SetCursor(row, col);
          draw::TakeFieldMessages();
          if (!g.BeginEdit()) continue;  // the window does not let this cell be edited now
          if (pasted) {
            grid::PasteText(g, v.text);
          } else {
            grid::TypeText(g, TypedPart(v.text));
          }
          g.EndEdit(true);
          draw::TakeFieldMessages();
          const std::string why = Check(kind, v.text, pasted, g.CellText(row, col));
          if (!why.empty()) Fail(control, v, pasted, why);
        }
      }
      if (g.IsEditing()) g.EndEdit(false);
      g.SetCellText(row, col, original);
    }
  }

  // A skinned edit box, through its window's messages: typed byte by byte,
  // pasted by Ctrl+V from the clipboard.
  void RunSkinEdit(int windowIndex, int controlIndex, win::Hwnd hwnd, uikit::SkinEdit& box, const std::string& control) {
    const std::optional<text::FieldKind>& declared = box.Model().Field();
    if (!declared) undeclared.push_back(control);
    const text::FieldKind kind = declared ? *declared : text::FieldKind::Text("", box.Model().LengthLimit());
    const std::string original = box.Text();
    const std::string clipboard = win::GetClipboardText();
    const auto send = [&](win::WPARAM w, win::LPARAM l) {
      uikit::SendControlMessage(windowIndex, controlIndex, hwnd, win::WM_CHAR, w, l, 1, true);
    };
    for (const Value& v : Values(declared)) {
      for (bool pasted : {false, true}) {
        box.Text("");
        draw::TakeFieldMessages();
        if (pasted) {
          win::SetClipboardText(v.text);
          send('V', uikit::DoubleClickMarker);
        } else {
          for (char c : TypedPart(v.text)) send(static_cast<unsigned char>(c), 0);
        }
        draw::TakeFieldMessages();
        const std::string why = Check(kind, v.text, pasted, box.Text());
        if (!why.empty()) Fail(control, v, pasted, why);
      }
    }
    win::SetClipboardText(clipboard);
    box.Text(original);
  }

  // Every editable cell of a card, through its in-cell editor (the window
  // may lay its own box over the cell as the editor starts).
  void RunCard(grid::Card& card, const std::string& name) {
    for (int row = 1; row <= card.Rows(); ++row) {
      for (int col = 1; col <= card.Columns(); ++col) {
        if (!card.IsCell(row, col) || !card.IsEditable(row, col)) continue;
        const grid::CellRange merge = card.MergeAt(row, col);
        if (!merge.IsEmpty() && (merge.top != row || merge.left != col)) continue;  // inside a merged cell
        const std::string control = name + " cell " + std::to_string(row) + "," + std::to_string(col);
        const std::optional<text::FieldKind> declared = grid::CellField(card, row, col);
        const text::FieldKind kind = declared ? *declared : text::FieldKind::Text("", 0);
        const std::string original = card.CellText(row, col);
        bool reached = false;
        for (const Value& v : Values(declared)) {
          for (bool pasted : {false, true}) {
            card.SetCellText(row, col, "");
            card.SetCurrentCell(row, col);
            draw::TakeFieldMessages();
            if (!card.BeginEdit() || !card.IsEditing()) continue;  // a picture or a choice the window takes over
            reached = true;
            if (pasted) {
              grid::PasteText(card, v.text);
            } else {
              grid::TypeText(card, TypedPart(v.text));
            }
            card.EndEdit(true);
            draw::TakeFieldMessages();
            const std::string why = Check(kind, v.text, pasted, card.CellText(row, col));
            if (!why.empty()) Fail(control, v, pasted, why);
          }
        }
        if (reached && !declared) undeclared.push_back(control);
        if (card.IsEditing()) card.EndEdit(false);
        card.SetCellText(row, col, original);
      }
    }
  }

  // One in-place editor (a table cell's or a tree node's), opened by
  // `begin` for each value: typed or pasted, then ended with Enter; `shown`
  // reads what the cell or node holds afterwards.
  void RunItemEditor(forms::Control& control, const std::string& name, const text::FieldKind& kind,
                     const std::function<bool()>& begin, const std::function<void(const std::string&)>& set,
                     const std::function<std::string()>& shown) {
    for (const Value& v : Values(kind)) {
      for (bool pasted : {false, true}) {
        set("");
        draw::TakeFieldMessages();
        if (!begin()) return;  // the window does not let this item be edited
        if (pasted) {
          forms::PasteIntoItemEditor(control, v.text);
        } else {
          forms::TypeIntoItemEditor(control, TypedPart(v.text));
        }
        forms::EndItemEdit(control, true);
        draw::TakeFieldMessages();
        const std::string why = Check(kind, v.text, pasted, shown());
        if (!why.empty()) Fail(name, v, pasted, why);
      }
    }
  }

  // Every column of a table control with a cell the user may edit. A
  // column without a field opens no editor at all.
  void RunTable(forms::TableControl& table, const std::string& name) {
    for (int col = 1; col <= table.Columns(); ++col) {
      if (table.ColumnWidth(col) <= 0) continue;  // a hidden column: no one types into it
      int row = 1;
      while (row <= table.Rows() && table.Locked(row, col)) ++row;
      if (row > table.Rows()) continue;
      const std::string control = name + " column " + std::to_string(col);
      const std::optional<text::FieldKind> declared = table.ColumnField(col);
      if (!declared) {
        if (table.EditCell(row, col)) {
          undeclared.push_back(control);
          forms::EndItemEdit(table, false);
        }
        continue;
      }
      const text::FieldKind kind = *declared;
      const std::string original = table.Cell(row, col);
      RunItemEditor(
          table, control, kind, [&] { return table.EditCell(row, col); },
          [&](const std::string& t) { table.SetCell(row, col, t); }, [&] { return table.Cell(row, col); });
      table.SetCell(row, col, original);
    }
  }

  // A tree that edits its node texts in place (its owner hears of the end
  // of an edit): the first node's editor.
  void RunTree(forms::TreeBox& tree, const std::string& name) {
    if (!tree.OnNodeTextEdited) return;
    const std::vector<forms::TreeNode> top = tree.Children(0);
    if (top.empty()) return;
    const forms::TreeNode node = top.front();
    const std::string original = tree.NodeText(node);
    const auto edited = tree.OnNodeTextEdited;  // the window's own checks are not the editor's
    tree.OnNodeTextEdited = nullptr;
    RunItemEditor(
        tree, name + " node editor", tree.NodeField(), [&] { return forms::BeginNodeEdit(tree, node); },
        [&](const std::string& t) { tree.SetNodeText(node, t); }, [&] { return tree.NodeText(node); });
    tree.OnNodeTextEdited = edited;
    tree.SetNodeText(node, original);
  }

  void Run(forms::Form& form) {
    for (forms::Control* control : form.Controls()) {
      if (auto* edit = dynamic_cast<forms::Edit*>(control)) {
        if (!edit->ReadOnly()) RunBox(*edit, edit->Name());
      } else if (auto* combo = dynamic_cast<forms::ComboBox*>(control)) {
        if (forms::HasEditPart(*combo)) RunBox(*combo, combo->Name());
      } else if (auto* table = dynamic_cast<forms::TableControl*>(control)) {
        RunTable(*table, table->Name());
      } else if (auto* tree = dynamic_cast<forms::TreeBox*>(control)) {
        RunTree(*tree, tree->Name());
      }
    }
  }

  // Everything editable inside the window and the windows it holds: the
  // form's boxes, the skinned boxes, every grid and card.
  void RunWindow(win::Hwnd window) {
    if (forms::Form* form = forms::FormOfWindow(window)) Run(*form);
    uikit::WindowRegistry& registry = uikit::Registry();
    for (int w = 1; w <= registry.Count(); ++w) {
      uikit::WindowRecord* record = registry.Window(w);
      if (!record) continue;
      for (std::size_t i = 0; i < record->controls.size(); ++i) {
        const uikit::ControlRecord& c = record->controls[i];
        if (c.kind != uikit::ControlKind::EditBox) continue;
        auto* box = dynamic_cast<uikit::SkinEdit*>(c.object);
        if (!box || box->Model().Mode() == uikit::EditInputMode::ReadOnly || box->State().disabled != 0) continue;
        const std::string name = box->State().name.empty() ? "edit box " + std::to_string(c.id) : box->State().name;
        RunSkinEdit(w, static_cast<int>(i) + 1, record->hwnd, *box, "skinned " + name);
      }
    }
    int n = 0;
    for (grid::Grid* g : grid::GridsInWindow(window)) {
      std::string name = "grid " + std::to_string(++n);
      if (forms::Form* form = forms::FormOfWindow(window)) {
        for (const auto& [formName, placed] : forms::GridsOf(*form))
          if (placed == g) name = "grid " + formName;
      }
      RunGrid(*g, name);
    }
    n = 0;
    for (grid::Card* card : grid::CardsInWindow(window)) RunCard(*card, "card " + std::to_string(++n));
  }

  // The window a command of the window opens. An input box gets every value
  // as its answer: it declares its field, and an answer its field does not
  // hold is said (a message follows) rather than taken. A form shown
  // modally is gone over as a window of its own, then closed.
  void RunCommand(const app::RenderCommand& command) {
    const std::string control = "command " + command.name;
    win::Question opened;
    std::optional<text::FieldKind> field;
    {
      win::ModalScript probe;  // whatever it asks is answered as closed
      command.run();
      if (probe.Asked().empty()) return;
      opened = probe.Asked()[0].question;
      field = forms::LastInputBoxField();
    }
    if (opened.kind == win::QuestionKind::InputBox) {
      if (!field) {
        undeclared.push_back(control);
        return;
      }
      for (const Value& v : Values(field)) {
        win::ModalScript answers;
        answers.Reply(win::DialogAccepted, v.text).Reply(win::IDOK);
        command.run();
        const bool said = answers.Asked().size() > 1;
        if (!text::ReadField(*field, v.text).ok && !said)
          Fail(control, v, true, "the box took an answer its field does not hold, and said nothing");
      }
    } else if (opened.kind == win::QuestionKind::ModalForm) {
      win::ModalScript drive;
      drive.Drive([&](win::Hwnd shown) {
        RunWindow(shown);
        if (forms::Form* form = forms::FormOfWindow(shown)) form->Close();
      });
      command.run();
    }
  }
  // The window as the program opens it (its launcher, modal or not): while
  // it is open, every window the launch shows takes input. A window shown
  // greyed beside a modal one (or left behind it) cannot be used; a launch
  // that shows no window (a refusal said in a box in its place), or not the
  // window drawn (its caption `caption`), opens something else than the
  // user is meant to meet.
  void RunLauncher(const std::function<void()>& launch, const std::string& caption) {
    const std::vector<win::Hwnd> before = win::GetTopLevelWindows();
    const auto opened = [&] {
      std::vector<win::Hwnd> shown;
      for (win::Hwnd w : win::GetTopLevelWindows())
        if (std::find(before.begin(), before.end(), w) == before.end() && win::IsWindowVisible(w)) shown.push_back(w);
      return shown;
    };
    std::vector<std::string> captions;  // of every window the launch showed
    const auto check = [&] {
      for (win::Hwnd w : opened()) {
        const std::string title = win::GetWindowText(w);
        if (std::find(captions.begin(), captions.end(), title) == captions.end()) captions.push_back(title);
        if (win::IsWindowEnabled(w)) continue;
        failures.push_back(window + " / opened as the program opens it: " + title +
                           " is shown greyed and takes no input");
      }
    };
    bool shownAny = false;  // a window of the program, not a box that answers in its place
    std::string said;
    {
      win::ModalScript drive;
      drive.Drive([&](win::Hwnd shown) {
        win::PumpMessages();
        check();
        shownAny = shownAny || drive.Asked().back().question.kind == win::QuestionKind::ModalForm;
        if (forms::Form* form = forms::FormOfWindow(shown)) {
          form->Close();
        } else {
          win::DestroyWindow(shown);
        }
      });
      launch();
      for (const win::AskedQuestion& asked : drive.Asked()) said += " \"" + asked.question.text + "\"";
    }
    // What stays open once the launch is back (a window not modal, or one
    // shown after a box the launch asked first).
    check();
    for (win::Hwnd w : opened()) {
      shownAny = true;
      win::DestroyWindow(w);
    }
    win::PumpMessages();
    if (!shownAny) {
      failures.push_back(window + " / opened as the program opens it: no window shows; asked:" + said);
    } else if (std::find(captions.begin(), captions.end(), caption) == captions.end()) {
      std::string shown;
      for (const std::string& c : captions) shown += " \"" + c + "\"";
      failures.push_back(window + " / opened as the program opens it: \"" + caption +
                         "\" is not among the windows shown:" + shown);
    }
  }
};

std::vector<std::string> CatalogueNames() {
  app::RegisterAllRenderables();
  std::vector<std::string> names;
  for (const win::RenderableEntry& e : win::RenderableWindows()) names.push_back(e.name);
  return names;
}

class InputBattery : public ::testing::TestWithParam<std::string> {};

TEST_P(InputBattery, EveryBoxAndCellTakesOnlyWhatItsFieldHolds) {
  const std::string name = GetParam();
  win::ModalScript script;  // every question answered as closed, none waits
  win::Renderable r = win::BuildRenderable(name);
  ASSERT_TRUE(win::IsWindow(r.window)) << name;
  win::PumpMessages();
  Battery battery{name, {}, {}};
  battery.RunWindow(r.window);
  for (const app::RenderCommand& command : app::TakeRenderCommands(r.window)) battery.RunCommand(command);
  if (r.launch) battery.RunLauncher(r.launch, win::GetWindowText(r.window));
  win::DestroyWindow(r.window);
  win::PumpMessages();
  r.keepAlive.reset();
  for (const std::string& f : battery.failures) ADD_FAILURE() << f;
  for (const std::string& c : battery.undeclared) ADD_FAILURE() << name << " / " << c << ": declares no field kind";
}

// Every catalogue window says how the program opens it (its launch) or why
// nothing does: a window without either is never tried as the user meets it,
// and a fault of its launch (a window greyed beside a modal one) goes unseen.
TEST(InputBatteryCatalogue, EveryWindowSaysHowTheProgramOpensIt) {
  for (const std::string& name : CatalogueNames()) {
    win::ModalScript script;  // every question answered as closed, none waits
    win::Renderable r = win::BuildRenderable(name);
    const bool said = r.launch || !r.noLauncher.empty();
    win::DestroyWindow(r.window);
    win::PumpMessages();
    r = {};
    EXPECT_TRUE(said) << name << ": names neither the routine the program opens it with nor why there is none";
  }
}

INSTANTIATE_TEST_SUITE_P(Catalogue, InputBattery, ::testing::ValuesIn(CatalogueNames()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                           std::string n = info.param;
                           for (char& c : n)
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           return n;
                         });

}  // namespace
}  // namespace yj
