// The two print-settings dialogs, driven through the modal seam as a user
// would: what they show when they open, what the paper list does, what 保存
// stores and says, and the column widths of the table dialog. The dialogs
// are also rendered to PNG files (left in YANJI_PRINT_OUT when set).
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/draw/bitmap.h"
#include "platform/forms/form.h"
#include "platform/fs/fs.h"
#include "platform/grid/grid_model.h"
#include "platform/ini/ini.h"
#include "platform/text/gbk.h"
#include "platform/win/messages.h"
#include "platform/win/modal_seam.h"
#include "platform/win/render.h"
#include "shell/printing/print_settings.h"
#include "shell/windows/print_settings_margin_window.h"
#include "shell/windows/print_settings_page.h"
#include "shell/windows/print_settings_renderables.h"
#include "shell/windows/print_settings_table_window.h"
#include "testing/temp_program_folder.h"

namespace yj::shell {
namespace {

using Texts = std::vector<std::string>;

// Stands in a printer with these paper names while it lives.
class FakePrinter {
 public:
  // Swaps in a paper-name source that always answers `names` and keeps the one it replaced. An
  // empty list stands for a printer offering no paper names.
  explicit FakePrinter(Texts names) : m_previous(SetPaperNamesSource([names] { return names; })) {}
  ~FakePrinter() { SetPaperNamesSource(m_previous); }

 private:
  // Restored by the destructor. A FakePrinter made inside a test (as in
  // ThePaperListAndTheSizeBoxes) is destroyed before the fixture's m_noPrinter, so the sources
  // unwind in reverse order.
  PaperNamesSource m_previous;
};

// Texts of the named controls, in the order given. Every name must exist on the form, because the
// result of Find is dereferenced without a check.
Texts Boxes(const forms::Form& f, const Texts& names) {
  Texts out;
  for (const std::string& name : names) out.push_back(f.Find(name)->Text());
  return out;
}

// The nine boxes in the order of the stored list, minus its seventh item. In
// "20,20,15,15,8,5,0,A4,21.0,29.7" the 0 belongs to a combo box (方向 or 间隔), not to an edit box.
const Texts MarginBoxes = {"左", "右", "上", "下", "眉", "脚", "纸张", "纸宽", "纸高"};

// Only meaningful inside a Drive callback, while the table dialog is open.
forms::Form& TableForm() { return PrintSetupWindow::Current()->Form(); }
void Press(forms::Form& f, const char* name) { f.Get<forms::Button>(name)->Press(); }

class PrintSetupDialog : public ::testing::Test {
 protected:
  std::string Stored(const char* key = "边距文本") { return ini::ReadIniString(m_ini, "科目表", key, "<none>"); }
  // Opens the table dialog and runs `drive` inside it; `replies` answers
  // the message boxes it shows. Answers what was asked after the dialog.
  std::vector<win::AskedQuestion> Open(std::function<void(forms::Form&)> drive, int replies = 0,
                                       grid::GridModel* grid = nullptr, int mode = 0) {
    win::ModalScript script;
    // Runs once the dialog is up. After `drive`, 按钮2 is pressed to close the dialog, so a test
    // that never presses 保存 stores nothing.
    script.Drive([&](win::Hwnd) {
      drive(TableForm());
      Press(TableForm(), "按钮2");
    });
    // One IDOK for each message box the test expects. The two checks below fail if a reply is left
    // unused or a box appears beyond them.
    for (int i = 0; i < replies; ++i) script.Reply(win::IDOK);
    // Blocks until the scripted drive closes the dialog. m_currentWidths is passed by the fixture
    // and may be rewritten by 默认1 (see ColumnWidthsScaleFromTheOpeningWidthsAndRestore).
    OpenPrintSetupWindow(m_ini, "科目表", "", m_defaultWidths, m_currentWidths, grid, mode);
    EXPECT_EQ(script.Remaining(), 0u);
    EXPECT_EQ(script.Unexpected(), 0u);
    return script.Asked();
  }

  testing::TempProgramFolder m_program;
  // The ini starts absent: DefaultsWhenNothingIsStoredAndExitStoresNothing relies on it never
  // being created.
  std::string m_ini = m_program / "vedi.ini";
  // An empty list by default, so the paper list holds only 自定义 and the size-table names unless a
  // test sets its own printer.
  FakePrinter m_noPrinter{{}};
  Texts m_defaultWidths, m_currentWidths;
};

// Two replies: one for the refusal of the first save, one for 完成 after the second.
TEST_F(PrintSetupDialog, AShortListOpensPaddedAndSavesTenItems) {
  ASSERT_TRUE(ini::WriteIniString(m_ini, "科目表", "边距文本", "25,25,10,10"));
  const auto asked = Open(
      [](forms::Form& f) {
        // A stored list of four items fills the four margin boxes and leaves the other five empty.
        // 方向 falls to index 0.
        EXPECT_EQ(Boxes(f, MarginBoxes), (Texts{"25", "25", "10", "10", "", "", "", "", ""}));
        EXPECT_EQ(f.Get<forms::ComboBox>("方向")->ListIndex(), 0);
        f.Get<forms::Edit>("左")->SetText(" 2 0 ");  // spaces typed around and between
        // 眉 and 脚 are both empty, yet only the 页眉 message appears: each 保存 reports only the first
        // box it refuses.
        Press(f, "保存");  // the empty boxes are refused first
        for (const char* name : {"眉", "脚"}) f.Get<forms::Edit>(name)->SetText("0");
        Press(f, "保存");
      },
      2);
  // Ten items: " 2 0 " is stored as 20, 眉 and 脚 as 0, direction 0, then empty paper name, width
  // and height.
  EXPECT_EQ(Stored(), "20,25,10,10,0,0,0,,,");
  EXPECT_EQ(Stored("设置列宽"), "");
  ASSERT_EQ(asked.size(), 3u);
  EXPECT_EQ(asked[0].question.kind, win::QuestionKind::ModalForm);
  EXPECT_EQ(asked[0].question.title, "打印设置");
  EXPECT_EQ(asked[1].question.text, "页眉只能填写数字");
  EXPECT_EQ(asked[2].question.kind, win::QuestionKind::MessageBox);
  EXPECT_EQ(asked[2].question.text, "完成");
  EXPECT_EQ(asked[2].question.icon, 64);
}

// Each 保存 again reports only the first bad box. Once "abc" is fixed, the comma in "1,5" is refused
// next, since a comma would split the stored list.
TEST_F(PrintSetupDialog, TextsAndCommasInTheNumberBoxesAreRefusedAndNothingIsStored) {
  ASSERT_TRUE(ini::WriteIniString(m_ini, "科目表", "边距文本", "20,20,15,15,8,5,0,A4,21.0,29.7,9"));
  const auto asked = Open(
      [](forms::Form& f) {
        f.Get<forms::Edit>("左")->SetText("abc");
        f.Get<forms::Edit>("右")->SetText("1,5");
        Press(f, "保存");
        f.Get<forms::Edit>("左")->SetText("10");
        Press(f, "保存");
      },
      2);
  ASSERT_EQ(asked.size(), 3u);
  EXPECT_EQ(asked[1].question.text, "左边距只能填写数字");
  EXPECT_EQ(asked[1].question.icon, 48);
  EXPECT_EQ(asked[2].question.text, "右边距只能填写数字");
  // Neither save got through, so the stored eleven items, trailing 9 included, are unchanged. 设置列宽
  // is never written.
  EXPECT_EQ(Stored(), "20,20,15,15,8,5,0,A4,21.0,29.7,9");
  EXPECT_EQ(Stored("设置列宽"), "<none>");
}

// 99999 and 1e3 in 上边距 leave no page to print on: refused, nothing stored.
TEST_F(PrintSetupDialog, AMarginThatLeavesNoPrintableAreaIsRefused) {
  ASSERT_TRUE(ini::WriteIniString(m_ini, "科目表", "边距文本", "20,20,15,15,8,5,0,A4,21.0,29.7"));
  // 上 99999 plus 下 15 exceeds the 297 mm of an A4 sheet (29.7 cm), so the sum check fires. "1e3"
  // instead fails the number check first.
  const auto asked = Open(
      [](forms::Form& f) {
        f.Get<forms::Edit>("上")->SetText("99999");
        Press(f, "保存");
        f.Get<forms::Edit>("上")->SetText("1e3");
        Press(f, "保存");
      },
      2);
  ASSERT_EQ(asked.size(), 3u);
  EXPECT_EQ(asked[1].question.text, "上边距与下边距之和必须小于纸高（纸张210×297毫米）");
  EXPECT_EQ(asked[2].question.text, "上边距只能填写数字");
  EXPECT_EQ(Stored(), "20,20,15,15,8,5,0,A4,21.0,29.7");
}

// A 自定义 paper turned to landscape prints with its sides exchanged, as the
// printers lay the sheet out: 上 + 下 are held to the 15 cm it stands high,
// 左 + 右 to the 20 cm it lies wide. What 保存 says done, 打印 prints.
TEST_F(PrintSetupDialog, LandscapeCustomPaperHoldsTheMarginsToTheSheetAsPrinted) {
  // Direction 1 with 自定义 15.0 × 20.0 cm. Turned, the sheet stands 150 mm high and lies 200 mm
  // wide, so the message reads 200×150.
  ASSERT_TRUE(ini::WriteIniString(m_ini, "科目表", "边距文本", "10,10,10,10,8,5,1,自定义,15.0,20.0"));
  const auto asked = Open(
      [](forms::Form& f) {
        // 80 + 80 = 160 > 150 is refused. The second save's 90 + 90 = 180 < 200 is accepted, with
        // 上 and 下 back at 10.
        f.Get<forms::Edit>("上")->SetText("80");
        f.Get<forms::Edit>("下")->SetText("80");
        Press(f, "保存");
        f.Get<forms::Edit>("上")->SetText("10");
        f.Get<forms::Edit>("下")->SetText("10");
        f.Get<forms::Edit>("左")->SetText("90");
        f.Get<forms::Edit>("右")->SetText("90");
        Press(f, "保存");
      },
      2);
  ASSERT_EQ(asked.size(), 3u);
  EXPECT_EQ(text::GbkToUtf8(asked[1].question.text),
            text::GbkToUtf8("上边距与下边距之和必须小于纸高（纸张200×150毫米）"));
  EXPECT_EQ(text::GbkToUtf8(asked[2].question.text), text::GbkToUtf8("完成"));
  EXPECT_EQ(Stored(), "90,90,10,10,8,5,1,自定义,15.0,20.0");
}

// Fifteen stored items: the boxes show the first ten (less the direction), and the save rewrites
// only 上 while carrying items eleven to fifteen through unchanged.
TEST_F(PrintSetupDialog, ItemsBeyondTheTenthAreKept) {
  ASSERT_TRUE(ini::WriteIniString(m_ini, "科目表", "边距文本", "20,20,15,15,0.8,0.5,1,A4,21.0,29.7,0,2,仿宋,0,6"));
  Open(
      [](forms::Form& f) {
        EXPECT_EQ(Boxes(f, MarginBoxes), (Texts{"20", "20", "15", "15", "0.8", "0.5", "A4", "21.0", "29.7"}));
        EXPECT_EQ(f.Get<forms::ComboBox>("方向")->ListIndex(), 1);
        f.Get<forms::Edit>("上")->SetText("18");
        Press(f, "保存");
      },
      1);
  EXPECT_EQ(Stored(), "20,20,18,15,0.8,0.5,1,A4,21.0,29.7,0,2,仿宋,0,6");
}

TEST_F(PrintSetupDialog, DefaultsWhenNothingIsStoredAndExitStoresNothing) {
  // No replies: closing with 按钮2 shows no box, and the 30 typed into 左 is discarded.
  Open([](forms::Form& f) {
    EXPECT_EQ(Boxes(f, MarginBoxes), (Texts{"20", "20", "15", "15", "8", "5", "A4", "21.0", "29.7"}));
    f.Get<forms::Edit>("左")->SetText("30");
  });
  EXPECT_EQ(Stored(), "<none>");
  EXPECT_FALSE(fs::Exists(m_ini).There());
}

// 默认 refills the boxes and picks A4, which makes 纸宽 read-only. Nothing is stored because 保存 is
// never pressed.
TEST_F(PrintSetupDialog, RestoringTheMarginDefaultsFillsTheBoxesOnly) {
  ASSERT_TRUE(ini::WriteIniString(m_ini, "科目表", "边距文本", "5,5,5,5,1,1,1,自定义,15.0,20.0"));
  Open([](forms::Form& f) {
    EXPECT_FALSE(f.Get<forms::Edit>("纸宽")->ReadOnly());
    Press(f, "默认");
    EXPECT_EQ(Boxes(f, MarginBoxes), (Texts{"20", "20", "15", "15", "8", "5", "A4", "21.0", "29.7"}));
    EXPECT_EQ(f.Get<forms::ComboBox>("方向")->ListIndex(), 0);
    EXPECT_TRUE(f.Get<forms::Edit>("纸宽")->ReadOnly());
  });
  EXPECT_EQ(Stored(), "5,5,5,5,1,1,1,自定义,15.0,20.0");
}

TEST_F(PrintSetupDialog, AFailedWriteSaysSo) {
  // The folder does not exist, so writing the ini fails. The failure message carries the
  // file-system error text, with an icon unlike the 48 of the refusals and the 64 of 完成.
  m_ini = m_program / "没有的文件夹\\vedi.ini";
  const auto asked = Open([](forms::Form& f) { Press(f, "保存"); }, 1);
  ASSERT_EQ(asked.size(), 2u);
  EXPECT_EQ(asked[1].question.text, "保存失败：文件或目录不存在");
  EXPECT_EQ(asked[1].question.icon, 16);
}

TEST_F(PrintSetupDialog, ThePaperListAndTheSizeBoxes) {
  FakePrinter printer({"A4", "B4", "Env10"});
  ASSERT_TRUE(ini::WriteIniString(m_ini, "科目表", "边距文本", "20,20,15,15,8,5,0,自定义,15.0,20.0"));
  Open([](forms::Form& f) {
    forms::ComboBox& paper = *f.Get<forms::ComboBox>("纸张");
    forms::ComboBox& direction = *f.Get<forms::ComboBox>("方向");
    forms::Edit& width = *f.Get<forms::Edit>("纸宽");
    forms::Edit& height = *f.Get<forms::Edit>("纸高");
    // Item 0 is always 自定义, followed by the printer's names in the order the source gives them.
    ASSERT_EQ(paper.ItemCount(), 4);
    EXPECT_EQ((Texts{paper.Item(0), paper.Item(1), paper.Item(2), paper.Item(3)}),
              (Texts{"自定义", "A4", "B4", "Env10"}));
    EXPECT_EQ(paper.Text(), "自定义");
    EXPECT_FALSE(width.ReadOnly());

    struct Step {
      int direction;
      int paperIndex;
      const char* width;
      const char* height;
      bool editable;
    };
    // Each step picks the direction first, then the paper. B4 turned shows 35.3 × 25.0, its
    // portrait sizes 25.0 × 35.3 exchanged.
    const Step steps[] = {
        {1, 2, "35.3", "25.0", false},  // B4 横向
        {0, 2, "35.3", "25.0", false},  // turning the direction does not refill
        {0, 1, "21.0", "29.7", false},  // A4 纵向
        {0, 3, "默认", "默认", false},  // a name the table does not hold
        {1, 0, "15.0", "20.0", true},   // 自定义: the sizes read at opening
        {0, 2, "25.0", "35.3", false},  // B4 纵向
    };
    for (const Step& s : steps) {
      direction.SetListIndex(s.direction);
      // Index set only when it differs: step two changes the direction alone and shows the boxes
      // are not refilled by that.
      if (paper.ListIndex() != s.paperIndex) paper.SetListIndex(s.paperIndex);
      EXPECT_EQ(width.Text(), s.width) << paper.Text();
      EXPECT_EQ(height.Text(), s.height) << paper.Text();
      EXPECT_EQ(width.ReadOnly(), !s.editable) << paper.Text();
      EXPECT_EQ(height.ReadOnly(), !s.editable) << paper.Text();
    }
  });
}

// With no printer names, the stored Env10 is not in the list but still shows as the combo text,
// with its stored 10.5 width read-only.
TEST_F(PrintSetupDialog, WithoutPrinterNamesTheFormListStaysAndTheStoredNameShows) {
  ASSERT_TRUE(ini::WriteIniString(m_ini, "科目表", "边距文本", "20,20,15,15,8,5,0,Env10,10.5,24.1"));
  Open([](forms::Form& f) {
    forms::ComboBox& paper = *f.Get<forms::ComboBox>("纸张");
    EXPECT_EQ(paper.Item(0), "自定义");
    EXPECT_EQ(paper.ItemCount(), 1 + static_cast<int>(PaperSizeTableNames().size()));
    EXPECT_EQ(paper.FindItem("Env10"), -1);
    EXPECT_EQ(paper.Text(), "Env10");
    EXPECT_EQ(f.Find("纸宽")->Text(), "10.5");
    EXPECT_TRUE(f.Get<forms::Edit>("纸宽")->ReadOnly());
  });
}

// A grid of four columns, the third hidden.
void MakeWidthGrid(grid::GridModel& g) {
  g.SetColumns(4);
  g.SetRows(2);
  g.SetFixedRows(1);
  // A width of 0 hides the third column. The caller's widths still give it 60, which the working
  // widths keep.
  const int widths[] = {100, 80, 0, 40};
  for (int c = 0; c < 4; ++c) g.SetColumnWidth(c, widths[c]);
}

std::vector<int> Widths(const grid::GridModel& g) {
  std::vector<int> out;
  for (int c = 0; c < g.Columns(); ++c) out.push_back(g.ColumnWidth(c));
  return out;
}

// Opening widths 100, 80, 60, 40. Typing a percentage scales every shown column from these: 1%
// gives 101 and 80.8 shown as 80; 10% gives 110, 88 and 44.
TEST_F(PrintSetupDialog, ColumnWidthsScaleFromTheOpeningWidthsAndRestore) {
  grid::GridModel g;
  MakeWidthGrid(g);
  m_currentWidths = {"100", "80", "60", "40"};
  m_defaultWidths = {"90", "70", "50"};
  Open(
      [&](forms::Form& f) {
        forms::Edit& percent = *f.Get<forms::Edit>("眉1");
        percent.TypeText("1");
        EXPECT_EQ(Widths(g), (std::vector<int>{101, 80, 0, 40}));
        percent.TypeText("0");  // "10": 1.10 of the opening widths, not of the last ones
        EXPECT_EQ(Widths(g), (std::vector<int>{110, 88, 0, 44}));
        // The hidden column stays at its opening 60 in the working widths rather than being scaled
        // to 66. That list is what 保存 stores in 设置列宽.
        EXPECT_EQ(PrintSetupWindow::Current()->WorkingWidths(), (Texts{"110", "88", "60", "44"}));
        Press(f, "保存");
        Press(f, "默认1");
        // Three defaults for four columns: the first three take 90, 70 and 50 (the hidden column
        // now 50), and the fourth keeps the 44 it had.
        EXPECT_EQ(Widths(g), (std::vector<int>{90, 70, 50, 44}));
        percent.SetText("20");  // now from the defaults
        // 20% now scales the defaults (90 → 108, 70 → 84, 50 → 60), while the fourth column scales
        // from its opening 40 to 48.
        EXPECT_EQ(Widths(g), (std::vector<int>{108, 84, 60, 48}));
      },
      1, &g, 0);
  EXPECT_EQ(Stored("设置列宽"), "110,88,60,44");
  // 默认1 replaced the caller's current widths with the three defaults, even though no save followed
  // it.
  EXPECT_EQ(m_currentWidths, m_defaultWidths);

  // The next dialog, without 恢复列宽默认值, leaves the caller's widths alone.
  m_currentWidths = {"1", "2", "3", "4"};
  Open([](forms::Form&) {}, 0, &g, 0);
  EXPECT_EQ(m_currentWidths, (Texts{"1", "2", "3", "4"}));
}

// In mode 1, neither typing a percentage nor 默认1 touches the grid or the caller's widths, and no
// box is shown.
TEST_F(PrintSetupDialog, ModeOneLeavesTheWidthsAlone) {
  grid::GridModel g;
  MakeWidthGrid(g);
  m_currentWidths = {"100", "80", "60", "40"};
  m_defaultWidths = {"90", "70", "50", "30"};
  Open(
      [&](forms::Form& f) {
        f.Get<forms::Edit>("眉1")->TypeText("50");
        Press(f, "默认1");
        EXPECT_EQ(Widths(g), (std::vector<int>{100, 80, 0, 40}));
      },
      0, &g, 1);
  EXPECT_EQ(m_currentWidths, (Texts{"100", "80", "60", "40"}));
}

TEST(MarginSetupDialog, OpensOnTheCallersDefaultAndSaysDoneInTheSkinnedBox) {
  testing::TempProgramFolder program;
  FakePrinter none({});
  const std::string ini = program / "vedi.ini";
  win::ModalScript script;
  script.Drive([](win::Hwnd) {
    forms::Form& f = MarginSetupWindow::Current()->Form();
    // The boxes come from the MultiColumnMarginDefault passed in. This dialog has 间隔 in place of
    // 方向.
    EXPECT_EQ(Boxes(f, MarginBoxes), (Texts{"22", "2", "27", "9", "0.8", "0.5", "A4", "21.0", "29.7"}));
    EXPECT_EQ(f.Get<forms::ComboBox>("间隔")->ListIndex(), 1);
    EXPECT_EQ(f.Find("方向"), nullptr);
    // "1 8" is stored as 18, and after 间隔 is set to index 0 the seventh stored item is 0.
    f.Get<forms::Edit>("左")->SetText("1 8");
    f.Get<forms::ComboBox>("间隔")->SetListIndex(0);
    Press(f, "保存");
    f.Get<forms::Edit>("右")->SetText("9");
    // 默认 brings 右 back to the caller's 2. No second save follows, so the stored list keeps the
    // 9-free values.
    Press(f, "默认");  // the caller's default, not the table default
    EXPECT_EQ(f.Find("右")->Text(), "2");
    Press(f, "按钮2");
  });
  // The done box is a skinned message box and gets reply 0, unlike the IDOK replies of the table
  // dialog.
  script.Reply(0);
  OpenMarginSetupWindow(ini, "多栏格式", MultiColumnMarginDefault);
  EXPECT_EQ(ini::ReadIniString(ini, "多栏格式", "边距文本"), "18,2,27,9,0.8,0.5,0,A4,21.0,29.7");
  EXPECT_EQ(ini::ReadIniString(ini, "多栏格式", "设置列宽", "<none>"), "<none>");
  ASSERT_EQ(script.Asked().size(), 2u);
  const win::Question& done = script.Asked()[1].question;
  EXPECT_EQ(done.kind, win::QuestionKind::SkinMessageBox);
  EXPECT_EQ(done.text, "完成");
  EXPECT_EQ(done.title, "提示：");
  EXPECT_EQ(done.icon, 0);
}

TEST(PrintSettingsRender, BothDialogsRender) {
  testing::TempProgramFolder program;
  FakePrinter none({});
  RegisterPrintSettingsRenderables();
  const char* out = std::getenv("YANJI_PRINT_OUT");
  // A set, non-empty YANJI_PRINT_OUT is converted from UTF-8 to GBK to form the folder. Otherwise
  // the PNGs go to the temporary program folder.
  const std::string folder = out && *out ? text::Utf8ToGbkReporting(out).text : program.Path();
  fs::CreateFolder(folder);
  for (const char* name : {"print-setup", "margin-setup"}) {
    const win::RenderResult result = win::RenderToPng(name, fs::JoinPath(folder, std::string(name) + ".png"));
    ASSERT_TRUE(result.ok()) << name << ": " << result.error();
    EXPECT_EQ(result->width, 414) << name;
  }
  // Rendering leaves neither dialog open as the current one.
  EXPECT_EQ(PrintSetupWindow::Current(), nullptr);
  EXPECT_EQ(MarginSetupWindow::Current(), nullptr);
}

}  // namespace
}  // namespace yj::shell
