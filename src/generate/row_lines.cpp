#include "generate/row_lines.h"

#include "generate/html_tags.h"

namespace quorvane::generate {

std::string row_start_line() { return kRowIndent + Html_StartTag("TR"); }

std::string row_end_line() { return kRowIndent + Html_EndTag("TR"); }

}  // namespace quorvane::generate
