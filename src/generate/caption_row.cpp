#include "generate/caption_row.h"

#include "core/error_reporter.h"
#include "definition/definition_words.h"
#include "definition/settings_records.h"
#include "generate/html_tags.h"
#include "generate/line_writer.h"

namespace quorvane::generate {

namespace words = definition::words;

void Write_Header(const std::string& path, const std::string& caption_text,
                  std::string& caption_alignment, const std::string& column_count_text) {
  core::guarded("Write_Header", [&] {
    if (caption_alignment.empty()) caption_alignment = words::kCenter;
    definition::TableSettings& record = definition::table_settings();
    if (record.HeadSize.find_first_not_of(' ') == std::string::npos) record.HeadSize = "6";

    const bool bold = record.FontBold == words::kYes;
    const bool italic = record.FontItalic == words::kYes;
    const bool underlined = record.FontUnderl == words::kYes;

    std::string line = Html_StartTag("TH COLSPAN=" + column_count_text + " ALIGN=" + caption_alignment +
                                     " VALIGN=Bottom");
    line += record.HeadSize == words::kDefaultSize ? Html_StartTag("FONT SIZE=6")
                                                   : Html_StartTag("FONT SIZE=" + record.HeadSize);
    if (bold) line += " " + Html_StartTag("B");
    if (italic) line += " " + Html_StartTag("I");
    if (underlined) line += " " + Html_StartTag("U");
    line += caption_text;
    if (underlined) line += Html_EndTag("U");
    if (italic) line += Html_EndTag("I");
    if (bold) line += Html_EndTag("B");
    line += Html_EndTag("FONT");
    line += Html_EndTag("TH");
    File_WriteLine(path, line);
  });
}

}  // namespace quorvane::generate
