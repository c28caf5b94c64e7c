// The edit box's text model: GBK characters, modes, the byte limit, caret
// keys and the clipboard keys, without a window.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "uikit/edit_text_model.h"

namespace yj::uikit {
namespace {

using Outcome = EditTextModel::Outcome;

void Type(EditTextModel& m, std::string_view bytes) {
  for (unsigned char b : bytes) m.TypeByte(b);
}

TEST(EditTextModel, CharacterHelpersTakeTheByteAfterALeadByteWhateverItIs) {
  // a, 中 (D6 D0), b: characters 1..2 are the one double-byte character.
  std::size_t start = 0, end = 0;
  EXPECT_EQ(CharRangeText("a\xD6\xD0"
                          "b",
                          1, 2, &start, &end),
            "\xD6\xD0");
  EXPECT_EQ(start, 1u);
  EXPECT_EQ(end, 3u);
  EXPECT_EQ(CharRangeText("abc", 2, 2), "");
  EXPECT_EQ(CharRangeText("abc", 3, 0), "abc");
  // 镕 is E9 46 and 昇 is 95 4E: their trail bytes are the letters F and N.
  const std::string text = "x镕昇y";
  ASSERT_EQ(text, "x\xE9\x46\x95\x4Ey");
  EXPECT_EQ(CharCount(text), 4);
  EXPECT_EQ(CountDoubleByteChars(text), 2);
  // A lead byte at the very end stands alone.
  EXPECT_EQ(CharCount("a\xD6"), 2);
}

TEST(EditTextModel, TypedDoubleByteCharactersArriveAsTwoBytesAndGoInAsOne) {
  EditTextModel m;
  m.TypeByte(0xE9);
  EXPECT_EQ(m.Text(), "");
  EXPECT_EQ(m.PendingLeadByte(), 0xE9);
  m.TypeByte(0x46);  // 'F' completes 镕, it is not a character of its own
  Type(m, "昇");
  EXPECT_EQ(m.Text(), "镕昇");
  EXPECT_EQ(m.Caret(), 2);
  EXPECT_EQ(m.PendingLeadByte(), 0);

  // Selecting and deleting treat each as one character.
  m.MoveLeft(true);
  EXPECT_EQ(m.SelectedText(), "昇");
  EXPECT_EQ(m.Backspace(), Outcome::Changed);
  EXPECT_EQ(m.Text(), "镕");
  m.Home(false);
  EXPECT_EQ(m.DeleteForward(), Outcome::Changed);
  EXPECT_EQ(m.Text(), "");
}

TEST(EditTextModel, AWaitingLeadByteBelongsToItsOwnBox) {
  EditTextModel a, b;
  a.TypeByte(0x95);
  b.TypeByte('N');
  EXPECT_EQ(b.Text(), "N");
  EXPECT_EQ(a.PendingLeadByte(), 0x95);
  a.TypeByte('N');
  EXPECT_EQ(a.Text(), "昇");
}

TEST(EditTextModel, ModesFilterWhatIsTyped) {
  struct Case {
    EditInputMode mode;
    std::string typed;
    std::string expected;
  };
  const Case cases[] = {
      {EditInputMode::Normal, "a\x1F\x7F\t\r中", "a\x1F中"},
      {EditInputMode::Password, "pw中", "pw中"},
      {EditInputMode::Digits, "1a2.3中", "123"},
      {EditInputMode::Decimal, "1.2.3x中", "1.2.3"},
      {EditInputMode::ReadOnly, "abc", ""},
  };
  for (const Case& c : cases) {
    EditTextModel m;
    m.SetMode(c.mode);
    Type(m, c.typed);
    EXPECT_EQ(m.Text(), c.expected) << int(c.mode);
  }
}

TEST(EditTextModel, DeleteRemovesForwardAndBackspaceBackward) {
  EditTextModel m;
  m.SetText("ab");
  m.SetCaret(1, false);
  EXPECT_EQ(m.DeleteForward(), Outcome::Changed);
  EXPECT_EQ(m.Text(), "a");
  EXPECT_EQ(m.Caret(), 1);
  EXPECT_EQ(m.DeleteForward(), Outcome::Unchanged);  // at the end
  EXPECT_EQ(m.Backspace(), Outcome::Changed);
  EXPECT_EQ(m.Text(), "");
  EXPECT_EQ(m.Backspace(), Outcome::Unchanged);
}

TEST(EditTextModel, AFullBoxRefusesWholeCharactersAndNeverKeepsHalfOne) {
  EditTextModel m;
  m.SetLengthLimit(4);
  m.SetText("ab中文");  // six bytes: cut after 中, never inside 文
  EXPECT_EQ(m.Text(), "ab中");
  m.End(false);
  EXPECT_EQ(m.TypeByte('c'), Outcome::Full);
  EXPECT_EQ(m.Text(), "ab中");
  // In the middle the character is refused too: nothing at the end is lost.
  m.SetCaret(1, false);
  EXPECT_EQ(m.TypeByte('x'), Outcome::Full);
  EXPECT_EQ(m.Text(), "ab中");

  EditTextModel n;
  n.SetLengthLimit(3);
  Type(n, "a中");
  EXPECT_EQ(n.TypeByte(0xD6), Outcome::Unchanged);  // waits for its trail byte
  EXPECT_EQ(n.TypeByte(0xD0), Outcome::Full);       // two bytes do not fit
  EXPECT_EQ(n.Text(), "a中");
  // A paste that does not fit whole is refused whole, never cut.
  EditTextModel p;
  p.SetLengthLimit(4);
  EXPECT_EQ(p.Paste("x中文y"), Outcome::Full);
  EXPECT_EQ(p.Text(), "");
  p.Paste("x中");
  EXPECT_EQ(p.Text(), "x中");
  // Lowering the limit does not cut the text.
  p.SetLengthLimit(1);
  EXPECT_EQ(p.Text(), "x中");
}

// A box without a declared field takes a paste whole or refuses it whole,
// with the reason: a number box (Digits, Decimal) takes one number, outer
// blanks aside, and its width is judged on what would go in; a text with a
// character the mode does not take is refused, never filtered into another
// number.
TEST(EditTextModel, APasteWithoutAFieldIsTakenWholeOrRefusedWhole) {
  struct Case {
    EditInputMode mode;
    int limit;
    const char* held;
    const char* pasted;
    const char* expected;
    Outcome outcome;
    std::string message;
  };
  const Case cases[] = {
      {EditInputMode::Digits, 3, "", " 12 ", "12", Outcome::Changed, ""},  // fits once its blanks are read away
      {EditInputMode::Digits, 3, "", "\t123\r\n", "123", Outcome::Changed, ""},
      {EditInputMode::Digits, 3, "", "１２３", "123", Outcome::Changed, ""},  // full-width digits
      {EditInputMode::Digits, 0, "", "1a2b3", "", Outcome::Refused, "只能是数字"},
      {EditInputMode::Digits, 0, "", "1a2b3中", "", Outcome::Refused, "只能是数字"},
      {EditInputMode::Digits, 0, "7", "1 2", "7", Outcome::Refused, "只能是数字"},
      {EditInputMode::Digits, 0, "", "1000\t400", "", Outcome::Refused, "只能是数字"},  // two cells
      {EditInputMode::Digits, 0, "", "1.5", "", Outcome::Refused, "只能是数字"},
      {EditInputMode::Digits, 3, "", " 1234 ", "", Outcome::Full, "最多 3 个字节"},
      {EditInputMode::Digits, 3, "9", "123", "9", Outcome::Full, "最多 3 个字节"},
      {EditInputMode::Digits, 3, "9", " 12", "912", Outcome::Changed, ""},
      {EditInputMode::Decimal, 4, "", " 12.5 ", "12.5", Outcome::Changed, ""},
      {EditInputMode::Decimal, 0, "", "12.5元", "", Outcome::Refused, "只能是数字和小数点"},
      {EditInputMode::Decimal, 0, "", "-5", "", Outcome::Refused, "只能是数字和小数点"},
      {EditInputMode::Digits, 3, "", "  ", "", Outcome::Unchanged, ""},
      {EditInputMode::Normal, 4, "", "x中文y", "", Outcome::Full, "最多 4 个字节"},
      {EditInputMode::Normal, 4, "", "x\t中", "x 中", Outcome::Changed, ""},
      {EditInputMode::Password, 3, "", "abcd", "", Outcome::Full, "最多 3 个字节"},
  };
  for (const Case& c : cases) {
    EditTextModel m;
    m.SetLengthLimit(c.limit);
    m.SetText(c.held);
    m.End(false);
    m.SetMode(c.mode);
    EXPECT_EQ(m.Paste(c.pasted), c.outcome) << c.pasted;
    EXPECT_EQ(m.Text(), c.expected) << c.pasted;
    EXPECT_EQ(m.LastMessage(), c.message) << c.pasted;
  }
}

TEST(EditTextModel, PasteGoesCharacterByCharacterThroughTheModeRules) {
  EditTextModel m;
  m.Paste(
      "a\r\nb\tc\x08"
      "d中");
  EXPECT_EQ(m.Text(), "a b cd中");  // a line break or tab is a space, other control characters dropped
  EditTextModel cells;
  cells.Paste("1000\t400");  // two spreadsheet cells never join into one number
  EXPECT_EQ(cells.Text(), "1000 400");
  const struct {
    const char* pasted;
    const char* kept;
  } cases[] = {{"ab\bc", "abc"},
               {"x\x1Fy", "xy"},
               {"\x7F"
                "z",
                "z"},
               {"\x01\x02", ""}};
  for (const auto& c : cases) {
    EditTextModel e;
    e.Paste(c.pasted);
    EXPECT_EQ(e.Text(), c.kept) << c.kept;
  }
  EditTextModel readOnly;
  readOnly.SetText("keep");
  readOnly.SetMode(EditInputMode::ReadOnly);
  readOnly.SelectAll();
  EXPECT_EQ(readOnly.Paste("x"), Outcome::Unchanged);
  EXPECT_EQ(readOnly.Backspace(), Outcome::Unchanged);
  EXPECT_EQ(readOnly.DeleteForward(), Outcome::Unchanged);
  EXPECT_FALSE(readOnly.Cut());
  EXPECT_EQ(readOnly.Copy(), "keep");
  EXPECT_EQ(readOnly.Text(), "keep");
}

TEST(EditTextModel, ClipboardKeysWorkOnTheCurrentSelection) {
  EditTextModel m;
  m.SetText("一二三");
  m.SetCaret(1, false);
  m.SetCaret(3, true);
  EXPECT_EQ(m.Copy(), "二三");
  EXPECT_EQ(m.Cut(), "二三");
  EXPECT_EQ(m.Text(), "一");
  // After a caret move the selection is gone: nothing is cut.
  m.SelectAll();
  m.MoveLeft(false);
  EXPECT_FALSE(m.Cut());
  EXPECT_EQ(m.Copy(), "");
  // Ctrl+A then a character replaces everything.
  m.SelectAll();
  m.TypeByte('z');
  EXPECT_EQ(m.Text(), "z");

  EditTextModel pw;
  pw.SetMode(EditInputMode::Password);
  pw.Paste("secret");
  pw.SelectAll();
  EXPECT_FALSE(pw.Copy());
  EXPECT_FALSE(pw.Cut());
  EXPECT_EQ(pw.Text(), "secret");
}

TEST(EditTextModel, CaretKeysStayInsideTheText) {
  EditTextModel m;
  m.SetText("ab中");
  m.Home(false);
  m.MoveLeft(true);
  EXPECT_EQ(m.Caret(), 0);
  m.End(false);
  m.MoveRight(true);
  EXPECT_EQ(m.Caret(), 3);
  m.Home(true);
  EXPECT_EQ(m.SelectedText(), "ab中");
  EXPECT_EQ(m.Anchor(), 3);
  m.MoveRight(false);
  EXPECT_FALSE(m.HasSelection());
  EXPECT_EQ(m.Caret(), 1);
  m.End(true);
  EXPECT_EQ(m.SelectedText(), "b中");
  EXPECT_EQ(m.ByteOffset(3), 4u);
}

// A box with a declared field types and pastes by the field's rule: the
// voucher number box takes no letters and no number beyond its range, and a
// pasted one is refused whole with the field's message; a key text loses
// outer blanks and full-width digits.
TEST(EditTextModel, ADeclaredFieldDecidesWhatTypingAndPastingTake) {
  EditTextModel number;
  number.SetField(text::FieldKind::WholeNumber("号", 1, 999999));
  // The letter is refused; the point stays with the digit after it (12.7
  // never becomes 127), for the edit's end to refuse.
  for (char c : std::string("12a.7")) number.TypeByte(static_cast<unsigned char>(c));
  EXPECT_EQ(number.Text(), "12.7");
  number.SelectAll();
  EXPECT_EQ(number.Paste("99999999999"), EditTextModel::Outcome::Refused);
  EXPECT_EQ(number.Text(), "12.7");
  EXPECT_EQ(number.LastMessage(), "号：必须是 1 到 999999 之间的整数");
  number.SelectAll();
  EXPECT_EQ(number.Paste("１２\r\n"), EditTextModel::Outcome::Changed);
  EXPECT_EQ(number.Text(), "12");

  EditTextModel code;
  code.SetField(text::FieldKind::Code("单位编号", 15));
  EXPECT_EQ(code.Paste(std::string(30, '1')), EditTextModel::Outcome::Full);
  EXPECT_EQ(code.Text(), "");
  EXPECT_EQ(code.LastMessage(), "单位编号：最多 15 个字节");

  EditTextModel key;
  key.SetField(text::FieldKind::KeyText("单位名称", 20));
  key.Paste(" 砚霁\t１号 ");
  EXPECT_EQ(key.Text(), "砚霁 1号");
}

// The end of an edit gives a key text the form its field stores; while the
// edit goes on a blank typed at the end stays, and a box without a field,
// or of another kind, keeps its text as typed.
TEST(EditTextModel, TheEndOfAnEditShowsTheFieldsCommittedForm) {
  EditTextModel key;
  key.SetField(text::FieldKind::KeyText("单位名称", 20));
  for (char c : std::string("砚霁 ")) key.TypeByte(static_cast<unsigned char>(c));
  EXPECT_EQ(key.Text(), "砚霁 ");
  EXPECT_EQ(key.EndEdit(), EditTextModel::Outcome::Changed);
  EXPECT_EQ(key.Text(), "砚霁");
  EXPECT_EQ(key.Caret(), 2);
  EXPECT_EQ(key.EndEdit(), EditTextModel::Outcome::Unchanged);
  key.SetText("　砚霁１号 ");
  EXPECT_EQ(key.Text(), "砚霁1号");
  // A lead byte waiting for its trail byte keeps waiting.
  key.End(false);
  key.TypeByte(0xB9);
  key.EndEdit();
  key.TypeByte(0xAB);
  EXPECT_EQ(key.Text(), "砚霁1号公");

  for (const std::optional<text::FieldKind>& field :
       {std::optional<text::FieldKind>{}, std::optional(text::FieldKind::Text("摘要", 20))}) {
    EditTextModel plain;
    if (field) plain.SetField(*field);
    plain.SetText(" 摘要 ");
    EXPECT_EQ(plain.EndEdit(), EditTextModel::Outcome::Unchanged);
    EXPECT_EQ(plain.Text(), " 摘要 ");
  }
}

}  // namespace
}  // namespace yj::uikit
