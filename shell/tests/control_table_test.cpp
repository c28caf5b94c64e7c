// Windows laid out as data: a table of controls placed by one call.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/forms/controls.h"
#include "platform/forms/fields.h"
#include "platform/forms/form.h"
#include "platform/grid_controls/grid.h"
#include "shell/windows/control_table.h"

namespace yj::shell {
namespace {

// Sixteen entries go onto the form and one onto the group box they create. The test then checks,
// for each filled slot, its box, visibility and lookup by name, a few texts and flags, and finally
// the form-wide order of controls.
TEST(ControlTableTest, PlacesEveryEntryInOrderAtItsBoxAndFillsItsSlot) {
  forms::Form form("表格窗", "表格窗", 400, 300);
  // Every slot starts null, so the ASSERT_NE in the loop below proves that PlaceControls wrote the
  // control's pointer into it.
  forms::Label* title = nullptr;
  forms::Button* ok = nullptr;
  forms::Edit *amount = nullptr, *memo = nullptr, *preparer = nullptr;
  forms::ComboBox *partner = nullptr, *type = nullptr;
  forms::ListBox* found = nullptr;
  forms::CheckBox* manual = nullptr;
  forms::RadioButton* carried = nullptr;
  forms::GroupBox* panel = nullptr;
  forms::DatePicker* date = nullptr;
  // The CheckListBox entry below fills this ListBox pointer, so that kind's slot takes a ListBox
  // pointer.
  forms::ListBox* ticks = nullptr;
  forms::TableControl* sums = nullptr;
  forms::ColourPicker* back = nullptr;
  forms::PictureBox* picture = nullptr;
  using enum EntryKind;
  // Each entry gives, in order, the kind, the name, the text, then left, top, width and height
  // (the checks below read 10, 5, 200, 28 back as Left, Top, Width, Height), the field rule, the
  // slot to fill and the flags. An entry without a slot, such as 标签1, is still placed and is found
  // below only through form.Get.
  PlaceControls(form, {
      {Label, "标题", "财务管理单据", 10, 5, 200, 28, {}, &title, EntryFlag::Transparent},
      {Label, "标签1", "金额", 10, 40, 40, 18},
      {Edit, "金额框", "", 50, 40, 90, 22, text::FieldKind::Amount("金额"), &amount},
      {MultiLineEdit, "对账框", "首行", 10, 70, 300, 60, text::FieldKind::Memo("对账信息"), &memo, EntryFlag::Hidden},
      {ComboBox, "单位框", "", 150, 40, 120, 22, text::FieldKind::KeyText("单位名称", 40), &partner},
      {DropDownList, "类型框", "", 280, 40, 100, 22, {}, &type},
      {ListBox, "列表框", "", 150, 62, 120, 80, {}, &found, EntryFlag::Hidden},
      {CheckBox, "手工框", "手工编号", 10, 140, 100, 18, {}, &manual, EntryFlag::Disabled},
      {GroupBox, "外形框", "单位信息", 10, 170, 300, 80, {}, &panel},
      {DatePicker, "日期框", "", 280, 5, 110, 22, {}, &date},
      {Edit, "制单框", "", 280, 140, 100, 22, {}, &preparer, EntryFlag::ReadOnly},
      {Button, "确定", "确定", 320, 260, 70, 24, {}, &ok},
      {CheckListBox, "勾选框", "", 320, 170, 70, 40, {}, &ticks},
      {TableControl, "汇总表", "", 320, 215, 70, 40, {}, &sums},
      {ColourPicker, "背景颜色选择器", "", 200, 260, 60, 24, {}, &back},
      {PictureBox, "图片框", "", 120, 260, 70, 30, {}, &picture},
  });
  // This call needs the group box the call above stored in panel, so it must come second. The
  // radio button keeps Left 8 and Top 16 as given, not moved by the panel's 10, 170, and it is
  // still listed among the form's controls.
  PlaceControls(*panel, {{RadioButton, "上年框", "上年结转数", 8, 16, 100, 20, {}, &carried}});

  // One row per filled slot: the pointer that Find must return under that name, the box that was
  // placed, and whether it shows.
  struct Case {
    forms::Control* slot;
    std::string name;
    int x, y, w, h;
    bool visible;
  };
  // Only memo and found carry the Hidden flag, so only they expect false; the Disabled and
  // ReadOnly flags on other entries leave a control visible.
  const std::vector<Case> cases = {
      {title, "标题", 10, 5, 200, 28, true},       {amount, "金额框", 50, 40, 90, 22, true},
      {memo, "对账框", 10, 70, 300, 60, false},    {partner, "单位框", 150, 40, 120, 22, true},
      {type, "类型框", 280, 40, 100, 22, true},    {found, "列表框", 150, 62, 120, 80, false},
      {manual, "手工框", 10, 140, 100, 18, true},  {panel, "外形框", 10, 170, 300, 80, true},
      {date, "日期框", 280, 5, 110, 22, true},     {preparer, "制单框", 280, 140, 100, 22, true},
      {ok, "确定", 320, 260, 70, 24, true},        {carried, "上年框", 8, 16, 100, 20, true},
      {ticks, "勾选框", 320, 170, 70, 40, true},   {sums, "汇总表", 320, 215, 70, 40, true},
      {back, "背景颜色选择器", 200, 260, 60, 24, true},
      {picture, "图片框", 120, 260, 70, 30, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // ASSERT_NE ends the whole test on a null slot, because every later line in the loop
    // dereferences it.
    ASSERT_NE(c.slot, nullptr);
    // Find returns the very pointer stored in the slot, so the slot refers to the control the form
    // holds and not to a copy.
    EXPECT_EQ(c.slot, form.Find(c.name));
    EXPECT_EQ(c.slot->Left(), c.x);
    EXPECT_EQ(c.slot->Top(), c.y);
    EXPECT_EQ(c.slot->Width(), c.w);
    EXPECT_EQ(c.slot->Height(), c.h);
    EXPECT_EQ(c.slot->Visible(), c.visible);
  }
  // The text column becomes the control's text, and a hidden multi-line edit keeps its text as
  // well.
  EXPECT_EQ(title->Text(), "财务管理单据");
  EXPECT_EQ(memo->Text(), "首行");
  // ReadOnly is set only on the entry that carries that flag; an entry without flags stays
  // editable.
  EXPECT_TRUE(preparer->ReadOnly());
  EXPECT_FALSE(amount->ReadOnly());
  // Disabled turns Enabled off for that entry alone; amount, which has no flags, stays enabled.
  EXPECT_FALSE(manual->Enabled());
  EXPECT_TRUE(amount->Enabled());
  // The label entry without a slot was still created and can be found by type and name.
  EXPECT_NE(form.Get<forms::Label>("标签1"), nullptr);

  // The table's order is the form's order of controls (Tab and stacking).
  std::vector<std::string> order;
  // Controls() lists every control in the form's Tab and stacking order, and this loop keeps only
  // their names.
  for (const forms::Control* control : form.Controls()) order.push_back(control->Name());
  // 上年框 comes last although it sits inside 外形框, because the second PlaceControls call placed it
  // after the whole first table.
  const std::vector<std::string> expected = {"标题",   "标签1",  "金额框", "对账框", "单位框", "类型框", "列表框",
                                             "手工框", "外形框", "日期框", "制单框", "确定",   "勾选框", "汇总表", "背景颜色选择器", "图片框", "上年框"};
  EXPECT_EQ(order, expected);
}

// A field rule in an entry is attached to the control, can be read back with FieldOf, and governs
// what a paste may put into the box.
TEST(ControlTableTest, AnEntryBoxTakesItsFieldsRule) {
  forms::Form form("表格窗", "表格窗", 300, 100);
  forms::Edit *amount = nullptr, *plain = nullptr;
  forms::ComboBox* partner = nullptr;
  using enum EntryKind;
  PlaceControls(form, {
      {Edit, "金额框", "", 10, 10, 90, 22, text::FieldKind::Amount("金额"), &amount},
      {Edit, "备注框", "", 10, 40, 90, 22, {}, &plain},
      {ComboBox, "单位框", "", 110, 10, 120, 22, text::FieldKind::KeyText("单位名称", 4), &partner},
  });
  // FieldOf returns the entry's rule, which compares equal to a fresh Amount rule with the same
  // label.
  EXPECT_EQ(forms::FieldOf(*amount), text::FieldKind::Amount("金额"));
  // Empty braces in the field column attach no rule, and FieldOf then tests false.
  EXPECT_FALSE(forms::FieldOf(*plain));
  EXPECT_EQ(forms::FieldOf(*partner), text::FieldKind::KeyText("单位名称", 4));
  // A paste that is not one amount stays out; a key text is refused past
  // its width.
  forms::PasteText(*amount, "1000\t400");
  EXPECT_EQ(amount->Text(), "");
  // The key text rule has width 4. Three characters are refused here, so each of them counts for
  // more than one unit of that width.
  forms::PasteText(*partner, "甲乙丙");
  EXPECT_EQ(partner->Text(), "");
}

// Grid entries are found through FindGrid rather than Find. A grid entry's field rule becomes the
// field of column 1, and a grid entry without a rule leaves that column with no field.
TEST(ControlTableTest, PlacesAProgressBarATabFrameAndAGridTakingItsField) {
  forms::Form form("表格窗", "表格窗", 400, 300);
  forms::ProgressBar* progress = nullptr;
  forms::TabFrame* tabs = nullptr;
  grid::Grid *sheet = nullptr, *hidden = nullptr;
  using enum EntryKind;
  PlaceControls(form, {
      {TabFrame, "选择夹", "", 10, 10, 200, 120, {}, &tabs},
      {Grid, "会计报表", "", 10, 140, 300, 100, text::FieldKind::Text("单元格", 0), &sheet},
      {Grid, "明细表", "", 10, 140, 100, 50, {}, &hidden, EntryFlag::Hidden},
      {ProgressBar, "进度条1", "", 10, 260, 200, 22, {}, &progress, EntryFlag::Hidden},
  });
  ASSERT_NE(tabs, nullptr);
  ASSERT_NE(progress, nullptr);
  ASSERT_NE(sheet, nullptr);
  ASSERT_NE(hidden, nullptr);
  EXPECT_EQ(form.Find("选择夹"), tabs);
  EXPECT_EQ(form.Find("进度条1"), progress);
  // The Hidden flag reaches the progress bar through the same table as for the other controls.
  EXPECT_FALSE(progress->Visible());
  EXPECT_EQ(form.FindGrid("会计报表"), sheet);
  EXPECT_EQ(form.FindGrid("明细表"), hidden);
  // The four values are compared as one vector, so a failure shows the whole box at once.
  EXPECT_EQ((std::vector<int>{sheet->Left(), sheet->Top(), sheet->Width(), sheet->Height()}),
            (std::vector<int>{10, 140, 300, 100}));
  // Grids report visibility through IsVisible, while the forms controls use Visible.
  EXPECT_FALSE(hidden->IsVisible());
  // The rule Text("单元格", 0) from the entry is read back from column 1 of the grid.
  EXPECT_EQ(sheet->ColumnField(1), text::FieldKind::Text("单元格", 0));
  EXPECT_FALSE(hidden->ColumnField(1));
}

// A table can be placed on a tab page as well as on a form. Grids placed there are found through
// the form's FindGrid, and the controls placed after a grid still follow in order.
TEST(ControlTableTest, PlacesAGridAndATabFrameInTheTablesOrder) {
  forms::Form form("表格窗", "表格窗", 400, 300);
  forms::TabFrame* tabs = nullptr;
  grid::Grid *shown = nullptr, *hidden = nullptr;
  using enum EntryKind;
  PlaceControls(form, {
      {TabFrame, "选择夹", "", 4, 8, 380, 280, {}, &tabs},
  });
  // AddPage needs the tab frame that the first call put into tabs, so the page's own table can
  // only be placed after that call.
  forms::TabPage& page = tabs->AddPage("一页", "第一页");
  PlaceControls(page, {
      {Label, "标签1", "科目", 8, 8, 40, 18},
      {Grid, "余额表", "", 8, 30, 300, 200, {}, &shown},
      {Grid, "备用表", "", 8, 30, 300, 200, {}, &hidden, EntryFlag::Hidden},
      {Button, "按钮1", "打开", 310, 8, 60, 24},
  });
  ASSERT_NE(tabs, nullptr);
  EXPECT_EQ(tabs, form.Find("选择夹"));
  EXPECT_EQ(tabs->Left(), 4);
  EXPECT_EQ(tabs->Width(), 380);
  ASSERT_NE(shown, nullptr);
  ASSERT_NE(hidden, nullptr);
  EXPECT_EQ(shown, form.FindGrid("余额表"));
  EXPECT_EQ(hidden, form.FindGrid("备用表"));
  EXPECT_EQ(shown->Left(), 8);
  EXPECT_EQ(shown->Top(), 30);
  EXPECT_EQ(shown->Width(), 300);
  EXPECT_EQ(shown->Height(), 200);
  // The visibility checks come after Show, so they see the grids as the form shows them.
  form.Show();
  EXPECT_TRUE(shown->IsVisible());
  EXPECT_FALSE(hidden->IsVisible());
  // The entries after a grid are placed too, in order.
  std::vector<std::string> order;
  for (const forms::Control* control : form.Controls()) order.push_back(control->Name());
  // The tab page follows its frame, then the label and the button. Neither grid appears in
  // Controls(), even though the button came after them in the table.
  EXPECT_EQ(order, (std::vector<std::string>{"选择夹", "一页", "标签1", "按钮1"}));
}

}  // namespace
}  // namespace yj::shell
