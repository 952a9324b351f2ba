// The line writer: every line of a generated page goes out through File_WriteLine.
#pragma once

#include <string>
#include <string_view>

namespace quorvane::generate {

// Appends `text` and a line end (carriage return, line feed) to the file at `path`, creating it
// when missing. Characters outside ASCII are written as numeric character references. Within a
// PageRun for `path` the line goes through the run's open, buffered file; otherwise the file is
// opened, appended to and closed. A failure is reported under "File_WriteLine" (once per run) and
// the call returns normally.
void File_WriteLine(const std::string& path, std::string_view text);

}  // namespace quorvane::generate
