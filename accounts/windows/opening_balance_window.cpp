// The opening-balance window. See opening_balance_window.h.
#include "accounts/windows/opening_balance_window.h"

#include <algorithm>

#include "accounts/account_tables.h"
#include "accounts/partners.h"
#include "accounts/windows/unsaved_edits.h"
#include "platform/forms/controls.h"
#include "platform/forms/fields.h"
#include "platform/forms/form.h"
#include "platform/grid_controls/grid.h"
#include "platform/text/date_time.h"
#include "platform/text/number_rules.h"
#include "platform/text/number_text.h"
#include "shell/books/number_box.h"
#include "shell/session/password_material.h"
#include "shell/windows/control_table.h"
#include "shell/windows/field_width.h"
#include "shell/windows/grid_print.h"
#include "shell/windows/print_settings_table_window.h"
#include "shell/windows/routine_guard.h"
#include "uikit/shown_record.h"
#include "uikit/skin_message_box.h"

namespace yj::accounts {

namespace {

constexpr int GridWidth = 776;
constexpr const char* PrintSection = "上年总账余额";
// The label under the detail lists while no detail is chosen.
constexpr const char* DetailEntryCaption = "填写借贷方数";
// The reset question names the period it deletes.
std::string ResetQuestion(const Period& period) {
  return "真的要删除当前余额（" + std::to_string(period.year) + "年" + std::to_string(period.month) +
         "月）并重新设置吗？";
}
const char* const PartnerBoxes[] = {"编辑框15", "编辑框17", "编辑框18", "编辑框19", "编辑框20",
                                    "编辑框21", "编辑框22", "编辑框23", "编辑框24", "编辑框25"};
// The record fields the ten boxes show: 2 and 4 to 12 (0-based 1, 3..11).
constexpr int PartnerBoxFields[] = {1, 3, 4, 5, 6, 7, 8, 9, 10, 11};

double Number(const std::string& text) { return text::TextToNumber(text); }

// The debit and credit an amount-box pair gives: a box left empty keeps the
// stored figure (not entered, never a 0 over it); a refusal names the box.
struct TypedSides {
  double debit = 0, credit = 0;
  std::string refusal;  // empty when both boxes may be stored
};
TypedSides ReadTypedSides(const std::string& debitText, const std::string& creditText, double storedDebit,
                          double storedCredit, const std::string& debitCaption, const std::string& creditCaption) {
  const text::NumberReading debit = text::ReadAmount(debitText), credit = text::ReadAmount(creditText);
  TypedSides sides;
  if (!debit.ok && !debit.empty)
    sides.refusal = shell::NumberRefusal(debitCaption, debit);
  else if (!credit.ok && !credit.empty)
    sides.refusal = shell::NumberRefusal(creditCaption, credit);
  else if (debit.empty && credit.empty)
    sides.refusal = "请填写" + debitCaption + "或" + creditCaption;
  sides.debit = debit.empty ? storedDebit : debit.value;
  sides.credit = credit.empty ? storedCredit : credit.value;
  return sides;
}

// A period as a question names it ("2025年12月"); "" for none.
std::string PeriodName(const std::optional<Period>& period) {
  return period ? std::to_string(period->year) + "年" + std::to_string(period->month) + "月" : std::string();
}

Period Today(BalanceSource source) {
  const text::DateParts today = text::DateFromSerial(text::Today());
  return ProposedPeriod(source, today.year, today.month);
}

}  // namespace

OpeningBalanceWindow::OpeningBalanceWindow(shell::AccountingContext& context)
    : shell::WindowFrame("上年初始化窗", "上年初始化", 800, 593, forms::FormStyle{}), m_context(context) {
  shell::PlaceControls(Form(), {{shell::EntryKind::TabFrame, "会计设置选择夹", "", 4, 8, 786, 560, {}, &m_tabs}});
  PlaceFirstTab();
  PlaceDetailTab();
  PlacePartnerTab();
  // 退出 stands at the right of the tab row, over the tab frame's free edge.
  shell::PlaceControls(Form(), {{shell::EntryKind::Button, "按钮退出", "退出", 712, 6, 72, 22}});
  WireEvents();
  GiveCloseCommand(Form(), *Form().Get<forms::Button>("按钮退出"), [this] { return HasUnsavedEdits(); });
  ResetGrid();
  ShowPartnerLists();
  KeepPartnerShown(-1, -1);
  // The partner tab is reached from the detail tab, never by its own tab.
  m_tabs->SetPageVisible(2, false);
  m_tabs->SetCurrentIndex(0);
  DeclareShownLists();
}

// The window shows a record on each tab: the period of the sheet with the
// grid row its boxes were filled from (tab 1), the period and account whose
// detail lines are listed with the line in the entry (tab 2), and the
// partner pair in the partner boxes (tab 3). The grid and the lists choose
// them: each highlights its part of what is shown, and every move goes
// through the question or is put back. The period boxes name the period of
// their tab's sheet until another is typed; 打开 (or, on tab 2, choosing an
// account) reads them.
void OpeningBalanceWindow::DeclareShownLists() {
  auto item = [this](const char* list, const int& index) {
    return [this, list, &index] { return List(list).Item(index); };
  };
  auto highlighted = [this](const char* list) {
    return [this, list] { return List(list).Item(List(list).ListIndex()); };
  };
  auto rowKey = [this](int row) {
    return row >= 1 && row < m_grid->Rows() ? m_grid->CellText(row, 0) + "/" + m_grid->CellText(row, 5) : std::string();
  };
  auto periodPart = [](const std::optional<Period>& period, bool year) {
    return [&period, year] { return period ? std::to_string(year ? period->year : period->month) : std::string(); };
  };
  uikit::RecordDeclaration declaration;
  declaration.shown = [this, rowKey] {
    return PeriodName(m_firstPeriod) + "\\" + rowKey(m_shownRow) + "|" + PeriodName(m_detailPeriod) + "\\" +
           List("总账列表框").Item(m_shownGeneral) + "\\" + List("明细列表框").Item(m_shownLine) + "|" +
           List("往来列表").Item(m_shownPartnerAccount) + "\\" + List("往来明细表框").Item(m_shownPartnerItem);
  };
  // A question names the record of the tab in front: its period, or the
  // partner pair.
  declaration.shownName = [this] {
    switch (m_tabs->CurrentIndex()) {
      case 0: return PeriodName(m_firstPeriod);
      case 1: return PeriodName(m_detailPeriod);
      default:
        return List("往来列表").Item(m_shownPartnerAccount) + "\\" + List("往来明细表框").Item(m_shownPartnerItem);
    }
  };
  declaration.choosers.push_back({"上年借方表", [this, rowKey] { return rowKey(m_grid->CursorRow()); },
                                  [this, rowKey] { return rowKey(m_shownRow); }});
  declaration.choosers.push_back(
      {"编辑框4", [this] { return BoxNames("编辑框4", true); }, periodPart(m_firstPeriod, true), true});
  declaration.choosers.push_back(
      {"编辑框5", [this] { return BoxNames("编辑框5", false); }, periodPart(m_firstPeriod, false), true});
  declaration.choosers.push_back(
      {"编辑框11", [this] { return BoxNames("编辑框11", true); }, periodPart(m_detailPeriod, true), true});
  declaration.choosers.push_back(
      {"编辑框12", [this] { return BoxNames("编辑框12", false); }, periodPart(m_detailPeriod, false), true});
  declaration.choosers.push_back({"总账列表框", highlighted("总账列表框"), item("总账列表框", m_shownGeneral)});
  for (const char* name : {"明细列表框", "借方列表框", "贷方列表框", "余额列表框"})
    declaration.choosers.push_back({name, highlighted(name), item(name, m_shownLine)});
  declaration.choosers.push_back({"往来列表", highlighted("往来列表"), item("往来列表", m_shownPartnerAccount)});
  declaration.choosers.push_back(
      {"往来明细表框", highlighted("往来明细表框"), item("往来明细表框", m_shownPartnerItem)});
  declaration.stored = StoredFigures();
  DeclareRecord(std::move(declaration));
}

// What the stores keep of what the window shows. Tab 1: the figures of
// either account of the row shown, in bb.edb or as a first-level merge line
// of pz.edb (by the source shown); an account without stored figures shows
// blank cells and is left out. Tab 2: every detail line listed for the
// account shown, one record a line in table order, in mxbb.edb or as detail
// merge lines. Tab 3: the partner record of the pair shown in dwxx.edb.
std::vector<uikit::StoredRecord> OpeningBalanceWindow::StoredFigures() {
  using uikit::StoredKind;
  std::vector<uikit::StoredRecord> records;
  auto password = [this] { return shell::DecipherPassword(m_context.books.databasePassword); };
  const auto money = StoredKind::Money, number = StoredKind::Number;
  for (const BalanceSource source : {BalanceSource::CarriedForward, BalanceSource::HandKept}) {
    const bool merge = source == BalanceSource::HandKept;
    for (const int column : {0, 5}) {
      // The row's account on this side, when the sheet shown is of this
      // source and the account has figures stored.
      auto shownRow = [this, source, column] {
        const int row = m_shownRow;
        const bool shown = m_firstPeriod && m_firstSource == source && row >= 1 && row < m_grid->Rows() - 1 &&
                           !m_grid->CellText(row, column).empty() && !m_grid->CellText(row, column + 1).empty();
        return shown ? row : -1;
      };
      auto cell = [this, shownRow](int offset) {
        return [this, shownRow, offset] {
          const int row = shownRow();
          return row < 0 ? std::string() : m_grid->CellText(row, offset);
        };
      };
      auto period = [this, shownRow](bool year) {
        return [this, shownRow, year] {
          return shownRow() < 0 ? std::string() : std::to_string(year ? m_firstPeriod->year : m_firstPeriod->month);
        };
      };
      uikit::StoredRecord record;
      record.table = BalanceTablePath(m_context, source, false);
      record.password = password;
      record.key = {{"年", period(true), number}, {"月", period(false), number}, {"总账科目", cell(column)}};
      if (merge) {
        auto whenShown = [shownRow](std::string value) {
          return [shownRow, value] { return shownRow() < 0 ? std::string() : value; };
        };
        record.key.push_back({"号", whenShown("0"), number});
        record.key.push_back({"摘要", whenShown(std::string(MergeLineSummary))});
        record.key.push_back({"明细科目", [] { return std::string(); }});
      }
      const std::string side(column == 0 ? DebitSide : CreditSide);
      record.boxes = {{"借方金额", cell(column + 1), money},
                      {"贷方金额", cell(column + 2), money},
                      {"余额", cell(column + 3), money},
                      {"方向", [side] { return side; }}};
      records.push_back(std::move(record));
    }
    // Tab 2: the lines of the account shown.
    auto shown = [this, source] {
      return m_detailPeriod && m_detailSource == source && m_shownGeneral >= 0 &&
             m_shownGeneral < List("总账列表框").ItemCount();
    };
    auto period = [this, shown](bool year) {
      return [this, shown, year] {
        return !shown() ? std::string() : std::to_string(year ? m_detailPeriod->year : m_detailPeriod->month);
      };
    };
    auto line = [this](const char* list) { return [this, list](int row) { return List(list).Item(row); }; };
    uikit::StoredRecord lines;
    lines.table = BalanceTablePath(m_context, source, true);
    lines.password = password;
    lines.key = {
        {"年", period(true), number},
        {"月", period(false), number},
        {"总账科目", [this, shown] { return shown() ? List("总账列表框").Item(m_shownGeneral) : std::string(); }}};
    if (merge) {
      lines.key.push_back({"号", [shown] { return shown() ? std::string("0") : std::string(); }, number});
      lines.key.push_back({"摘要", [shown] { return shown() ? std::string(MergeLineSummary) : std::string(); }});
    }
    lines.rows = [this] { return List("明细列表框").ItemCount(); };
    lines.columns = {{"明细科目", line("明细列表框")},
                     {"借方金额", line("借方列表框"), money},
                     {"贷方金额", line("贷方列表框"), money},
                     {"余额", line("余额列表框"), money}};
    records.push_back(std::move(lines));
  }
  // Tab 3: the partner pair shown.
  uikit::StoredRecord partner;
  partner.table = m_context.books.TablePath(PartnerTableName);
  partner.password = password;
  auto pairPart = [this](const char* list, const int& index) {
    return [this, list, &index] {
      return m_shownPartnerAccount >= 0 && m_shownPartnerItem >= 0 ? List(list).Item(index) : std::string();
    };
  };
  partner.key = {{"总账科目", pairPart("往来列表", m_shownPartnerAccount)},
                 {"单位名称", pairPart("往来明细表框", m_shownPartnerItem)}};
  const auto& fields = PartnerFields();
  for (std::size_t i = 0; i < std::size(PartnerBoxes); ++i)
    partner.boxes.push_back(
        {fields[std::size_t(PartnerBoxFields[i])].name, [this, i] { return Box(PartnerBoxes[i]).Text(); }});
  records.push_back(std::move(partner));
  return records;
}

OpeningBalanceWindow::~OpeningBalanceWindow() = default;

void OpeningBalanceWindow::Press(const std::string& name) {
  if (auto* button = Form().Get<forms::Button>(name)) button->Press();
}
forms::Edit& OpeningBalanceWindow::Box(const std::string& name) { return *Form().Get<forms::Edit>(name); }
forms::ListBox& OpeningBalanceWindow::List(const std::string& name) { return *Form().Get<forms::ListBox>(name); }
forms::RadioButton& OpeningBalanceWindow::Radio(const std::string& name) {
  return *Form().Get<forms::RadioButton>(name);
}

// Each tab's buttons, lists and boxes to their handlers.
void OpeningBalanceWindow::WireEvents() {
  WireFirstTab();
  WireDetailTab();
  WirePartnerTab();
}

// An amount typed into a box of either tab and not yet stored: the box
// differs from the figure of the row (tab 1) or the detail line (tab 2) it
// was filled from. An emptied box keeps the stored figure, so it is no edit.
bool OpeningBalanceWindow::HasUnsavedEdits() const {
  return FirstTabEdited(m_shownRow) || PartnerEdited() || DetailTabEdited(m_shownLine);
}

bool OpeningBalanceWindow::FirstTabEdited(int row) const {
  const bool rowShown = row >= 1 && row < m_grid->Rows();
  for (const auto& [box, column] : {std::pair{"编辑框31", 1}, {"编辑框32", 2}, {"编辑框34", 6}, {"编辑框35", 7}}) {
    if (AmountBoxChanged(Form().Get<forms::Edit>(box)->Text(), rowShown ? m_grid->CellText(row, column) : ""))
      return true;
  }
  return false;
}

bool OpeningBalanceWindow::DetailTabEdited(int line) const {
  for (const auto& [box, list] : {std::pair{"编辑框51", "借方列表框"}, {"编辑框52", "贷方列表框"}}) {
    const forms::ListBox& items = *Form().Get<forms::ListBox>(list);
    const std::string shown = line >= 0 && line < items.ItemCount() ? items.Item(line) : "";
    if (AmountBoxChanged(Form().Get<forms::Edit>(box)->Text(), shown)) return true;
  }
  return false;
}

std::string OpeningBalanceWindow::OtherPeriodTyped(const std::optional<Period>& shown, const char* yearBox,
                                                   const char* monthBox) const {
  // The boxes as their rule reads them: " 2026" names the year 2026 shown.
  if (!shown || (BoxNames(yearBox, true) == std::to_string(shown->year) &&
                 BoxNames(monthBox, false) == std::to_string(shown->month)))
    return {};
  const std::string name = PeriodName(shown);
  return "填写的年月不是显示的" + name + "：请把年月改回" + name + "，或先点击打开";
}

std::string OpeningBalanceWindow::ShownItem(const char* list, int index) const {
  return Form().Get<forms::ListBox>(list)->Item(index);  // "" for an index it does not hold
}

std::string OpeningBalanceWindow::BoxNames(const char* box, bool year) const {
  return text::YearOrMonthNamed(Form().Get<forms::Edit>(box)->Text(), year);
}

std::optional<Period> OpeningBalanceWindow::TypedPeriod(const char* yearBox, const char* monthBox) const {
  return ParsePeriod(Form().Get<forms::Edit>(yearBox)->Text(), Form().Get<forms::Edit>(monthBox)->Text());
}

// ---- tab 1 ------------------------------------------------------------------------------------

// The period row; the grid of the first-level accounts, assets on the left
// and liabilities on the right; under it, for the debit and the credit side
// each: the account's name, the two totals typed and the balance worked out
// from them.
void OpeningBalanceWindow::PlaceFirstTab() {
  forms::TabPage& p = m_tabs->AddPage("一级页", "一级科目余额初始化");
  using enum shell::EntryKind;
  using text::FieldKind;
  shell::PlaceControls(p, {
                              {RadioButton, "上总单选框", "上年结转数", 16, 18, 84, 22},
                              {RadioButton, "本总单选框", "本年元月-上月累计(不含上年)", 112, 18, 185, 22},
                              {Edit, "编辑框4", "", 304, 18, 48, 22, FieldKind::Year("年")},
                              {Label, "年标签1", "年", 356, 21, 20, 18},
                              {Edit, "编辑框5", "", 400, 18, 24, 22, FieldKind::Month("月")},
                              {Label, "月标签1", "月", 428, 21, 20, 18},
                              {Button, "按钮12", "重新设置", 472, 18, 76, 22},
                              {Button, "按钮9", "打开", 549, 18, 76, 22},
                              {Button, "按钮21", "打印设置", 626, 18, 76, 22},
                              {Button, "按钮20", "打印", 704, 18, 76, 22},
                              {Grid, "上年借方表", "", 8, 54, GridWidth, 408, {}, &m_grid},
                              {Label, "标签1", "科目名称：", 20, 470, 76, 16},
                              {Label, "标签6", "", 96, 470, 200, 16},
                              {Label, "标签8", "科目名称：", 401, 470, 70, 16},
                              {Label, "标签7", "", 472, 470, 200, 16},
                              {Edit, "编辑框31", "", 20, 486, 96, 24, FieldKind::Amount("借方累计")},
                              {Label, "说明0", "↑填写借方累计", 20, 512, 96, 16},
                              {Edit, "编辑框32", "", 116, 486, 96, 24, FieldKind::Amount("贷方累计")},
                              {Label, "说明1", "↑填写贷方累计", 116, 512, 96, 16},
                              {Edit, "编辑框6", "", 215, 486, 96, 24, FieldKind::Amount("余额")},
                              {Label, "说明2", "↑自动计算余额", 215, 512, 96, 16},
                              {Edit, "编辑框34", "", 401, 486, 96, 24, FieldKind::Amount("借方累计")},
                              {Label, "说明3", "↑填写借方累计", 401, 512, 96, 16},
                              {Edit, "编辑框35", "", 498, 486, 96, 24, FieldKind::Amount("贷方累计")},
                              {Label, "说明4", "↑填写贷方累计", 498, 512, 96, 16},
                              {Edit, "编辑框7", "", 596, 486, 96, 24, FieldKind::Amount("余额")},
                              {Label, "说明5", "↑自动计算余额", 596, 512, 96, 16},
                              {Button, "按钮6", "添加", 316, 482, 60, 32},
                              {Button, "按钮7", "添加", 700, 482, 60, 32},
                              {Button, "按钮23", "↑", 376, 482, 16, 16},
                              {Button, "按钮24", "↓", 376, 498, 16, 16},
                              {Button, "按钮25", "↑", 760, 482, 16, 16},
                              {Button, "按钮26", "↓", 760, 498, 16, 16},
                          });
  m_grid->SetAllowEdit(false);
}

void OpeningBalanceWindow::WireFirstTab() {
  m_grid->Events().cursorMoved = [this](int, int) { GridRowChosen(); };
  shell::OnButtonClick(Form(), "按钮12", [this] { ResetFirstLevel(); });
  shell::OnButtonClick(Form(), "按钮9", [this] { OpenFirstLevel(); });
  shell::OnButtonClick(Form(), "按钮21", [this] { PrintSetupClicked(); });
  shell::OnButtonClick(Form(), "按钮20", [this] { PrintClicked(); });
  shell::OnButtonClick(Form(), "按钮6", [this] { StoreFirstLevel(true); });
  shell::OnButtonClick(Form(), "按钮7", [this] { StoreFirstLevel(false); });
  for (const char* up : {"按钮23", "按钮25"}) shell::OnButtonClick(Form(), up, [this] { MoveCursor(-1); });
  for (const char* down : {"按钮24", "按钮26"}) shell::OnButtonClick(Form(), down, [this] { MoveCursor(1); });
  Box("编辑框6").OnGotFocus = [this] {
    Box("编辑框6").SetText(text::MoneyText(Number(Box("编辑框31").Text()) - Number(Box("编辑框32").Text())));
  };
  Box("编辑框7").OnGotFocus = [this] {
    Box("编辑框7").SetText(text::MoneyText(Number(Box("编辑框35").Text()) - Number(Box("编辑框34").Text())));
  };
  Radio("上总单选框").OnClick = [this] { FirstSourceClicked(BalanceSource::CarriedForward); };
  Radio("本总单选框").OnClick = [this] { FirstSourceClicked(BalanceSource::HandKept); };
}

void OpeningBalanceWindow::ResetGrid() {
  grid::Grid& g = *m_grid;
  g.SetColumns(9);
  g.SetRows(1);
  g.SetFixedRows(1);
  g.SetFixedColumns(0);
  for (int c = 0; c < 9; ++c) {
    const int width = c == 0 || c == 5 ? GridWidth * 18 / 100 : c == 4 ? GridWidth / 100 : GridWidth * 10 / 100;
    g.SetColumnWidth(c, width);
  }
  const char* headings[] = {"资产类科目",      "借方额",  "贷方额",  "余额", "",
                            "负债权益类科目 ", "借方额 ", "贷方额 ", "余额 "};
  for (int c = 0; c < 9; ++c) g.SetCellText(0, c, headings[c]);
  g.SetFontStyle({0, 0, 0, 8}, grid::StyleBold);
  g.SetAlignment({0, 0, 0, 8}, static_cast<int>(grid::HAlign::Center));
}

// The kind of figures the radios of a tab choose: 否 to the question about
// amounts typed and not stored keeps the kind the sheet shows, its radio
// checked again.
void OpeningBalanceWindow::KeepSourceRadios(const char* carried, const char* handKept, BalanceSource shown) {
  if (shown == BalanceSource::None) return;
  Form().Get<forms::RadioButton>(carried)->SetChecked(shown == BalanceSource::CarriedForward);
  Form().Get<forms::RadioButton>(handKept)->SetChecked(shown == BalanceSource::HandKept);
}

void OpeningBalanceWindow::FirstSourceClicked(BalanceSource source) {
  // The sheet with its typed amounts goes: only when the operator says so.
  if (m_firstPeriod && !MayDropUnsavedEdits(Handle(), FirstTabEdited(m_shownRow))) {
    KeepSourceRadios("上总单选框", "本总单选框", m_firstSource);
    return;
  }
  const auto* button =
      Form().Get<forms::RadioButton>(source == BalanceSource::CarriedForward ? "上总单选框" : "本总单选框");
  if (button && button->Checked()) {
    const Period period = Today(source);
    Box("编辑框4").SetText(std::to_string(period.year));
    Box("编辑框5").SetText(std::to_string(period.month));
    m_firstSource = source;
  } else {
    Box("编辑框4").SetText("");
    Box("编辑框5").SetText("");
    m_firstSource = BalanceSource::None;
  }
  ClearFirstSheet();
}

// The sheet goes, and with it the row shown: a row number kept would name
// the row of that number in the next sheet, which the boxes never showed.
void OpeningBalanceWindow::ClearFirstSheet() {
  m_firstPeriod.reset();
  m_shownRow = -1;
  m_grid->SetRows(1);
  m_grid->SetCursor(-1, -1);
}

void OpeningBalanceWindow::OpenFirstLevel() {
  ClearFirstSheet();
  const auto period = TypedPeriod("编辑框4", "编辑框5");
  if (!period) {
    Say("请填写会计年度");
    return;
  }
  if (m_firstSource == BalanceSource::None) return;
  const FirstLevelSheet sheet = LoadFirstLevelSheet(m_context, m_firstSource, *period);
  if (!sheet.outcome) {
    Say(sheet.outcome);
    return;
  }
  m_firstPeriod = *period;
  grid::Grid& g = *m_grid;
  const int rows = static_cast<int>(std::max(sheet.assets.size(), sheet.liabilities.size())) + 2;
  g.SetRows(rows);
  auto fill = [&](const std::vector<SheetEntry>& side, int column) {
    for (std::size_t i = 0; i < side.size(); ++i) {
      const int row = static_cast<int>(i) + 1;
      g.SetCellText(row, column, side[i].account);
      if (!side[i].stored) continue;
      g.SetCellText(row, column + 1, text::MoneyText(side[i].debit));
      g.SetCellText(row, column + 2, text::MoneyText(side[i].credit));
      g.SetCellText(row, column + 3, text::MoneyText(side[i].balance));
    }
  };
  fill(sheet.assets, 0);
  fill(sheet.liabilities, 5);
  const int last = rows - 1;
  g.SetCellText(last, 0, "资产合计");
  g.SetCellText(last, 5, "负债权益合计");
  for (int i = 0; i < 3; ++i) {
    g.SetCellText(last, 1 + i, text::MoneyText(sheet.assetTotals[i]));
    g.SetCellText(last, 6 + i, text::MoneyText(sheet.liabilityTotals[i]));
  }
  g.SetAlignment({1, 0, last, 0}, static_cast<int>(grid::HAlign::Left));
  g.SetAlignment({1, 5, last, 5}, static_cast<int>(grid::HAlign::Left));
  if (!sheet.leftOut.Empty()) Say(DamagedRecordsText(sheet.leftOut, "未计入"), shell::WarningIcon);
}

void OpeningBalanceWindow::ResetFirstLevel() {
  if (!MayRun()) return;
  if (m_firstSource == BalanceSource::None) {
    Say("请选择综合打开余额的会计时间");
    return;
  }
  // The period shown is the one reset. With nothing shown the boxes name a
  // period whose figures the operator has not seen: it is opened first.
  const auto period = m_firstPeriod;
  if (!period) {
    Say(TypedPeriod("编辑框4", "编辑框5") ? "请先打开要重新设置的余额" : "请填写会计年度");
    return;
  }
  if (uikit::ShowSkinMessageBox(Handle(), ResetQuestion(*period), 1) != uikit::MsgBoxOk || !MayRun()) return;
  const shell::Outcome outcome = ResetFirstLevelFigures(m_context, m_firstSource, *period);
  if (!outcome) Say(outcome.message);
  Box("编辑框4").SetText(std::to_string(period->year));
  Box("编辑框5").SetText(std::to_string(period->month));
  OpenFirstLevel();
}

// 否 to the question puts the cursor back on the row the amounts were
// typed for.
void OpeningBalanceWindow::GridRowChosen() {
  const int row = m_grid->CursorRow();
  if (row != m_shownRow && !MayDropUnsavedEdits(Handle(), FirstTabEdited(m_shownRow))) {
    // With no row shown the cursor leaves the grid again.
    const bool shown = m_shownRow >= 0 && m_shownRow < m_grid->Rows();
    m_grid->SetCursor(shown ? m_shownRow : -1, shown ? m_grid->CursorColumn() : -1);
    return;
  }
  ShowGridRow();
}

void OpeningBalanceWindow::ShowGridRow() {
  const int row = m_grid->CursorRow();
  if (row < 0 || row >= m_grid->Rows()) return;
  m_shownRow = row;
  const std::pair<const char*, int> boxes[] = {{"编辑框31", 1}, {"编辑框32", 2}, {"编辑框6", 3},
                                               {"编辑框34", 6}, {"编辑框35", 7}, {"编辑框7", 8}};
  for (const auto& [name, column] : boxes) Box(name).SetText(m_grid->CellText(row, column));
  Form().Get<forms::Label>("标签6")->SetText(m_grid->CellText(row, 0));
  Form().Get<forms::Label>("标签7")->SetText(m_grid->CellText(row, 5));
}

// ↑ / ↓ step from the row the boxes show, whatever row the cursor stands on.
void OpeningBalanceWindow::MoveCursor(int step) {
  const int row = m_shownRow;
  if (row < 0 || row >= m_grid->Rows()) return;
  if (!MayDropUnsavedEdits(Handle(), FirstTabEdited(row))) return;
  int next = row;
  if (step < 0 && row > 1) next = row - 1;
  if (step > 0 && row < m_grid->Rows() - 1) next = row + 1;
  m_grid->SetCursor(next, 0);
  ShowGridRow();
}

// Whether the operator still holds the right 余额初始化 opened with, as the
// operator table stands now (said when not): every command that stores
// figures or partners asks it first.
bool OpeningBalanceWindow::MayRun() {
  return shell::MayRunNow(m_context.session, shell::GuardedRoutine::OpeningBalances, Handle());
}

void OpeningBalanceWindow::StoreFirstLevel(bool assetSide) {
  if (!MayRun()) return;
  const char* debitBox = assetSide ? "编辑框31" : "编辑框34";
  const char* creditBox = assetSide ? "编辑框32" : "编辑框35";
  const char* balanceBox = assetSide ? "编辑框6" : "编辑框7";
  const std::string side(assetSide ? DebitSide : CreditSide);
  if (m_firstSource == BalanceSource::None) {
    Say("请选择会计时间");
    return;
  }
  // The figures belong to the period the grid shows; with none shown, to the
  // period typed. A period typed over the one shown is refused: the boxes
  // would name another period than the one written.
  if (const std::string refusal = OtherPeriodTyped(m_firstPeriod, "编辑框4", "编辑框5"); !refusal.empty()) {
    Say(refusal);
    return;
  }
  std::optional<Period> period = m_firstPeriod;
  if (!period) period = TypedPeriod("编辑框4", "编辑框5");
  if (!period) {
    Say("请填写上年12月余额时间");
    return;
  }
  // The row the boxes were filled from, never one the cursor merely stands on.
  const int row = m_shownRow, last = m_grid->Rows() - 1;
  const int column = assetSide ? 0 : 5;
  // Only an account row can be stored: not the header, not the totals.
  if (row < 1 || row >= last || m_grid->CellText(row, column).empty()) {
    Say("请选择科目名称");
    return;
  }
  const TypedSides sides =
      ReadTypedSides(Box(debitBox).Text(), Box(creditBox).Text(), Number(m_grid->CellText(row, column + 1)),
                     Number(m_grid->CellText(row, column + 2)), "借方累计", "贷方累计");
  if (!sides.refusal.empty()) {
    Say(sides.refusal);
    return;
  }
  const double debit = sides.debit, credit = sides.credit;
  const double balance = BalanceOnSide(side, debit, credit);
  Box(balanceBox).SetText(text::MoneyText(balance));
  m_context.accountSideText = side;
  const shell::Outcome outcome =
      StoreFirstLevelFigures(m_context, m_firstSource, *period, m_grid->CellText(row, column), debit, credit, side);
  if (!outcome) {
    Say(outcome.message);
    return;
  }
  const double values[] = {debit, credit, balance};
  for (int i = 0; i < 3; ++i) {
    const int c = column + 1 + i;
    const double total = Number(m_grid->CellText(last, c)) - Number(m_grid->CellText(row, c)) + values[i];
    m_grid->SetCellText(last, c, text::MoneyText(total));
    m_grid->SetCellText(row, c, text::MoneyText(values[i]));
  }
  Box(debitBox).SetText("");
  Box(creditBox).SetText("");
  Box(balanceBox).SetText("");
  Box(debitBox).SetFocus();
}

void OpeningBalanceWindow::PrintClicked() {
  // The sheet prints under the period it was opened for, never one typed
  // into the boxes since.
  if (!m_firstPeriod) {
    Say("请先打开要打印的余额");
    return;
  }
  std::string title, periodText;
  const std::string year = std::to_string(m_firstPeriod->year), month = std::to_string(m_firstPeriod->month);
  if (m_firstSource == BalanceSource::CarriedForward) {
    title = "上年总账科目余额结转表--上年初始化";
    periodText = "结转年度：" + year + "年" + month + "月";
  } else if (m_firstSource == BalanceSource::HandKept) {
    title = "本年上月总账科目实际发生额累计表";
    periodText = "结转月份：" + year + "年" + month + "月";
  }
  shell::OpenGridPrintWindow(title, "", periodText, "", "核算单位：" + m_context.books.organizationName, 2, *m_grid, 0,
                             m_context.books.TablePath("vedi.ini"), PrintSection);
}

void OpeningBalanceWindow::PrintSetupClicked() {
  std::vector<std::string> widths;
  shell::OpenPrintSetupWindow(m_context.books.TablePath("vedi.ini"), PrintSection, " ", {}, widths, m_grid, 1);
}

// ---- tab 2 ------------------------------------------------------------------------------------

void OpeningBalanceWindow::PlaceDetailTab() {
  forms::TabPage& p = m_tabs->AddPage("明细页", "明细科目余额初始化");
  forms::GroupBox* sides = nullptr;
  using enum shell::EntryKind;
  using text::FieldKind;
  shell::PlaceControls(p, {
                              {RadioButton, "上明单选框", "上年结转数", 24, 22, 89, 22},
                              {RadioButton, "本明单选框", "本年元月-上月累计(不含上年)", 129, 22, 200, 22},
                              {Edit, "编辑框11", "", 376, 22, 48, 22, FieldKind::Year("年")},
                              {Label, "年标签2", "年", 428, 25, 20, 18},
                              {Edit, "编辑框12", "", 472, 22, 24, 22, FieldKind::Month("月")},
                              {Label, "月标签2", "月", 500, 25, 20, 18},
                              {Button, "按钮15", "打开", 568, 22, 72, 22},
                              // The lists of the general accounts and of their detail lines, each
                              // under its heading.
                              {Label, "标签3", "一级科目", 16, 62, 144, 24},
                              {Label, "标签4", "二级科目", 168, 62, 144, 24},
                              {Label, "标签37", "借方金额", 320, 62, 144, 24},
                              {Label, "标签38", "贷方金额", 472, 62, 144, 24},
                              {Label, "标签11", "余额", 624, 62, 144, 24},
                              {ListBox, "总账列表框", "", 16, 86, 144, 376},
                              {ListBox, "明细列表框", "", 168, 86, 144, 352},
                              {ListBox, "借方列表框", "", 320, 86, 144, 352},
                              {ListBox, "贷方列表框", "", 472, 86, 144, 352},
                              {ListBox, "余额列表框", "", 624, 86, 144, 328},
                              {Button, "按钮13", "合计", 624, 414, 41, 24},
                              {Edit, "合计编辑框", "", 665, 414, 103, 24, FieldKind::Amount("合计")},
                              {Label, "标签35", DetailEntryCaption, 169, 438, 144, 24},
                              {Edit, "编辑框51", "", 320, 438, 144, 24, FieldKind::Amount("借方金额")},
                              {Edit, "编辑框52", "", 472, 438, 144, 24, FieldKind::Amount("贷方金额")},
                              {Edit, "编辑框53", "", 624, 438, 144, 24, FieldKind::Amount("余额")},
                              {GroupBox, "分组框4", "", 168, 470, 456, 48, {}, &sides},
                          });
  shell::PlaceControls(*sides, {
                                   {RadioButton, "单选框3", "资产类", 8, 12, 56, 16},
                                   {RadioButton, "单选框4", "负债权益类", 80, 12, 88, 16},
                                   {Button, "按钮19", "添加修改", 368, 8, 72, 32},
                               });
}

void OpeningBalanceWindow::WireDetailTab() {
  shell::OnButtonClick(Form(), "按钮15", [this] { OpenDetailAccounts(); });
  shell::OnButtonClick(Form(), "按钮13", [this] { SumDetailBalances(); });
  shell::OnButtonClick(Form(), "按钮19", [this] { StoreDetail(); });
  List("总账列表框").OnSelect = [this] { ShowDetailBalances(); };
  for (const char* name : {"明细列表框", "借方列表框", "贷方列表框", "余额列表框"}) {
    forms::ListBox& list = List(name);
    list.OnSelect = [this, &list] { DetailLineChosen(list.ListIndex()); };
  }
  Box("编辑框53").OnGotFocus = [this] {
    const std::string& side = m_context.accountSideText;
    if (side != DebitSide && side != CreditSide) return;
    const double balance = BalanceOnSide(side, Number(Box("编辑框51").Text()), Number(Box("编辑框52").Text()));
    Box("编辑框53").SetText(text::MoneyText(balance));
  };
  Radio("上明单选框").OnClick = [this] { DetailSourceClicked(BalanceSource::CarriedForward); };
  Radio("本明单选框").OnClick = [this] { DetailSourceClicked(BalanceSource::HandKept); };
}

void OpeningBalanceWindow::ClearDetailEntry() {
  m_shownLine = -1;
  Form().Get<forms::Label>("标签35")->SetText(DetailEntryCaption);
  for (const char* name : {"编辑框51", "编辑框52", "编辑框53", "合计编辑框"}) Box(name).SetText("");
}

void OpeningBalanceWindow::DetailSourceClicked(BalanceSource source) {
  if (m_detailPeriod && !MayDropUnsavedEdits(Handle(), DetailTabEdited(m_shownLine))) {
    KeepSourceRadios("上明单选框", "本明单选框", m_detailSource);
    return;
  }
  for (const char* name : {"总账列表框", "明细列表框", "借方列表框", "贷方列表框", "余额列表框"}) List(name).Clear();
  m_detailSides.clear();
  m_shownGeneral = -1;
  ClearDetailEntry();
  const auto* button =
      Form().Get<forms::RadioButton>(source == BalanceSource::CarriedForward ? "上明单选框" : "本明单选框");
  if (button && button->Checked()) {
    const Period period = Today(source);
    Box("编辑框11").SetText(std::to_string(period.year));
    Box("编辑框12").SetText(std::to_string(period.month));
    m_detailSource = source;
  } else {
    Box("编辑框11").SetText("");
    Box("编辑框12").SetText("");
    m_detailSource = BalanceSource::None;
  }
  m_detailPeriod.reset();
}

void OpeningBalanceWindow::OpenDetailAccounts() {
  if (m_detailSource == BalanceSource::None) {
    Say("请选择设置数据类型");
    return;
  }
  // 打开 reads the period: the accounts chosen afterwards show their lines
  // of it, whatever is typed into the boxes since.
  const auto period = TypedPeriod("编辑框11", "编辑框12");
  if (!period) {
    Say("请填写会计期间");
    return;
  }
  if (!MayDropUnsavedEdits(Handle(), DetailTabEdited(m_shownLine))) return;
  m_shownGeneral = -1;
  for (const char* name : {"总账列表框", "明细列表框", "借方列表框", "贷方列表框", "余额列表框"}) List(name).Clear();
  m_detailSides.clear();
  m_detailPeriod.reset();
  ClearDetailEntry();
  LeftOut leftOut;
  const DetailGenerals listed = ListDetailGenerals(m_context, leftOut);
  if (!listed) {
    Say(listed.error());
    return;
  }
  m_detailPeriod = *period;
  for (const DetailGeneral& general : *listed) {
    List("总账列表框").AddItem(general.account);
    m_detailSides.push_back(general.side);
  }
  if (!leftOut.Empty()) Say(DamagedRecordsText(leftOut, "未列出"), shell::WarningIcon);
}

void OpeningBalanceWindow::ShowDetailBalances() {
  forms::ListBox& generals = List("总账列表框");
  const int index = generals.ListIndex();
  if (m_keepingStep || index < 0) return;
  auto keepShown = [&] {
    m_keepingStep = true;
    generals.SetListIndex(m_shownGeneral);
    m_keepingStep = false;
  };
  // The lines listed are of the period 打开 read: with another typed since,
  // the account shown stays until the boxes name it again or 打开 reads them
  // (choosing an account stores its zero rows, which would fall in a period
  // the boxes do not name).
  const std::string refusal =
      m_detailPeriod ? OtherPeriodTyped(m_detailPeriod, "编辑框11", "编辑框12") : std::string("请先点击打开");
  if (!refusal.empty()) {
    keepShown();
    Say(refusal);
    return;
  }
  // 否 to the question keeps the account, its lines and the amounts typed.
  if (!MayDropUnsavedEdits(Handle(), DetailTabEdited(m_shownLine))) {
    keepShown();
    return;
  }
  m_shownGeneral = index;
  // The lines, the entry and 合计 of the account shown until now go first,
  // also when the new account's lines cannot be shown.
  for (const char* name : {"明细列表框", "借方列表框", "贷方列表框", "余额列表框"}) List(name).Clear();
  ClearDetailEntry();
  const Period period = *m_detailPeriod;
  const std::string side = index < static_cast<int>(m_detailSides.size()) ? m_detailSides[std::size_t(index)] : "";
  if (side == DebitSide || side == CreditSide) {
    m_context.accountSideText = side;
    Form().Get<forms::RadioButton>("单选框3")->SetChecked(side == DebitSide);
    Form().Get<forms::RadioButton>("单选框4")->SetChecked(side == CreditSide);
  }
  if (m_detailSource == BalanceSource::None) return;
  const DetailSheet sheet =
      LoadDetailSheet(m_context, m_detailSource, period, generals.Item(index), m_context.accountSideText);
  if (!sheet.outcome) {
    Say(sheet.outcome);
    return;
  }
  for (const DetailLine& line : sheet.lines) {
    List("明细列表框").AddItem(line.detail);
    List("借方列表框").AddItem(text::MoneyText(line.debit));
    List("贷方列表框").AddItem(text::MoneyText(line.credit));
    List("余额列表框").AddItem(text::MoneyText(line.balance));
  }
  SumDetailBalances();
  if (!sheet.leftOut.Empty()) Say(DamagedRecordsText(sheet.leftOut, "未计入"), shell::WarningIcon);
}

// 否 to the question keeps the line the amounts were typed for.
void OpeningBalanceWindow::DetailLineChosen(int index) {
  if (m_keepingStep || index < 0) return;
  if (!MayDropUnsavedEdits(Handle(), DetailTabEdited(m_shownLine))) {
    m_keepingStep = true;
    for (const char* name : {"明细列表框", "借方列表框", "贷方列表框", "余额列表框"})
      List(name).SetListIndex(m_shownLine);
    m_keepingStep = false;
    return;
  }
  ShowDetailLine(index);
}

void OpeningBalanceWindow::ShowDetailLine(int index) {
  m_shownLine = index;
  m_keepingStep = true;
  for (const char* name : {"明细列表框", "借方列表框", "贷方列表框", "余额列表框"}) {
    if (List(name).ListIndex() != index && index < List(name).ItemCount()) List(name).SetListIndex(index);
  }
  m_keepingStep = false;
  auto item = [&](const char* name) { return index < List(name).ItemCount() ? List(name).Item(index) : ""; };
  Form().Get<forms::Label>("标签35")->SetText(item("明细列表框"));
  Box("编辑框51").SetText(item("借方列表框"));
  Box("编辑框52").SetText(item("贷方列表框"));
  Box("编辑框53").SetText(item("余额列表框"));
}

void OpeningBalanceWindow::SumDetailBalances() {
  forms::ListBox& balances = List("余额列表框");
  double total = 0;
  for (int i = 0; i < balances.ItemCount(); ++i) total += Number(balances.Item(i));
  Box("合计编辑框").SetText(text::MoneyText(total));
}

void OpeningBalanceWindow::StoreDetail() {
  if (!MayRun()) return;
  const bool asset = Form().Get<forms::RadioButton>("单选框3")->Checked();
  const bool liability = Form().Get<forms::RadioButton>("单选框4")->Checked();
  if (asset == liability) {
    Say("请选择科目方向");
    return;
  }
  const std::string side(asset ? DebitSide : CreditSide);
  m_context.accountSideText = side;
  // The lines belong to the period they were listed for; with none listed,
  // to the period typed. A period typed over the one listed is refused.
  if (const std::string refusal = OtherPeriodTyped(m_detailPeriod, "编辑框11", "编辑框12"); !refusal.empty()) {
    Say(refusal);
    return;
  }
  std::optional<Period> period = m_detailPeriod;
  if (!period) period = TypedPeriod("编辑框11", "编辑框12");
  if (!period) {
    Say("请填写上年（月）余额时间");
    return;
  }
  // The account whose lines are listed and the line in the entry: what the
  // lists highlight is never read here.
  const std::string account = ShownItem("总账列表框", m_shownGeneral);
  if (account.empty()) {
    Say("请选择总账科目名称");
    return;
  }
  forms::ListBox& details = List("明细列表框");
  const int index = m_shownLine;
  const std::string detail = ShownItem("明细列表框", index);
  if (detail.empty()) {
    Say("请选择明细科目名称");
    return;
  }
  if (m_detailSource == BalanceSource::None) return;
  auto stored = [&](const char* list) { return index < List(list).ItemCount() ? Number(List(list).Item(index)) : 0.0; };
  const TypedSides sides = ReadTypedSides(Box("编辑框51").Text(), Box("编辑框52").Text(), stored("借方列表框"),
                                          stored("贷方列表框"), "借方金额", "贷方金额");
  if (!sides.refusal.empty()) {
    Say(sides.refusal);
    return;
  }
  const double debit = sides.debit, credit = sides.credit;
  const double balance = BalanceOnSide(side, debit, credit);
  Box("编辑框53").SetText(text::MoneyText(balance));
  const shell::Outcome outcome =
      StoreDetailFigures(m_context, m_detailSource, *period, account, detail, debit, credit, side);
  if (!outcome) {
    Say(outcome.message);
    return;
  }
  List("借方列表框").SetItem(index, text::MoneyText(debit));
  List("贷方列表框").SetItem(index, text::MoneyText(credit));
  List("余额列表框").SetItem(index, text::MoneyText(balance));
  SumDetailBalances();  // 合计 follows the stored figure
  if (index + 1 < details.ItemCount()) ShowDetailLine(index + 1);
  Box("编辑框51").SetText("");
  Box("编辑框52").SetText("");
  Box("编辑框53").SetText("");
  Box("编辑框51").SetFocus();
}

// ---- tab 3 ------------------------------------------------------------------------------------

void OpeningBalanceWindow::PlacePartnerTab() {
  forms::TabPage& p = m_tabs->AddPage("往来页", "往来单位信息设置");
  forms::GroupBox* frame = nullptr;
  using enum shell::EntryKind;
  using text::FieldKind;
  shell::PlaceControls(p, {
                              {Label, "往来标签1", "一级科目：", 16, 14, 140, 20},
                              {ListBox, "往来列表", "", 16, 34, 140, 360},
                              {ComboBox, "组合框3", "", 16, 400, 140, 24, FieldKind::Text("一级科目", 18)},
                              {Button, "按钮28", "添加", 16, 430, 66, 26},
                              {Button, "按钮29", "删除", 90, 430, 66, 26},
                              {Label, "往来标签2", "单位名称：", 168, 14, 160, 20},
                              {ListBox, "往来明细表框", "", 168, 34, 160, 422},
                              {GroupBox, "分组框10", "单位信息", 340, 10, 430, 300, {}, &frame},
                          });
  // The partner record's fields, one a row: its caption and its box, bound
  // to the field it shows.
  const auto& fields = PartnerFields();
  auto boxField = [&fields](int i) {
    return shell::TextFieldKind(fields, fields[std::size_t(PartnerBoxFields[i])].name);
  };
  shell::PlaceControls(*frame, {
                                   {Label, "往来字段0", "单位编码：", 12, 22, 90, 20},
                                   {Edit, PartnerBoxes[0], "", 104, 20, 310, 22, boxField(0)},
                                   {Label, "往来字段1", "单位地址：", 12, 49, 90, 20},
                                   {Edit, PartnerBoxes[1], "", 104, 47, 310, 22, boxField(1)},
                                   {Label, "往来字段2", "单位电话：", 12, 76, 90, 20},
                                   {Edit, PartnerBoxes[2], "", 104, 74, 310, 22, boxField(2)},
                                   {Label, "往来字段3", "联系人：", 12, 103, 90, 20},
                                   {Edit, PartnerBoxes[3], "", 104, 101, 310, 22, boxField(3)},
                                   {Label, "往来字段4", "联系人电话：", 12, 130, 90, 20},
                                   {Edit, PartnerBoxes[4], "", 104, 128, 310, 22, boxField(4)},
                                   {Label, "往来字段5", "联系人手机：", 12, 157, 90, 20},
                                   {Edit, PartnerBoxes[5], "", 104, 155, 310, 22, boxField(5)},
                                   {Label, "往来字段6", "开户银行1：", 12, 184, 90, 20},
                                   {Edit, PartnerBoxes[6], "", 104, 182, 310, 22, boxField(6)},
                                   {Label, "往来字段7", "开户账号1：", 12, 211, 90, 20},
                                   {Edit, PartnerBoxes[7], "", 104, 209, 310, 22, boxField(7)},
                                   {Label, "往来字段8", "开户银行2：", 12, 238, 90, 20},
                                   {Edit, PartnerBoxes[8], "", 104, 236, 310, 22, boxField(8)},
                                   {Label, "往来字段9", "开户账号2：", 12, 265, 90, 20},
                                   {Edit, PartnerBoxes[9], "", 104, 263, 310, 22, boxField(9)},
                               });
  shell::PlaceControls(p, {
                              {Button, "按钮16", "保存", 560, 318, 66, 26},
                              {Button, "按钮30", "删除", 640, 318, 66, 26},
                              {DropDownList, "组合框1", "", 340, 392, 130, 24},
                              {Edit, "编辑框26", "", 478, 366, 200, 22, FieldKind::Text("查询内容", 60)},
                              {DropDownList, "组合框2", "", 340, 422, 130, 24},
                              {Edit, "编辑框27", "", 478, 396, 200, 22, FieldKind::Text("查询内容", 60)},
                              {Button, "按钮17", "查询", 690, 380, 66, 26},
                          });
}

void OpeningBalanceWindow::WirePartnerTab() {
  shell::OnButtonClick(Form(), "按钮28", [this] { AddPartnerAccount(); });
  shell::OnButtonClick(Form(), "按钮29", [this] { RemovePartnerAccount(); });
  shell::OnButtonClick(Form(), "按钮16", [this] { SavePartnerClicked(); });
  shell::OnButtonClick(Form(), "按钮30", [this] { DeletePartnerClicked(); });
  shell::OnButtonClick(Form(), "按钮17", [this] { QueryPartnerClicked(); });
  List("往来列表").OnSelect = [this] { PartnerAccountChosen(); };
  List("往来明细表框").OnSelect = [this] { PartnerChosen(); };
}

void OpeningBalanceWindow::ShowPartnerLists() {
  forms::ComboBox& candidates = *Form().Get<forms::ComboBox>("组合框3");
  forms::ComboBox& field1 = *Form().Get<forms::ComboBox>("组合框1");
  forms::ComboBox& field2 = *Form().Get<forms::ComboBox>("组合框2");
  forms::ListBox& accounts = List("往来列表");
  field2.AddItem("");
  for (const std::string& name : PartnerQueryFields()) {
    field1.AddItem(name);
    field2.AddItem(name);
  }
  // The tab is hidden: a table that does not open leaves its lists empty
  // here without a box, and the actions on them say why.
  LeftOut leftOut;
  if (const AccountNames listed = PartnerCandidateAccounts(m_context, leftOut); listed)
    for (const std::string& account : *listed) candidates.AddItem(account);
  if (const AccountNames listed = PartnerAccounts(m_context, leftOut); listed)
    for (const std::string& account : *listed) accounts.AddItem(account);
  if (!leftOut.Empty()) Say(DamagedRecordsText(leftOut, "未列出"), shell::WarningIcon);
}

namespace {

void ClearPartnerBoxes(forms::Form& form) {
  for (const char* name : PartnerBoxes) form.Get<forms::Edit>(name)->SetText("");
}

}  // namespace

bool OpeningBalanceWindow::PartnerEdited() const {
  for (std::size_t i = 0; i < std::size(PartnerBoxes); ++i)
    if (i >= m_shownPartner.size() || Form().Get<forms::Edit>(PartnerBoxes[i])->Text() != m_shownPartner[i])
      return true;
  return false;
}

void OpeningBalanceWindow::KeepPartnerShown(int account, int partner) {
  m_shownPartner.clear();
  for (const char* name : PartnerBoxes) m_shownPartner.push_back(Box(name).Text());
  m_shownPartnerAccount = account;
  m_shownPartnerItem = partner;
}

bool OpeningBalanceWindow::MayDropPartner() {
  if (MayDropUnsavedEdits(Handle(), PartnerEdited())) return true;
  m_keepingPartner = true;
  List("往来列表").SetListIndex(m_shownPartnerAccount);
  List("往来明细表框").SetListIndex(m_shownPartnerItem);
  m_keepingPartner = false;
  return false;
}

void OpeningBalanceWindow::PartnerAccountChosen() {
  if (m_keepingPartner || !MayDropPartner()) return;
  ClearPartnerBoxes(Form());
  forms::ListBox& partners = List("往来明细表框");
  m_keepingPartner = true;  // the partners of the account shown until now go: no partner is chosen
  partners.Clear();
  m_keepingPartner = false;
  const int chosen = List("往来列表").ListIndex();
  KeepPartnerShown(chosen, -1);
  const std::string account = ShownItem("往来列表", chosen);
  if (account.empty()) return;
  LeftOut leftOut;
  const AccountNames names = PartnerNames(m_context, account, leftOut);
  if (!names) {
    Say(names.error());
    return;
  }
  for (const std::string& name : *names) partners.AddItem(name);
  if (!leftOut.Empty()) Say(DamagedRecordsText(leftOut, "未列出"), shell::WarningIcon);
}

// The partner list holds the partners of the account shown: the partner
// chosen is of that account, whatever 往来列表 highlights.
void OpeningBalanceWindow::PartnerChosen() {
  if (m_keepingPartner || !MayDropPartner()) return;
  ClearPartnerBoxes(Form());
  const int chosen = List("往来明细表框").ListIndex();
  KeepPartnerShown(m_shownPartnerAccount, chosen);
  const std::string account = ShownItem("往来列表", m_shownPartnerAccount);
  const std::string name = ShownItem("往来明细表框", chosen);
  if (account.empty() || name.empty()) return;
  const PartnerSearch found = FindPartner(m_context, account, name);
  if (!found) {
    Say(found.error());
    return;
  }
  if (!*found) return;
  for (int i = 0; i < 10; ++i) Box(PartnerBoxes[i]).SetText((**found)[std::size_t(PartnerBoxFields[i])]);
  KeepPartnerShown(m_shownPartnerAccount, chosen);
}

void OpeningBalanceWindow::AddPartnerAccount() {
  const std::string account = Form().Get<forms::ComboBox>("组合框3")->Text();
  if (!account.empty()) List("往来列表").AddItem(account);
}

void OpeningBalanceWindow::RemovePartnerAccount() {
  if (!MayRun()) return;
  forms::ListBox& accounts = List("往来列表");
  const int shown = m_shownPartnerAccount;
  const std::string account = ShownItem("往来列表", shown);
  if (account.empty()) {
    Say("请选择科目名称");
    return;
  }
  if (uikit::ShowSkinMessageBox(Handle(), "即将删除" + account + "，如果已设置单位信息，也将全部删除，请慎重选择", 1) !=
          uikit::MsgBoxOk ||
      !MayRun())
    return;
  const shell::Outcome outcome = DeletePartnerAccount(m_context, account);
  if (!outcome) {
    Say(outcome.message);
    return;
  }
  m_keepingPartner = true;
  accounts.RemoveItem(shown);
  List("往来明细表框").Clear();
  ShowNoPartner(accounts, -1);
  m_keepingPartner = false;
}

// After a deletion the boxes go empty and `list`, whose item went, names
// nothing: the items that moved up into its place were never shown.
// `account` is the account still shown (-1 when its item went).
void OpeningBalanceWindow::ShowNoPartner(forms::ListBox& list, int account) {
  list.SetListIndex(-1);
  ClearPartnerBoxes(Form());
  KeepPartnerShown(account, -1);
}

// The pair saved is the one the boxes were filled for, never one the lists
// merely highlight.
void OpeningBalanceWindow::SavePartnerClicked() {
  if (!MayRun()) return;
  PartnerRecord record;
  record[0] = ShownItem("往来列表", m_shownPartnerAccount);
  record[2] = ShownItem("往来明细表框", m_shownPartnerItem);
  if (record[0].empty()) {
    Say("请选择科目名称");
    return;
  }
  if (record[2].empty()) {
    Say("请选择单位名称名称");
    return;
  }
  for (int i = 0; i < 10; ++i) record[std::size_t(PartnerBoxFields[i])] = Box(PartnerBoxes[i]).Text();
  const PartnerSearch stored = FindPartner(m_context, record[0], record[2]);
  if (!stored) {
    Say(stored.error());
    return;
  }
  // Asked again after the question: a right taken while it stood counts.
  if (*stored && (uikit::ShowSkinMessageBox(Handle(), "单位名称存在，要修改吗？", 1) != uikit::MsgBoxOk || !MayRun()))
    return;
  const shell::Outcome saved = SavePartner(m_context, record);
  if (saved) KeepPartnerShown(m_shownPartnerAccount, m_shownPartnerItem);
  Say(saved.message);
}

void OpeningBalanceWindow::DeletePartnerClicked() {
  if (!MayRun()) return;
  forms::ListBox& partners = List("往来明细表框");
  const int shown = m_shownPartnerItem;
  const std::string name = ShownItem("往来明细表框", shown);
  if (name.empty()) {
    Say("请选择单位名称名称");
    return;
  }
  const shell::Outcome outcome = DeletePartner(m_context, ShownItem("往来列表", m_shownPartnerAccount), name);
  if (!outcome) {
    Say(outcome.message);
    return;
  }
  m_keepingPartner = true;
  partners.RemoveItem(shown);
  ShowNoPartner(partners, m_shownPartnerAccount);
  m_keepingPartner = false;
}

void OpeningBalanceWindow::QueryPartnerClicked() {
  auto& field1 = *Form().Get<forms::ComboBox>("组合框1");
  auto& field2 = *Form().Get<forms::ComboBox>("组合框2");
  if (field1.ListIndex() < 0) {
    Say("请选择查询条件");
    return;
  }
  const std::string value1 = Box("编辑框26").Text(), value2 = Box("编辑框27").Text();
  if (value1.empty()) {
    Say("请填写查询内容");
    return;
  }
  const std::string second = field2.ListIndex() < 0 ? std::string() : field2.Item(field2.ListIndex());
  if (!second.empty() && value2.empty()) {
    Say("请填写第二个查询内容");
    return;
  }
  const PartnerSearch found = QueryPartner(m_context, field1.Item(field1.ListIndex()), value1, second, value2);
  if (!found) {
    Say(found.error());
    return;
  }
  if (!*found) {
    Say("信息不存在");
    return;
  }
  const PartnerRecord& record = **found;
  if (!MayDropPartner()) return;
  ClearPartnerBoxes(Form());
  KeepPartnerShown(m_shownPartnerAccount, m_shownPartnerItem);
  // The found pair is loaded and selected in both lists, so a later 保存
  // writes to it; a pair the lists do not hold leaves none shown, and 保存
  // asks for one.
  forms::ListBox& accounts = List("往来列表");
  forms::ListBox& partners = List("往来明细表框");
  int account = -1, partner = -1;
  for (int i = 0; i < accounts.ItemCount() && account < 0; ++i) {
    if (accounts.Item(i) != record[0]) continue;
    account = i;
    accounts.SetListIndex(i);
    PartnerAccountChosen();
    for (int k = 0; k < partners.ItemCount(); ++k)
      if (partners.Item(k) == record[2]) partner = k;
  }
  m_keepingPartner = true;
  accounts.SetListIndex(account);
  if (account < 0) partners.Clear();
  partners.SetListIndex(partner);
  m_keepingPartner = false;
  for (int i = 0; i < 10; ++i) Box(PartnerBoxes[i]).SetText(record[std::size_t(PartnerBoxFields[i])]);
  KeepPartnerShown(account, partner);
}

void OpenOpeningBalanceWindow(shell::AccountingContext& context, win::Hwnd owner) {
  OpeningBalanceWindow window(context);
  window.Form().ShowModal(owner);
}

}  // namespace yj::accounts
