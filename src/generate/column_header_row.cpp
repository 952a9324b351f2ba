#include "generate/column_header_row.h"

#include "core/error_reporter.h"
#include "definition/definition_words.h"
#include "definition/settings_records.h"
#include "generate/html_tags.h"
#include "generate/line_writer.h"
#include "generate/page_run.h"
#include "generate/row_lines.h"

namespace quorvane::generate {

namespace words = definition::words;

namespace {

std::string header_cell(const definition::ColSettings& settings) {
  std::string line = kCellIndent;
  line += Html_StartTag("TD ALIGN=" + settings.HeadAlign + " VALIGN=BOTTOM");
  if (settings.ShowHead != words::kNo) {
    const bool bold = settings.FontBold == words::kYes || settings.FontBold.empty();
    const bool italic = settings.FontItalic == words::kYes;
    const bool underlined = settings.FontUnderl == words::kYes;
    if (bold) line += Html_StartTag("B");
    if (italic) line += Html_StartTag("I");
    if (underlined) line += Html_StartTag("U");
    line += settings.HeadSize == words::kDefaultSize ? Html_StartTag("FONT SIZE=3")
                                                     : Html_StartTag("FONT SIZE=" + settings.HeadSize);
    line += settings.Header;
    line += Html_EndTag("FONT");
    if (underlined) line += Html_EndTag("U");
    if (italic) line += Html_EndTag("I");
    if (bold) line += Html_EndTag("B");
  }
  line += Html_EndTag("TD");
  return line;
}

}  // namespace

void Write_ColumnHeaders(const std::string& path, const std::vector<std::string>& columns) {
  StageOutput output(path);
  core::guarded("Write_ColumnHeaders", [&] {
    File_WriteLine(path, row_start_line());
    for (const std::string& column : columns) {
      definition::ColSettings_Get(column);
      File_WriteLine(path, header_cell(definition::col_settings()));
    }
    File_WriteLine(path, row_end_line());
  });
}

}  // namespace quorvane::generate
