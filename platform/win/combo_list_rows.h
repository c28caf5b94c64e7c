// The rows of a combo box's open list, one look for every drop-down of the
// program: the forms' combo boxes and the grid's list cell editor both set
// their editability through here, so their lists space their rows alike.
//
// An editable box (a drop-down) gets rows as tall as their text with a
// little room above and below; the list of an editable box otherwise spaces
// its rows by the font's line height, less than its Chinese glyphs cover
// (rows 12 px apart for 13 px of text at the forms' 12 px font), so
// neighbouring texts overlap. A box that only lists (a drop-down list)
// keeps the style's menu rows, which are taller.
#pragma once

class QComboBox;

namespace yj::win {

// Makes `box` editable or not and gives its list the rows that go with
// that; may be called again on the same box with the other choice.
void SetComboEditable(QComboBox& box, bool editable);

}  // namespace yj::win
