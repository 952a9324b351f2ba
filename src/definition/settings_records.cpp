#include "definition/settings_records.h"

#include <array>
#include <utility>

#include "definition/definition_words.h"
#include "definition/work_def.h"

namespace quorvane::definition {

namespace {

using TableField = std::pair<const char*, std::string TableSettings::*>;
constexpr std::array<TableField, 7> kTableFields = {{
    {words::kHeader, &TableSettings::Header},
    {words::kShowHead, &TableSettings::ShowHead},
    {words::kHeadAlign, &TableSettings::HeadAlign},
    {words::kHeadSize, &TableSettings::HeadSize},
    {words::kFontBold, &TableSettings::FontBold},
    {words::kFontItalic, &TableSettings::FontItalic},
    {words::kFontUnderl, &TableSettings::FontUnderl},
}};

using ColField = std::pair<const char*, std::string ColSettings::*>;
constexpr std::array<ColField, 12> kColFields = {{
    {words::kHeader, &ColSettings::Header},
    {words::kShowHead, &ColSettings::ShowHead},
    {words::kHeadAlign, &ColSettings::HeadAlign},
    {words::kHeadSize, &ColSettings::HeadSize},
    {words::kFontBold, &ColSettings::FontBold},
    {words::kFontItalic, &ColSettings::FontItalic},
    {words::kFontUnderl, &ColSettings::FontUnderl},
    {words::kColAlign, &ColSettings::ColAlign},
    {words::kColSize, &ColSettings::ColSize},
    {words::kColBold, &ColSettings::ColBold},
    {words::kColItalic, &ColSettings::ColItalic},
    {words::kColUnderl, &ColSettings::ColUnderl},
}};

std::string upper_case(std::string text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  }
  return text;
}

// A name from the database as the text of a caption or column header. Those texts are written
// into the page as typed, so that a person may put markup there; a name that only stands in for
// such a text is given as the markup that shows it, so that "<", "&" or quotes in a table or field
// name can never add markup to the page.
std::string name_as_page_text(const std::string& name) {
  std::string out;
  out.reserve(name.size());
  for (const char c : name) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out.push_back(c);
    }
  }
  return out;
}

}  // namespace

TableSettings& table_settings() {
  static TableSettings record;
  return record;
}

ColSettings& col_settings() {
  static ColSettings record;
  return record;
}

std::string default_caption(const std::string& source_name) { return name_as_page_text(upper_case(source_name)); }

void TableSettings_Defaults(const std::string& source_name) {
  table_settings() =
      TableSettings{default_caption(source_name), words::kYes, words::kCenter, "6", words::kNo, words::kNo, words::kNo};
}

void TableSettings_FollowSource(const std::string& previous_source, const std::string& source_name) {
  TableSettings_Defaults(source_name);
  // The interactive run takes the show flag and the alignment from "TABLE": the record keeps what
  // is stored there, so that the capture after a run stores what that run used.
  TableSettings& record = table_settings();
  if (WorkDef_HasKey(words::kTable, words::kShowHead)) {
    record.ShowHead = WorkDef_ReadKey(words::kTable, words::kShowHead);
  }
  if (WorkDef_HasKey(words::kTable, words::kHeadAlign)) {
    record.HeadAlign = WorkDef_ReadKey(words::kTable, words::kHeadAlign);
  }
  std::string& caption = record.Header;
  const bool stored = WorkDef_HasKey(words::kTable, words::kHeader);
  const std::string header = stored ? WorkDef_ReadKey(words::kTable, words::kHeader) : std::string();
  const bool filled_in = !stored || (!header.empty() && header == default_caption(previous_source));
  if (!filled_in) {
    caption = header;
  } else if (source_name != previous_source) {
    WorkDef_WriteKey(words::kTable, words::kHeader, caption);
  } else {
    // The same source again, its caption never stored: the run shows the source's name, and so
    // does the record from now on.
    caption = header;
  }
}

void TableSettings_Get() {
  for (const auto& [key, field] : kTableFields) {
    table_settings().*field = WorkDef_ReadKey(words::kTable, key);
  }
}

void TableSettings_Save() {
  for (const auto& [key, field] : kTableFields) {
    WorkDef_WriteKey(words::kTable, key, table_settings().*field);
  }
}

void ColSettings_Defaults(const std::string& field_name) {
  col_settings() = ColSettings{name_as_page_text(field_name),  words::kYes, words::kLeft, "3",        words::kYes,
                               words::kNo,  words::kNo,  words::kLeft, "3",        words::kNo,
                               words::kNo,  words::kNo};
}

std::string column_section(const std::string& field_name) {
  return words::kColumnPrefix + field_name;
}

void ColSettings_Get(const std::string& field_name) {
  const std::string section = column_section(field_name);
  ColSettings& record = col_settings();
  record.Header = WorkDef_ReadKey(section, words::kHeader);
  if (!record.Header.empty()) {
    for (const auto& [key, field] : kColFields) {
      if (field != &ColSettings::Header) record.*field = WorkDef_ReadKey(section, key);
    }
  } else {
    ColSettings_Defaults(field_name);
  }
  ColSettings_Save(section);
}

void ColSettings_Save(const std::string& section) {
  // The twelve keys in one write of the file: a column's settings are saved for every read.
  std::array<platform::ProfileEntry, kColFields.size()> entries;
  for (std::size_t i = 0; i < kColFields.size(); ++i) {
    entries[i] = {kColFields[i].first, col_settings().*kColFields[i].second};
  }
  WorkDef_WriteKeys(section, entries);
}

}  // namespace quorvane::definition
