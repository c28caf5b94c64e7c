// Texts that hold lists: the one splitting rule of the system, the joining
// that survives it, and the n-th field of a list.
//
// Splitting rule (stored data depend on it, so every split of a text at a
// separator in the system goes through SplitText):
//   - the parts are the texts between occurrences of the separator, left to
//     right; empty parts between two separators, and an empty first part,
//     count;
//   - a separator at the very end adds no empty last part;
//   - an empty text gives no parts at all.
//   "a!!b" -> "a", "", "b";  "a!b!" -> "a", "b";  "!a" -> "", "a";
//   "!" -> "";  "" -> nothing.
// Texts are GBK bytes; a separator matches as an exact byte sequence that
// starts on a character boundary, so the trail byte of a double-byte
// character (which may be '|' or '\') never splits a text.
//
// Because of the trailing rule, writers append one blank to a text that would
// end with its separator, so that an empty last item comes back as " ".
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace yj::text {

// Splits `text` at `separator` by the rule above. An empty separator gives
// the whole text as one part (no part for an empty text).
std::vector<std::string> SplitText(std::string_view text, std::string_view separator);
// The same parts as views into `text`, put into `parts` (emptied first): a
// large text split without a copy of every part.
void SplitTextViews(std::string_view text, std::string_view separator, std::vector<std::string_view>& parts);

// True when `text` ends with `separator` and the separator starts on a
// character boundary (a trail byte that equals a one-byte separator does not
// count).
bool EndsWithSeparator(std::string_view text, std::string_view separator);

// The elements in order joined by `separator`; "" for an empty array. When
// the result ends with the separator, one blank is appended.
// {"a", ""} with "!" -> "a! ";  {"a", "b"} -> "a!b".
std::string JoinTextArray(const std::vector<std::string>& items, std::string_view separator);

// Part n (counted from 1) of the text split at `separator`; "" when there
// are fewer than n parts. n must be 1 or more.
std::string GetDelimitedField(std::string_view text, int n, std::string_view separator);

}  // namespace yj::text
