// The stages of one generation run that write the page, in their order: the page head, the caption row (when shown), the column header row, the data rows and the
// footer, with the status texts between them. The page is written through one PageRun, so the
// output file is opened once and a file that cannot be written is reported once. Every stage
// reports its own failures and the next stage still runs. The new page replaces the old one only
// when it is complete: a run that dies, or whose page cannot be written, leaves the old page.
#pragma once

#include <string>
#include <vector>

#include "generate/data_rows.h"

namespace quorvane::generate {

struct PageRequest {
  std::string output_path;
  std::string border_value;            // "1": grid lines, "0": none
  bool show_caption = true;
  std::string caption_text;
  std::string caption_alignment;       // may be empty; holds "CENTER" afterwards then
  std::string column_count_text;       // the number of columns as decimal text
  std::vector<std::string> columns;    // the output columns, left to right
  std::string source_name;
  std::string sort_column;
  std::string order_word;              // "Asc" or "Desc"
  bool show_progress = true;
};

// Runs the page's stages for `request`: status "Creating file...", Write_TableDef, Write_Header when shown, status
// "Creating table header...", Write_ColumnHeaders, status "Retrieving database records...",
// Write_Columns with the records of `open_records`, status "Creating table footer...",
// Write_Footer; then the new page takes the old one's place (also when a stage reported a failure;
// not when the page could not be written, which is reported under "File_WriteLine"). The caption alignment in `request` is updated
// as Write_Header leaves it (the batch run copies it back into the table settings record).
void write_page(PageRequest& request, const RecordSource& open_records);

// As above, with the records of the request's source, sort column and order word from the open
// database (Get_Recordset).
void write_page(PageRequest& request);

}  // namespace quorvane::generate
