// The variant header's two forms, the rate texts of the commission step, and
// the partner names and short codes.
#include "maintenance/demo_partners.h"

#include <gtest/gtest.h>

#include "platform/text/delimited_text.h"
#include "shell/books/sibling_tables.h"

namespace yj::maintenance {
namespace {

// The accepted cases show two forms: "!" between values with "&" before the column list, or "/"
// with "|"; a header with no column list, an empty row list or an empty text is refused.
TEST(VariantHeader, BothFormsAndRefusals) {
  struct Case {
    const char* header;
    std::size_t rows, columns;  // 0, 0: refused
  };
  const Case cases[] = {{"红!蓝&S!M!L", 2, 3}, {"红/蓝|S/M/L", 2, 3}, {"红&S", 1, 1},
                        {"红!蓝", 0, 0},       {"&S!M", 0, 0},        {"", 0, 0}};
  for (const Case& c : cases) {
    const auto parsed = shell::ParseVariantHeader(c.header);
    // A row count of zero marks a refused header, so the size checks are skipped for it.
    if (c.rows == 0) {
      EXPECT_FALSE(parsed) << c.header;
      continue;
    }
    ASSERT_TRUE(parsed) << c.header;
    EXPECT_EQ(parsed->rows.size(), c.rows) << c.header;
    EXPECT_EQ(parsed->columns.size(), c.columns) << c.header;
  }
}

TEST(CommissionRates, ShapesOfTheRateTexts) {
  std::mt19937 random(1);
  EXPECT_EQ(text::SplitText(BuildZoneCommissionRates(random), "/").size(), 5u);
  // With five zones and the header's 2 rows by 3 columns, each zone splits by "&" into 2 rows and
  // each row by "!" into 3 rates; the unparsable header below yields an empty text.
  const std::string variant = BuildVariantCommissionRates("红!蓝&S!M!L", 5, random);
  const auto zones = text::SplitText(variant, "/");
  ASSERT_EQ(zones.size(), 5u);
  for (const std::string& zone : zones) {
    const auto rows = text::SplitText(zone, "&");
    ASSERT_EQ(rows.size(), 2u);
    for (const std::string& row : rows) EXPECT_EQ(text::SplitText(row, "!").size(), 3u);
  }
  EXPECT_EQ(BuildVariantCommissionRates("no header", 5, random), "");
}

TEST(PartnerNames, NameAndShortCodeFollowTheFourWords) {
  const std::string supplier = DemoPartnerName(1, 1, 1, 1, "供货公司");
  EXPECT_EQ(supplier.find(' '), std::string::npos);
  // Each of these characters takes two bytes here, so the last 8 bytes are the four-character
  // suffix.
  EXPECT_EQ(supplier.substr(supplier.size() - 8), "供货公司");
  const std::string code = DemoShortCode(1, 1, 1, 1);
  EXPECT_EQ(code.size(), 4u);
  for (char c : code) EXPECT_TRUE(c >= 'A' && c <= 'Z') << code;
  EXPECT_TRUE(IsPersonnelOnlyMode(5));
  EXPECT_FALSE(IsPersonnelOnlyMode(FullDemoMode));
}

}  // namespace
}  // namespace yj::maintenance
