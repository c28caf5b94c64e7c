// SkinTextFormat: the string format the toolkit's text routines lay text out
// with. Empty until CreateGenericTypographic; the setters then change it and
// answer true (false when it is empty or the value is not one the format
// knows). Copies are independent formats, so no two objects share one.
#pragma once

#include <optional>
#include <vector>

#include "platform/draw/string_format.h"

namespace yj::uikit {

class SkinTextFormat {
 public:
  // Drops the format; the object is empty afterwards.
  void Delete();
  // Starts from the generic typographic format (replacing one held).
  void CreateGenericTypographic();
  // 0 near, 1 centre, 2 far.
  bool SetAlignment(int alignment);
  // 0 none, 1 character, 2 word, 3 ellipsis at a character, 4 at a word,
  // 5 ellipsis in a path.
  bool SetTrimming(int trimming);
  // 0 none ("&" drawn), 1 show (underlined), 2 hide.
  bool SetHotkeyPrefix(int prefix);
  // Replaces every flag.
  bool SetFlags(int flags);
  bool SetCharacterRanges(const std::vector<draw::CharacterRange>& ranges);
  // 0 when empty.
  int Alignment() const;
  int Flags() const;
  // The format, or nullptr when empty.
  const draw::StringFormat* Handle() const { return m_format ? &*m_format : nullptr; }

 private:
  std::optional<draw::StringFormat> m_format;
};

}  // namespace yj::uikit
