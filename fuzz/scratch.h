// A private scratch folder for one fuzzing process: the files the entries write live there, and
// the program's temporary files (TMPDIR) go there too.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace quorvane::fuzz {

// The folder, made on first use (under /dev/shm when there is one, so that no input touches the
// disk) and removed when the process ends.
const std::string& scratch_directory();

// Writes `bytes` as the whole content of scratch file `name` and returns its path.
std::string write_scratch_file(const std::string& name, const std::uint8_t* data, std::size_t size);
std::string write_scratch_file(const std::string& name, const std::string& bytes);

// Stops the process with a message on standard error: a broken invariant is a finding.
[[noreturn]] void finding(const std::string& what);

}  // namespace quorvane::fuzz
