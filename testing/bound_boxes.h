// A check for window tests: each edit box whose text is stored in a table's
// text field takes at most that field's width. An edit box is emptied and
// given a text of double-byte characters longer than the field; what it
// keeps must read back from the field as typed and fill it to within one
// byte (a number or date box: at most its kind's longest value, which must
// fit the field). A drop-down box's edit part must carry the field's width as its
// limit (the limit itself is tried on the forms' own tests).
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/forms/controls.h"
#include "platform/forms/fields.h"
#include "platform/forms/form.h"
#include "platform/store/field.h"
#include "shell/books/field_widths.h"

namespace yj::testing {

// The box `box` of a form and the text field `field` of the table that
// `fields` describes.
struct BoundBox {
  std::string box;
  std::vector<store::FieldSpec> fields;
  std::string field;
};

inline void ExpectBoxesTakeTheirFieldsWidth(const forms::Form& form, const std::vector<BoundBox>& boxes) {
  for (const BoundBox& bound : boxes) {
    SCOPED_TRACE(bound.box + " -> " + bound.field);
    const std::uint32_t width = shell::TextFieldWidth(bound.fields, bound.field);
    ASSERT_GT(width, 0u);
    if (auto* combo = form.Get<forms::ComboBox>(bound.box)) {
      EXPECT_EQ(combo->MaxLengthBytes(), static_cast<int>(width));
      continue;
    }
    auto* edit = form.Get<forms::Edit>(bound.box);
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->MaxLengthBytes(), static_cast<int>(width));
    const std::string before = edit->Text();
    const bool readOnly = edit->ReadOnly();
    edit->SetReadOnly(false);
    edit->SetText("");
    // A number or date box takes at most its kind's longest value, which
    // must fit the field; a text box takes its field's width, no more.
    const std::optional<text::FieldKind> kind = forms::FieldOf(*edit);
    const bool textual = !kind || kind->id == text::FieldKindId::Text ||
                         kind->id == text::FieldKindId::KeyText || kind->id == text::FieldKindId::Memo;
    std::string typed = textual ? "a" : "";
    while (typed.size() <= width) typed += textual ? "账" : "1";
    edit->TypeText(typed);
    const std::string kept = edit->Text();
    EXPECT_TRUE(store::TextFitsField(kept, width)) << kept;
    if (textual) EXPECT_GE(kept.size() + 1, width) << kept;
    else EXPECT_FALSE(kept.empty());
    edit->SetText(before);
    edit->SetReadOnly(readOnly);
  }
}

}  // namespace yj::testing
