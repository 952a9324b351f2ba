#include "database/memory_budget.h"

#include <cstdlib>

namespace quorvane::database {

MemoryBudget::MemoryBudget(const char* variable, std::size_t default_bytes) : bytes_(default_bytes) {
  if (const char* mb = std::getenv(variable)) {
    const long long value = std::atoll(mb);
    if (value > 0) bytes_.store(static_cast<std::size_t>(value) << 20);
  }
}

}  // namespace quorvane::database
