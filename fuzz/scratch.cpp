#include "scratch.h"

#include "fuzz_entries.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <vector>

namespace quorvane::fuzz {

namespace {

std::string make_directory() {
  struct stat st {};
  const std::string base = ::stat("/dev/shm", &st) == 0 && S_ISDIR(st.st_mode) ? "/dev/shm" : "/tmp";
  std::string pattern = base + "/qv_fuzz_XXXXXX";
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  if (::mkdtemp(name.data()) == nullptr) {
    std::perror("qv fuzz: mkdtemp");
    std::abort();
  }
  return name.data();
}

struct Scratch {
  std::string path = make_directory();
  ~Scratch() {
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
  }
};

FuzzFiles& files() {
  static FuzzFiles f;
  return f;
}

}  // namespace

void set_fuzz_files(const FuzzFiles& f) { files() = f; }
const FuzzFiles& fuzz_files() { return files(); }

const std::string& scratch_directory() {
  static Scratch scratch;
  return scratch.path;
}

std::string write_scratch_file(const std::string& name, const std::uint8_t* data, std::size_t size) {
  const std::string path = scratch_directory() + "/" + name;
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) {
    std::perror(path.c_str());
    std::abort();
  }
  std::size_t done = 0;
  while (done < size) {
    const ssize_t n = ::write(fd, data + done, size - done);
    if (n <= 0) {
      std::perror(path.c_str());
      std::abort();
    }
    done += static_cast<std::size_t>(n);
  }
  ::close(fd);
  return path;
}

std::string write_scratch_file(const std::string& name, const std::string& bytes) {
  return write_scratch_file(name, reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
}

void finding(const std::string& what) {
  std::fprintf(stderr, "qv fuzz finding: %s\n", what.c_str());
  std::abort();
}

}  // namespace quorvane::fuzz
