// Random sequences of what a person does in the report designer with its
// formula editor, driven through the windows' own handlers and checked
// after every step against a small model of their own: the stored designs
// (grid files and bbzt.edb's 数据) hold what the model says, so every write
// touched only the report and cell the windows showed; the designer and the
// editor show what the model says; every question asked is the one the
// model expects, so typed work never goes without it.
//
// The actions: a click on a report's row, a cell typed in the designer,
// 添加行 and 删除行, the formula editor opened on a cell (计算公式 or the
// double-click), a kind chosen in it, its fixed text or a table row typed,
// its 保存 and its close box, 保存报表, 新建报表 (a new name or one the
// list has), 删除报表, 打开 (a grid file, or cancelled), 新建 (否 or 取消),
// the designer's close (opened again once closed) and a stored grid file
// damaged on disk (its report then shows the cells bbzt.edb keeps, and
// 保存报表 asks and keeps the file aside); every question answered 是, 否
// or with Esc on the real box.
//
// The model reads cells, formulas and the stored 数据 text by its own
// rules, never through the product's routines. The runs come from
// testing/action_sequence.h: each seed runs 200 steps (YANJI_SEQUENCE_STEPS),
// YANJI_SEQUENCE_SEEDS=n runs seeds 1..n instead of the fixed ones, and
// YANJI_SEQUENCE_SEED=s replays seed s alone. A failure names its seed and
// step, lists the steps that led there and prints the model (as UTF-8);
// YANJI_SEQUENCE_LOG=1 prints every step as it runs.
#include <gtest/gtest.h>

#include <QtTest/QTest>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "platform/forms/controls.h"
#include "platform/forms/fields.h"
#include "platform/forms/form.h"
#include "platform/grid_controls/grid.h"
#include "platform/text/number_text.h"
#include "platform/win/messages.h"
#include "platform/win/qt_window.h"
#include "reports/formula_editing.h"
#include "reports/windows/formula_editor_window.h"
#include "reports/windows/tests/designer_fixture.h"
#include "testing/action_sequence.h"
#include "uikit/skin_message_box.h"
#include "uikit/unsaved_edits_question.h"

namespace yj::reports {
namespace {

using Cells = std::vector<std::vector<std::string>>;

Cells EmptyDesign() { return {{"1", ""}}; }
// The table a kind shows before anything is typed.
Cells EmptyRows(int kind) { return kind == 3 ? Cells{std::vector<std::string>(7)} : Cells{}; }

int EnvNumber(const char* name, int fallback) {
  const char* v = std::getenv(name);
  return v && *v ? std::atoi(v) : fallback;
}

// The stored 数据 text as the test writes it: cells joined by "!", rows by
// "&", one blank after a text that would end with its separator (so that an
// empty last item reads back as " ").
std::string JoinWith(const std::vector<std::string>& items, char separator) {
  std::string out;
  for (std::size_t i = 0; i < items.size(); ++i) out += (i > 0 ? std::string(1, separator) : "") + items[i];
  if (!out.empty() && out.back() == separator) out += ' ';
  return out;
}
std::string Join(const Cells& cells) {
  std::vector<std::string> rows;
  for (const auto& row : cells) rows.push_back(JoinWith(row, '!'));
  return JoinWith(rows, '&');
}
// The parts between separators; a separator at the end adds no empty part,
// an empty text has none. ("!", "&", "#" and "*" are never the second byte
// of a GBK character.)
std::vector<std::string> SplitAt(const std::string& text, char separator) {
  std::vector<std::string> parts;
  if (text.empty()) return parts;
  parts.emplace_back();
  for (char ch : text) {
    if (ch == separator)
      parts.emplace_back();
    else
      parts.back() += ch;
  }
  if (text.back() == separator) parts.pop_back();
  return parts;
}

// The formula the editor shows for a cell, as the test reads the cells it
// makes: "" is 科目计算 with an empty table; "<k>|<body>" with k from 1 to 4
// is kind k (1: the body as fixed text; else terms split at "#", items at
// "*", every term as wide as the first); any other text is a fixed text.
struct CellFormula {
  int kind = 2;
  std::string fixed;
  Cells rows;
};
CellFormula ReadCell(std::string_view cell) {
  CellFormula f;
  if (cell.empty()) return f;
  if (cell.size() < 2 || cell[1] != '|' || cell[0] < '1' || cell[0] > '4') {
    f.kind = 1;
    f.fixed = std::string(cell);
    return f;
  }
  f.kind = cell[0] - '0';
  const std::string body(cell.substr(2));
  if (f.kind == 1) {
    f.fixed = body;
    return f;
  }
  for (const std::string& term : SplitAt(body, '#')) f.rows.push_back(SplitAt(term, '*'));
  const std::size_t width = f.rows.empty() ? 1 : std::max<std::size_t>(f.rows.front().size(), 1);
  for (auto& items : f.rows) items.resize(width);
  return f;
}
// The columns of the editor's table of a kind.
std::size_t TableWidth(int kind) { return kind == 2 ? 6 : kind == 3 ? 7 : kind == 4 ? 4 : 0; }

enum class Answer { Yes, No, Esc };

// The formula editor as the model sees it.
struct EditorModel {
  bool open = false;
  std::uint64_t design = 0;  // the model's design it was opened on
  int row = 0, column = 0;
  std::string base;  // the cell's text as read or last written
  int kind = 2, keptKind = 2;
  std::string fixed, keptFixed;
  Cells rows, keptRows;

  bool Unsaved() const { return open && (kind != keptKind || fixed != keptFixed || (kind != 1 && rows != keptRows)); }
  bool TableTyped() const { return kind != 1 && rows != EmptyRows(kind) && !(keptKind == kind && rows == keptRows); }
  void Load(std::string_view cell, int r, int c, std::uint64_t shownDesign) {
    const CellFormula f = ReadCell(cell);
    open = true;
    design = shownDesign;
    row = r;
    column = c;
    base = std::string(cell);
    kind = keptKind = f.kind;
    fixed = keptFixed = f.fixed;
    rows = f.rows.empty() ? EmptyRows(kind) : f.rows;
    for (auto& items : rows) items.resize(TableWidth(kind));
    if (kind == 1) rows.clear();
    keptRows = rows;
  }
  void Keep() {
    keptKind = kind;
    keptFixed = fixed;
    keptRows = kind == 1 ? Cells{} : rows;
  }
};

struct Model {
  std::vector<std::string> names;
  std::vector<std::string> everNamed;
  std::map<std::string, Cells> stored;           // the designs stored; absent: no grid file
  std::map<std::string, std::string> damaged;    // grid files that do not read, with their bytes
  std::map<std::string, std::string> keptAside;  // damaged files saved over: where they went, their bytes
  std::string shown;
  Cells grid = EmptyDesign(), kept = EmptyDesign();
  std::uint64_t design = 0;
  EditorModel editor;

  bool Dirty() const { return grid != kept; }
  void Show(const std::string& name) {
    shown = name;
    const auto it = stored.find(name);
    grid = kept = it == stored.end() ? EmptyDesign() : it->second;
    if (damaged.count(name)) {  // the cells 数据 keeps, read back by its splitting rule
      grid.clear();
      for (const std::string& row : SplitAt(Join(it->second), '&')) grid.push_back(SplitAt(row, '!'));
      std::size_t width = 2;
      for (const auto& row : grid) width = std::max(width, row.size());
      for (auto& row : grid) row.resize(width);
      Renumber();
      kept = grid;
    }
    ++design;
    editor.open = false;
  }
  void Renumber() {
    for (std::size_t r = 0; r < grid.size(); ++r) grid[r][0] = text::IntToText(static_cast<int>(r) + 1);
  }
};

struct Expected {
  std::string text;  // a part of the question's text; empty: a modal form
};

class DesignerSequence {
 public:
  explicit DesignerSequence(shell::AccountingContext& context) : m_context(context) {
    std::string leftOut;
    m_model.names = LoadReportList(context.books, leftOut).value();
    m_model.everNamed = m_model.names;
    for (const std::string& name : m_model.names)
      if (fs::FileExists(ReportGridPath(name)).There()) m_model.stored[name] = StoredGrid(name);
    OpenDesigner();
  }

  // One random step with the picks of `pick`, checked against the model;
  // what it did (UTF-8), for the trace. A difference fails the test.
  std::string Step(yj::testing::SequencePicker& pick) {
    m_pick = &pick;
    ++m_step;
    win::ModalScript script;
    m_script = &script;
    m_expected.clear();
    std::string action;
    while (action.empty()) action = RandomAction();  // an action the windows allow now
    action = text::GbkToUtf8(action);
    if (std::getenv("YANJI_SEQUENCE_LOG")) std::fprintf(stderr, "step %d: %s\n", m_step, action.c_str());
    m_action = action;
    if (!CheckQuestions(script) || !CheckStored() || !CheckShown()) return action + "\n" + ModelText();
    return action;
  }

 private:
  // low .. high, from the runner's generator (the same on every library).
  int Pick(int low, int high) { return low + m_pick->Pick(high - low + 1); }
  template <class T>
  const T& PickOf(const std::vector<T>& items) {
    return items[std::size_t(Pick(0, int(items.size()) - 1))];
  }

  void OpenDesigner() {
    m_designer = std::make_unique<ReportDesignerWindow>(m_context);
    m_designer->Form().Show();
    m_model.shown.clear();
    m_model.grid = m_model.kept = EmptyDesign();
    ++m_model.design;
    m_model.editor.open = false;
  }
  grid::Grid& DesignGrid() { return *m_designer->Form().FindGrid("会计设置表"); }

  // A question the step expects, answered as given.
  void Ask(std::string text, int reply) {
    m_expected.push_back({std::move(text)});
    m_script->Reply(reply);
  }
  // The unsaved-work question answered 是, 否 or with Esc (on the real box);
  // true when the action goes on.
  bool AskToDrop(std::string& said) {
    const Answer a = static_cast<Answer>(Pick(0, 2));
    m_expected.push_back({std::string(uikit::DropEditsQuestion)});
    if (a == Answer::Esc) {
      m_script->Drive([](win::Hwnd box) { QTest::keyClick(win::WidgetOf(box), Qt::Key_Escape); });
    } else {
      m_script->Reply(a == Answer::Yes ? uikit::MsgBoxYes : uikit::MsgBoxNo);
    }
    said += a == Answer::Yes ? " 是" : a == Answer::No ? " 否" : " Esc";
    return a == Answer::Yes;
  }
  bool MayDrop(bool typedWork, std::string& said) { return !typedWork || AskToDrop(said); }
  // A 确认 / 取消 question answered 确认 (0), 取消 (1) or with Esc (2) on the real box.
  int AnswerOkCancel(std::string text, std::string& said) {
    const int a = Pick(0, 2);
    m_expected.push_back({std::move(text)});
    if (a == 2)
      m_script->Drive([](win::Hwnd box) { QTest::keyClick(win::WidgetOf(box), Qt::Key_Escape); });
    else
      m_script->Reply(a == 0 ? uikit::MsgBoxOk : uikit::MsgBoxCancel);
    said += a == 0 ? " 确认" : a == 1 ? " 取消" : " Esc";
    return a;
  }
  // The report loaded into the designer; a grid file that does not read is said.
  void ShowReport(const std::string& name) {
    m_model.Show(name);
    if (m_model.damaged.count(name)) Ask("不能读取", 0);
  }

  // A cell of the design (row from 1, column from 1); false when it has none.
  bool ClickCell(int& row, int& column) {
    if (m_model.grid.empty() || m_model.grid[0].size() < 2) return false;
    row = Pick(1, int(m_model.grid.size()));
    column = Pick(1, int(m_model.grid[0].size()) - 1);
    DesignGrid().SetCursor(row, column);
    return true;
  }
  std::string Token(const char* prefix) {
    return Pick(0, 5) == 0 ? std::string() : prefix + text::IntToText(Pick(0, 3));
  }

  // One random action run through the windows, with the model's
  // expectations set first; its words for the log, or "" when the windows
  // do not offer it now (nothing run).
  std::string RandomAction() {
    switch (Pick(0, 18)) {
      case 0:
      case 1: return ClickReportStep();
      case 2: return TypeCellStep();
      case 3:
      case 4: return OpenEditorStep();
      case 5: return EditorKindStep();
      case 6:
      case 7: return EditorTypeStep();
      case 8:
      case 9: return EditorSaveStep();
      case 10: return EditorCloseStep();
      case 11: return SaveReportStep();
      case 12: return CloseDesignerStep();
      case 13: return RowsStep();
      case 14: return NewReportStep();
      case 15: return OpenFileStep();
      case 16: return NewFileStep();
      case 17: return DamageStep();
      default: return DeleteReportStep();
    }
  }

  // A click on a report's row.
  std::string ClickReportStep() {
    Model& m = m_model;
    if (m.names.empty()) return {};
    const int row = Pick(1, int(m.names.size()));
    std::string said = "click report " + m.names[std::size_t(row - 1)];
    if (MayDrop(m.Dirty() || m.editor.Unsaved(), said)) ShowReport(m.names[std::size_t(row - 1)]);
    testing_support::ClickReport(*m_designer, row);
    return said;
  }

  // A cell typed in the designer.
  std::string TypeCellStep() {
    int r = 0, c = 0;
    if (!ClickCell(r, c)) return {};
    const std::string t = Token("t");
    DesignGrid().SetCellText(r, c, t);
    m_model.grid[std::size_t(r - 1)][std::size_t(c)] = t;
    return "type designer cell " + text::IntToText(r) + "," + text::IntToText(c) + " '" + t + "'";
  }

  // The formula editor on a cell (计算公式 or the double-click).
  std::string OpenEditorStep() {
    Model& m = m_model;
    EditorModel& e = m.editor;
    int r = 0, c = 0;
    if (!ClickCell(r, c)) return {};
    std::string said = "open editor " + text::IntToText(r) + "," + text::IntToText(c);
    if (!e.open || MayDrop(e.Unsaved(), said)) e.Load(m.grid[std::size_t(r - 1)][std::size_t(c)], r, c, m.design);
    if (Pick(0, 1) == 0)
      m_designer->GridButton(4);
    else
      m_designer->OpenFormulaEditorAtCursor();
    return said;
  }

  // A kind chosen in the editor's list.
  std::string EditorKindStep() {
    EditorModel& e = m_model.editor;
    if (!e.open) return {};
    const int kind = Pick(1, 4);
    std::string said = "editor kind " + text::IntToText(kind);
    if (kind != e.kind && MayDrop(e.TableTyped(), said)) {
      e.kind = kind;
      e.rows = EmptyRows(kind);
    }
    m_designer->Editor()->Get<forms::ComboBox>("报表属性框")->SetListIndex(kind - 1);
    return said;
  }

  // Typed in the editor: the fixed text, or a row of the table.
  std::string EditorTypeStep() {
    EditorModel& e = m_model.editor;
    if (!e.open) return {};
    FormulaEditorWindow& w = *m_designer->Editor();
    if (e.kind == 1) {
      e.fixed = Token("F");
      w.Get<forms::Edit>("编辑框1")->SetText(e.fixed);
      return "editor text '" + e.fixed + "'";
    }
    grid::Grid& table = *w.Form().FindGrid("表2");
    const std::string t = "r" + text::IntToText(Pick(0, 3));
    if (e.kind != 3) {  // 表内横向计算 has its one row
      if (!e.rows.empty()) table.SetCursor(int(e.rows.size()), 0);
      w.InsertRowClicked();
      e.rows.emplace_back(TableWidth(e.kind));
    }
    e.rows.back()[0] = t;
    table.SetCellText(int(e.rows.size()), 0, t);
    return "editor table row " + text::IntToText(int(e.rows.size())) + " '" + t + "'";
  }

  // The editor's 保存 of a fixed text.
  std::string EditorSaveStep() {
    Model& m = m_model;
    EditorModel& e = m.editor;
    if (!e.open || e.kind != 1) return {};
    const std::size_t r = std::size_t(e.row), c = std::size_t(e.column);
    if (e.design != m.design) {
      Ask("计算公式打开时的报表已不在报表编辑中", 0);
    } else if (r > m.grid.size() || c >= m.grid[0].size()) {
      Ask("已不在表格中", 0);
    } else if (m.grid[r - 1][c] != e.base) {
      Ask("的内容在计算公式打开后已改变", 0);
    } else {
      m.grid[r - 1][c] = e.base = e.fixed;
      e.Keep();
    }
    m_designer->Editor()->Get<forms::Button>("按钮1")->Press();
    return "editor 保存";
  }

  // The editor's close box.
  std::string EditorCloseStep() {
    EditorModel& e = m_model.editor;
    if (!e.open) return {};
    std::string said = "close editor";
    if (MayDrop(e.Unsaved(), said)) e.open = false;
    win::SendMessage(m_designer->Editor()->Handle(), win::WM_CLOSE, 0, 0);
    return said;
  }

  // 保存报表.
  std::string SaveReportStep() {
    Model& m = m_model;
    std::string said = "保存报表";
    if (m.shown.empty()) {
      Ask("请先选择报表", 0);
    } else if (m.damaged.count(m.shown)) {  // asked, answered 确认, 取消 or Esc
      if (AnswerOkCancel("是否保存", said) == 0) {
        const std::string aside = DamagedDesignAsidePath(m.shown).value();
        Ask("保存成功，原格式文件已另存为" + aside, 0);
        m.keptAside[aside] = m.damaged[m.shown];
        m.damaged.erase(m.shown);
        m.stored[m.shown] = m.kept = m.grid;
      }
    } else {
      Ask("保存成功", 0);
      m.stored[m.shown] = m.kept = m.grid;
    }
    m_designer->SaveClicked();
    return said;
  }

  // One byte flipped in a stored grid file, so that it no longer reads.
  std::string DamageStep() {
    Model& m = m_model;
    std::vector<std::string> designed;
    for (const auto& [name, cells] : m.stored)
      if (!m.damaged.count(name)) designed.push_back(name);
    if (designed.empty()) return {};
    const std::string name = PickOf(designed);
    const std::string path = ReportGridPath(name);
    std::string bytes = fs::ReadFile(path).value_or("");
    if (bytes.empty()) return {};
    const std::size_t at = std::size_t(Pick(0, int(bytes.size()) - 1));
    bytes[at] = static_cast<char>(bytes[at] ^ 0x20);
    EXPECT_TRUE(fs::WriteFile(path, bytes));
    if (!UnreadableDesign(name)) {  // a byte the file does not check: put back
      bytes[at] = static_cast<char>(bytes[at] ^ 0x20);
      EXPECT_TRUE(fs::WriteFile(path, bytes));
      return {};
    }
    m.damaged[name] = bytes;
    return "damage " + name + " at byte " + text::IntToText(int(at));
  }

  // The designer's close; once closed it is opened again.
  std::string CloseDesignerStep() {
    std::string said = "close designer";
    // The designer asks about its design; the formula editor it owns then
    // closes through its own close, which asks about its formula.
    const bool closes = MayDrop(m_model.Dirty(), said) && MayDrop(m_model.editor.Unsaved(), said);
    win::SendMessage(m_designer->Handle(), win::WM_CLOSE, 0, 0);
    if (closes) OpenDesigner();
    return said;
  }

  // 添加行 below a cell or 删除行 at it (the last row stays). The rows move
  // only once the formula editor is closed: over its unsaved formula after
  // the question, and 否 moves nothing.
  std::string RowsStep() {
    Model& m = m_model;
    int r = 0, c = 0;
    const bool add = Pick(0, 1) == 0 || m.grid.size() < 2;
    if (!ClickCell(r, c)) return {};
    std::string said = std::string(add ? "添加行 below " : "删除行 ") + text::IntToText(r);
    bool moves = true;
    if (m.editor.open) {
      moves = MayDrop(m.editor.Unsaved(), said);
      if (moves) m.editor.open = false;
    }
    const std::size_t width = m.grid[0].size();
    if (moves && add)
      m.grid.insert(m.grid.begin() + r, std::vector<std::string>(width));
    else if (moves)
      m.grid.erase(m.grid.begin() + (r - 1));
    m.Renumber();
    m_designer->GridButton(add ? 6 : 8);
    return said;
  }

  // 新建报表 with a name, in its own window.
  std::string NewReportStep() {
    Model& m = m_model;
    const std::string name = "新表" + text::IntToText(Pick(1, 3));
    m_expected.push_back({});
    m_script->Drive([name](win::Hwnd window) {
      forms::Form& f = *forms::FormOfWindow(window);
      f.Get<forms::Edit>("编辑框2")->SetText(name);
      f.Get<forms::Button>("按钮1")->Press();
      f.Close();
    });
    if (std::find(m.names.begin(), m.names.end(), name) != m.names.end()) {
      Ask("名称存在，请修改", 0);
    } else {
      m.names.push_back(name);
      m.everNamed.push_back(name);
    }
    m_designer->NewClicked();
    return "新建报表 " + name;
  }

  // 打开 (Ctrl+O): a grid file over the design shown, or the dialog cancelled.
  std::string OpenFileStep() {
    Model& m = m_model;
    if (Pick(0, 3) == 0) {
      m_expected.push_back({});
      m_script->Reply(win::DialogCancelled);
      m_designer->OpenFileClicked();
      return "打开 cancelled";
    }
    m_expected.push_back({});
    m_script->Reply(win::DialogAccepted, FreeFile());
    std::string said = "打开 free.egd";
    if (MayDrop(m.Dirty() || m.editor.Unsaved(), said)) {
      m.grid = m.kept = testing_support::CellsInFile(FreeFile());
      ++m.design;
      m.editor.open = false;
    }
    m_designer->OpenFileClicked();
    return said;
  }

  // 新建 (Ctrl+N) answered 否 (the cells emptied) or 取消; a formula typed in
  // the editor is asked about first.
  std::string NewFileStep() {
    Model& m = m_model;
    std::string said = "新建";
    if (MayDrop(m.editor.Unsaved(), said)) {
      const bool clear = Pick(0, 1) == 0;
      Ask("是否保存当前表格?", clear ? win::IDNO : win::IDCANCEL);
      said += clear ? " 否" : " 取消";
      if (clear) {
        for (auto& row : m.grid)
          for (auto& cell : row) cell.clear();
        m.Renumber();
        m.kept = m.grid;
        ++m.design;
        m.editor.open = false;
      }
    }
    m_designer->NewFileClicked();
    return said;
  }

  // 删除报表, answered 确认, 取消 or Esc.
  std::string DeleteReportStep() {
    Model& m = m_model;
    if (m.shown.empty()) {
      Ask("请先选择报表", 0);
      m_designer->DeleteClicked();
      return "删除报表 without a report";
    }
    std::string said = "删除报表 " + m.shown;
    const int a = AnswerOkCancel("即将删除报表模板“" + m.shown + "”", said);
    if (a == 0) {
      const auto at = std::find(m.names.begin(), m.names.end(), m.shown);
      const std::size_t index = std::size_t(at - m.names.begin());
      m.stored.erase(m.shown);
      m.damaged.erase(m.shown);
      m.names.erase(at);
      ShowReport(index < m.names.size() ? m.names[index] : std::string());
    }
    m_designer->DeleteClicked();
    return said;
  }

  static Cells StoredGrid(const std::string& name) { return testing_support::CellsInFile(ReportGridPath(name)); }
  // A grid file of the operator's, beside the program's folders.
  static std::string FreeFile() {
    const std::string path = fs::InProgramFolder("free.egd");
    if (!fs::FileExists(path).There()) {
      grid::GridModel g;
      g.SetColumns(3);
      g.SetRows(3);
      g.SetFixedRows(1);
      g.SetFixedColumns(1);
      NumberGridRows(g);
      g.SetCellText(1, 1, "o1");
      g.SetCellText(2, 2, "1|o2");
      EXPECT_TRUE(grid::SaveGridFile(g.Content(), path).ok);
    }
    return path;
  }

  bool Fail(const std::string& what) {
    ADD_FAILURE() << "step " << m_step << " (" << m_action << "): " << text::GbkToUtf8(what);
    return false;
  }

  // The model as text (UTF-8), for a failure.
  std::string ModelText() const {
    const Model& m = m_model;
    const auto cells = [](const Cells& c) { return text::GbkToUtf8(Join(c)); };
    std::ostringstream out;
    out << "model: reports";
    for (const std::string& name : m.names) out << " " << text::GbkToUtf8(name);
    for (const auto& [name, stored] : m.stored)
      out << "\n  stored " << text::GbkToUtf8(name) << (m.damaged.count(name) ? " (damaged)" : "") << ": "
          << cells(stored);
    out << "\n  shown '" << text::GbkToUtf8(m.shown) << "' " << cells(m.grid) << (m.Dirty() ? " (edited)" : "");
    const EditorModel& e = m.editor;
    if (e.open)
      out << "\n  editor on " << e.row << "," << e.column << " kind " << e.kind << " fixed '"
          << text::GbkToUtf8(e.fixed) << "' rows " << cells(e.rows) << (e.Unsaved() ? " (unsaved)" : "");
    else
      out << "\n  no editor";
    return out.str();
  }

  bool CheckQuestions(const win::ModalScript& script) {
    const auto& asked = script.Asked();
    std::string seen;
    for (const auto& q : asked) seen += "[" + q.question.text + "]";
    if (asked.size() != m_expected.size() || script.Unexpected() != 0 || script.Remaining() != 0)
      return Fail("asked " + seen + ", expected " + text::IntToText(int(m_expected.size())) + " question(s)");
    for (std::size_t i = 0; i < asked.size(); ++i)
      if (asked[i].question.text.find(m_expected[i].text) == std::string::npos)
        return Fail("asked " + seen + ", expected [" + m_expected[i].text + "]");
    return true;
  }

  bool CheckStored() {
    std::string leftOut;
    const ReportNames names = LoadReportList(m_context.books, leftOut);
    if (!names || *names != m_model.names) return Fail("bbzt.edb lists other reports");
    for (const std::string& name : m_model.everNamed) {
      const auto it = m_model.stored.find(name);
      const bool listed = std::find(m_model.names.begin(), m_model.names.end(), name) != m_model.names.end();
      if (it == m_model.stored.end()) {
        if (fs::FileExists(ReportGridPath(name)).There()) return Fail(name + " has a grid file the model does not");
        const reports::StoredCells data = LoadStoredCells(m_context.books, name);
        if (listed && (!data || !data->empty())) return Fail(name + "'s 数据 is not empty");
        continue;
      }
      if (const auto bad = m_model.damaged.find(name); bad != m_model.damaged.end()) {
        if (fs::ReadFile(ReportGridPath(name)).value_or("") != bad->second)
          return Fail(name + "'s damaged file changed");
      } else if (StoredGrid(name) != it->second) {
        return Fail(name + "'s grid file holds other cells");
      }
      const reports::StoredCells data = LoadStoredCells(m_context.books, name);
      if (!data || Join(*data) != Join(it->second)) return Fail(name + "'s 数据 holds other cells");
    }
    for (const auto& [aside, bytes] : m_model.keptAside)
      if (fs::ReadFile(aside).value_or("") != bytes) return Fail(aside + " does not hold the damaged file");
    return true;
  }

  bool CheckShown() {
    const Model& m = m_model;
    if (yj::testing::SkinListRows(m_designer->Handle(), "报表列表") != m.names)
      return Fail("the list shows other reports");
    if (testing_support::CellsOf(DesignGrid().Content()) != m.grid) return Fail("the designer shows other cells");
    if (m_designer->HasUnsavedEdits() != m.Dirty()) return Fail("the designer's edits differ from the model's");
    FormulaEditorWindow* e = m_designer->Editor();
    if ((e != nullptr) != m.editor.open) return Fail(m.editor.open ? "the editor is gone" : "the editor is still open");
    if (!e) return true;
    const EditorModel& em = m.editor;
    const std::string caption = "计算公式（第" + text::IntToText(em.row) + "行第" + text::IntToText(em.column) + "列）";
    if (win::GetWindowText(e->Handle()) != caption) return Fail("the editor names " + win::GetWindowText(e->Handle()));
    const EditorFormula shown = e->Current();
    if (shown.kind != em.kind || shown.fixedText != em.fixed || shown.rows != (em.kind == 1 ? Cells{} : em.rows))
      return Fail("the editor shows another formula");
    if (e->HasUnsavedEdits() != em.Unsaved()) return Fail("the editor's unsaved formula differs from the model's");
    return true;
  }

  shell::AccountingContext& m_context;
  yj::testing::SequencePicker* m_pick = nullptr;
  Model m_model;
  std::unique_ptr<ReportDesignerWindow> m_designer;
  win::ModalScript* m_script = nullptr;
  std::vector<Expected> m_expected;
  std::string m_action;
  int m_step = 0;
};

class DesignerSequenceTest : public ::testing::Test, protected testing_support::DesignerFixture {};

TEST_F(DesignerSequenceTest, RandomStepsKeepTheStoredDesignsTheWindowsAndTheQuestionsAsTheModelSays) {
  std::vector<yj::testing::SequenceRun> runs = yj::testing::SequenceRuns({1, 2, 3, 4}, 200);
  if (const int n = EnvNumber("YANJI_SEQUENCE_SEEDS", 0); n > 0 && !std::getenv("YANJI_SEQUENCE_SEED")) {
    const int steps = runs.front().steps;
    runs.clear();
    for (int s = 1; s <= n; ++s) runs.push_back({std::uint32_t(s), steps});
  }
  std::unique_ptr<DesignerSequence> sequence;
  yj::testing::RunSequences(
      runs,
      [&] {
        sequence.reset();
        StoreReports();  // each seed starts from the fixture's books
        sequence = std::make_unique<DesignerSequence>(context);
      },
      [&](yj::testing::SequencePicker& pick) { return sequence->Step(pick); });
}

}  // namespace
}  // namespace yj::reports
