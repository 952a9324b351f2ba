#include "generate/line_writer.h"

#include "generate/page_run.h"

namespace quorvane::generate {

void File_WriteLine(const std::string& path, std::string_view text) {
  StageOutput output(path);
  output.writer().write_line(text);
}

}  // namespace quorvane::generate
