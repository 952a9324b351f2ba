// The data rows: one table row per record of the sorted source, one cell per output column in
// list order. They also set the record count text and move the status window's progress bar.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "database/record_set.h"

namespace quorvane::generate {

// Opens the sorted record set of the data rows; nullptr after it has reported a failure itself.
using RecordSource = std::function<std::unique_ptr<database::RecordSet>()>;

// Writes the rows of the record set that `open_records` gives. Without one no row is written: a
// nullptr has been reported by the opener and is not reported again, a failure the opener throws
// is reported under "Write_Columns". Sets the record count text to the record count, or empty for
// none. Each row is five blanks and the row
// start, one line per column (ten blanks first), five blanks and the row end. A data cell puts
// VALIGN=TOP before its ALIGN and its attribute tags enclose the font tag:
// <TD VALIGN=TOP ALIGN=a><B><I><U><FONT SIZE=n>value</FONT></U></I></B></TD>; bold, italic and
// underlined are on only for "YES", "DEFAULT" size is 3. Values are HTML-escaped; a hyperlink
// field shows its display text as a link (hyperlink_text.h). Each column's settings are fetched
// once, with ColSettings_Get, before the first row.
//
// With `show_progress` the progress value goes to 0 and, when there are records, the range to
// 0..count; after each row the value follows the rows written. Counts above 32767 are scaled
// down so the bar still runs from empty to full; the Ui is also told the records written of the
// count (UiServices::records_written) after the first row, every 64th after it and the last.
//
// Before the first row and every 64th after it the Ui is asked whether the person has stopped
// the run (UiServices::cancel_requested); the rows then end there, without a report, and the run
// that called drops the page.
//
// A failure (a column that is not a field of the source, a record that cannot be read) is
// reported under "Write_Columns"; the remaining cells and rows are skipped and what was written
// stays. The record set is closed at the end.
void Write_Columns(const std::string& path, const RecordSource& open_records,
                   const std::vector<std::string>& columns, bool show_progress);

// The rows of `source_name` (a table or saved query of the open database), sorted by
// `sort_column` in the direction of `order_word` ("Asc" or "Desc"), opened with Get_Recordset;
// otherwise as above.
void Write_Columns(const std::string& path, const std::string& source_name, const std::string& sort_column,
                   const std::string& order_word, const std::vector<std::string>& columns,
                   bool show_progress);

}  // namespace quorvane::generate
