// The table settings record (the caption row) and the column settings record (one column's
// header and data cells), kept as the text words the definition holds. Each has one program-wide
// instance; the operations move it between that instance and the working definition.
#pragma once

#include <string>

namespace quorvane::definition {

struct TableSettings {
  std::string Header;
  std::string ShowHead;
  std::string HeadAlign;
  std::string HeadSize;
  std::string FontBold;
  std::string FontItalic;
  std::string FontUnderl;
};

struct ColSettings {
  std::string Header;
  std::string ShowHead;
  std::string HeadAlign;
  std::string HeadSize;
  std::string FontBold;
  std::string FontItalic;
  std::string FontUnderl;
  std::string ColAlign;
  std::string ColSize;
  std::string ColBold;
  std::string ColItalic;
  std::string ColUnderl;
};

// The program-wide records.
TableSettings& table_settings();
ColSettings& col_settings();

// Sets the table record to its defaults: the source name in upper case, "YES", "CENTER", "6",
// "NO", "NO", "NO". Writes nothing.
void TableSettings_Defaults(const std::string& source_name);
// The caption text that TableSettings_Defaults gives a source.
std::string default_caption(const std::string& source_name);
// A source was chosen in the main window, `previous_source` being the one the working definition
// named before. The record takes the defaults for `source_name`, but keeps the show flag and the
// alignment stored in "TABLE", and its caption text becomes the one the next run will show, so
// that two runs in a row give the same caption:
// - a caption the person typed in the table settings window (the empty one included: it shows
//   the source's name) stays, in the record too;
// - a caption the program filled in, the previous source's default or none stored at all, gives
//   way to this source's default, which is also stored in "TABLE" "Header" where the interactive
//   run reads it. Choosing the source the definition already names (as restoring one does)
//   stores nothing.
void TableSettings_FollowSource(const std::string& previous_source, const std::string& source_name);
// Reads the seven "TABLE" keys into the record; missing keys give the empty text.
void TableSettings_Get();
// Writes the seven fields to "TABLE".
void TableSettings_Save();

// Sets the column record to its defaults for `field_name`.
void ColSettings_Defaults(const std::string& field_name);
// Loads the column's settings ("COL_" + field name) and writes them back complete; a section
// without a "Header" takes the defaults.
void ColSettings_Get(const std::string& field_name);
// Writes the twelve fields to `section`.
void ColSettings_Save(const std::string& section);

// The section that holds a column's settings.
std::string column_section(const std::string& field_name);

}  // namespace quorvane::definition
