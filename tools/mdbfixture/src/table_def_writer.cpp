#include "table_def_writer.h"

#include <algorithm>
#include <array>

#include "jet_format.h"
#include "text_encoding.h"

namespace quorvane::mdbfixture {

Bytes BuildTableDef(const TableLayout& layout, std::uint32_t row_count, const TableDefMaps& maps) {
  Bytes t;
  ByteSink s(t);
  s.U8(jet::kPageTableDef);
  s.U8(0x01);
  s.U16(0);  // free space, set once the size is known
  s.U32(0);  // next definition page
  s.U32(0);  // total length, set below
  s.U32(jet::kTdefMagic);
  s.U32(row_count);
  s.U32(0);  // next autonumber
  s.U8(1);   // autonumber flag
  s.Zeros(15);
  s.U8(jet::kTableTypeUser);
  s.U16(layout.max_columns);
  s.U16(layout.var_count);
  s.U16(static_cast<std::uint16_t>(layout.columns.size()));
  s.U32(0);  // logical indexes
  s.U32(0);  // real indexes
  s.U32(maps.owned);
  s.U32(maps.free);
  for (const ColumnLayout& c : layout.columns) {
    s.U8(static_cast<std::uint8_t>(c.type));
    s.U32(jet::kTdefMagic);
    s.U16(c.number);
    s.U16(c.var_index);
    s.U16(c.number);
    s.U16(jet::kGeneralSortOrder);  // sort order "General" (legacy version), as Access writes it
    s.U16(0);
    s.U8(c.flags);
    s.U8(c.ext_flags);
    s.U32(0);
    s.U16(c.variable() ? 0 : c.fixed_offset);
    s.U16(c.length);
  }
  for (const ColumnLayout& c : layout.columns) {
    Bytes name;
    AppendUtf16(c.name, name);
    s.U16(static_cast<std::uint16_t>(name.size()));
    s.Raw(name.data(), name.size());
  }
  for (const auto& lv : maps.long_values) {
    s.U16(lv.column_number);
    s.U32(lv.owned);
    s.U32(lv.free);
  }
  s.U16(0xffff);
  Put32(&t[8], static_cast<std::uint32_t>(t.size()));
  const std::size_t free = t.size() + 8 < jet::kPageSize ? jet::kPageSize - t.size() - 8 : 0;
  Put16(&t[2], static_cast<std::uint16_t>(free));
  return t;
}

void WriteTableDef(const Bytes& tdef, std::uint32_t first_page, PageFile& file) {
  std::size_t pos = 0;
  std::uint32_t page = first_page;
  bool first = true;
  while (pos < tdef.size()) {
    std::array<std::uint8_t, jet::kPageSize> buf{};
    std::size_t at = 0;
    if (!first) {  // continuation pages repeat the 8-byte page header
      buf[0] = jet::kPageTableDef;
      buf[1] = 0x01;
      at = 8;
    }
    const std::size_t n = std::min(jet::kPageSize - at, tdef.size() - pos);
    std::copy(tdef.begin() + static_cast<std::ptrdiff_t>(pos),
              tdef.begin() + static_cast<std::ptrdiff_t>(pos + n), buf.begin() + static_cast<std::ptrdiff_t>(at));
    pos += n;
    std::uint32_t next = 0;
    if (pos < tdef.size()) {
      next = file.Allocate();
      Put32(&buf[4], next);
    }
    file.Write(page, buf.data());
    page = next;
    first = false;
  }
}

}  // namespace quorvane::mdbfixture
