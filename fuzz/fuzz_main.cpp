// One libFuzzer target: QV_FUZZ_ENTRY names the entry of fuzz_entries.h that it drives.
#include <cstddef>
#include <cstdint>

#include "fuzz_entries.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  quorvane::fuzz::set_fuzz_files({QV_FUZZ_DEFINITION_DB, QV_FUZZ_QUERY_DB});
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  quorvane::fuzz::QV_FUZZ_ENTRY(data, size);
  return 0;
}
