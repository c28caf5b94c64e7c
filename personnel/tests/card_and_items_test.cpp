// The registration card's layers, the catalogue of ready-made values, the
// stored window sizes and the roster report's texts.
#include <algorithm>
#include <map>
#include <utility>

#include <gtest/gtest.h>

#include "personnel/optional_items.h"
#include "personnel/personnel_tables.h"
#include "personnel/registration_card.h"
#include "personnel/roster_report.h"
#include "personnel/tests/personnel_fixture.h"
#include "personnel/window_sizes.h"
#include "platform/fs/fs.h"
#include "platform/fs/kill_point.h"
#include "platform/report/layout.h"
#include "platform/report/report_engine.h"
#include "platform/store/table.h"

namespace yj::personnel {
namespace {

using testing::PersonnelTest;

TEST(RegistrationCardTest, DefaultCardBindsItsLabelsInTheReferenceLayer) {
  const CardLayers card = DefaultCardLayers();
  std::map<std::string, int> bound;
  for (const auto& cell : CardValueCells(card.reference)) {
    bound[cell.field] = std::stoi(card.reference.cells[std::size_t(cell.row - 1)][std::size_t(cell.column - 1)].text);
    EXPECT_TRUE(card.display.cells[std::size_t(cell.row - 1)][std::size_t(cell.column - 1)].text.empty());
  }
  EXPECT_EQ(bound.size(), 22u + 3u + 1u + 4u);
  EXPECT_EQ(bound["姓名"], 10);
  EXPECT_EQ(bound["出生年月"], 8);
  EXPECT_EQ(bound["部门"], 12);
  EXPECT_EQ(bound["个人简历"], 12);
  EXPECT_EQ(bound.count("小灵通号码"), 0u);
  EXPECT_EQ(bound.count("照片"), 0u);

  const CardPositions at = ScanCardReference(card.reference);
  EXPECT_EQ(card.reference.cells[std::size_t(at.photoRow - 1)][std::size_t(at.photoColumn - 1)].text, "照片");
  EXPECT_EQ(card.reference.cells[std::size_t(at.numberRow - 1)][std::size_t(at.numberColumn - 2)].text, "档案编号");
  // Each cell's editor is its own binding's: 部门's memo code makes no memo.
  EXPECT_EQ(CardEditorFor(card.reference, at.photoRow, at.photoColumn), CardEditor::Photo);
  EXPECT_EQ(CardEditorFor(card.reference, at.numberRow, at.numberColumn), CardEditor::Choice);
  for (const CardValueCell& cell : CardValueCells(card.reference)) {
    const CardEditor expected = cell.field == "部门"      ? CardEditor::Department
                                : bound[cell.field] == 8  ? CardEditor::Date
                                : bound[cell.field] == 12 ? CardEditor::Memo
                                                          : CardEditor::Choice;
    EXPECT_EQ(CardEditorFor(card.reference, cell.row, cell.column), expected) << cell.field;
  }
  // Saved: labels locked, the photo an unlocked picture cell.
  const auto& photo = card.display.cells[std::size_t(at.photoRow - 1)][std::size_t(at.photoColumn - 1)];
  EXPECT_EQ(photo.kind, grid::CardCellKind::Picture);
  EXPECT_FALSE(photo.locked);
  EXPECT_TRUE(card.display.cells[std::size_t(at.numberRow - 1)][std::size_t(at.numberColumn - 2)].locked);
}

TEST(RegistrationCardTest, RecordFillsTheCardAndComesBack) {
  const CardLayers card = DefaultCardLayers();
  grid::CardModel display;
  display.ReplaceContent(card.display);
  FillCardFromRecord(display, card.reference,
                     {{"姓名", "张三"},
                      {"部门", "总部\\财务部"},
                      {"出生年月", "1990-02-03"},
                      {"个人简历", "一段简历"},
                      {"照片", "x.png"}});
  RosterFieldSet fields;
  for (const store::FieldSpec& field :
       RosterFields(ParseRosterDesign(DefaultRosterColumnsText(), DefaultRosterClausesText())))
    fields.insert(field.name);
  const FieldTexts values = ReadCardValues(display.Content(), card.reference, fields);
  EXPECT_EQ(values.at("姓名"), "张三");
  EXPECT_EQ(values.at("部门"), "财务部");
  EXPECT_EQ(values.at("出生年月"), "1990-02-03");
  EXPECT_EQ(values.at("个人简历"), "一段简历");
  EXPECT_EQ(values.at("性别"), "");
  EXPECT_EQ(values.count("照片"), 0u);

  // Binding a cell writes both layers and the code beside it.
  grid::CardModel reference;
  reference.ReplaceContent(card.reference);
  BindCardCell(display, reference, 3, 2, "姓名", "10");
  EXPECT_EQ(display.CellText(3, 2), "姓名");
  EXPECT_EQ(reference.CellText(3, 2), "姓名");
  EXPECT_EQ(reference.CellText(3, 3), "10");
}

// A memo field bound above the clause items (小灵通号码's place) gives its
// own cell the multi-line editor and leaves every other cell's as it was; 照片
// is no field a designer binds, and a card saved with it bound (an older
// designer) takes no typing there and is refused by the designer's 保存.
TEST(RegistrationCardTest, ABindingChangesOnlyItsOwnCellAndThePhotoIsNoTypedField) {
  const CardLayers card = DefaultCardLayers();
  RosterFieldSet fields;
  for (const store::FieldSpec& field :
       RosterFields(ParseRosterDesign(DefaultRosterColumnsText(), DefaultRosterClausesText())))
    fields.insert(field.name);
  grid::CardModel display, reference;
  display.ReplaceContent(card.display);
  reference.ReplaceContent(card.reference);
  std::map<std::pair<int, int>, CardEditor> before;
  for (const CardValueCell& cell : CardValueCells(reference.Content()))
    before[{cell.row, cell.column}] = CardEditorFor(reference.Content(), cell.row, cell.column);
  EXPECT_EQ(CardBindingRefusal(display.Content(), reference.Content(), 11, 5, "照片"),
            "“照片”在照片格中选择图片，不能连接填写格");
  EXPECT_EQ(CardBindingRefusal(display.Content(), reference.Content(), 11, 5, "个人简历"), "");
  BindCardCell(display, reference, 11, 5, "个人简历", "12");
  EXPECT_EQ(CardEditorFor(reference.Content(), 11, 6), CardEditor::Memo);
  for (const auto& [cell, editor] : before)
    EXPECT_EQ(CardEditorFor(reference.Content(), cell.first, cell.second), editor) << cell.first << "," << cell.second;
  const CardPositions at = ScanCardReference(reference.Content());
  EXPECT_EQ(std::pair(at.photoRow, at.photoColumn), std::pair(2, 5));
  EXPECT_EQ(std::pair(at.numberRow, at.numberColumn), std::pair(2, 2));

  BindCardCell(display, reference, 11, 5, "照片", "12");
  EXPECT_EQ(CardCellBinding(reference.Content(), 11, 5), "照片");
  for (const CardValueCell& cell : CardInputCells(reference.Content(), fields))
    EXPECT_NE(cell.field, "照片") << cell.row << "," << cell.column;
  EXPECT_EQ(CardBindingOutsideRoster(reference.Content(), fields),
            "第11行第5列连接的“照片”在照片格中选择图片，不能连接填写格，请清除这一格");
}

TEST_F(PersonnelTest, DefaultCardFilesAreWrittenOnceAndLoad) {
  ASSERT_TRUE(EnsureDefaultCardFiles(Folder()).ok);
  CardLayers loaded;
  ASSERT_TRUE(LoadCardLayers(Folder(), loaded).ok);
  EXPECT_EQ(loaded.display, DefaultCardLayers().display);
  ASSERT_TRUE(fs::WriteFile(Folder() + "\\czy.grd", "changed"));
  ASSERT_TRUE(EnsureDefaultCardFiles(Folder()).ok);  // drk.grd exists: czy.grd stays
  EXPECT_EQ(fs::ReadFile(Folder() + "\\czy.grd"), std::optional<std::string>("changed"));
  // A look at drk.grd that failed is no card missing: the user's cards stay
  // and the failure is named.
  const std::optional<std::string> display = fs::ReadFile(Folder() + "\\drk.grd");
  fs::detail::FailOnceForTesting(fs::detail::FileOp::Stat, 1);
  const grid::FileResult refused = EnsureDefaultCardFiles(Folder());
  fs::detail::FailOnceForTesting(fs::detail::FileOp::Stat, 0);
  EXPECT_FALSE(refused.ok);
  EXPECT_NE(refused.error.find("磁盘读写错误"), std::string::npos) << refused.error;
  EXPECT_EQ(fs::ReadFile(Folder() + "\\czy.grd"), std::optional<std::string>("changed"));
  EXPECT_EQ(fs::ReadFile(Folder() + "\\drk.grd"), display);
}

TEST(OptionalItemsTest, CatalogueKeysAndMissingColumns) {
  const shell::TreeNodes design = CatalogueFromDesign("职称!10!10&学历!10!10&岗位!10!10");
  ASSERT_EQ(design.size(), 3u);
  EXPECT_EQ(design[1].value, 2);
  shell::TreeNodes catalogue = {{"职称", 0, 0, 1, 3, 1}, {"高级", 0, 0, 2, 2, 2}, {"中级", 0, 0, 3, 2, 2},
                                {"学历", 0, 0, 4, 2, 1}, {"旧栏目", 0, 0, 5, 0, 1}, {"甲", 0, 0, 6, 0, 2}};
  EXPECT_EQ(MissingCatalogueColumns(catalogue, design), (std::vector<std::string>{"岗位"}));
  const auto entries = OptionalItemEntries(catalogue);
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[0].key, "职称");
  EXPECT_EQ(entries[0].value, "高级&中级");
  EXPECT_EQ(entries[1].value, "");
  EXPECT_EQ(entries[2].value, "甲");  // the last column too
}

TEST_F(PersonnelTest, OptionalItemsAndWindowSizesInTheIni) {
  const std::string iniPath = PersonnelIniPath(Folder());
  ASSERT_TRUE(WriteOptionalItems(iniPath, {{"职称", "高级&中级"}, {"学历", ""}}));
  EXPECT_EQ(ReadOptionalItems(iniPath, "职称"), (std::vector<std::string>{"高级", "中级"}));
  EXPECT_TRUE(ReadOptionalItems(iniPath, "学历").empty());
  ASSERT_TRUE(WriteOptionalItems(iniPath, {{"学历", "本科"}}));
  EXPECT_EQ(ReadOptionalItems(iniPath, "职称").size(), 2u);  // other keys stay

  EXPECT_EQ(ReadWindowSize(iniPath, "花名册编辑"), WindowSizeTexts{});
  ASSERT_TRUE(WriteWindowSize(iniPath, "花名册编辑", {"900", "700", "120"}));
  EXPECT_EQ(ReadWindowSize(iniPath, "花名册编辑"), (WindowSizeTexts{"900", "700", "120"}));
  EXPECT_FALSE(ApplicableExtent("5", 1920));
  EXPECT_EQ(ApplicableExtent("900", 1920), 900);
  EXPECT_EQ(ApplicableZoom("0"), 10);
  EXPECT_EQ(ApplicableZoom("150"), 150);
}

// The save of the catalogue refuses a value either file would not keep as
// given, naming the value and why, before anything is written: a line break
// would start new lines in vedi.ini (a section, a key), a tab or another
// control character or a value beyond 标题 would be stored otherwise.
TEST_F(PersonnelTest, TheCatalogueSaveNamesTheValueItRefuses) {
  const std::string tree = fs::JoinPath(Folder(), "rssz.edb");
  const std::string iniPath = PersonnelIniPath(Folder());
  ASSERT_TRUE(shell::SaveTreeToTable(tree, Db(), {{"职称", 0, 0, 1, 3, 1}, {"高级", 0, 0, 2, 0, 2}}).ok);
  ASSERT_TRUE(WriteOptionalItems(iniPath, {{"职称", "高级"}}));
  store::CloseAllTables();
  const auto treeBefore = fs::ReadFile(tree);
  const auto iniBefore = fs::ReadFile(iniPath);
  struct Case {
    std::string value;
    std::string said;
  };
  const Case cases[] = {
      {"经理\r\n[注入]\r\nX=1", "可选内容“经理 [注入] X=1”：不能含有换行符"},
      {"经\t理", "可选内容“经 理”：不能含有制表符"},
      {"经理\x01", "可选内容“经理”：不能含有控制字符 0x01"},
      {std::string(61, 'a'), "可选内容“" + std::string(61, 'a') + "”：最多 60 个字节"},
  };
  for (const Case& c : cases) {
    const shell::Outcome saved = SaveOptionalItemCatalogue(
        tree, iniPath, Db(), {{"职称", 0, 0, 1, 3, 1}, {c.value, 0, 0, 2, 0, 2}}, Path("lsk\\ggfl.dat"));
    EXPECT_FALSE(saved.ok);
    EXPECT_EQ(saved.message, c.said + "\r\n保存失败！");
    store::CloseAllTables();
    EXPECT_TRUE(fs::ReadFile(tree) == treeBefore) << c.said;
    EXPECT_TRUE(fs::ReadFile(iniPath) == iniBefore) << c.said;
  }
}

TEST(WindowSizeCheck, TakesWholePixelsAndPerCentOnly) {
  struct Case {
    WindowSizeTexts size;
    std::string refused;
  } cases[] = {
      {{"900", "700", "120"}, ""},
      {{"abc", "700", "120"}, "窗口宽度：必须是 10 到 100000 之间的整数"},
      {{"900x", "700", "120"}, "窗口宽度：必须是 10 到 100000 之间的整数"},
      {{"900", "7e2", "120"}, "窗口高度：必须是 10 到 100000 之间的整数"},
      {{"900", "700.5", "120"}, "窗口高度：必须是 10 到 100000 之间的整数"},
      {{"900", "5", "120"}, "窗口高度：必须是 10 到 100000 之间的整数"},
      {{"900", "700", "大"}, "表格缩放：必须是 10 到 400 之间的整数"},
      {{"900", "700", ""}, "表格缩放：不能为空"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(CheckWindowSize(c.size, {100000, 100000}), c.refused) << c.size.width << " " << c.size.height;
  // A box being typed into resizes only on a whole number of pixels.
  EXPECT_FALSE(ApplicableExtent("90x", 1920));
  EXPECT_FALSE(ApplicableExtent("1e3", 1920));
}

// A window is never sized past the screen it shows on: the typed size is
// refused naming the screen's range, and a stored size too large for the
// screen (another screen's, or typed into vedi.ini) opens kept to it.
TEST(WindowSizeCheck, KeepsTheWindowWithinTheScreen) {
  const ScreenRoom room{1280, 1024};
  EXPECT_EQ(CheckWindowSize({"99999", "700", "120"}, room), "窗口宽度：必须是 10 到 1280 之间的整数");
  EXPECT_EQ(CheckWindowSize({"1280", "99999", "120"}, room), "窗口高度：必须是 10 到 1024 之间的整数");
  EXPECT_EQ(CheckWindowSize({"1280", "1024", "999"}, room), "表格缩放：必须是 10 到 400 之间的整数");
  EXPECT_EQ(CheckWindowSize({"1280", "1024", "400"}, room), "");
  EXPECT_EQ(ApplicableExtent("1281", room.width), std::nullopt);
  struct Case {
    const char* stored;
    int opens;
  };
  for (const Case& c : {Case{"32767", 1280}, Case{"900", 900}, Case{"5", 800}, Case{"abc", 800}, Case{"", 800}})
    EXPECT_EQ(OpeningExtent(c.stored, 800, room.width), c.opens) << c.stored;
}

// The context the roster prints in: the seeded folder's columns and page.
PersonnelContext RosterContext(const std::string& folder, const std::string& roster, const shell::PasswordEntry& db) {
  PersonnelContext context;
  context.personnelFolder = folder;
  context.rosterTablePath = roster;
  context.databasePassword = db;
  context.columnTable = LoadRosterColumnTable(folder, db);
  context.printSettings = RosterPrintSettingsAtCreation(folder);
  context.titleLabel = "某公司职工花名册";
  return context;
}

TEST_F(PersonnelTest, RosterReportTitlesFollowTheQuery) {
  AddEmployee("1", "甲", "总部\\财务");
  AddEmployee("2", "乙", "总部\\财务");
  PersonnelContext context = RosterContext(Folder(), Roster(), Db());
  context.queryLabel = "部门：总部\\财务";
  context.viewMode = RosterViewMode::QueryResult;
  context.queryTablePath = Roster();  // the query table holds the same two
  auto report = MakeRosterReport(context);
  const report::Document queried = report::Generate(*report);
  EXPECT_EQ(context.countLabel, "共2人");
  // The right header text ends at the right margin, not past the paper.
  int rightHeaders = 0;
  for (const report::LaidItem& item : queried.pages[0].items) {
    if (item.text != "查询对象：部门") continue;
    ++rightHeaders;
    EXPECT_NEAR(item.x + item.w, queried.pages[0].widthCm, 1e-6);
  }
  EXPECT_EQ(rightHeaders, 1);
  EXPECT_EQ(report->FindBox("副标题")->text, "范围查询结果");
  EXPECT_EQ(report->FindBox("页眉左")->text, "总部\\财务     共2人");
  EXPECT_EQ(report->FindBox("页眉右")->text, "查询对象：部门");
  EXPECT_TRUE(report->FindSection("页眉头")->visible);
  ASSERT_EQ(report->GetRecordset()->RecordCount(), 2u);
  const auto numberIndex = *report->GetRecordset()->FieldIndex(RecordNumberColumn);
  EXPECT_EQ(report->GetRecordset()->Value(1, numberIndex), "2");
  // Hidden columns follow the list.
  EXPECT_FALSE(report->detailGrid->FindColumn("部门")->visible);
  EXPECT_TRUE(report->detailGrid->FindColumn("姓名")->visible);

  context.queryLabel.clear();
  context.viewMode = RosterViewMode::WholeRoster;
  report::Generate(*report);
  EXPECT_FALSE(report->FindSection("副标题头")->visible);
  EXPECT_EQ(report->FindBox("页眉右")->text, "");
  // Custom paper.
  ApplyRosterPageSetup(*report, {"20", "20", "15", "15", "8", "5", "1", "自定义", "18", "12"});
  EXPECT_EQ(report->printer.paperSizeCode, report::Printer::CustomPaper);
  EXPECT_EQ(report->printer.orientation, 2);
  EXPECT_DOUBLE_EQ(report->printer.leftMarginCm, 2.0);
}

// The roster's columns are far wider together than the paper: every shown
// column prints, the ones past the right edge on the following pages.
TEST_F(PersonnelTest, RosterPrintsEveryShownColumn) {
  AddEmployee("1", "甲", "总部\\财务");
  PersonnelContext context = RosterContext(Folder(), Roster(), Db());
  context.viewMode = RosterViewMode::WholeRoster;
  auto report = MakeRosterReport(context);
  const report::Document doc = report::Generate(*report);
  std::vector<std::string> all;
  for (int p = 0; p < static_cast<int>(doc.pages.size()); ++p) {
    for (const std::string& t : report::PageTexts(doc, p)) all.push_back(t);
  }
  int shown = 0;
  for (const report::Column& column : report->detailGrid->columns) {
    if (!column.visible || column.title.empty()) continue;
    ++shown;
    EXPECT_NE(std::find(all.begin(), all.end(), column.title), all.end()) << column.title;
  }
  EXPECT_GT(shown, 20);
  // The grid stays inside the page.
  for (const report::LaidTitle& t : doc.titles) EXPECT_LE(t.x + t.w, doc.pages[0].widthCm + 1e-6) << t.column;
  for (const report::LaidRow& r : doc.rows) EXPECT_LE(r.x + r.w, doc.pages[0].widthCm + 1e-6);
}

}  // namespace
}  // namespace yj::personnel
