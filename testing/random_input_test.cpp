// Random real input events over every window of the render catalogue
// (testing/random_input.h), opened on the sample books in a program folder
// of its own, with checks after every event that need no model of the
// window:
//
// - no crash and no hang: a fatal signal, or an event still running after
//   EventTimeLimitSeconds (a loop that never ends), prints the window, the
//   seed, the step and the replay line before the test dies;
// - the tables change only when a command that saves or deletes ran: when a
//   table file of the program folder (`.edb`, `.edt`) changed during an
//   event, the event pressed a button or chose a menu item whose caption, or
//   asked a question whose text, holds one of the words of WritingWords
//   (保存, 删除, 修改, …). A click on a list, a right press, the wheel, a
//   drag, a key that is no command and typing write nothing;
// - a write goes to the record the window showed: when the window declares
//   the record it shows (uikit/shown_record.h), a write is made only while
//   every chooser named that record before the event, and a question the
//   event asked before writing names it;
// - every chooser highlights the record its window shows: for every window
//   that declares its record, uikit::ChoosersOffTheShownRecord is empty;
// - a write stored what the window shows: after an event that changed a
//   table the window it went to declares (uikit::StoredRecord) and said no
//   failure (FailureWords), that record is read back and compared field by
//   field with the boxes and cells shown, and with the sums the window
//   declares worked out from the items shown (testing/stored_fields.h).
//
// CI runs fixed seeds of a few hundred events per window, one test per
// window; YANJI_SEQUENCE_STEPS=N runs N events a seed (a long run) and
// YANJI_SEQUENCE_SEED=S seed S alone, as a failure's replay line says.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <QtGui/QClipboard>
#include <QtTest/QTest>
#include <QtWidgets/QAbstractScrollArea>
#include <QtWidgets/QApplication>

#include "app/renderables.h"
#include "platform/cipher/password_hash.h"
#include "platform/draw/cell_text.h"
#include "platform/forms/controls.h"
#include "platform/forms/fields.h"
#include "platform/forms/form.h"
#include "platform/fs/fs.h"
#include "platform/fs/native_path.h"
#include "platform/grid_controls/grid.h"
#include "platform/grid_controls/grid_view.h"
#include "platform/store/store_format.h"
#include "platform/text/gbk.h"
#include "platform/text/number_text.h"
#include "platform/win/message_loop.h"
#include "platform/win/modal_seam.h"
#include "platform/win/qt_window.h"
#include "platform/win/render_build.h"
#include "platform/win/window.h"
#include "samplebooks/pristine_tree.h"
#include "shell/session/login.h"
#include "shell/windows/main_window.h"
#include "testing/action_sequence.h"
#include "testing/chart_changes.h"
#include "testing/crash_trace.h"
#include "testing/owned_windows.h"
#include "testing/quiet_main_window.h"
#include "testing/random_input.h"
#include "testing/skin_controls.h"
#include "testing/stored_fields.h"
#include "testing/temp_program_folder.h"
#include "uikit/shown_record.h"
#include "uikit/skin_label.h"
#include "uikit/skin_list_view.h"
#include "uikit/skin_message_box.h"
#include "uikit/skin_press_control.h"
#include "uikit/unsaved_edits_question.h"

namespace yj {
namespace {

// ---- the tables of the program folder --------------------------------------------

// Each table file (`.edb` and its `.edt`) of the folder but the scratch
// tables, with a hash of its bytes; indexes (`.enx`) are left out: a read may
// build one.
struct TableState {
  std::uint64_t hash = 0;
  std::uint64_t records = 0;  // as the header slot in force counts them (0 for a memo file)
  friend bool operator==(const TableState&, const TableState&) = default;
};
using TableSnapshot = std::map<std::string, TableState>;

// The records the header slot in force counts, read without the password
// (the prelude and the slots are in the clear; docs/store-format.md).
std::uint64_t CountedRecords(const std::string& bytes) {
  const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
  const std::optional<store::detail::PreludeInfo> prelude = store::detail::DecodePrelude(data, bytes.size());
  if (!prelude || bytes.size() < 256) return 0;
  const std::optional<store::detail::HeaderSlot> a = store::detail::DecodeSlot(data + 128, prelude->tableStamp);
  const std::optional<store::detail::HeaderSlot> b = store::detail::DecodeSlot(data + 192, prelude->tableStamp);
  if (a && b) return a->sequence >= b->sequence ? a->recordCount : b->recordCount;
  return a ? a->recordCount : b ? b->recordCount : 0;
}

TableState StateOfFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  TableState state;
  state.hash = 1469598103934665603ull;  // FNV-1a
  for (char c : bytes) {
    state.hash ^= static_cast<unsigned char>(c);
    state.hash *= 1099511628211ull;
  }
  state.records = CountedRecords(bytes);
  return state;
}

// The program's scratch tables, which reading, querying and printing fill
// (docs/data-layout.md): the folders `lsk` and `ftk`, and the voucher
// window's working copies of the year and the month (`dnpzxsk`, `dypzxsk`).
bool IsScratchTable(const std::string& relative) {
  if (relative.starts_with("lsk/") || relative.starts_with("ftk/")) return true;
  const std::string name = relative.substr(relative.find_last_of('/') + 1);
  return name.starts_with("dnpzxsk.") || name.starts_with("dypzxsk.");
}

// Hashes of the folder's tables, read again only for a file whose size or
// time changed or whose time was too recent, when it was read, for a later
// write to be told by its time.
class TableHashes {
 public:
  TableSnapshot Take(const std::filesystem::path& folder) {
    TableSnapshot snapshot;
    const auto now = std::filesystem::file_time_type::clock::now();
    testing::ForEachTableFile(folder, [&](const std::filesystem::path& path, const std::string&) {
      const std::string relative = std::filesystem::relative(path, folder).generic_string();
      if (IsScratchTable(relative)) return;
      std::error_code e;
      const std::uintmax_t size = std::filesystem::file_size(path, e);
      const auto time = std::filesystem::last_write_time(path, e);
      Known& known = m_known[path.string()];
      if (!known.read || known.size != size || known.time != time || known.readAt - time < std::chrono::seconds(2)) {
        known = {true, size, time, now, StateOfFile(path)};
      }
      snapshot[relative] = known.state;
    });
    return snapshot;
  }

 private:
  struct Known {
    bool read = false;
    std::uintmax_t size = 0;
    std::filesystem::file_time_type time;
    std::filesystem::file_time_type readAt;
    TableState state;
  };
  std::map<std::string, Known> m_known;
};

// The tables of `before` that changed or went. A table that was not there
// before, or held no record, is left out when the event opened a window: a
// window makes its missing table, or fills its empty one, as it opens (the
// first use of 人事可选项目设置 fills its catalogue with the designed columns).
std::vector<std::string> ChangedTables(const TableSnapshot& before, const TableSnapshot& after, bool openedAWindow) {
  std::vector<std::string> changed;
  for (const auto& [path, state] : after) {
    const auto found = before.find(path);
    if (found == before.end() && openedAWindow) continue;
    if (found != before.end() && found->second == state) continue;
    if (found != before.end() && openedAWindow && (found->second.records == 0 || path.ends_with(".edt"))) {
      // An .edt goes with its .edb: left out when the .edb was empty.
      const std::string edb = path.substr(0, path.size() - 4) + ".edb";
      const auto table = before.find(edb);
      if (table != before.end() && table->second.records == 0) continue;
    }
    changed.push_back(path);
  }
  for (const auto& [path, state] : before)
    if (!after.contains(path)) changed.push_back(path + " (removed)");
  return changed;
}

// The words of the commands that may write a table: a button or menu item
// whose caption holds one, or a question whose text does, ran during the
// event. Everything else a person does (choosing, scrolling, typing, a
// right press) writes nothing.
constexpr const char* WritingWords[] = {
    "保存", "删除", "修改", "存盘",   "导入", "结转", "恢复", "清理", "记帐", "记账", "过账", "审核",
    "生成", "整理", "修复", "初始化", "备份", "转移", "清空", "替换", "确认", "完成", "添加", "创建",
};

// Lists whose choosing writes as a command does, by the chooser's name: an
// account chosen in the account list of 上年初始化's 明细 tab has its detail
// lines laid out in mxbb.edb (a click does it, and so does a key that moves
// the list). An event that moved one counts as a command that writes.
constexpr const char* ChoosingWrites[] = {"总账列表框"};

bool RanAWritingCommand(const std::vector<std::string>& words) {
  for (const std::string& w : words)
    for (const char* writing : WritingWords)
      if (w.find(writing) != std::string::npos) return true;
  return false;
}

// ---- the trace a crash or a hang prints (testing/crash_trace.h) --------------

constexpr unsigned EventTimeLimitSeconds = 120;

// ---- a window under events --------------------------------------------------------

std::string TestName(const std::string& window) {
  std::string n = window;
  for (char& c : n)
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  return n;
}

// The line that replays `run` of the test running now.
std::string ReplayLine(const testing::SequenceRun& run) {
  const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
  const std::string filter = test ? std::string(test->test_suite_name()) + "." + test->name() : "*";
  return "replay: YANJI_SEQUENCE_SEED=" + std::to_string(run.seed) +
         " YANJI_SEQUENCE_STEPS=" + std::to_string(run.steps) +
         " QT_QPA_PLATFORM=offscreen testing/random_input_tests --gtest_filter='" + filter + "'";
}

// The program's main window beside a catalogue window, logged in to the
// sample unit as its administrator without a login window, so that the
// program's close (its frame's close: "是否关闭程序?") is among the events.
// Built before the catalogue window, whose windows are then the login's
// (shell::LoginWindows), as the windows a launcher opens are.
class ProgramWindow {
 public:
  ProgramWindow() {
    shell::MainWindowServices services;
    services.runLogin = [](const shell::LoginWindowRequest&) -> std::optional<shell::LoginResult> {
      shell::LoginResult login;
      login.operatorName = "系统管理员";
      login.groupName = "系统管理员";
      login.unitCode = std::string(maintenance::SampleUnitCode);
      login.unitName = "砚霁示范公司";
      return login;
    };
    m_window =
        std::make_unique<shell::MainWindow>(yj::testing::QuietMainWindowServices(std::move(services), "random-input"));
    win::ModalScript quiet;  // what the start-up says is answered as closed
    (void)m_window->Start();
    win::PumpMessages();
  }
  ~ProgramWindow() {
    win::ModalScript quiet;
    if (win::IsWindow(m_window->Hwnd())) win::DestroyWindow(m_window->Hwnd());
    win::PumpMessages();
  }
  ProgramWindow(const ProgramWindow&) = delete;
  ProgramWindow& operator=(const ProgramWindow&) = delete;

  win::Hwnd Handle() const { return m_window->Hwnd(); }
  // 锁定: the login's windows close their own way, then the login window
  // (the same administrator again).
  void Lock() { m_window->SwitchOperator(); }
  // The program has ended: its main window closed.
  bool Ended() const { return !win::IsWindow(m_window->Hwnd()); }

 private:
  std::unique_ptr<shell::MainWindow> m_window;
};

// The catalogue window `name` built on the sample books, and what it opened;
// with `program`, beside the program's main window (ProgramWindow).
class Scene {
 public:
  explicit Scene(const std::string& name, bool program = false) : m_name(name), m_withProgram(program) { Open(); }
  ~Scene() {
    Close();
    m_program.reset();
  }

  // The main window, or none.
  ProgramWindow* Program() const { return m_program.get(); }

  win::Hwnd Window() const { return m_scene.window; }
  const std::filesystem::path& Folder() const { return m_folder; }
  bool Gone() const { return !win::IsWindow(m_scene.window) || !win::IsWindowVisible(m_scene.window); }

  // The windows that take events: the catalogue's window first, then every
  // other top-level window shown since it was built.
  std::vector<win::Hwnd> Targets() const {
    std::vector<win::Hwnd> targets;
    if (!Gone() && win::IsWindowEnabled(m_scene.window)) targets.push_back(m_scene.window);
    for (win::Hwnd h : win::GetTopLevelWindows()) {
      if (h == m_scene.window || std::find(m_before.begin(), m_before.end(), h) != m_before.end()) continue;
      if (win::IsWindowVisible(h) && win::IsWindowEnabled(h) && win::WidgetOf(h) != nullptr) targets.push_back(h);
    }
    return targets;
  }

  void Reopen() {
    Close();
    Open();
  }

 private:
  void Open() {
    if (m_withProgram && (!m_program || m_program->Ended())) {
      m_program.reset();
      m_program = std::make_unique<ProgramWindow>();
    }
    m_scene = testing::OpenCatalogueWindow(m_name, m_before);
    m_folder = fs::NativePath(fs::ProgramFolder());
  }
  void Close() { testing::CloseCatalogueWindow(m_scene, m_before); }

  std::string m_name;
  bool m_withProgram = false;
  std::unique_ptr<ProgramWindow> m_program;
  std::vector<win::Hwnd> m_before;
  win::Renderable m_scene;
  std::filesystem::path m_folder;
};

// The checks after one event; what failed, one line each (GBK).
struct RecordState {
  std::string shown;
  std::string shownName;
  bool choosersOnIt = true;
  std::vector<std::string> boxesOff;                  // the boxes that name another record (uikit)
  std::map<std::string, std::string> choosingWrites;  // the lists of ChoosingWrites: what they highlight
};

std::map<win::Hwnd, RecordState> RecordStates() {
  std::map<win::Hwnd, RecordState> states;
  for (win::Hwnd h : uikit::WindowsWithShownRecords()) {
    const uikit::RecordDeclaration* d = uikit::ShownRecordOf(h);
    if (d == nullptr) continue;
    RecordState s;
    if (d->shown) s.shown = d->shown();
    if (d->shownName) s.shownName = d->shownName();
    s.choosersOnIt = uikit::ChoosersOffTheShownRecord(h).empty();
    s.boxesOff = uikit::BoxChoosersOffTheShownRecord(h);
    for (const uikit::RecordChooser& c : d->choosers)
      if (std::any_of(std::begin(ChoosingWrites), std::end(ChoosingWrites), [&](const char* n) { return c.name == n; }))
        s.choosingWrites[c.name] = c.highlighted ? c.highlighted() : std::string();
    states[h] = s;
  }
  return states;
}

// Whether the event moved a list of ChoosingWrites.
bool MovedAListThatWrites(const std::map<win::Hwnd, RecordState>& before) {
  const std::map<win::Hwnd, RecordState> after = RecordStates();
  for (const auto& [window, state] : before) {
    const auto now = after.find(window);
    if (now != after.end() && now->second.choosingWrites != state.choosingWrites) return true;
  }
  return false;
}

// A write made while a box of the window the event went to named another
// record than the one shown: the record written is the one shown, so a
// question of the event names it (and what the box names is never written,
// which the chooser moves test checks by running each command). Writes of
// a form the event opened are that form's own.
std::vector<std::string> BoxFaults(const testing::InputEvent& event, win::Hwnd target,
                                   const std::map<win::Hwnd, RecordState>& before, const std::string& files) {
  std::vector<std::string> faults;
  const auto state = before.find(target);
  if (state == before.end() || state->second.boxesOff.empty() || event.openedAModalForm) return faults;
  const std::string& name = state->second.shownName;
  const bool named = !name.empty() && std::any_of(event.words.begin(), event.words.end(), [&](const std::string& w) {
    return w.find(name) != std::string::npos;
  });
  if (!named)
    faults.push_back("tables changed while a box of " + win::GetWindowText(target) + " named another record (" +
                     state->second.boxesOff.front() + ") and no question named the record shown (" + name +
                     "):" + files);
  return faults;
}

std::vector<std::string> EventFaults(const testing::InputEvent& event, win::Hwnd target,
                                     const std::vector<std::string>& changed,
                                     const std::map<win::Hwnd, RecordState>& before) {
  std::vector<std::string> faults;
  if (!changed.empty()) {
    std::string files;
    for (const std::string& f : changed) files += " " + f;
    for (std::string& f : BoxFaults(event, target, before, files)) faults.push_back(std::move(f));
    if (!RanAWritingCommand(event.words) && !MovedAListThatWrites(before)) {
      faults.push_back("tables changed by an event that ran no command that saves or deletes:" + files);
    } else {
      for (const auto& [window, state] : before) {
        if (!state.choosersOnIt)
          faults.push_back("tables changed while a chooser of " + win::GetWindowText(window) +
                           " named another record than the one shown (" + state.shownName + "):" + files);
      }
    }
  }
  for (win::Hwnd h : uikit::WindowsWithShownRecords())
    for (const std::string& off : uikit::ChoosersOffTheShownRecord(h))
      faults.push_back(win::GetWindowText(h) + ": a chooser names another record than the one shown: " + off);
  return faults;
}

// ---- what a save stored against what the window shows ----------------------------

// The words of a save said done, for the scripted saves below: a command
// that saves ran and was answered with its success, and nothing said a
// failure.
constexpr const char* SavedWords[] = {"保存成功", "修改成功", "保持成功", "保存完成", "修改完成"};

// The words by which a window says a command failed or refused: a failure
// named ("保存失败", "磁盘读写错误"), a step it cannot take ("不能修改",
// "无法载入", "不允许"), or what it asks for first ("请先保存",
// "请选择一个帐套", "请填写时间", "请输入").
constexpr const char* FailureWords[] = {"失败", "错误", "不能", "无法", "不允许", "请先", "请选择", "请填写", "请输入"};

// Whether nothing the event pressed, asked or was told said a failure or a
// refusal.
bool SaidNoFailure(const std::vector<std::string>& words) {
  for (const std::string& w : words)
    for (const char* failure : FailureWords)
      if (w.find(failure) != std::string::npos) return false;
  return true;
}

bool SavedWithSuccess(const std::vector<std::string>& words) {
  bool saved = false;
  for (const std::string& w : words)
    for (const char* done : SavedWords) saved = saved || w.find(done) != std::string::npos;
  return saved && SaidNoFailure(words);
}

// After every event that changed a table the window it went to declares
// (uikit::StoredRecord) and said no failure, that record is read back and
// held to what the window shows (testing/stored_fields.h): a save said done
// in whatever words ("保存成功", "保存完成！", "完成"), a save that says
// nothing, a deletion that shows the next record. A table the event left
// alone was not written by it, and the window may hold typed work not
// stored yet; so may another window over the same table, which the event
// did not save from.
//
// A window that showed a stored record before the event and shows another
// after it was moved by the event (a deletion shows the record in the
// deleted one's place, a load another): the record it shows now was not
// written by the event, and is left to the event that saves it.
//
// Of a table the event changed, only the records it changed are compared:
// a record of the window whose stored text (testing::StoredRecordsText) is
// as it was before the event was not written by it (a 创建 of another
// report beside typed work on the one shown), unless the event said a save
// done, which must have stored what the window shows.
using StoredTexts = std::vector<std::string>;  // one a declared record, in the declaration's order

StoredTexts StoredTextsOf(win::Hwnd window) {
  StoredTexts texts;
  if (const uikit::RecordDeclaration* d = uikit::ShownRecordOf(window))
    for (const uikit::StoredRecord& stored : d->stored) texts.push_back(testing::StoredRecordsText(stored));
  return texts;
}

std::vector<std::string> StoredFaults(const testing::InputEvent& event, win::Hwnd target,
                                      const std::map<win::Hwnd, RecordState>& before, const StoredTexts& storedBefore,
                                      const std::vector<std::string>& changed, const std::filesystem::path& folder,
                                      int& compared) {
  std::vector<std::string> faults;
  const uikit::RecordDeclaration* d = uikit::ShownRecordOf(target);
  if (changed.empty() || d == nullptr || !SaidNoFailure(event.words)) return faults;
  if (const auto was = before.find(target);
      was != before.end() && !was->second.shown.empty() && d->shown && d->shown() != was->second.shown)
    return faults;
  const bool saidSaved = SavedWithSuccess(event.words);
  for (std::size_t i = 0; i < d->stored.size(); ++i) {
    const uikit::StoredRecord& stored = d->stored[i];
    const std::string relative = std::filesystem::relative(fs::NativePath(stored.table), folder).generic_string();
    if (std::find(changed.begin(), changed.end(), relative) == changed.end()) continue;
    if (!saidSaved && i < storedBefore.size() && testing::StoredRecordsText(stored) == storedBefore[i]) continue;
    ++compared;
    for (const std::string& f : testing::StoredNotAsShown(stored))
      faults.push_back(win::GetWindowText(target) + ": 保存后所存与所显示不同: " + f);
  }
  return faults;
}

std::string WordsText(const std::vector<std::string>& words) {
  std::string out;
  for (const std::string& w : words)
    if (!w.empty()) out += " [" + text::GbkToUtf8(w) + "]";
  return out;
}

// Windows or kinds of event left out of the CI seeds, each for a fault of
// its own (named here until it is mended).
struct LeftOut {
  const char* window;
  const char* why;
};
const std::vector<LeftOut>& LeftOutWindows() {
  static const std::vector<LeftOut> left = {};
  return left;
}

// What the runs send and check beyond the first events: the key boxes
// typed in forms the number rule reads otherwise (testing::KeyForms), the
// close requests of the windows between the events, the chart changed by
// another window between the events, the drawn figures held whole or
// marked, and figures made wider than their cells (a column narrowed, a
// long figure typed or pasted: testing/random_figures.h). The fixed cases
// of faults met by the first events run without the additions, so they
// still meet the events that found them.
struct Extras {
  bool keyForms = false;
  bool closes = false;
  bool chartChanges = false;
  bool programClose = false;
  bool figures = true;
  bool wideFigures = false;
};

// A check or an addition left out for one window of the catalogue, for a
// fault of the product it meets at the CI seeds until that fault is mended
// (named here, with the line that replays it).
struct KnownFault {
  const char* window;
  bool Extras::*left;
  const char* waitsFor;
};
const std::vector<KnownFault>& KnownFaults() {
  static const std::vector<KnownFault> known = {};
  return known;
}

// Everything, less what KnownFaults leaves out for `window`;
// YANJI_RANDOM_INPUT_FIRST=1 sends the first events alone (a replay line of
// a run made before the additions, a measure of what they cost).
Extras CatalogueExtras(const std::string& window) {
  if (const char* first = std::getenv("YANJI_RANDOM_INPUT_FIRST"); first != nullptr && *first == '1') return {};
  Extras extras{true, true, true, true, true, true};
  for (const KnownFault& k : KnownFaults())
    if (window == k.window) extras.*k.left = false;
  return extras;
}

// One step in CloseEvery sends a window the events reach its close request,
// one in ProgramCloseEvery the program's main window; one in ChartEvery
// changes the chart first, over the books of a window that has them.
constexpr int CloseEvery = 100;
constexpr int ChartEvery = 100;
constexpr int ProgramCloseEvery = 150;
// One event in WideFigureEvery makes a figure wider than its cell
// (testing/random_figures.h).
constexpr int WideFigureEvery = 8;

// A figure drawn in a cell is drawn whole or as the too-wide marks
// (platform/draw/cell_text.h): every text laid to be drawn in a cell that
// reads as an amount or a measure (a figure with a point or a thousands
// separator: codes, numbers of documents and telephone numbers have none)
// is drawn as it is, or marked, whatever its column declares (the report
// sheet's "1,226,279" for 1,226,279.94 was a figure the program wrote into
// a text column). Only what the events themselves typed or pasted into a
// cell of a column that declares text (`typed`: testing::TypedCellTexts) is
// text, cut as text where the cell is narrow. Which text that is is asked
// as the cut text is drawn and again once the event is over: an edit it
// ended lands in its cell after the window may have drawn it, and a text
// that landed may be drawn and then written over in the same event (an
// edit left open, ended by a click on the cell that opens it again, or on
// a command that empties the cell), so after the event the cell no longer
// tells it was typed.
class DrawnFigures {
 public:
  DrawnFigures(bool on, testing::TypedCellTexts& typed) : m_typed(typed) {
    if (on)
      draw::WatchDrawnCellTexts([this](const QString& given, const QString& drawn, bool marked) {
        if (!Cut(given, drawn, marked) || m_cut.size() >= 256) return;
        m_typed.Settle();
        if (m_typed.Holds(given)) return;
        const std::pair<QString, QString> cut{given, drawn};
        if (std::find(m_cut.begin(), m_cut.end(), cut) == m_cut.end()) m_cut.push_back(cut);
      });
  }
  ~DrawnFigures() { draw::WatchDrawnCellTexts({}); }
  DrawnFigures(const DrawnFigures&) = delete;
  DrawnFigures& operator=(const DrawnFigures&) = delete;

  // The figures drawn cut since the last call, less the events' typed text
  // (GBK), three at most.
  std::vector<std::string> Take() {
    m_typed.Settle();
    std::vector<std::string> faults;
    for (const auto& [given, drawn] : std::exchange(m_cut, {}))
      if (!m_typed.Holds(given) && faults.size() < 3)
        faults.push_back("单元格的数字“" + draw::HeldText(given) + "”显示为“" + draw::HeldText(drawn) + "”");
    return faults;
  }

  static bool Cut(const QString& given, const QString& drawn, bool marked) {
    const QString figure = given.trimmed();
    if (marked || !draw::IsFigureText(figure)) return false;
    if (!figure.contains(QLatin1Char('.')) && !figure.contains(QLatin1Char(','))) return false;
    QString shown = drawn;
    shown.remove(QLatin1Char('\n'));
    return shown.trimmed() != figure;
  }

 private:
  testing::TypedCellTexts& m_typed;
  std::vector<std::pair<QString, QString>> m_cut;  // given, drawn
};

// The typed work of the windows that declare what they store, told
// without a model of the window: what a window shows that its declared
// records do not hold (testing::TypedNotStored), less what it showed so
// when it was loaded (a load lays some cells out otherwise than stored: row
// numbers, a figure's decimals), once what it shows changed since the load.
// A window's load is where it was first seen, where its shown record
// changed, and every event that changed a table (a save).
class TypedWorkWatch {
 public:
  // After every event: the windows that loaded take their state anew.
  void Loaded(bool tablesChanged) {
    std::map<win::Hwnd, Baseline> kept;
    for (win::Hwnd h : uikit::WindowsWithShownRecords()) {
      const uikit::RecordDeclaration* d = uikit::ShownRecordOf(h);
      if (d == nullptr) continue;
      const std::string key = d->shown ? d->shown() : std::string();
      const auto was = m_baselines.find(h);
      if (was != m_baselines.end() && was->second.key == key && !tablesChanged) {
        kept[h] = std::move(was->second);
        continue;
      }
      kept[h] = {key, Shown(*d), Differences(*d)};
    }
    m_baselines = std::move(kept);
  }

  // The typed work `window` holds now; empty when none.
  std::vector<std::string> Of(win::Hwnd window) const {
    const uikit::RecordDeclaration* d = uikit::ShownRecordOf(window);
    const auto was = m_baselines.find(window);
    if (d == nullptr || was == m_baselines.end() || Shown(*d) == was->second.shown) return {};
    const std::vector<std::string>& loaded = was->second.differences;
    std::vector<std::string> typed;
    for (std::string& f : Differences(*d))
      if (std::find(loaded.begin(), loaded.end(), f) == loaded.end()) typed.push_back(std::move(f));
    return typed;
  }

  // Every window's typed work, with the window's caption.
  std::map<win::Hwnd, std::pair<std::string, std::vector<std::string>>> Everywhere() const {
    std::map<win::Hwnd, std::pair<std::string, std::vector<std::string>>> typed;
    for (const auto& [h, baseline] : m_baselines)
      if (std::vector<std::string> t = Of(h); !t.empty()) typed[h] = {win::GetWindowText(h), std::move(t)};
    return typed;
  }

 private:
  struct Baseline {
    std::string key;
    std::string shown;
    std::vector<std::string> differences;
  };
  static std::string Shown(const uikit::RecordDeclaration& d) {
    std::string out;
    for (const uikit::StoredRecord& stored : d.stored) out += testing::ShownRecordText(stored) + "\x1e";
    return out;
  }
  static std::vector<std::string> Differences(const uikit::RecordDeclaration& d) {
    std::vector<std::string> out;
    for (const uikit::StoredRecord& stored : d.stored)
      for (std::string& f : testing::TypedNotStored(stored)) out.push_back(std::move(f));
    return out;
  }
  std::map<win::Hwnd, Baseline> m_baselines;
};

// Whether the event asked about typed work: the common question
// (uikit::DropEditsQuestion) or a question of saving.
bool AskedAboutTypedWork(const std::vector<std::string>& words) {
  return std::any_of(words.begin(), words.end(), [](const std::string& w) {
    return w == uikit::DropEditsQuestion || (w.find("保存") != std::string::npos &&
                                             (w.find("？") != std::string::npos || w.find('?') != std::string::npos));
  });
}

// A close request that closed a window showing typed work (what it shows
// is not what it stores) asked about it first; typed work is never dropped
// unasked.
std::vector<std::string> CloseFaults(const testing::InputEvent& event, win::Hwnd window,
                                     const std::vector<std::string>& typed) {
  const bool closed = !win::IsWindow(window) || !win::IsWindowVisible(window);
  if (!closed || typed.empty() || AskedAboutTypedWork(event.words)) return {};
  return {"关闭时丢弃了未保存的修改而未询问（" + typed.front() + "）"};
}

// The program's close and 锁定 ask each window holding typed work before
// it goes: when the main window closed (the program ended) or 锁定 closed a
// window, every window that held typed work before and is gone now was
// asked about it.
std::vector<std::string> ProgramCloseFaults(
    const testing::InputEvent& event, const std::string& command, const ProgramWindow& program,
    const std::map<win::Hwnd, std::pair<std::string, std::vector<std::string>>>& typed) {
  std::vector<std::string> faults;
  if (AskedAboutTypedWork(event.words)) return faults;
  for (const auto& [window, work] : typed)
    if (program.Ended() || !win::IsWindow(window) || !win::IsWindowVisible(window))
      faults.push_back(command + "时" + work.first + "的未保存修改被丢弃而未询问（" + work.second.front() + "）");
  return faults;
}

// A close request closes the windows its window owns before it (each
// through its own close), so a window holding typed work is asked about it
// whether its own close or its owner's took it: the typed work of the
// windows `owner` owns, at any depth, as TypedWorkWatch::Everywhere tells
// it.
std::map<win::Hwnd, std::pair<std::string, std::vector<std::string>>> OwnedTypedWork(
    const std::map<win::Hwnd, std::pair<std::string, std::vector<std::string>>>& everywhere, win::Hwnd owner) {
  std::map<win::Hwnd, std::pair<std::string, std::vector<std::string>>> owned;
  for (const auto& [window, work] : everywhere)
    if (testing::OwnedBy(window, owner)) owned[window] = work;
  return owned;
}

// A close request to an owner: every window gone with typed work (the
// owner and those it owned) was asked about it, one question each, and an
// owned window kept open kept its owner shown.
std::vector<std::string> OwnedCloseFaults(
    const testing::InputEvent& event, win::Hwnd owner, const std::vector<std::string>& ownerTyped,
    const std::map<win::Hwnd, std::pair<std::string, std::vector<std::string>>>& owned) {
  const auto gone = [](win::Hwnd w) { return !win::IsWindow(w) || !win::IsWindowVisible(w); };
  std::size_t questions = 0;
  for (const std::string& w : event.words) questions += AskedAboutTypedWork({w}) ? 1 : 0;
  std::size_t dropped = !ownerTyped.empty() && gone(owner) ? 1 : 0;
  std::vector<std::string> faults;
  // One kept open keeps its owner open and shown: the owner never goes
  // from under a window it owns.
  for (const auto& [window, work] : owned)
    if (!gone(window) && gone(owner))
      faults.push_back("关闭" + win::GetWindowText(owner) + "时其所属窗口" + work.first + "仍开着，" +
                       win::GetWindowText(owner) + "却已关闭或隐藏");
  if (!faults.empty()) return faults;
  for (const auto& [window, work] : owned)
    if (gone(window)) {
      ++dropped;
      faults.push_back("关闭" + win::GetWindowText(owner) + "时其所属窗口" + work.first +
                       "的未保存修改被丢弃而未询问（" + work.second.front() + "）");
    }
  if (questions >= dropped) return {};
  return faults;
}

// One event in ChooserSteer goes to a chooser the window declares (when it
// shows one), and a seed sends at least one in MinimumChooserShare of its
// events there.
constexpr int ChooserSteer = 4;
constexpr int MinimumChooserShare = 20;

// Runs the seeds over the catalogue window `name`; failures name the window,
// the seed, the step, the last events and the replay line.
// `declare(window)`, when given, declares what the test knows of the window
// (a chooser it does not declare yet) each time it is opened, for as long as
// the value it answers lives.
using Declare = std::function<std::shared_ptr<void>(win::Hwnd)>;

void RunRandomInput(const std::string& name, const std::vector<testing::SequenceRun>& runs,
                    const Declare& declare = nullptr, const Extras& extras = {}) {
  testing::CrashTrace trace;
  const bool log = std::getenv("YANJI_SEQUENCE_LOG") != nullptr;  // every event printed
  for (const testing::SequenceRun& run : runs) {
    testing::TempProgramFolder home;  // the catalogue lays its own folder out inside none of ours
    Scene scene(name, extras.programClose);
    ASSERT_TRUE(win::IsWindow(scene.Window())) << name;
    std::shared_ptr<void> declared = declare ? declare(scene.Window()) : nullptr;
    testing::SequencePicker pick(run.seed);
    testing::SequenceTrace steps(run);
    testing::RandomInput input(pick);
    input.SteerAtChoosers(ChooserSteer);
    if (extras.keyForms) input.TypeKeyForms(run.seed);
    if (extras.wideFigures) input.WidenFigures(run.seed, WideFigureEvery);
    testing::SequencePicker extra(run.seed ^ 0x9e3779b9u);  // the additions' own picks
    DrawnFigures figures(extras.figures, input.TypedIntoTextCells());
    TypedWorkWatch typedWork;
    const bool choosersShown = !testing::random_input_detail::ChooserSpots(win::WidgetOf(scene.Window())).empty();
    TableHashes hashes;
    TableSnapshot tables = hashes.Take(scene.Folder());
    int compared = 0;  // saves said done whose records were read back
    for (int step = 1; step <= run.steps; ++step) {
      if (scene.Program() != nullptr && scene.Program()->Ended()) {
        steps.Step(step, "the program closed: started again");
        declared.reset();
        scene.Reopen();
        declared = declare ? declare(scene.Window()) : nullptr;
        tables = hashes.Take(scene.Folder());
      }
      if (scene.Gone()) {
        steps.Step(step, "the window closed: opened again");
        declared.reset();
        scene.Reopen();
        declared = declare ? declare(scene.Window()) : nullptr;
        tables = hashes.Take(scene.Folder());
      }
      if (extras.chartChanges && extra.OneIn(ChartEvery) && testing::HasSampleChart()) {
        const std::string change = testing::ChangeTheChart(extra);
        if (log) std::printf("%s %u/%d: %s\n", name.c_str(), run.seed, step, change.c_str());
        steps.Step(step, change);
        tables = hashes.Take(scene.Folder());
      }
      const std::vector<win::Hwnd> targets = scene.Targets();
      if (targets.empty()) break;
      const win::Hwnd target = targets.size() > 1 && pick.OneIn(4) ? pick.Of(targets) : targets.front();
      const bool closing = extras.closes && extra.OneIn(CloseEvery);
      const bool programClosing = !closing && scene.Program() != nullptr && extra.OneIn(ProgramCloseEvery);
      if (extras.closes || extras.programClose) typedWork.Loaded(false);  // a window opened since
      const std::vector<std::string> typed = closing ? typedWork.Of(target) : std::vector<std::string>{};
      const auto typedOwned = closing ? OwnedTypedWork(typedWork.Everywhere(), target)
                                      : std::map<win::Hwnd, std::pair<std::string, std::vector<std::string>>>{};
      const auto typedEverywhere = programClosing
                                       ? typedWork.Everywhere()
                                       : std::map<win::Hwnd, std::pair<std::string, std::vector<std::string>>>{};
      const StoredTexts storedBefore = StoredTextsOf(target);
      testing::CrashTrace::Set("window " + name + ", seed " + std::to_string(run.seed) + ", step " +
                               std::to_string(step) + "\n" + steps.Text() + "\n" + ReplayLine(run));
      const std::map<win::Hwnd, RecordState> records = RecordStates();
      alarm(EventTimeLimitSeconds);
      const bool locking = programClosing && extra.OneIn(2);
      const testing::InputEvent event = locking          ? input.Run(scene.Program()->Handle(), 0,
                                                                     [&](QWidget*, testing::InputEvent&) {
                                                              scene.Program()->Lock();
                                                              return text::GbkToUtf8("锁定 (lock)");
                                                            })
                                        : programClosing ? input.Close(scene.Program()->Handle())
                                        : closing        ? input.Close(target)
                                                         : input.Send(target);
      alarm(0);
      const std::string on = text::GbkToUtf8(programClosing ? std::string("程序主窗口") : win::GetWindowText(target));
      steps.Step(step, on + ": " + event.what + WordsText(event.words));
      const TableSnapshot after = hashes.Take(scene.Folder());
      bool opened = event.openedAModalForm;
      for (win::Hwnd h : scene.Targets())
        opened = opened || std::find(targets.begin(), targets.end(), h) == targets.end();
      const std::vector<std::string> changedTables = ChangedTables(tables, after, opened);
      if (log) {
        std::string changed;
        for (const std::string& f : changedTables) changed += " " + f;
        std::printf("%s %u/%d: %s%s\n", name.c_str(), run.seed, step,
                    (on + ": " + event.what + WordsText(event.words)).c_str(),
                    changed.empty() ? "" : (" — tables changed:" + changed).c_str());
      }
      for (const std::string& fault : EventFaults(event, target, changedTables, records))
        ADD_FAILURE() << text::GbkToUtf8(fault);
      for (const std::string& fault :
           StoredFaults(event, target, records, storedBefore, changedTables, scene.Folder(), compared))
        ADD_FAILURE() << text::GbkToUtf8(fault);
      if (closing)
        for (const std::string& fault : CloseFaults(event, target, typed)) ADD_FAILURE() << text::GbkToUtf8(fault);
      if (closing)
        for (const std::string& fault : OwnedCloseFaults(event, target, typed, typedOwned))
          ADD_FAILURE() << text::GbkToUtf8(fault);
      if (programClosing)
        for (const std::string& fault :
             ProgramCloseFaults(event, locking ? "锁定" : "程序关闭", *scene.Program(), typedEverywhere))
          ADD_FAILURE() << text::GbkToUtf8(fault);
      for (const std::string& fault : figures.Take()) ADD_FAILURE() << text::GbkToUtf8(fault);
      if (extras.closes || extras.programClose) typedWork.Loaded(!changedTables.empty());
      tables = after;
      if (::testing::Test::HasFailure()) {
        ADD_FAILURE() << "window " << name << ", seed " << run.seed << ", step " << step << "\n"
                      << steps.Text() << "\n"
                      << ReplayLine(run);
        return;
      }
    }
    if (compared > 0) std::printf("%s, seed %u: %d saves read back and compared\n", name.c_str(), run.seed, compared);
    // The window's choosers took their share of the events.
    if (choosersShown) {
      EXPECT_GE(input.ChooserEvents(), run.steps / MinimumChooserShare)
          << "window " << name << ", seed " << run.seed << ": too few events on its choosers";
    }
  }
}

std::vector<std::string> CatalogueNames() {
  cipher::SetPasswordHashCost(cipher::PasswordHashCost::Minimum);
  app::RegisterAllRenderables();
  std::vector<std::string> names;
  for (const win::RenderableEntry& e : win::RenderableWindows()) {
    const auto& left = LeftOutWindows();
    if (std::none_of(left.begin(), left.end(), [&](const LeftOut& l) { return e.name == l.window; }))
      names.push_back(e.name);
  }
  return names;
}

class RandomInput : public ::testing::TestWithParam<std::string> {};

TEST_P(RandomInput, EventsWriteOnlyByCommandsAndKeepChoosersOnTheShownRecord) {
  RunRandomInput(GetParam(), testing::SequenceRuns({1, 2}, 150), nullptr, CatalogueExtras(GetParam()));
}

INSTANTIATE_TEST_SUITE_P(Catalogue, RandomInput, ::testing::ValuesIn(CatalogueNames()),
                         [](const ::testing::TestParamInfo<std::string>& info) { return TestName(info.param); });

// ---- the chooser check on a list the window does not declare yet ---------------

// The payroll window's month list declared, from the test, as a chooser of
// the month the window shows: the list's highlight against the month its
// status line names ("2026年12月份工资表"), read from the window's drawn
// controls as a person reads them.
struct MonthChooser {
  win::Hwnd window;
  explicit MonthChooser(win::Hwnd w) : window(w) {
    uikit::RecordDeclaration d;
    d.shown = [w] { return ShownMonth(w); };
    d.shownName = [w] { return ShownMonth(w) + "月"; };
    d.choosers.push_back({"月份", [w] { return HighlightedMonth(w); }, [w] { return ShownMonth(w); }});
    uikit::DeclareShownRecord(w, std::move(d), this);
  }
  ~MonthChooser() { uikit::ForgetShownRecord(window, this); }
  MonthChooser(const MonthChooser&) = delete;
  MonthChooser& operator=(const MonthChooser&) = delete;

  static const uikit::WindowRecord* Record(win::Hwnd w) {
    return uikit::Registry().Window(uikit::FindWindowIndexByHandle(w));
  }
  // The list of the twelve months.
  static uikit::SkinListView* Months(win::Hwnd w) {
    const uikit::WindowRecord* record = Record(w);
    if (record == nullptr) return nullptr;
    for (const uikit::ControlRecord& c : record->controls)
      if (auto* list = dynamic_cast<uikit::SkinListView*>(uikit::ControlOf(&c)); list && list->RowCount() == 12)
        return list;
    return nullptr;
  }
  static std::string HighlightedMonth(win::Hwnd w) {
    uikit::SkinListView* list = Months(w);
    const int row = list ? list->SelectedRow() : 0;
    return row > 0 ? list->CellText(row, 1) : std::string();
  }
  static std::string ShownMonth(win::Hwnd w) {
    const uikit::WindowRecord* record = Record(w);
    if (record == nullptr) return {};
    for (const uikit::ControlRecord& c : record->controls) {
      auto* label = dynamic_cast<uikit::SkinLabel*>(uikit::ControlOf(&c));
      if (label == nullptr) continue;
      const std::string t = label->Text();
      const std::size_t year = t.find("年"), month = t.find("月份工资表");
      if (year != std::string::npos && month != std::string::npos && month > year)
        return t.substr(year + 2, month - year - 2);
    }
    return {};
  }
};

// A press of each kind on another month of the list, through the window's
// own input routing. Sound: the list either loads that month (the status line
// follows) or keeps the month shown highlighted.
//
// Guards the fault of the toolkit's list view (uikit::SkinListView) where a
// right button press selects the row under it without the window loading it
// (ListViewModel::Click with the right button calls only the right-click
// routine), so that 保存, 工资导入 and the auto-fill box then act on the
// highlighted month and set while the grid shows another. This test fails
// until that press goes through the window's load path or leaves the
// highlight where it was.
TEST(RandomInputChoosers, EveryPressOnTheMonthListKeepsItOnTheMonthShown) {
  struct Press {
    const char* what;
    Qt::MouseButton button;
    bool twice;
  };
  const Press presses[] = {
      {"left press", Qt::LeftButton, false},
      {"right press", Qt::RightButton, false},
      {"middle press", Qt::MiddleButton, false},
      {"double-click", Qt::LeftButton, true},
  };
  cipher::SetPasswordHashCost(cipher::PasswordHashCost::Minimum);
  app::RegisterAllRenderables();
  for (const Press& press : presses) {
    SCOPED_TRACE(press.what);
    testing::TempProgramFolder home;
    Scene scene("payroll");
    const win::Hwnd w = scene.Window();
    MonthChooser chooser(w);
    ASSERT_NE(MonthChooser::Months(w), nullptr);
    const std::string shown = MonthChooser::ShownMonth(w);
    ASSERT_FALSE(shown.empty());
    ASSERT_EQ(MonthChooser::HighlightedMonth(w), shown);
    uikit::SkinListView& months = *MonthChooser::Months(w);
    const int other = shown == "1" ? 2 : 1;
    months.EnsureRowVisible(other);
    const std::optional<uikit::RectF> r = months.RowRect(other);
    ASSERT_TRUE(r.has_value());
    const QPoint middle(static_cast<int>(r->left + r->width / 2), static_cast<int>(r->top + r->height / 2));
    QWidget* widget = win::WidgetOf(w);
    win::ModalScript answers;  // a question (none is due: nothing was typed) answered as closed
    QTest::mouseMove(widget, middle);
    if (press.twice) {
      QTest::mouseDClick(widget, press.button, {}, middle);
    } else {
      QTest::mouseClick(widget, press.button, {}, middle);
    }
    win::PumpMessages();
    EXPECT_EQ(uikit::ChoosersOffTheShownRecord(w), std::vector<std::string>{})
        << press.what << " on month " << other << " while month " << shown << " is shown";
  }
}

// The same check under random events: the month list declared as above, the
// payroll window takes the catalogue's random events. Until the list view's
// fault above is mended, seed 5 meets it at step 162 and seed 4 at step 203,
// each by a right click on another month (the list shows 12, highlights 5 or 3).
TEST(RandomInputChoosers, RandomEventsKeepThePayrollMonthListOnTheMonthShown) {
  cipher::SetPasswordHashCost(cipher::PasswordHashCost::Minimum);
  app::RegisterAllRenderables();
  RunRandomInput("payroll", testing::SequenceRuns({4, 5}, 210),
                 [](win::Hwnd w) { return std::make_shared<MonthChooser>(w); });
}

// ---- saves read back after a paste of the clipboard's blocks ---------------------

// The view of `model` among the window's grids.
grid::GridView* ViewOf(win::Hwnd window, const grid::GridModel* model = nullptr) {
  QWidget* host = win::WidgetOf(window);
  if (host == nullptr) return nullptr;
  for (QAbstractScrollArea* area : host->findChildren<QAbstractScrollArea*>())
    if (auto* view = dynamic_cast<grid::GridView*>(area); view && (model == nullptr || &view->Model() == model))
      return view;
  return nullptr;
}

// A click on a cell as a person makes it; an edit it opens is left by Esc,
// so the keys that follow reach a cell not being edited.
void ClickCell(grid::GridView& view, int row, int col) {
  view.ShowCell(row, col);
  const QPoint centre = view.CellBox(row, col).center();
  QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, centre);
  win::PumpMessages();
  if (view.IsEditing()) QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
}

void PasteIntoCell(grid::GridView& view, int row, int col, const QString& clipboard) {
  ClickCell(view, row, col);
  QApplication::clipboard()->setText(clipboard);
  QTest::keyClick(&view, Qt::Key_V, Qt::ControlModifier);
  win::PumpMessages();
}

// A press of the drawn button captioned `caption` at its centre.
bool PressDrawn(win::Hwnd window, const std::string& caption) {
  const uikit::WindowRecord* record = uikit::Registry().Window(uikit::FindWindowIndexByHandle(window));
  QWidget* widget = win::WidgetOf(window);
  if (record == nullptr || widget == nullptr) return false;
  for (const uikit::ControlRecord& c : record->controls) {
    auto* press = dynamic_cast<uikit::SkinPressControl*>(uikit::ControlOf(&c));
    if (press == nullptr || press->Text() != caption || (c.visible & 1) == 0) continue;
    const QPoint centre(static_cast<int>(c.rect.left + c.rect.width / 2),
                        static_cast<int>(c.rect.top + c.rect.height / 2));
    QTest::mouseMove(widget, centre);
    QTest::mousePress(widget, Qt::LeftButton, {}, centre);
    QTest::mouseRelease(widget, Qt::LeftButton, {}, centre);
    win::PumpMessages();
    return true;
  }
  return false;
}

bool AskedSuccess(const win::ModalScript& script) {
  std::vector<std::string> words;
  for (const win::AskedQuestion& asked : script.Asked()) words.push_back(asked.question.text);
  return SavedWithSuccess(words);
}

std::vector<std::string> StoredNotAsShownIn(win::Hwnd window) {
  std::vector<std::string> faults;
  if (const uikit::RecordDeclaration* d = uikit::ShownRecordOf(window))
    for (const uikit::StoredRecord& stored : d->stored)
      for (std::string& f : testing::StoredNotAsShown(stored)) faults.push_back(std::move(f));
  return faults;
}

class RandomInputStored : public ::testing::Test {
 protected:
  void SetUp() override {
    cipher::SetPasswordHashCost(cipher::PasswordHashCost::Minimum);
    app::RegisterAllRenderables();
  }
};

// Three rows of 基本工资 pasted at once, then 保存: the month stored holds
// each row's 合计 as its items add up, not the 合计 the rows had before.
TEST_F(RandomInputStored, AColumnOfWagesPastedIsSavedWithEachRowsNetPay) {
  testing::TempProgramFolder home;
  Scene scene("payroll");
  const win::Hwnd w = scene.Window();
  grid::GridView* view = ViewOf(w);
  ASSERT_NE(view, nullptr);
  ASSERT_GE(view->Model().Rows(), 6) << "three employees and the 累计 row";
  PasteIntoCell(*view, 2, 1, "100\n200\n300");
  ASSERT_EQ(text::TextToNumber(view->Model().CellText(4, 1)), 300) << "the third row pasted";
  win::ModalScript answers;
  answers.Reply(uikit::MsgBoxOk).Reply(uikit::MsgBoxOk);
  ASSERT_TRUE(PressDrawn(w, "保存"));
  ASSERT_TRUE(AskedSuccess(answers));
  EXPECT_EQ(StoredNotAsShownIn(w), std::vector<std::string>{});
}

// An amount pasted with a second cell beside it (`0.00<Tab>X` on 贷方金额),
// then 修改: the line stored keeps the 方向 of its account; the hidden
// column beside the amount takes nothing from the paste.
TEST_F(RandomInputStored, APasteBesideACreditAmountLeavesTheLinesDirectionToItsAccount) {
  testing::TempProgramFolder home;
  Scene scene("voucher-window");
  const win::Hwnd w = scene.Window();
  grid::Grid* lines = forms::FormOfWindow(w)->FindGrid("凭证表");
  ASSERT_NE(lines, nullptr);
  grid::GridView* view = ViewOf(w, lines);
  ASSERT_NE(view, nullptr);
  int row = -1;  // a line of a plain account, which takes an amount
  for (int r = 2; r < lines->Rows() && row < 0; ++r)
    if (!lines->CellText(r, 7).empty() && lines->CellText(r, 5) == "假") row = r;
  ASSERT_GE(row, 2) << "the voucher shown has a plain line";
  const std::string credit = lines->CellText(row, 11).empty() ? "0.00" : lines->CellText(row, 11);
  PasteIntoCell(*view, row, 11, QString::fromStdString(credit) + "\tX");
  win::ModalScript answers;
  answers.Reply(uikit::MsgBoxOk).Reply(uikit::MsgBoxOk).Reply(uikit::MsgBoxOk);
  ASSERT_TRUE(PressDrawn(w, "修改"));
  ASSERT_TRUE(AskedSuccess(answers));
  EXPECT_EQ(StoredNotAsShownIn(w), std::vector<std::string>{});
}

// The same check under the random events: seed 18 pastes and undoes wage
// cells (Ctrl+V of "100<Tab>" on a cell not being edited at step 31, a block
// typed at step 40, Ctrl+Z at step 42) and saves at step 56, which stores the
// 合计 of the second employee and of the 累计 row as they stood before,
// while the items shown add up to others.
TEST_F(RandomInputStored, RandomEventsSaveThePayrollNetPayAsTheItemsAddUp) {
  RunRandomInput("payroll", testing::SequenceRuns({18}, 60));
}

// Seed 31 of the report designer's first events (300 of them) makes a new
// report by 创建 at step 294 while typed, unsaved cells stand on 利润表:
// bbzt.edb changed (the new report's record), the record of 利润表 did not,
// so its typed cells are not held to what is stored; the question 创建 asks
// over them is the report designer's own test's.
TEST_F(RandomInputStored, ACreateBesideTypedWorkIsComparedOnlyWhereItWrote) {
  RunRandomInput("report-designer", testing::SequenceRuns({31}, 300));
}

// ---- figures wider than their cells --------------------------------------------

// The wide-figure events reach what the drawn-figure check is for: over the
// payroll window's wage grid, a few of them (a column narrowed, a long
// figure typed or pasted) make a figure too wide for its cell, which is
// then drawn as the marks.
TEST_F(RandomInputStored, TheWideFigureEventsDrawAFigureTooWideForItsCell) {
  testing::TempProgramFolder home;
  Scene scene("payroll");
  QWidget* top = win::WidgetOf(scene.Window());
  ASSERT_NE(top, nullptr);
  int marked = 0;
  draw::WatchDrawnCellTexts([&](const QString&, const QString&, bool m) { marked += m ? 1 : 0; });
  testing::FigureEvents events(3);
  std::vector<std::string> done;
  for (int i = 0; i < 12 && marked == 0 && !scene.Gone(); ++i) {
    win::ModalScript answers;  // what an Enter asks is answered as closed
    std::vector<std::string> words;
    done.push_back(events.Send(top, words, [](QWidget*) { return std::vector<std::string>{}; }));
  }
  draw::WatchDrawnCellTexts({});
  std::string trace;
  for (const std::string& d : done) trace += "\n  " + d;
  EXPECT_GT(marked, 0) << "no figure was drawn too wide for its cell after:" << trace;
}

// The drawn-figure check passes over what the events typed into a cell of a
// column that declares text, and over nothing else. In 会计凭证's 凭证表 a
// figure typed into 摘要 as the events type it, cut once the column is
// narrowed, passes: what a user types into a text column is text. A figure
// the program writes into 摘要 and that is drawn cut there fails.
TEST_F(RandomInputStored, TheDrawnFigureCheckPassesOverTextTypedIntoATextColumnOnly) {
  testing::TempProgramFolder home;
  Scene scene("voucher-window");
  const win::Hwnd w = scene.Window();
  grid::Grid* lines = forms::FormOfWindow(w)->FindGrid("凭证表");
  ASSERT_NE(lines, nullptr);
  grid::GridView* view = ViewOf(w, lines);
  ASSERT_NE(view, nullptr);
  ASSERT_GE(lines->Rows(), 4) << "the voucher shown has two lines";
  constexpr int Summary = 6;
  testing::TypedCellTexts typed;
  DrawnFigures figures(true, typed);
  win::ModalScript answers;  // what Enter asks is answered as closed

  const QString figure = "999999999999.99";
  QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->CellBox(2, Summary).center());
  const testing::TypedCellTexts::Aim aim = testing::TypedCellTexts::Before(view, figure);
  for (QChar c : figure) QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  typed.After(aim);
  ASSERT_EQ(lines->CellText(2, Summary), figure.toStdString());
  lines->SetColumnWidth(Summary, 40);
  (void)win::WidgetOf(w)->grab();
  EXPECT_EQ(figures.Take(), std::vector<std::string>{}) << "the typed figure is text in 摘要";

  lines->SetCellText(3, Summary, "1,226,279.94");  // planted: the program's figure in a text column
  (void)win::WidgetOf(w)->grab();
  const std::vector<std::string> cut = figures.Take();
  ASSERT_EQ(cut.size(), 1u);
  EXPECT_NE(cut.front().find("1,226,279.94"), std::string::npos) << text::GbkToUtf8(cut.front());
}

// ---- faults the longer catalogue runs met, kept as fixed cases ------------------

// The events as the catalogue's runs sent them when these faults were met:
// every addition but the wide figures, which came after.
Extras BeforeTheWideFigures() { return {true, true, true, true, true, false}; }

class RandomInputFound : public RandomInputStored {};

// 人事登记卡设计 under 400 events a seed drew a figure typed into a cell of
// the design cut: seed 62 at step 284 (a figure of 72 characters drawn
// "999999999"), seed 45 at step 36 ("0.00599999999999" drawn
// "0.0059999999").
TEST_F(RandomInputFound, TheCardDesignDrawsATypedFigureWholeOrMarked) {
  RunRandomInput("card-design", testing::SequenceRuns({45}, 36), nullptr, BeforeTheWideFigures());
  RunRandomInput("card-design", testing::SequenceRuns({62}, 284), nullptr, BeforeTheWideFigures());
}

// 会计凭证, seed 72: 删除 at step 350 while the month box was typed over
// asks "将要删除8号凭证，请确认。", which names the voucher shown, as the
// window names it.
TEST_F(RandomInputFound, TheVoucherDeletionsQuestionNamesTheVoucherShown) {
  RunRandomInput("voucher-window", testing::SequenceRuns({72}, 350), nullptr, BeforeTheWideFigures());
}

// 会计凭证, seed 6 of 400 events: the month list's ↓ at step 32 read the
// year again, and the read compacted pz.edb (its flagged lines past a
// tenth), a write without a command. Reads write nothing; the compaction
// follows the write that flags the lines.
TEST_F(RandomInputFound, ChoosingAYearOrAMonthLeavesTheVoucherTableAsItWas) {
  RunRandomInput("voucher-window", testing::SequenceRuns({6}, 400), nullptr, CatalogueExtras("voucher-window"));
}

// A figure typed into a text cell is the user's text there wherever it
// lands: 会计凭证, seed 91 of 400 events, typed "999999999999.99" into 摘要
// (narrowed to 23 pixels) at step 215 and left the edit open; the click of
// step 216 on the same cell ended it (the text drawn cut, as text is) and
// opened it again for a figure of 72 characters, so after the event the
// cell no longer held what had been drawn. 计算公式, seed 93: "1,234,567,890.12"
// typed at step 235 into a drop-down cell's box that held "500" landed at
// 清空单元格 (step 237), which then emptied the cell. Neither is a figure
// drawn cut; the check now notes a typed text as it is drawn, and what is
// typed into a drop-down's box beside what the box holds.
TEST_F(RandomInputFound, ATextTypedIntoATextCellIsTextWhereverItLands) {
  RunRandomInput("voucher-window", testing::SequenceRuns({91}, 216), nullptr, CatalogueExtras("voucher-window"));
  RunRandomInput("formula-editor", testing::SequenceRuns({93}, 237), nullptr, CatalogueExtras("formula-editor"));
}

}  // namespace
}  // namespace yj
