// The cells of a grid, stored compactly: large tables (a month's wages of
// 10,000 employees, say) are filled, copied and dropped as one block.
//
// A cell is 16 bytes: its text (up to 11 bytes inline, a longer one on the
// heap), its value kind, and an index into the store's table of cell
// attributes (0: the default format without a byte set). Formats are kept
// once per store and shared by every cell that has them; a byte set belongs
// to its one cell. The cells lie row after row in one block.
//
// Addresses must lie inside the store (the grid model checks them); a blank
// cell has an empty text, kind Text, no bytes and the default format.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/grid/grid_types.h"

namespace yj::grid {

class CellStore {
 public:
  CellStore();
  ~CellStore();
  CellStore(const CellStore& other);
  CellStore& operator=(const CellStore& other);
  CellStore(CellStore&& other) noexcept;
  CellStore& operator=(CellStore&& other) noexcept;

  int Rows() const { return m_rows; }
  int Columns() const { return m_columns; }

  // --- shape ---
  // Every cell blank in the given shape; the block is kept for reuse.
  void Assign(int rows, int columns);
  // Cells inside both shapes stay; new ones are blank.
  void Resize(int rows, int columns);
  // `count` blank rows before `at` (0 <= at <= Rows()).
  void InsertRows(int at, int count);
  void EraseRow(int row);
  void InsertColumn(int at);
  void EraseColumn(int col);

  // --- one cell ---
  std::string_view Text(int row, int col) const {
    const Slot& s = At(row, col);
    const unsigned n = s.meta & 15u;
    return n != HeapText ? std::string_view(s.data, n) : HeapTextOf(s);
  }
  ValueKind Kind(int row, int col) const {
    switch ((At(row, col).meta >> 4) & 3u) {
      case 1: return ValueKind::Check;
      case 2: return ValueKind::Bytes;
      default: return ValueKind::Text;
    }
  }
  // A text value written as a figure the program worked out (MarkFigure):
  // it is drawn by the figure rule, whole or as marks, whatever its column
  // declares. Any later write of the cell's value or kind drops the mark; it
  // is never saved.
  bool IsFigure(int row, int col) const { return (At(row, col).meta & FigureBit) != 0; }
  const std::string& Bytes(int row, int col) const;
  const CellFormat& Format(int row, int col) const;
  bool IsBlank(int row, int col) const;

  void SetText(int row, int col, std::string_view text);
  void SetKind(int row, int col, ValueKind kind);
  void SetBytes(int row, int col, std::string bytes);
  void SetFormat(int row, int col, const CellFormat& format);
  // Text and kind written, any byte set dropped (a value written by hand or
  // by a formula); the format stays.
  void SetValue(int row, int col, ValueKind kind, std::string_view text);
  // Marks a text cell with a text as holding a figure (see IsFigure); a
  // blank cell or one of another kind stays unmarked.
  void MarkFigure(int row, int col);
  // Content and format back to blank.
  void Reset(int row, int col);
  // Changes the formats of the range through `edit` (void(CellFormat&));
  // cells that share a format share the changed one. The range must lie
  // inside the store.
  template <class F>
  void EditFormats(const CellRange& r, F&& edit);

  friend bool operator==(const CellStore& a, const CellStore& b);

 private:
  // Text bytes inline (or the heap block's address), then the length or
  // HeapText and the value kind in one byte, then the attribute index.
  struct Slot {
    char data[11];
    std::uint8_t meta;
    std::uint32_t attr;
  };
  static_assert(sizeof(Slot) == 16);
  static constexpr std::uint8_t HeapText = 15;
  static constexpr std::uint8_t FigureBit = 0x40;
  static std::string_view HeapTextOf(const Slot& s);

  struct Attributes {
    CellFormat format;
    std::string bytes;
    bool owned = false;  // holds a byte set: belongs to one cell
  };
  struct FormatLess {
    bool operator()(const CellFormat& a, const CellFormat& b) const;
  };

  Slot& At(int row, int col) { return m_slots[Index(row, col)]; }
  const Slot& At(int row, int col) const { return m_slots[Index(row, col)]; }
  std::size_t Index(int row, int col) const {
    return static_cast<std::size_t>(row) * static_cast<std::size_t>(m_columns) + static_cast<std::size_t>(col);
  }
  // Frees what the slot owns (heap text, owned attributes) without blanking it.
  void Release(Slot& s);
  void ReleaseRange(std::size_t first, std::size_t last);
  std::uint32_t SharedFormat(const CellFormat& f);
  std::uint32_t NewOwned(const CellFormat& f, std::string bytes);
  void DropOwned(std::uint32_t attr);
  void ResetTable();
  void CopyFrom(const CellStore& other);
  std::uint32_t EditedAttr(std::uint32_t attr, const CellFormat& changed);

  int m_rows = 0;
  int m_columns = 0;
  std::vector<Slot> m_slots;          // row after row
  std::deque<Attributes> m_attrs;     // [0] default; references stay valid as it grows
  std::map<CellFormat, std::uint32_t, FormatLess> m_shared;
  std::vector<std::uint32_t> m_freeOwned;
  bool m_anyHeapText = false;         // false: no slot holds a heap text
  bool m_anyOwned = false;            // false: no slot holds an owned attribute
};

template <class F>
void CellStore::EditFormats(const CellRange& r, F&& edit) {
  // Neighbouring cells mostly share a format: change it once for all of them.
  std::uint32_t lastIn = 0, lastOut = 0;
  bool haveLast = false;
  for (int row = r.top; row <= r.bottom; ++row) {
    for (int col = r.left; col <= r.right; ++col) {
      Slot& s = At(row, col);
      if (!m_attrs[s.attr].owned && haveLast && s.attr == lastIn) {
        s.attr = lastOut;
        continue;
      }
      CellFormat f = m_attrs[s.attr].format;
      edit(f);
      const std::uint32_t in = s.attr;
      s.attr = EditedAttr(s.attr, f);
      if (!m_attrs[in].owned) {
        lastIn = in;
        lastOut = s.attr;
        haveLast = true;
      }
    }
  }
}

}  // namespace yj::grid
