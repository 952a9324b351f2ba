#include "generate/record_count.h"

namespace quorvane::generate {

std::string& record_count_text() {
  static std::string text;
  return text;
}

}  // namespace quorvane::generate
