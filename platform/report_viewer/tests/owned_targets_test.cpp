// A file a user names for the preview's 导出PDF (the save question the
// viewer's 导出PDF and 导出CSV ask too) or for printing to a file
// never lands in a folder the program owns: each owned folder, in a plain
// and in a roundabout spelling, is refused with a message naming it and its
// planted file keeps its bytes; a plain folder of the user's beside them is
// written.
#include <gtest/gtest.h>

#include <QtGui/QAction>

#include <filesystem>
#include <optional>
#include <string>

#include "platform/draw/qt_bridge.h"
#include "platform/forms/printer.h"
#include "platform/fs/fs.h"
#include "platform/fs/native_path.h"
#include "platform/fs/owned_folders.h"
#include "platform/grid_controls/grid.h"
#include "platform/report/tests/report_test_support.h"
#include "platform/report_viewer/print.h"
#include "platform/report_viewer/print_preview.h"
#include "platform/win/message_loop.h"
#include "platform/win/messages.h"
#include "platform/win/modal_seam.h"
#include "platform/win/qt_window.h"
#include "platform/win/window.h"
#include "testing/temp_program_folder.h"

namespace yj::report {
namespace {

void PressButton(win::Hwnd preview, std::string_view caption) {
  for (QAction* action : win::WidgetOf(preview)->findChildren<QAction*>()) {
    if (action->text() == draw::ToQString(caption)) return action->trigger();
  }
  ADD_FAILURE() << "no button " << caption;
}

TEST(OwnedTargets, ExportAndPrintToFileRefuseEveryFolderTheProgramOwns) {
  const yj::testing::TempProgramFolder program;
  Report report;
  testing::LoadSample(report, "sample_summary.txt");
  report.onFetchRecords = [](Report& r) { testing::FeedSummary(r, testing::SummaryRows()); };
  const auto document = std::make_shared<const Document>(Generate(report));
  const win::Hwnd preview = ShowPrintPreview(document);
  ASSERT_TRUE(win::IsWindow(preview));

  std::vector<std::string> targets;
  for (const std::string& folder : fs::OwnedFolderNames()) targets.push_back(folder + "\\book.edb");
  targets.push_back("hsk/1001/wl.edb");
  targets.push_back("./HSK//1001/../1001/fpfamb.edb");
  targets.push_back("update\\sms\\x.pdf");
  targets.push_back("cdk.ini");
  for (const std::string& target : targets) {
    SCOPED_TRACE(target);
    const std::string planted = program / target;
    ASSERT_TRUE(fs::CreateFolder(fs::ParentFolder(planted)));
    ASSERT_TRUE(fs::WriteFile(planted, "the program's own"));
    const std::string refusal = fs::OwnedTargetRefusal(target);
    ASSERT_FALSE(refusal.empty());
    {
      win::ModalScript script;
      script.Reply(win::DialogAccepted, target).Reply(win::IDOK);
      PressButton(preview, "导出PDF");
      ASSERT_EQ(script.Asked().size(), 2u);
      EXPECT_EQ(script.Asked()[1].question.kind, win::QuestionKind::MessageBox);
      EXPECT_EQ(script.Asked()[1].question.text, refusal);
    }
    win::ModalScript printDialog;
    printDialog.Reply(win::DialogAccepted);  // 打印 with 打印到文件 set to the file
    PrintOptions toFile;
    toFile.outputPdfPath = planted;
    const OutputResult printed = PrintDocument(*document, toFile);
    EXPECT_FALSE(printed.ok);
    EXPECT_EQ(printed.error, fs::OwnedTargetRefusal(planted));
    EXPECT_EQ(fs::ReadFile(planted), std::optional<std::string>("the program's own"));
  }

  // A folder of the user's under the program folder takes both.
  ASSERT_TRUE(fs::CreateFolder(program / "我的报表"));
  {
    win::ModalScript script;
    script.Reply(win::DialogAccepted, "我的报表/导出.pdf");
    PressButton(preview, "导出PDF");
    EXPECT_EQ(script.Asked().size(), 1u);
  }
  EXPECT_EQ(fs::ReadFile(program / "我的报表\\导出.pdf").value_or("").rfind("%PDF", 0), 0u);
  win::ModalScript printDialog;
  printDialog.Reply(win::DialogAccepted);
  PrintOptions toFile;
  toFile.outputPdfPath = program / "我的报表\\打印.pdf";
  EXPECT_TRUE(PrintDocument(*document, toFile).ok);
  EXPECT_TRUE(fs::FileExists(program / "我的报表\\打印.pdf").There());
  win::DestroyWindow(preview);
  win::PumpMessages();
}

// A file a user names may be a link to a file of the program: a hard link
// to a table, or a link whose target (not there yet) lies in an owned
// folder. The preview's 导出PDF, printing to a file and the grid's PDF
// replace a hard link at the name, never writing through onto the table,
// and the dangling link is judged by the target a write would create.
TEST(OwnedTargets, ALinkAtTheNameNeverCarriesTheWriteIntoTheProgramsFiles) {
  const yj::testing::TempProgramFolder program;
  Report report;
  testing::LoadSample(report, "sample_summary.txt");
  report.onFetchRecords = [](Report& r) { testing::FeedSummary(r, testing::SummaryRows()); };
  const auto document = std::make_shared<const Document>(Generate(report));
  const win::Hwnd preview = ShowPrintPreview(document);
  ASSERT_TRUE(win::IsWindow(preview));
  for (const char* table : {"cdk\\pswd.edb", "hsk\\1001\\pz.edb", "hsk\\1001\\zzkm.edb"}) {
    ASSERT_TRUE(fs::CreateFolder(fs::ParentFolder(program / table)));
    ASSERT_TRUE(fs::WriteFile(program / table, std::string("table ") + table));
  }
  const auto link = [&program](const char* table, const char* name) {
    std::error_code ec;
    std::filesystem::create_hard_link(fs::NativePath(program / table), fs::NativePath(program / name), ec);
    ASSERT_FALSE(ec) << name;
  };
  const auto expectWhole = [&program](const char* table) {
    EXPECT_EQ(fs::ReadFile(program / table), std::optional<std::string>(std::string("table ") + table));
  };
  const auto expectPdf = [&program](const char* name) {
    EXPECT_EQ(fs::ReadFile(program / name).value_or("").rfind("%PDF", 0), 0u) << name;
  };

  link("cdk\\pswd.edb", "h1.pdf");
  {
    win::ModalScript script;
    script.Reply(win::DialogAccepted, "h1.pdf");
    PressButton(preview, "导出PDF");
  }
  expectWhole("cdk\\pswd.edb");
  expectPdf("h1.pdf");

  link("hsk\\1001\\pz.edb", "h2.pdf");
  {
    win::ModalScript printDialog;
    printDialog.Reply(win::DialogAccepted);
    PrintOptions toFile;
    toFile.outputPdfPath = program / "h2.pdf";
    EXPECT_TRUE(PrintDocument(*document, toFile).ok);
  }
  expectWhole("hsk\\1001\\pz.edb");
  expectPdf("h2.pdf");

  link("hsk\\1001\\zzkm.edb", "h3.pdf");
  grid::Grid grid;
  grid.SetRows(3);
  grid.SetColumns(3);
  grid.SetCellText(1, 1, "科目");
  EXPECT_TRUE(grid.PrintToPdf(program / "h3.pdf").ok);
  expectWhole("hsk\\1001\\zzkm.edb");
  expectPdf("h3.pdf");

  forms::PrintJob job;
  link("cdk\\pswd.edb", "h4.pdf");
  ASSERT_TRUE(job.Start(program / "h4.pdf"));
  EXPECT_TRUE(job.PrintGrid(grid));
  EXPECT_TRUE(job.End());
  expectWhole("cdk\\pswd.edb");
  expectPdf("h4.pdf");

  std::error_code ec;
  std::filesystem::create_symlink(fs::NativePath(program / "cdk\\notyet.pdf"), fs::NativePath(program / "dl2"), ec);
  ASSERT_FALSE(ec);
  {
    win::ModalScript script;
    script.Reply(win::DialogAccepted, "dl2").Reply(win::IDOK);
    PressButton(preview, "导出PDF");
    ASSERT_EQ(script.Asked().size(), 2u);
    EXPECT_EQ(script.Asked()[1].question.text, fs::OwnedTargetRefusal("dl2"));
  }
  EXPECT_FALSE(fs::Exists(program / "cdk\\notyet.pdf").There());
  win::DestroyWindow(preview);
  win::PumpMessages();
}

}  // namespace
}  // namespace yj::report
