#include "generate/page_stages.h"

#include <filesystem>

#include "core/error_reporter.h"
#include "core/ui_services.h"
#include "database/catalogue.h"
#include "generate/caption_row.h"
#include "generate/column_header_row.h"
#include "generate/data_rows.h"
#include "generate/page_frame.h"
#include "generate/page_run.h"
#include "generate/status_texts.h"
#include "platform/files.h"

namespace quorvane::generate {

void write_page(PageRequest& request, const RecordSource& open_records) {
  const std::string& path = request.output_path;
  core::ui().status_text(status::kCreatingFile);
  // The old page goes first. Only a file or a link is removed: a device or pipe named as the
  // output (/dev/null, /dev/full) is written to, never deleted.
  core::silently([&] {
    std::error_code ignored;
    const auto kind = std::filesystem::symlink_status(path, ignored).type();
    if (kind == std::filesystem::file_type::regular || kind == std::filesystem::file_type::symlink) {
      platform::delete_file(path);
    }
  });

  PageRun run(path);
  Write_TableDef(path, request.border_value);
  if (request.show_caption) {
    Write_Header(path, request.caption_text, request.caption_alignment, request.column_count_text);
  }
  core::ui().status_text(status::kCreatingHeader);
  Write_ColumnHeaders(path, request.columns);
  core::ui().status_text(status::kRetrievingRecords);
  Write_Columns(path, open_records, request.columns, request.show_progress);
  core::ui().status_text(status::kCreatingFooter);
  Write_Footer(path);
  run.writer().finish();
}

void write_page(PageRequest& request) {
  write_page(request, [&request] {
    return database::Get_Recordset(request.source_name, request.sort_column, request.order_word);
  });
}

}  // namespace quorvane::generate
