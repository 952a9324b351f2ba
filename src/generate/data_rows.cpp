#include "generate/data_rows.h"

#include <algorithm>

#include "core/error.h"
#include "core/missing_column.h"
#include "core/error_reporter.h"
#include "core/ui_services.h"
#include "catalogue/catalogue.h"
#include "definition/definition_words.h"
#include "definition/settings_records.h"
#include "generate/html_tags.h"
#include "generate/hyperlink_text.h"
#include "generate/page_run.h"
#include "generate/record_count.h"
#include "generate/row_lines.h"
#include "generate/value_text.h"

namespace quorvane::generate {

namespace words = definition::words;

namespace {

// The most the progress bar is given; larger record counts are scaled down to it.
constexpr long long kProgressLimit = 32767;
// The Ui is asked whether the run is to stop, and told the records written, once in so many rows:
// often enough for a status window that answers every few hundredths of a second, seldom enough
// that a row costs no call into the Ui (and no look at the clock).
constexpr long long kAskEvery = 64;

// Everything of one column's data cells but the value, made once per run in page form.
struct DataCell {
  std::string before_value;
  std::string after_value;
  int field = -1;          // -1: the column is not a field of the source
  std::string column;      // the column's name, for a report when the source lacks it
  bool hyperlink = false;  // the value is a stored hyperlink, shown as a link
};

DataCell data_cell(const definition::ColSettings& settings) {
  const bool bold = settings.ColBold == words::kYes;
  const bool italic = settings.ColItalic == words::kYes;
  const bool underlined = settings.ColUnderl == words::kYes;
  DataCell cell;
  cell.before_value = kCellIndent;
  cell.before_value += Html_StartTag("TD VALIGN=TOP ALIGN=" + settings.ColAlign);
  if (bold) cell.before_value += Html_StartTag("B");
  if (italic) cell.before_value += Html_StartTag("I");
  if (underlined) cell.before_value += Html_StartTag("U");
  cell.before_value += settings.ColSize == words::kDefaultSize ? Html_StartTag("FONT SIZE=3")
                                                               : Html_StartTag("FONT SIZE=" + settings.ColSize);
  cell.after_value = Html_EndTag("FONT");
  if (underlined) cell.after_value += Html_EndTag("U");
  if (italic) cell.after_value += Html_EndTag("I");
  if (bold) cell.after_value += Html_EndTag("B");
  cell.after_value += Html_EndTag("TD");
  cell.before_value = page_form(cell.before_value);
  cell.after_value = page_form(cell.after_value);
  return cell;
}

// The progress bar during the rows: value 0, the range 0..count (scaled down to at most
// kProgressLimit), and after each row the share of rows written.
class RowProgress {
 public:
  RowProgress(bool shown, long long count) : shown_(shown), count_(count) {
    if (!shown_) return;
    core::ui().progress_value(0);
    if (count_ > 0) {
      maximum_ = std::min(count_, kProgressLimit);
      core::ui().progress_range(0, static_cast<int>(maximum_));
    }
  }

  // Whether the person has asked to stop, asked of the Ui before the first row and every
  // kAskEvery rows after it.
  bool stop_asked() const { return rows_ % kAskEvery == 0 && core::ui().cancel_requested(); }

  void row_written() {
    ++rows_;
    if (!shown_) return;
    // The figures are for a person to read now and then: every kAskEvery rows, and the last.
    if (rows_ % kAskEvery == 1 || rows_ == count_) core::ui().records_written(rows_, count_);
    if (count_ <= 0) return;
    const long long value = std::min(maximum_, rows_ * maximum_ / count_);
    if (value != shown_value_) {
      shown_value_ = value;
      core::ui().progress_value(static_cast<int>(value));
    }
  }

 private:
  bool shown_;
  long long count_;
  long long maximum_ = 0;
  long long rows_ = 0;
  long long shown_value_ = 0;
};

}  // namespace

void Write_Columns(const std::string& path, const RecordSource& open_records,
                   const std::vector<std::string>& columns, bool show_progress) {
  StageOutput output(path);
  PageWriter& writer = output.writer();
  core::guarded("Write_Columns", [&] {
    const std::unique_ptr<database::RecordSet> records = open_records();
    if (!records) {
      // The opener has reported why; a second report here would only repeat the same cause.
      record_count_text().clear();
      return;
    }
    const long long count = records->record_count();
    record_count_text() = count > 0 ? std::to_string(count) : std::string();
    RowProgress progress(show_progress, count);

    std::vector<DataCell> cells;
    if (!records->eof()) {
      cells.reserve(columns.size());
      for (const std::string& column : columns) {
        definition::ColSettings_Get(column);
        cells.push_back(data_cell(definition::col_settings()));
        cells.back().field = records->field_index(column);
        cells.back().column = column;
        cells.back().hyperlink = records->is_hyperlink(cells.back().field);
      }
    }

    const std::string row_start = page_form(row_start_line());
    const std::string row_end = page_form(row_end_line());
    ValueText text;
    std::string link;
    while (!records->eof()) {
      // The person may stop the run before any row; the page is then dropped by the run.
      if (progress.stop_asked()) break;
      writer.write_prepared(row_start);
      writer.end_line();
      for (const DataCell& cell : cells) {
        if (cell.field < 0) throw core::Failure(core::missing_column_error(core::err::ItemNotFound, cell.column));
        const std::string_view value = text.of(records->value(cell.field));
        writer.write_prepared(cell.before_value);
        if (!cell.hyperlink) {
          writer.write_escaped(value);
        } else {
          link.clear();
          append_hyperlink_cell(link, value);
          writer.write_prepared(link);
        }
        writer.write_prepared(cell.after_value);
        writer.end_line();
      }
      writer.write_prepared(row_end);
      writer.end_line();
      records->move_next();
      progress.row_written();
    }
    records->close();
  });
}

void Write_Columns(const std::string& path, const std::string& source_name, const std::string& sort_column,
                   const std::string& order_word, const std::vector<std::string>& columns,
                   bool show_progress) {
  Write_Columns(
      path, [&] { return database::Get_Recordset(source_name, sort_column, order_word); }, columns,
      show_progress);
}

}  // namespace quorvane::generate
