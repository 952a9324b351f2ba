// The table's caption: one header cell spanning all columns, right after the table's start tag.
// Its size and bold, italic and underlined attributes come from the table settings record.
#pragma once

#include <string>

namespace quorvane::generate {

// Writes the caption line. `caption_text` goes out as typed (it may hold markup on purpose). An
// empty `caption_alignment` becomes "CENTER" in the caller's variable; a blank "HeadSize" of the
// table settings record becomes "6" in the record itself. The font tag encloses the attribute
// tags, each of those preceded by one blank: <TH ...><FONT SIZE=n> <B> <I> <U>text</U></I></B>
// </FONT></TH>. A failure is reported under "Write_Header" and the line is not written.
void Write_Header(const std::string& path, const std::string& caption_text,
                  std::string& caption_alignment, const std::string& column_count_text);

}  // namespace quorvane::generate
