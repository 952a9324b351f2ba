// The fuzz targets' entries (fuzz/fuzz_entries.h) over every input kept from fuzzing (the inputs
// that once crashed the program or broke an invariant, in fuzz_inputs/<target>/, or written by the
// build from fuzz_inputs/described/ when they are databases) and over the
// hand-written seeds, in the normal build: a finding that was fixed stays fixed. An entry stops
// the program on a finding, which fails this test.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "fuzz_entries.h"
#include "platform/files.h"

namespace quorvane::fuzz {
namespace {

using Entry = std::function<void(const std::uint8_t*, std::size_t)>;

std::vector<std::string> files_in(const std::string& folder) {
  std::vector<std::string> out;
  if (!std::filesystem::is_directory(folder)) return out;
  for (const auto& e : std::filesystem::directory_iterator(folder)) {
    if (e.is_regular_file() && e.path().filename().string()[0] != '.') out.push_back(e.path().string());
  }
  std::sort(out.begin(), out.end());
  return out;
}

struct Target {
  const char* name;
  Entry entry;
};

void PrintTo(const Target& target, std::ostream* out) { *out << target.name; }

class FuzzReplay : public ::testing::TestWithParam<Target> {
 protected:
  static void SetUpTestSuite() {
    set_fuzz_files({std::string(QV_BINARY_DIR) + "/fixtures/products.mdb", QV_QUERY_DB});
  }
};

TEST_P(FuzzReplay, KeptInputsAndSeedsRunThrough) {
  const Target& target = GetParam();
  std::vector<std::string> inputs = files_in(std::string(QV_KEPT_INPUTS) + "/" + target.name);
  const auto built = files_in(std::string(QV_BUILT_INPUTS) + "/" + target.name);  // from descriptions
  inputs.insert(inputs.end(), built.begin(), built.end());
  const auto seeds = files_in(std::string(QV_FUZZ_DIR) + "/seeds/" + target.name);
  inputs.insert(inputs.end(), seeds.begin(), seeds.end());
  // A database the fuzzer started from, so that the whole read is run even with nothing kept.
  if (std::string(target.name) == "database_file") inputs.push_back(std::string(QV_BINARY_DIR) + "/fixtures/products.mdb");
  for (const auto& input : inputs) {
    SCOPED_TRACE(input);
    const std::string bytes = platform::read_file(input);
    target.entry(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
  }
  EXPECT_FALSE(inputs.empty()) << "no inputs for " << target.name;
}

INSTANTIATE_TEST_SUITE_P(Targets, FuzzReplay,
                         ::testing::Values(Target{"profile_file", fuzz_profile_file},
                                           Target{"definition", fuzz_definition},
                                           Target{"saved_queries", fuzz_saved_queries},
                                           Target{"database_file", fuzz_database_file}),
                         [](const ::testing::TestParamInfo<Target>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace quorvane::fuzz
