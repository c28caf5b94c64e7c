// The compact cell store (see cell_store.h).
#include "platform/grid/cell_store.h"

#include <algorithm>
#include <cstring>
#include <tuple>

namespace yj::grid {

namespace {

// meta: bits 0..3 the inline length (0..11) or HeapText, bits 4..5 the kind
// (KindCode), bit 6 the figure mark (a text value written as a figure).
constexpr std::size_t InlineMax = 11;

// Kinds go in two bits of meta. Every kind other than Check and Bytes is coded 0.
std::uint8_t KindCode(ValueKind k) {
  switch (k) {
    case ValueKind::Check: return 1;
    case ValueKind::Bytes: return 2;
    default: return 0;
  }
}

// A heap text: its length and capacity, then its bytes.
struct HeapHeader {
  std::uint32_t size;
  std::uint32_t capacity;
};

// The slot's data bytes hold a raw pointer when the text is on the heap. memcpy reads it because a
// char array need not be aligned for a pointer.
char* HeapOf(const char* data) {
  char* p;
  std::memcpy(&p, data, sizeof p);
  return p;
}
void SetHeap(char* data, char* p) { std::memcpy(data, &p, sizeof p); }
HeapHeader& HeaderOf(char* block) { return *reinterpret_cast<HeapHeader*>(block); }
// Block layout: a HeapHeader followed by `capacity` text bytes. The size starts at 0, and callers
// set it after copying the text in.
char* NewBlock(std::size_t capacity) {
  char* block = new char[sizeof(HeapHeader) + capacity];
  HeaderOf(block) = {0, static_cast<std::uint32_t>(capacity)};
  return block;
}

const std::string& NoBytes() {
  static const std::string empty;
  return empty;
}

}  // namespace

// Orders by every field, fontName included, so m_shared keys each distinct format exactly once.
bool CellStore::FormatLess::operator()(const CellFormat& a, const CellFormat& b) const {
  return std::tie(a.fontSizePt, a.fontStyle, a.textColour, a.backColour, a.align, a.marginPx, a.diagonal, a.locked,
                  a.fontName) < std::tie(b.fontSizePt, b.fontStyle, b.textColour, b.backColour, b.align,
                                         b.marginPx, b.diagonal, b.locked, b.fontName);
}

// Entry 0 of m_attrs is the default shared format. A slot with attr 0 has that format and no
// bytes.
CellStore::CellStore() { ResetTable(); }

// Frees heap texts; ReleaseRange skips the walk when no heap text or owned entry was ever made.
CellStore::~CellStore() { ReleaseRange(0, m_slots.size()); }

CellStore::CellStore(const CellStore& other) { CopyFrom(other); }

CellStore& CellStore::operator=(const CellStore& other) {
  if (this != &other) {
    ReleaseRange(0, m_slots.size());
    CopyFrom(other);
  }
  return *this;
}

// The source is left as an empty 0 x 0 store with only the default table entry, so it stays
// usable.
CellStore::CellStore(CellStore&& other) noexcept
    : m_rows(other.m_rows),
      m_columns(other.m_columns),
      m_slots(std::move(other.m_slots)),
      m_attrs(std::move(other.m_attrs)),
      m_shared(std::move(other.m_shared)),
      m_freeOwned(std::move(other.m_freeOwned)),
      m_anyHeapText(other.m_anyHeapText),
      m_anyOwned(other.m_anyOwned) {
  other.m_rows = other.m_columns = 0;
  other.m_slots.clear();
  other.m_anyHeapText = other.m_anyOwned = false;
  other.ResetTable();
}

CellStore& CellStore::operator=(CellStore&& other) noexcept {
  if (this != &other) {
    ReleaseRange(0, m_slots.size());
    m_rows = other.m_rows;
    m_columns = other.m_columns;
    m_slots = std::move(other.m_slots);
    m_attrs = std::move(other.m_attrs);
    m_shared = std::move(other.m_shared);
    m_freeOwned = std::move(other.m_freeOwned);
    m_anyHeapText = other.m_anyHeapText;
    m_anyOwned = other.m_anyOwned;
    other.m_rows = other.m_columns = 0;
    other.m_slots.clear();
    other.m_anyHeapText = other.m_anyOwned = false;
    other.ResetTable();
  }
  return *this;
}

// Copying the slots copies heap pointers. The loop below gives each heap text a block of its own
// so the two stores never share or double-free one. The new capacity equals the size.
void CellStore::CopyFrom(const CellStore& other) {
  m_rows = other.m_rows;
  m_columns = other.m_columns;
  m_slots = other.m_slots;
  m_attrs = other.m_attrs;
  m_shared = other.m_shared;
  m_freeOwned = other.m_freeOwned;
  m_anyHeapText = other.m_anyHeapText;
  m_anyOwned = other.m_anyOwned;
  if (!m_anyHeapText) return;
  for (Slot& s : m_slots) {
    if ((s.meta & 15) != HeapText) continue;
    const char* from = HeapOf(s.data);
    const std::uint32_t n = HeaderOf(const_cast<char*>(from)).size;
    char* block = NewBlock(n);
    HeaderOf(block).size = n;
    std::memcpy(block + sizeof(HeapHeader), from + sizeof(HeapHeader), n);
    SetHeap(s.data, block);
  }
}

// The default format maps to index 0, matching the default entry.
void CellStore::ResetTable() {
  m_attrs.clear();
  m_attrs.emplace_back();
  m_shared.clear();
  m_shared.emplace(CellFormat{}, 0);
  m_freeOwned.clear();
}

// Frees a heap text and puts an owned entry on the free list. Shared entries stay because other
// slots may use them. The slot itself is not reset; callers overwrite or erase it.
void CellStore::Release(Slot& s) {
  if ((s.meta & 15) == HeapText) delete[] HeapOf(s.data);
  if (s.attr != 0 && m_attrs[s.attr].owned) DropOwned(s.attr);
}

void CellStore::ReleaseRange(std::size_t first, std::size_t last) {
  // These flags are set when heap texts or owned entries are made and cleared only by Assign and
  // the moves.
  if (!m_anyHeapText && !m_anyOwned) return;
  for (std::size_t i = first; i < last; ++i) Release(m_slots[i]);
}

// --- shape ---

void CellStore::Assign(int rows, int columns) {
  ReleaseRange(0, m_slots.size());
  m_anyHeapText = m_anyOwned = false;
  // The table is rebuilt only when it holds more than the default entry.
  if (m_attrs.size() > 1) ResetTable();
  m_rows = rows;
  m_columns = columns;
  m_slots.assign(static_cast<std::size_t>(rows) * static_cast<std::size_t>(columns), Slot{});
}

void CellStore::Resize(int rows, int columns) {
  // With the width unchanged or no cells, row-major order means the first rows * columns slots are
  // kept: going from 4 x 3 to 2 x 3 keeps slots 0..5 and releases 6..11.
  if (columns == m_columns || m_slots.empty()) {
    const std::size_t keep = static_cast<std::size_t>(rows) * static_cast<std::size_t>(columns);
    if (keep < m_slots.size()) ReleaseRange(keep, m_slots.size());
    m_slots.resize(keep, Slot{});
    m_rows = rows;
    m_columns = columns;  // a store without cells takes any width at once
    return;
  }
  // Kept slots are copied bitwise to r * columns + c, so their heap pointers move over without
  // duplication. Cells that are cut off are released, and the old vector is discarded without a
  // second release.
  std::vector<Slot> next(static_cast<std::size_t>(rows) * static_cast<std::size_t>(columns), Slot{});
  const int keepRows = std::min(rows, m_rows);
  const int keepCols = std::min(columns, m_columns);
  for (int r = 0; r < m_rows; ++r) {
    for (int c = 0; c < m_columns; ++c) {
      Slot& s = At(r, c);
      if (r < keepRows && c < keepCols)
        next[static_cast<std::size_t>(r) * static_cast<std::size_t>(columns) + static_cast<std::size_t>(c)] = s;
      else
        Release(s);
    }
  }
  m_slots = std::move(next);
  m_rows = rows;
  m_columns = columns;
}

void CellStore::InsertRows(int at, int count) {
  if (count <= 0) return;
  // Blank slots for `count` whole rows go in before the first slot of row `at`.
  m_slots.insert(m_slots.begin() + static_cast<std::ptrdiff_t>(Index(at, 0)),
                 static_cast<std::size_t>(count) * static_cast<std::size_t>(m_columns), Slot{});
  m_rows += count;
}

void CellStore::EraseRow(int row) {
  const std::size_t first = Index(row, 0), last = first + static_cast<std::size_t>(m_columns);
  ReleaseRange(first, last);
  m_slots.erase(m_slots.begin() + static_cast<std::ptrdiff_t>(first), m_slots.begin() + static_cast<std::ptrdiff_t>(last));
  --m_rows;
}

void CellStore::InsertColumn(int at) {
  // Column `at` stays blank and the rest shift: with at = 1 and 3 columns, new columns 0, 2 and 3
  // take old columns 0, 1 and 2.
  std::vector<Slot> next(static_cast<std::size_t>(m_rows) * static_cast<std::size_t>(m_columns + 1), Slot{});
  std::size_t to = 0;
  for (int r = 0; r < m_rows; ++r) {
    for (int c = 0; c <= m_columns; ++c) {
      if (c != at) next[to] = At(r, c < at ? c : c - 1);
      ++to;
    }
  }
  m_slots = std::move(next);
  ++m_columns;
}

void CellStore::EraseColumn(int col) {
  std::vector<Slot> next(static_cast<std::size_t>(m_rows) * static_cast<std::size_t>(m_columns - 1), Slot{});
  std::size_t to = 0;
  for (int r = 0; r < m_rows; ++r) {
    for (int c = 0; c < m_columns; ++c) {
      // Only the erased column's cells are released; the others move bitwise.
      if (c == col)
        Release(At(r, c));
      else
        next[to++] = At(r, c);
    }
  }
  m_slots = std::move(next);
  --m_columns;
}

// --- one cell ---

std::string_view CellStore::HeapTextOf(const Slot& s) {
  // The view points into the block and is valid until the cell's text is next set, reset or
  // released.
  const char* block = HeapOf(s.data);
  return {block + sizeof(HeapHeader), HeaderOf(const_cast<char*>(block)).size};
}

const std::string& CellStore::Bytes(int row, int col) const {
  // Only owned entries carry bytes; a cell on a shared entry has none.
  const Attributes& a = m_attrs[At(row, col).attr];
  return a.owned ? a.bytes : NoBytes();
}

const CellFormat& CellStore::Format(int row, int col) const { return m_attrs[At(row, col).attr].format; }

bool CellStore::IsBlank(int row, int col) const {
  const Slot& s = At(row, col);
  // A blank cell has no text, no kind, no figure mark and the default shared format.
  return s.meta == 0 && s.attr == 0;
}

void CellStore::SetText(int row, int col, std::string_view text) {
  Slot& s = At(row, col);
  // Bits 4..5 are kept, while the length bits and the figure bit 6 are rebuilt below.
  const std::uint8_t kind = s.meta & 0x30;  // the kind; a new text drops the figure mark
  if ((s.meta & 15) == HeapText) {
    char* block = HeapOf(s.data);
    // A long text that fits the block's capacity is written in place. memmove is used because the
    // text may lie in that same block.
    if (text.size() > InlineMax && text.size() <= HeaderOf(block).capacity) {
      std::memmove(block + sizeof(HeapHeader), text.data(), text.size());
      HeaderOf(block).size = static_cast<std::uint32_t>(text.size());
      return;
    }
    // A longer text gets a block of exact size. The old block is deleted only after the copy,
    // since the text may point into it.
    if (text.size() > InlineMax) {
      char* next = NewBlock(text.size());
      HeaderOf(next).size = static_cast<std::uint32_t>(text.size());
      std::memcpy(next + sizeof(HeapHeader), text.data(), text.size());
      delete[] block;
      SetHeap(s.data, next);
      return;
    }
    // A short text may lie in the block being freed: copy it out first.
    char copy[InlineMax];
    // E.g. a 20-byte heap text replaced by "abc": the 3 bytes are saved, the block is freed, and
    // meta becomes kind | 3, no longer HeapText.
    std::memcpy(copy, text.data(), text.size());
    delete[] block;
    std::memcpy(s.data, copy, text.size());
    s.meta = static_cast<std::uint8_t>(kind | text.size());
    return;
  }
  if (text.size() <= InlineMax) {
    if (!text.empty()) std::memmove(s.data, text.data(), text.size());  // an empty view may have no data
    // The low bits hold the inline length: "hello" stores 5.
    s.meta = static_cast<std::uint8_t>(kind | text.size());
    return;
  }
  char* block = NewBlock(text.size());
  HeaderOf(block).size = static_cast<std::uint32_t>(text.size());
  std::memcpy(block + sizeof(HeapHeader), text.data(), text.size());
  SetHeap(s.data, block);
  // HeapText in the low bits marks the data as a pointer. Setting m_anyHeapText makes later
  // releases walk the slots.
  s.meta = static_cast<std::uint8_t>(kind | HeapText);
  m_anyHeapText = true;
}

void CellStore::SetKind(int row, int col, ValueKind kind) {
  Slot& s = At(row, col);
  // Only the length bits survive beside the new kind, so this also clears the figure mark.
  s.meta = static_cast<std::uint8_t>((s.meta & 15) | (KindCode(kind) << 4));
}

void CellStore::SetBytes(int row, int col, std::string bytes) {
  Slot& s = At(row, col);
  // An owned entry with empty bytes is freed, and the cell moves to the shared entry for the same
  // format. Owned with bytes: the bytes are replaced. Shared with empty bytes: nothing happens.
  // Shared with bytes: a new owned entry copies the format.
  Attributes& a = m_attrs[s.attr];
  if (a.owned) {
    if (bytes.empty()) {
      // The shared index is looked up before DropOwned resets the entry's format.
      const std::uint32_t shared = SharedFormat(a.format);
      DropOwned(s.attr);
      s.attr = shared;
    } else {
      a.bytes = std::move(bytes);
    }
    return;
  }
  if (bytes.empty()) return;
  s.attr = NewOwned(a.format, std::move(bytes));
}

void CellStore::SetFormat(int row, int col, const CellFormat& format) {
  Slot& s = At(row, col);
  // An owned entry is edited in place. A shared entry is swapped for the shared entry of the new
  // format.
  s.attr = EditedAttr(s.attr, format);
}

void CellStore::SetValue(int row, int col, ValueKind kind, std::string_view text) {
  SetText(row, col, text);
  SetKind(row, col, kind);
  // A new value drops any picture bytes, returning the cell to a shared format.
  if (m_attrs[At(row, col).attr].owned) SetBytes(row, col, {});
}

void CellStore::MarkFigure(int row, int col) {
  Slot& s = At(row, col);
  // The mark is set only for kind code 0 with a non-empty text, inline or on the heap.
  if (((s.meta >> 4) & 3u) == 0 && (s.meta & 15) != 0) s.meta = static_cast<std::uint8_t>(s.meta | FigureBit);
}

void CellStore::Reset(int row, int col) {
  Slot& s = At(row, col);
  Release(s);
  // The slot is back to blank with attr 0.
  s = Slot{};
}

std::uint32_t CellStore::EditedAttr(std::uint32_t attr, const CellFormat& changed) {
  if (m_attrs[attr].owned) {
    m_attrs[attr].format = changed;
    return attr;
  }
  return SharedFormat(changed);
}

// Each distinct format gets one entry, which stays until the table is reset.
std::uint32_t CellStore::SharedFormat(const CellFormat& f) {
  auto it = m_shared.find(f);
  if (it != m_shared.end()) return it->second;
  const auto index = static_cast<std::uint32_t>(m_attrs.size());
  m_attrs.push_back({f, {}, false});
  m_shared.emplace(f, index);
  return index;
}

// A freed owned index is reused before the table grows.
std::uint32_t CellStore::NewOwned(const CellFormat& f, std::string bytes) {
  m_anyOwned = true;
  if (!m_freeOwned.empty()) {
    const std::uint32_t index = m_freeOwned.back();
    m_freeOwned.pop_back();
    m_attrs[index] = {f, std::move(bytes), true};
    return index;
  }
  const auto index = static_cast<std::uint32_t>(m_attrs.size());
  m_attrs.push_back({f, std::move(bytes), true});
  return index;
}

void CellStore::DropOwned(std::uint32_t attr) {
  // Kept as a free entry (owned, no bytes) for the next byte set.
  m_attrs[attr].bytes = std::string();
  m_attrs[attr].format = CellFormat{};
  m_freeOwned.push_back(attr);
}

// Compares what a cell shows: shape, kind, text, format and bytes. The figure mark and attribute
// indices are not compared, so equal formats stored under different indices compare equal.
bool operator==(const CellStore& a, const CellStore& b) {
  if (a.m_rows != b.m_rows || a.m_columns != b.m_columns) return false;
  for (int r = 0; r < a.m_rows; ++r) {
    for (int c = 0; c < a.m_columns; ++c) {
      const CellStore::Slot& x = a.At(r, c);
      const CellStore::Slot& y = b.At(r, c);
      if (((x.meta >> 4) & 3u) != ((y.meta >> 4) & 3u) || a.Text(r, c) != b.Text(r, c)) return false;
      // Both cells use the default format with no bytes.
      if (x.attr == 0 && y.attr == 0) continue;
      if (!(a.Format(r, c) == b.Format(r, c)) || a.Bytes(r, c) != b.Bytes(r, c)) return false;
    }
  }
  return true;
}

}  // namespace yj::grid
