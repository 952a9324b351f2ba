#include "generate/page_frame.h"

#include <QDateTime>

#include "core/error_reporter.h"
#include "generate/html_tags.h"
#include "generate/line_writer.h"
#include "generate/page_run.h"
#include "generate/record_count.h"
#include "generate/value_text.h"

namespace quorvane::generate {

std::string generator_line() {
  return std::string("Table generated with <a href=") + kHomePage + ">Quorvane Light 1.0 32-bit</a>";
}

void Write_TableDef(const std::string& path, const std::string& border_value) {
  StageOutput output(path);  // one open file for the whole head
  core::guarded("Write_TableDef", [&] {
    File_WriteLine(path, Html_StartTag("HTML"));
    File_WriteLine(path, Html_StartTag("TITLE"));
    File_WriteLine(path, kPageTitle);
    File_WriteLine(path, Html_EndTag("TITLE"));
    File_WriteLine(path, Html_StartTag("BODY"));
    File_WriteLine(path, Html_Comment(kGeneratedByComment));
    File_WriteLine(path, Html_Comment(kAuthorComment));
    File_WriteLine(path, Html_Comment(kNoticeComment));
    File_WriteLine(path, Html_StartTag("TABLE border=" + border_value));
  });
}

void Write_Footer(const std::string& path) {
  StageOutput output(path);
  core::guarded("Write_Footer", [&] {
    File_WriteLine(path, Html_EndTag("TABLE"));
    File_WriteLine(path, Html_StartTag("P"));
    File_WriteLine(path, Html_StartTag("EM"));
    File_WriteLine(path, kRecordCountLabel + record_count_text());
    File_WriteLine(path, Html_StartTag("BR"));
    std::string created = kCreatedLabel;
    ValueText().append_date_time(created, QDateTime::currentDateTime());
    File_WriteLine(path, created);
    File_WriteLine(path, Html_StartTag("BR"));
    File_WriteLine(path, generator_line());
    File_WriteLine(path, Html_EndTag("EM"));
    File_WriteLine(path, Html_EndTag("BODY"));
    File_WriteLine(path, Html_EndTag("HTML"));
  });
}

}  // namespace quorvane::generate
