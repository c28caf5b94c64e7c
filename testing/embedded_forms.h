// A check for a module's printed forms (cmake yanji_embed_forms): each form
// the program carries is byte for byte the GBK text the report loader reads
// from its file in forms/ (YANJI_FORMS_DIR), that file loads as a report
// without an error, and every money-line column has a slot for each whole
// digit the amount rule allows and the two decimals.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "platform/fs/fs.h"
#include "platform/report/report_model.h"
#include "platform/report/template_parser.h"
#include "platform/report/value_format.h"
#include "platform/text/number_rules.h"

namespace yj::testing {

inline void ExpectFormsAreTheirFiles(std::span<const std::pair<std::string_view, std::string_view>> forms) {
  ASSERT_FALSE(forms.empty());
  for (const auto& [fileName, text] : forms) {
    const std::string path = std::string(YANJI_FORMS_DIR) + "/" + std::string(fileName);
    const std::optional<std::string> bytes = fs::ReadFile(path);
    ASSERT_TRUE(bytes) << path;
    EXPECT_TRUE(text == report::TemplateGbkText(*bytes).text)
        << fileName << ": the built-in text differs from its file";
    report::Report loaded;
    const report::TemplateResult result = report::LoadTemplateFile(loaded, path);
    EXPECT_TRUE(result.ok) << fileName << ": " << result.error;
    if (!loaded.detailGrid) continue;
    for (const report::Column& column : loaded.detailGrid->columns) {
      if (!column.moneyLine) continue;
      EXPECT_FALSE(report::MoneyDigits(text::MaxAmount, column.moneyDigits, true).empty())
          << fileName << ": " << column.name;
    }
  }
}

}  // namespace yj::testing
