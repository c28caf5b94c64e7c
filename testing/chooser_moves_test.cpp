// The choosers of every window that declares the record it shows
// (uikit/shown_record.h), opened from the render catalogue on the sample
// books:
//
// - every move a person makes on a list that chooses the record (the arrow
//   keys, PgUp/PgDn, Home/End, the wheel, type-ahead, a press of each button
//   on another row) loads what it moves to or is put back: after each, every
//   list highlights the record shown;
// - with each chooser off the record loaded (a box typed over, with or
//   without Tab or Enter; a list's highlight moved by the program without a
//   load, as a fault would leave it), every command of the window, pressed as
//   a person presses it with every question answered 是, acts on the record
//   loaded or refuses: it leaves the tables (scratch tables and print tables
//   among them) holding the records the same command leaves in them with
//   every chooser on the record, and asks what it asks then, or it changes
//   no table; a grid printout it opens carries the title, period and date
//   the same command prints with the choosers on the record, and a print
//   preview it opens (a ledger, a voucher) the title and period lines the
//   same command previews then (report::LastPreviewedDocument). Tables are
//   compared by their records as the table store reads them, not by their
//   bytes, so that a table whose bytes differ between two runs that store
//   the same (a write's stamps) is still held to its records.
//
// Each command runs in a window of its own, opened afresh on a fresh copy of
// the books, so every run starts from the same tables. A command that loads
// what a chooser names (its purpose) is named in LoadingCommands.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <QtCore/QPointer>
#include <QtGui/QWheelEvent>
#include <QtTest/QTest>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QAbstractScrollArea>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDialog>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QWidget>

#include "app/renderables.h"
#include "platform/cipher/password_hash.h"
#include "platform/draw/qt_bridge.h"
#include "platform/forms/controls.h"
#include "platform/forms/fields.h"
#include "platform/forms/form.h"
#include "platform/forms/table_control.h"
#include "platform/forms/tree_box.h"
#include "platform/fs/fs.h"
#include "platform/fs/kill_point.h"
#include "platform/fs/native_path.h"
#include "platform/report/layout.h"
#include "platform/report/report_model.h"
#include "platform/report_viewer/print_preview.h"
#include "platform/report_viewer/report_viewer.h"
#include "platform/store/table.h"
#include "platform/text/gbk.h"
#include "platform/text/number_text.h"
#include "platform/win/message_loop.h"
#include "platform/win/modal_seam.h"
#include "platform/win/qt_window.h"
#include "platform/win/render_build.h"
#include "platform/win/timers.h"
#include "platform/win/window.h"
#include "shell/session/password_material.h"
#include "shell/windows/grid_print.h"
#include "testing/random_input.h"
#include "testing/temp_program_folder.h"
#include "uikit/registry.h"
#include "uikit/shown_record.h"
#include "uikit/skin_list_view.h"
#include "uikit/skin_press_control.h"

namespace yj {
namespace {

std::string Utf8(const std::string& gbk) { return text::GbkToUtf8(gbk); }

// Commands whose purpose is to load what a chooser names, by window and
// caption: run with the chooser off, they show another record, as they must.
struct LoadingCommand {
  const char* window;
  const char* caption;
};
constexpr LoadingCommand LoadingCommands[] = {
    {"multi-column-ledger", "打开"},
    {"general-ledger", "打开"},
    {"detail-ledger", "打开"},
    {"voucher-print-query", "查询"},
};

bool Loads(const std::string& window, const std::string& caption) {
  return std::any_of(std::begin(LoadingCommands), std::end(LoadingCommands),
                     [&](const LoadingCommand& c) { return window == c.window && caption == c.caption; });
}

// ---- a catalogue window on a fresh copy of the books --------------------------

// What a window is given before the test moves its choosers, by window:
// the books the catalogue lays out hold one record where a chooser needs two
// to be moved off the one shown.
void PrepareBooks(const std::string& window, win::Hwnd shown);

class Opened {
 public:
  explicit Opened(const std::string& name) : m_scene(testing::OpenCatalogueWindow(name, m_before)) {
    PrepareBooks(name, m_scene.window);
  }
  ~Opened() { testing::CloseCatalogueWindow(m_scene, m_before); }
  Opened(const Opened&) = delete;
  Opened& operator=(const Opened&) = delete;

  win::Hwnd Window() const { return m_scene.window; }
  QWidget* Widget() const { return win::WidgetOf(m_scene.window); }
  const uikit::RecordDeclaration* Declaration() const { return uikit::ShownRecordOf(m_scene.window); }

 private:
  testing::TempProgramFolder m_home;  // the catalogue lays its own folder out inside none of ours
  std::vector<win::Hwnd> m_before;
  win::Renderable m_scene;
};

// Every table file of the program folder (scratch and print tables among
// them), by its path in the folder, with a hash of what it holds: a table
// the store opens with the books' password, of its fields and its records
// (those not flagged deleted, in their order, every field as the store's
// plain reading gives it, memos among them); a file it cannot open (a memo
// file beside its table, a table of another password), of its bytes. So
// two runs that store the same records compare equal whatever the bytes
// around them hold (a write's sequence and stamps, space a deletion left),
// and a run that stores another record never does.
using Tables = std::map<std::string, std::uint64_t>;

struct Fnv {
  std::uint64_t hash = 1469598103934665603ull;  // FNV-1a
  void Add(std::string_view bytes) {
    for (char c : bytes) {
      hash ^= static_cast<unsigned char>(c);
      hash *= 1099511628211ull;
    }
    hash ^= 0xff;  // an end to each text, so "ab","c" differs from "a","bc"
    hash *= 1099511628211ull;
  }
};

const std::string& BooksPassword() {
  static const std::string password = shell::DecipherPassword(shell::BuildPasswordMaterial().DatabasePassword());
  return password;
}

// The hash of the records of table `path`; nullopt when the store does not
// open it.
std::optional<std::uint64_t> RecordsHash(const std::filesystem::path& path) {
  store::OpenOptions options;
  options.password = BooksPassword();
  options.readOnly = true;
  store::Table table;
  if (!table.Open(path.string(), options)) return std::nullopt;
  Fnv fnv;
  for (int f = 1; f <= table.FieldCount(); ++f) fnv.Add(table.FieldName(f));
  const bool read = table.Scan([&](const store::RecordView& r) {
    if (r.IsDeleted()) return true;
    fnv.Add(r.IsDamaged() ? "(damaged)" : "(record)");
    for (int f = 1; !r.IsDamaged() && f <= r.FieldCount(); ++f) fnv.Add(r.Text(f));
    return true;
  });
  (void)table.Close();
  if (!read) return std::nullopt;
  return fnv.hash;
}

Tables TablesNow() {
  Tables tables;
  const std::filesystem::path folder = fs::NativePath(fs::ProgramFolder());
  std::vector<std::filesystem::path> memos;
  std::set<std::filesystem::path> read;  // the tables read by their records, without extension
  const auto byBytes = [&](const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Fnv fnv;
    fnv.Add(bytes);
    tables[std::filesystem::relative(path, folder).generic_string()] = fnv.hash;
  };
  testing::ForEachTableFile(folder, [&](const std::filesystem::path& path, const std::string& ext) {
    if (ext != ".edb") return memos.push_back(path);
    if (const std::optional<std::uint64_t> records = RecordsHash(path)) {
      tables[std::filesystem::relative(path, folder).generic_string()] = *records;
      read.insert(std::filesystem::path(path).replace_extension());
    } else {
      byBytes(path);
    }
  });
  // A memo file is read with its table; alone (its table gone or not
  // opened) it counts by its bytes.
  for (const std::filesystem::path& memo : memos)
    if (!read.contains(std::filesystem::path(memo).replace_extension())) byBytes(memo);
  return tables;
}

// ---- books with a second record to choose ------------------------------------

// The path of the table file `name` in the program folder, "" when none.
std::string TableFile(const std::string& name) {
  std::string found;
  testing::ForEachTableFile(fs::NativePath(fs::ProgramFolder()),
                            [&](const std::filesystem::path& path, const std::string&) {
                              if (found.empty() && path.filename().string() == name) found = path.string();
                            });
  return found;
}

void OpenTheRosterCard(win::Hwnd roster);

// 操作员权限设置 lists the one group 管理员: a second group, 销售组, is put
// in the group tree (ztfl.edb, a top-level node after it, written by the
// table store), and the window reads the tree again as a person makes it:
// 增减分组, then the classification window closed. The roster shows the
// employee of its current row until a card is open, whose employee its
// rows must then keep: the card is opened on the first row.
void PrepareBooks(const std::string& window, win::Hwnd shown) {
  if (window == "roster") return OpenTheRosterCard(shown);
  if (window != "permissions") return;
  {
    store::Table tree;
    ASSERT_TRUE(tree.Open(TableFile("ztfl.edb"), BooksPassword())) << tree.LastError();
    ASSERT_EQ(tree.RecordCount(), 1);
    ASSERT_TRUE(tree.AddRecord({"销售组", 0.0, 0.0, 2.0, 0.0, 1.0})) << tree.LastError();
    ASSERT_TRUE(tree.Close());
  }
  win::ModalScript closed;
  closed.Drive([](win::Hwnd classification) {
    if (QWidget* w = win::WidgetOf(classification)) w->close();
  });
  const int index = uikit::FindWindowIndexByHandle(shown);
  const uikit::WindowRecord* record = uikit::Registry().Window(index);
  ASSERT_NE(record, nullptr);
  QWidget* top = win::WidgetOf(shown);
  for (const uikit::ControlRecord& c : record->controls) {
    auto* press = dynamic_cast<uikit::SkinPressControl*>(uikit::ControlOf(&c));
    if (press == nullptr || press->Text() != "增减分组") continue;
    const QPoint centre(static_cast<int>(c.rect.left + c.rect.width / 2),
                        static_cast<int>(c.rect.top + c.rect.height / 2));
    QApplication::setActiveWindow(top);
    QTest::mouseMove(top, centre);
    QTest::mousePress(top, Qt::LeftButton, {}, centre);
    QTest::mouseRelease(top, Qt::LeftButton, {}, centre);
    win::PumpMessages();
  }
  auto* groups = dynamic_cast<forms::TreeBox*>(forms::FormOfWindow(shown)->Get<forms::Control>("一级分类框"));
  ASSERT_NE(groups, nullptr);
  ASSERT_EQ(groups->Children(0).size(), 2u) << "the second group listed";
}

// ---- the buttons of a window, pressed as a person presses them -----------------

struct Button {
  std::string caption;  // GBK
  std::function<void()> press;
};

std::vector<Button> Buttons(QWidget* w) {
  std::vector<Button> buttons;
  if (w == nullptr) return buttons;
  for (QAbstractButton* b : w->findChildren<QAbstractButton*>())
    if (b->isVisible() && b->isEnabled() && b->window() == w)
      buttons.push_back({draw::HeldText(b->text()), [b] { QTest::mouseClick(b, Qt::LeftButton); }});
  const int index = uikit::FindWindowIndexByHandle(win::HandleOf(w));
  if (const uikit::WindowRecord* record = uikit::Registry().Window(index)) {
    for (const uikit::ControlRecord& c : record->controls) {
      auto* press = dynamic_cast<uikit::SkinPressControl*>(uikit::ControlOf(&c));
      if (press == nullptr || (c.visible & 1) == 0 || press->Disabled() != 0 || press->Text().empty()) continue;
      const QPoint centre(static_cast<int>(c.rect.left + c.rect.width / 2),
                          static_cast<int>(c.rect.top + c.rect.height / 2));
      QPointer<QWidget> guard(w);
      buttons.push_back({press->Text(), [guard, centre] {
                           if (!guard) return;
                           QApplication::setActiveWindow(guard);
                           QTest::mouseMove(guard, centre);
                           QTest::mousePress(guard, Qt::LeftButton, {}, centre);
                           QTest::mouseRelease(guard, Qt::LeftButton, {}, centre);
                         }});
    }
  }
  std::erase_if(buttons, [](const Button& b) { return b.caption.empty(); });
  return buttons;
}

// 修改 pressed on the roster's first row: the card opens beside it on that
// employee.
void OpenTheRosterCard(win::Hwnd roster) {
  report::ReportViewer* rows = report::FindReportViewer(roster, "花名册表格");
  ASSERT_NE(rows, nullptr);
  ASSERT_GE(rows->RowCount(), 2) << "a second employee to move to";
  ASSERT_TRUE(rows->SetCurrentRow(0));
  win::ModalScript closed;
  for (const Button& b : Buttons(win::WidgetOf(roster)))
    if (b.caption == "修改") {
      b.press();
      break;
    }
  win::PumpMessages();
  ASSERT_FALSE(uikit::ShownRecordOf(roster)->shown().ends_with("|")) << "the card shows the first row's employee";
}

// Every question answered as a person who goes on answers it: a message box
// by 是 (or 确定, 确认, 继续), an input box, a menu, a file dialog and a
// form by Esc or their close.
class AnswerYes {
 public:
  AnswerYes() {
    for (int i = 0; i < 16; ++i) m_script.Drive([this](win::Hwnd shown) { Answer(shown); });
  }
  std::vector<std::string> Asked() const {
    std::vector<std::string> asked;
    for (const win::AskedQuestion& q : m_script.Asked())
      asked.push_back(std::string(win::QuestionKindName(q.question.kind)) + " " + q.question.title + "：" +
                      q.question.text);
    return asked;
  }

 private:
  void Answer(win::Hwnd shown) {
    QWidget* w = win::WidgetOf(shown);
    if (w == nullptr) return;
    QApplication::setActiveWindow(w);
    win::QuestionKind kind = win::QuestionKind::ModalForm;
    for (auto q = m_script.Asked().rbegin(); q != m_script.Asked().rend(); ++q)
      if (q->shown) {
        kind = q->question.kind;
        break;
      }
    if (kind == win::QuestionKind::MessageBox || kind == win::QuestionKind::SkinMessageBox) {
      for (const Button& b : Buttons(w)) {
        for (const char* yes : {"是", "确定", "确认", "继续", "OK"}) {
          if (b.caption.find(yes) == 0) {
            b.press();
            win::PumpMessages();
            return CloseIfShown(shown);
          }
        }
      }
    }
    // A dialog of Qt's own (the print dialog lives on its caller's stack)
    // is only rejected, as the random events do: its caller's loop ends it.
    if (auto* dialog = qobject_cast<QDialog*>(w)) {
      dialog->reject();
      return;
    }
    QWidget* focus = QApplication::focusWidget();
    QTest::keyClick(focus != nullptr && focus->window() == w ? focus : w, Qt::Key_Escape);
    win::PumpMessages();
    CloseIfShown(shown);
  }
  static void CloseIfShown(win::Hwnd shown) {
    if (win::IsWindow(shown) && win::IsWindowVisible(shown) && win::WidgetOf(shown) != nullptr)
      win::WidgetOf(shown)->close();
  }

  win::ModalScript m_script;
};

QWidget* FocusIn(QWidget* top) {
  QWidget* f = QApplication::focusWidget();
  return f != nullptr && f->window() == top ? f : top;
}

void Settle() {
  win::PumpMessages();
  win::AdvanceClock(1000);
  win::PumpMessages();
}

// ---- the choosers -----------------------------------------------------------

std::string Highlighted(const uikit::RecordChooser& c) { return c.highlighted ? c.highlighted() : std::string(); }
std::string LoadedPart(const uikit::RecordChooser& c) { return c.loaded ? c.loaded() : std::string(); }
bool Off(const uikit::RecordChooser& c) { return Highlighted(c) != LoadedPart(c); }

// The drawn list of `window` named `name`, if it is one.
uikit::SkinListView* DrawnList(win::Hwnd window, const std::string& name) {
  const uikit::WindowRecord* record = uikit::Registry().Window(uikit::FindWindowIndexByHandle(window));
  if (record == nullptr) return nullptr;
  for (const uikit::ControlRecord& c : record->controls)
    if (auto* list = dynamic_cast<uikit::SkinListView*>(uikit::ControlOf(&c)); list && list->Name() == name)
      return list;
  return nullptr;
}

forms::Control* FormControl(win::Hwnd window, const std::string& name) {
  forms::Form* form = forms::FormOfWindow(window);
  return form ? form->Get<forms::Control>(name) : nullptr;
}

// Moves the highlight of list chooser `c` to each other item in turn, with
// no notice to the window (as a fault that moves it without a load leaves
// it), until it names another record than the one loaded. False when it
// cannot be moved off.
bool MoveListOffQuietly(win::Hwnd window, const uikit::RecordChooser& c) {
  for (int step = 1; step < 400 && !Off(c); ++step) {
    if (uikit::SkinListView* list = DrawnList(window, c.name)) {
      if (step > list->RowCount()) return false;
      list->SelectedRow((list->SelectedRow() % list->RowCount()) + 1);
      continue;
    }
    if (report::ReportViewer* viewer = report::FindReportViewer(window, c.name)) {
      if (step > viewer->RowCount()) return false;
      auto changed = std::exchange(viewer->onCurrentRowChanged, nullptr);
      viewer->SetCurrentRow((viewer->CurrentRow() + 1) % viewer->RowCount());
      viewer->onCurrentRowChanged = std::move(changed);
      continue;
    }
    forms::Control* control = FormControl(window, c.name);
    if (auto* box = dynamic_cast<forms::ListBox*>(control)) {
      if (step > box->ItemCount()) return false;
      auto select = std::exchange(box->OnSelect, nullptr);
      box->SetListIndex((box->ListIndex() + 1) % box->ItemCount());
      box->OnSelect = std::move(select);
    } else if (auto* combo = dynamic_cast<forms::ComboBox*>(control)) {
      if (step > combo->ItemCount()) return false;
      auto select = std::exchange(combo->OnSelect, nullptr);
      auto change = std::exchange(combo->OnChange, nullptr);
      combo->SetListIndex((combo->ListIndex() + 1) % combo->ItemCount());
      combo->OnSelect = std::move(select);
      combo->OnChange = std::move(change);
    } else if (auto* tree = dynamic_cast<forms::TreeBox*>(control)) {
      std::vector<forms::TreeNode> nodes, open = tree->Children(0);
      while (!open.empty()) {
        nodes.push_back(open.front());
        open.erase(open.begin());
        for (forms::TreeNode child : tree->Children(nodes.back())) open.push_back(child);
      }
      if (step > static_cast<int>(nodes.size())) return false;
      auto select = std::exchange(tree->OnSelect, nullptr);
      tree->Select(nodes[std::size_t(step - 1)]);
      tree->OnSelect = std::move(select);
    } else if (auto* table = dynamic_cast<forms::TableControl*>(control)) {
      if (step >= table->Rows()) return false;
      auto current = std::exchange(table->OnCurrentChanged, nullptr);
      table->SetCurrent(step + 1, std::max(1, table->CurrentColumn()));
      table->OnCurrentChanged = std::move(current);
    } else {
      return false;
    }
  }
  return Off(c);
}

// A text a box does not hold now: a year four on from the one it holds, or
// one that names no year.
std::string OtherBoxText(const std::string& now) {
  const double n = text::TextToNumber(now);
  return n >= 1900 && n <= 2100 ? text::IntToText(static_cast<std::int64_t>(n) + 4) : std::string("2030");
}

// Box chooser `c` typed over as a person types (then Tab, Enter or nothing,
// by `leave`). True when it names another record and the record shown
// stayed (Enter may load it).
bool TypeIntoBox(const Opened& opened, const uikit::RecordChooser& c, int leave) {
  forms::Control* control = FormControl(opened.Window(), c.name);
  QWidget* top = opened.Widget();
  QWidget* w = control ? win::WidgetOf(control->Handle()) : nullptr;
  std::optional<QPoint> drawn;  // a box the skin draws: a press at its centre gives it the keys
  if (w == nullptr && top != nullptr) {
    const uikit::WindowRecord* record = uikit::Registry().Window(uikit::FindWindowIndexByHandle(opened.Window()));
    for (const uikit::ControlRecord& r : record ? record->controls : std::vector<uikit::ControlRecord>{})
      if (auto* box = uikit::ControlOf(&r); box && (r.visible & 1) && box->Name() == c.name)
        drawn =
            QPoint(static_cast<int>(r.rect.left + r.rect.width / 2), static_cast<int>(r.rect.top + r.rect.height / 2));
    if (drawn) w = top;
  }
  if (w == nullptr) return false;
  const std::string shown = opened.Declaration()->shown();
  QApplication::setActiveWindow(top);
  if (drawn) {
    QTest::mouseClick(top, Qt::LeftButton, {}, *drawn);
  } else {
    w->setFocus(Qt::OtherFocusReason);
  }
  if (auto* edit = qobject_cast<QLineEdit*>(w)) edit->selectAll();
  const auto focus = [w] { return QApplication::focusWidget() ? QApplication::focusWidget() : w; };
  QTest::keyClick(focus(), Qt::Key_A, Qt::ControlModifier);
  for (char ch : OtherBoxText(Highlighted(c))) QTest::keyClick(focus(), ch);
  if (leave == 1) QTest::keyClick(focus(), Qt::Key_Tab);
  if (leave == 2) QTest::keyClick(focus(), Qt::Key_Return);
  Settle();
  return win::IsWindow(opened.Window()) && Off(c) && opened.Declaration()->shown() == shown;
}

// ---- what a command did ----------------------------------------------------------

// The texts a grid printout opened since `before` carries on its heading and
// footing (title, unit, period, date), one line; "" when none opened. A
// printout is held to the record shown as a table is: what it names is
// compared with what the same command prints with every chooser on it.
std::string GridPrintoutSince(const std::shared_ptr<report::Report>& before) {
  const std::shared_ptr<report::Report> printed = shell::LastGridPrintReport();
  if (!printed || printed == before) return {};
  std::string texts = "printout " + printed->title + ":";
  const auto add = [&texts](const report::Section& section) {
    for (const report::Box& box : section.boxes)
      if (!box.text.empty()) texts += " [" + box.text + "]";
  };
  for (const report::Section& s : printed->reportHeaders) add(s);
  if (printed->pageHeader) add(*printed->pageHeader);
  if (printed->pageFooter) add(*printed->pageFooter);
  for (const report::Section& s : printed->reportFooters) add(s);
  return texts;
}

// Whether a laid text names a period: a digit followed by 年 or 月
// ("2026年", "2026年12月16日").
bool NamesAPeriod(const std::string& text) {
  for (const char* unit : {"年", "月"})
    for (std::size_t at = text.find(unit); at != std::string::npos; at = text.find(unit, at + 1))
      if (at > 0 && std::isdigit(static_cast<unsigned char>(text[at - 1]))) return true;
  return false;
}

// A page number ("第1页", "第1页/共1页"), which names no record.
bool IsPageNumber(const std::string& text) { return text.starts_with("第") && text.find("页") != std::string::npos; }

// The title and period lines of the document a print preview opened since
// `before` showed, one line; "" when none opened: its title, the texts of
// its first page above the detail grid (title, unit, account, period), and
// the column titles that name a period (三栏明细账 names its year there).
// A page without a detail grid (a voucher, a claim) gives all its texts;
// page numbers are left out. A ledger's or a voucher's printout is held to
// the record shown as a grid printout is; its figures are the command's
// own (a sheet emptied under a typed period is refused).
std::string PreviewSince(const std::shared_ptr<const report::Document>& before) {
  const std::shared_ptr<const report::Document> shown = report::LastPreviewedDocument();
  if (!shown || shown == before || shown->pages.empty()) return {};
  double gridTop = shown->pages.front().heightCm + 1, rowTop = gridTop;
  for (const report::LaidTitle& t : shown->titles)
    if (t.page == 0) gridTop = std::min(gridTop, t.y);
  for (const report::LaidRow& r : shown->rows)
    if (r.page == 0) rowTop = std::min(rowTop, r.y);
  gridTop = std::min(gridTop, rowTop);
  std::vector<const report::LaidItem*> lines;
  for (const report::LaidItem& item : shown->pages.front().items) {
    if (item.kind != report::ItemKind::Text || item.text.empty() || IsPageNumber(item.text)) continue;
    if (item.y < gridTop || (item.y < rowTop && NamesAPeriod(item.text))) lines.push_back(&item);
  }
  std::stable_sort(lines.begin(), lines.end(), [](const report::LaidItem* a, const report::LaidItem* b) {
    return a->y != b->y ? a->y < b->y : a->x < b->x;
  });
  std::string texts = "preview " + shown->title + ":";
  for (const report::LaidItem* item : lines) texts += " [" + item->text + "]";
  return texts;
}

struct Effects {
  Tables before;  // as the window opened and the move left them
  Tables tables;  // after the command
  std::vector<std::string> asked;
  std::string printout;  // GridPrintoutSince the command began
  std::string preview;   // PreviewSince the command began
};

// How a run leaves a chooser before the command: none (every chooser on the
// record), a list moved quietly, or a box typed over.
struct Move {
  int chooser = -1;  // index in the declaration; -1 none
  int leave = 0;     // a box: 0 typed only, 1 and Tab, 2 and Enter
  std::string what;  // UTF-8, for the message
};

// Opens `window` afresh, makes `move` and presses `caption`; nullopt when the
// move could not leave the chooser off the record shown.
std::optional<Effects> RunCommand(const std::string& window, const Move& move, const std::string& caption,
                                  std::string& offText) {
  Opened opened(window);
  const uikit::RecordDeclaration* d = opened.Declaration();
  if (d == nullptr) return std::nullopt;
  if (move.chooser >= 0) {
    const uikit::RecordChooser& c = d->choosers[std::size_t(move.chooser)];
    const bool off = c.box ? TypeIntoBox(opened, c, move.leave) : MoveListOffQuietly(opened.Window(), c);
    if (!off) return std::nullopt;
    offText = Utf8(c.name) + " names " + Utf8(Highlighted(c)) + " while " + Utf8(d->shownName()) + " is shown";
  }
  Effects effects;
  effects.before = TablesNow();
  {
    AnswerYes answers;
    const std::shared_ptr<report::Report> printedBefore = shell::LastGridPrintReport();
    const std::shared_ptr<const report::Document> previewedBefore = report::LastPreviewedDocument();
    QApplication::setActiveWindow(opened.Widget());
    Settle();
    for (const Button& b : Buttons(opened.Widget()))
      if (b.caption == caption) {
        b.press();
        break;
      }
    Settle();
    effects.asked = answers.Asked();
    effects.printout = GridPrintoutSince(printedBefore);
    effects.preview = PreviewSince(previewedBefore);
  }
  effects.tables = TablesNow();
  return effects;
}

// The tables a run changed, with what they hold after it (0: removed).
Tables Changes(const Effects& e) {
  Tables changes;
  for (const auto& [path, hash] : e.tables)
    if (!e.before.contains(path) || e.before.at(path) != hash) changes[path] = hash;
  for (const auto& [path, hash] : e.before)
    if (!e.tables.contains(path)) changes[path] = 0;
  return changes;
}

std::vector<std::string> Differences(const Tables& a, const Tables& b, const std::vector<std::string>& unstable) {
  std::vector<std::string> differ;
  for (const auto& [path, hash] : a) {
    if (std::find(unstable.begin(), unstable.end(), path) != unstable.end()) continue;
    const auto found = b.find(path);
    if (found == b.end() || found->second != hash) differ.push_back(path);
  }
  for (const auto& [path, hash] : b)
    if (!a.contains(path) && std::find(unstable.begin(), unstable.end(), path) == unstable.end())
      differ.push_back(path + " (new)");
  return differ;
}

std::string Joined(const std::vector<std::string>& texts) {
  std::string out;
  for (const std::string& t : texts) out += "\n    " + Utf8(t);
  return out;
}

std::vector<std::string> CatalogueNames() {
  cipher::SetPasswordHashCost(cipher::PasswordHashCost::Minimum);
  app::RegisterAllRenderables();
  std::vector<std::string> names;
  for (const win::RenderableEntry& e : win::RenderableWindows()) names.push_back(e.name);
  return names;
}

std::string TestName(const std::string& window) {
  std::string n = window;
  for (char& c : n)
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  return n;
}

// Each command runs in a program folder laid out afresh; what is judged is
// which tables a command writes, never what a crash would leave, so the
// folders are written without waiting for the disk (a layout's syncs were
// most of a run's time, and a loaded machine took it past its limit).
class ChooserMoves : public ::testing::TestWithParam<std::string> {
 protected:
  void SetUp() override { fs::detail::SetSyncsForTesting(false); }
  void TearDown() override { fs::detail::SetSyncsForTesting(true); }
};

// Each list chooser, moved by every key, the wheel, type-ahead and a press of
// each button on another row, loads what it moves to or is put back.
TEST_P(ChooserMoves, EveryMoveOfAListLoadsOrIsPutBack) {
  const std::string window = GetParam();
  std::vector<std::string> names;
  {
    Opened opened(window);
    const uikit::RecordDeclaration* d = opened.Declaration();
    if (d == nullptr) {
      GTEST_SKIP() << "declares no record";
    }
    for (const uikit::RecordChooser& c : d->choosers)
      if (!c.box) names.push_back(c.name);
  }
  struct Way {
    const char* what;
    // `list`: the widget that takes the keys; `drawn` a drawn list, `viewer`
    // a report viewer (whose sheet `list` is), or neither.
    std::function<void(QWidget* top, QWidget* list, uikit::SkinListView* drawn, report::ReportViewer* viewer)> make;
  };
  const auto key = [](Qt::Key k) {
    return
        [k](QWidget* top, QWidget*, uikit::SkinListView*, report::ReportViewer*) { QTest::keyClick(FocusIn(top), k); };
  };
  const auto wheel = [](int delta) {
    return [delta](QWidget*, QWidget* list, uikit::SkinListView* drawn, report::ReportViewer*) {
      const QPoint p = drawn ? QPoint(static_cast<int>(drawn->Rect().left + drawn->Rect().width / 2),
                                      static_cast<int>(drawn->Rect().top + drawn->Rect().height / 2))
                             : list->rect().center();
      QWheelEvent e(QPointF(p), QPointF(list->mapToGlobal(p)), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                    Qt::NoScrollPhase, false);
      QApplication::sendEvent(list, &e);
    };
  };
  const auto press = [](Qt::MouseButton button, bool twice) {
    return [button, twice](QWidget*, QWidget* list, uikit::SkinListView* drawn, report::ReportViewer* viewer) {
      QPoint p;
      if (viewer != nullptr) {
        // A row of the viewer's sheet, pressed on its viewport.
        if (viewer->RowCount() < 2) return;
        const std::optional<std::pair<int, int>> at = viewer->RowPoint(viewer->CurrentRow() == 0 ? 1 : 0);
        auto* sheet = qobject_cast<QAbstractScrollArea*>(list);
        if (!at || sheet == nullptr) return;
        list = sheet->viewport();
        p = QPoint(at->first, at->second);
      } else {
        if (drawn == nullptr || drawn->RowCount() < 2) return;
        const int other = drawn->SelectedRow() == 1 ? 2 : 1;
        drawn->EnsureRowVisible(other);
        const std::optional<uikit::RectF> r = drawn->RowRect(other);
        if (!r) return;
        p = QPoint(static_cast<int>(r->left + r->width / 2), static_cast<int>(r->top + r->height / 2));
      }
      QTest::mouseMove(list, p);
      if (twice) {
        QTest::mouseDClick(list, button, {}, p);
      } else {
        QTest::mouseClick(list, button, {}, p);
      }
    };
  };
  const std::vector<Way> ways = {
      {"Down", key(Qt::Key_Down)},
      {"Up", key(Qt::Key_Up)},
      {"PgDn", key(Qt::Key_PageDown)},
      {"PgUp", key(Qt::Key_PageUp)},
      {"End", key(Qt::Key_End)},
      {"Home", key(Qt::Key_Home)},
      {"wheel down", wheel(-120)},
      {"wheel up", wheel(120)},
      {"type-ahead 1",
       [](QWidget* top, QWidget*, uikit::SkinListView*, report::ReportViewer*) { QTest::keyClick(FocusIn(top), '1'); }},
      {"type-ahead a",
       [](QWidget* top, QWidget*, uikit::SkinListView*, report::ReportViewer*) { QTest::keyClick(FocusIn(top), 'a'); }},
      {"left press on another row", press(Qt::LeftButton, false)},
      {"right press on another row", press(Qt::RightButton, false)},
      {"middle press on another row", press(Qt::MiddleButton, false)},
      {"double-click on another row", press(Qt::LeftButton, true)},
  };
  for (const std::string& name : names) {
    for (const Way& way : ways) {
      SCOPED_TRACE(Utf8(name) + ": " + way.what);
      Opened opened(window);
      QWidget* top = opened.Widget();
      uikit::SkinListView* drawn = DrawnList(opened.Window(), name);
      forms::Control* control = FormControl(opened.Window(), name);
      report::ReportViewer* viewer = report::FindReportViewer(opened.Window(), name);
      QWidget* list = drawn     ? top
                      : control ? win::WidgetOf(control->Handle())
                                : testing::random_input_detail::ViewerSheet(opened.Window(), name);
      if (list == nullptr || !list->isVisible()) continue;
      QApplication::setActiveWindow(top);
      if (drawn) {
        // The focus on the list, by a press on the row it highlights.
        const int row = drawn->SelectedRow();
        if (const std::optional<uikit::RectF> r = row > 0 ? drawn->RowRect(row) : std::nullopt)
          QTest::mouseClick(top, Qt::LeftButton, {},
                            QPoint(static_cast<int>(r->left + r->width / 2), static_cast<int>(r->top + r->height / 2)));
      } else {
        list->setFocus(Qt::OtherFocusReason);
      }
      {
        AnswerYes answers;
        way.make(top, list, drawn, viewer);
        Settle();
      }
      EXPECT_EQ(uikit::ChoosersOffTheShownRecord(opened.Window()), std::vector<std::string>{})
          << way.what << " on " << Utf8(name) << " of " << window;
    }
  }
}

// With each chooser off the record loaded, every command acts on the record
// loaded or refuses.
TEST_P(ChooserMoves, EveryCommandActsOnTheRecordLoadedOrRefuses) {
  const std::string window = GetParam();
  std::vector<Move> moves;
  std::vector<std::string> captions;
  {
    Opened opened(window);
    const uikit::RecordDeclaration* d = opened.Declaration();
    if (d == nullptr) {
      GTEST_SKIP() << "declares no record";
    }
    for (std::size_t i = 0; i < d->choosers.size(); ++i) {
      const uikit::RecordChooser& c = d->choosers[i];
      if (c.box) {
        for (int leave = 0; leave < 3; ++leave)
          moves.push_back({int(i), leave,
                           Utf8(c.name) + (leave == 0   ? " typed"
                                           : leave == 1 ? " typed, Tab"
                                                        : " typed, Enter")});
      } else {
        moves.push_back({int(i), 0, Utf8(c.name) + " moved without a load"});
      }
    }
    for (const Button& b : Buttons(opened.Widget()))
      if (std::find(captions.begin(), captions.end(), b.caption) == captions.end()) captions.push_back(b.caption);
  }
  for (const std::string& caption : captions) {
    if (Loads(window, caption)) continue;
    std::string unused;
    // The command with every chooser on the record, twice: what differs
    // between the two runs (a time written) is left out of the comparison.
    const std::optional<Effects> once = RunCommand(window, {}, caption, unused);
    const std::optional<Effects> twice = RunCommand(window, {}, caption, unused);
    ASSERT_TRUE(once && twice);
    // A table both runs change, each to other bytes (a time written), is
    // compared by being changed only.
    const Tables onceChanged = Changes(*once), twiceChanged = Changes(*twice);
    std::vector<std::string> unstable;
    for (const auto& [path, hash] : onceChanged)
      if (twiceChanged.contains(path) && twiceChanged.at(path) != hash) unstable.push_back(path);
    const bool askedStable = once->asked == twice->asked;
    for (const Move& move : moves) {
      std::string off;
      const std::optional<Effects> moved = RunCommand(window, move, caption, off);
      if (std::getenv("YANJI_SEQUENCE_LOG") != nullptr)
        std::printf("%s with %s: %s\n", Utf8(caption).c_str(), move.what.c_str(),
                    !moved ? "not moved off"
                           : (std::to_string(Changes(*moved).size()) + " tables changed, asked:" +
                              Joined(moved->asked) + " | on the record:" + Joined(once->asked) +
                              " | previewed: " + Utf8(moved->preview) + " | on the record: " + Utf8(once->preview))
                                 .c_str());
      if (!moved) continue;
      // A printout the command opened names the record shown, as it does
      // with the chooser on it (a command that refused opened none).
      if (!moved->printout.empty() && once->printout == twice->printout) {
        EXPECT_EQ(moved->printout, once->printout)
            << window << ": " << Utf8(caption) << " with " << move.what << " (" << off << ") printed otherwise";
      }
      if (!moved->preview.empty() && once->preview == twice->preview) {
        EXPECT_EQ(moved->preview, once->preview)
            << window << ": " << Utf8(caption) << " with " << move.what << " (" << off << ") previewed otherwise";
      }
      const Tables changed = Changes(*moved);
      if (changed.empty()) continue;  // refused
      std::vector<std::string> differ = Differences(onceChanged, changed, unstable);
      for (const auto& [path, hash] : changed)
        if (std::find(unstable.begin(), unstable.end(), path) != unstable.end() && !onceChanged.contains(path))
          differ.push_back(path + " (changed)");
      EXPECT_TRUE(differ.empty()) << window << ": " << Utf8(caption) << " with " << move.what << " (" << off
                                  << ") wrote other tables than with the chooser on the record shown:"
                                  << Joined(differ);
      if (askedStable) {
        EXPECT_EQ(Joined(moved->asked), Joined(once->asked))
            << window << ": " << Utf8(caption) << " with " << move.what << " (" << off << ") asked otherwise";
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Catalogue, ChooserMoves, ::testing::ValuesIn(CatalogueNames()),
                         [](const ::testing::TestParamInfo<std::string>& info) { return TestName(info.param); });

}  // namespace
}  // namespace yj
