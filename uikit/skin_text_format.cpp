// SkinTextFormat over draw::StringFormat.
#include "uikit/skin_text_format.h"

namespace yj::uikit {

// Leaves the object empty, so every setter answers false until CreateGenericTypographic runs
// again.
void SkinTextFormat::Delete() { m_format.reset(); }

// Replaces any format held, so alignment, trimming, flags and ranges set earlier are lost.
void SkinTextFormat::CreateGenericTypographic() { m_format = draw::StringFormat::GenericTypographic(); }

bool SkinTextFormat::SetAlignment(int alignment) {
  // The range check runs before the cast, so a value such as 3 or -1 never reaches the enum.
  if (!m_format || alignment < 0 || alignment > 2) return false;
  m_format->alignment = static_cast<draw::StringAlignment>(alignment);
  return true;
}

bool SkinTextFormat::SetTrimming(int trimming) {
  if (!m_format || trimming < 0 || trimming > 5) return false;
  m_format->trimming = static_cast<draw::StringTrimming>(trimming);
  return true;
}

bool SkinTextFormat::SetHotkeyPrefix(int prefix) {
  if (!m_format || prefix < 0 || prefix > 2) return false;
  m_format->hotkeyPrefix = static_cast<draw::HotkeyPrefix>(prefix);
  return true;
}

// Any int is stored as it is; no flag bits are checked.
bool SkinTextFormat::SetFlags(int flags) {
  if (!m_format) return false;
  m_format->flags = flags;
  return true;
}

bool SkinTextFormat::SetCharacterRanges(const std::vector<draw::CharacterRange>& ranges) {
  if (!m_format) return false;
  m_format->ranges = ranges;
  return true;
}

// An empty object answers 0, the same as near alignment, so check Handle() to tell them apart.
int SkinTextFormat::Alignment() const { return m_format ? int(m_format->alignment) : 0; }
int SkinTextFormat::Flags() const { return m_format ? m_format->flags : 0; }

}  // namespace yj::uikit
