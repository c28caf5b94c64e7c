// The report manager's attachment forms: each the text of its form file,
// written to grf\<name>.grf, loaded back and laid out item by item against
// its golden file.
#include <gtest/gtest.h>

#include "platform/report/report_engine.h"
#include "platform/report/report_model.h"
#include "reports/embedded_forms.h"
#include "reports/report_manager.h"
#include "testing/embedded_forms.h"
#include "testing/golden.h"
#include "testing/laid_pages.h"
#include "testing/temp_program_folder.h"

namespace yj::reports {
namespace {

TEST(AttachmentForms, EachLaysOutAsItsGoldenFile) {
  const testing::TempProgramFolder folder;
  ASSERT_TRUE(WriteAttachmentTemplates());
  const char* const goldens[] = {"attachment_keepers.out.txt", "attachment_account_directory.out.txt"};
  ASSERT_EQ(AttachmentNames().size(), std::size(goldens));
  for (std::size_t i = 0; i < std::size(goldens); ++i) {
    SCOPED_TRACE(goldens[i]);
    report::Report r;
    const report::TemplateResult loaded = LoadAttachment(r, AttachmentNames()[i]);
    ASSERT_TRUE(loaded.ok) << loaded.error;
    testing::ExpectGolden(goldens[i], testing::LaidPagesText(report::Generate(r)));
  }
}

TEST(AttachmentForms, EachIsItsFormFile) { testing::ExpectFormsAreTheirFiles(forms::AllForms()); }

}  // namespace
}  // namespace yj::reports
