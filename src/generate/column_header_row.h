// The column header row: the table's first row, one cell per output column in list order, each
// holding the column's header text formatted by that column's settings record.
#pragma once

#include <string>
#include <vector>

namespace quorvane::generate {

// Writes five blanks and the row start, one line per column (ten blanks first), five blanks and
// the row end. Each column's settings are fetched with ColSettings_Get, which also leaves the
// column's complete section in the working definition. In a header cell the attribute tags
// enclose the font tag: <TD ALIGN=a VALIGN=BOTTOM><B><I><U><FONT SIZE=n>text</FONT></U></I></B>
// </TD>; bold is on for "YES" or empty, italic and underlined only for "YES"; "DEFAULT" size is
// 3; ShowHead "NO" leaves the cell empty. Header texts go out as typed. A failure is reported under
// "Write_ColumnHeaders" and the rest of the row, its end line included, is skipped.
void Write_ColumnHeaders(const std::string& path, const std::vector<std::string>& columns);

}  // namespace quorvane::generate
