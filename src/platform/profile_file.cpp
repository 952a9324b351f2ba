#include "platform/profile_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <vector>

#include "core/error.h"
#include "platform/files.h"
#include "platform/text_codec.h"

namespace quorvane::platform {

namespace {

constexpr std::string_view kBlanks = " \t";

std::string_view trim(std::string_view s) {
  const auto b = s.find_first_not_of(kBlanks);
  if (b == std::string_view::npos) return {};
  const auto e = s.find_last_not_of(kBlanks);
  return s.substr(b, e - b + 1);
}

bool same_name(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    unsigned char x = static_cast<unsigned char>(a[i]);
    unsigned char y = static_cast<unsigned char>(b[i]);
    if (x >= 'A' && x <= 'Z') x = static_cast<unsigned char>(x + 32);
    if (y >= 'A' && y <= 'Z') y = static_cast<unsigned char>(y + 32);
    if (x != y) return false;
  }
  return true;
}

// One file's lines, with where each section and key stands.
struct Parsed {
  std::vector<std::string> lines;

  // Index of the "[section]" line, or npos.
  std::size_t find_section(std::string_view section) const {
    for (std::size_t i = 0; i < lines.size(); ++i) {
      if (auto name = section_name(lines[i]); name && same_name(*name, section)) return i;
    }
    return std::string::npos;
  }

  // Index one past the last line of the section that starts at `start`.
  std::size_t section_end(std::size_t start) const {
    std::size_t i = start + 1;
    while (i < lines.size() && !section_name(lines[i])) ++i;
    return i;
  }

  std::size_t find_key(std::size_t start, std::string_view key) const {
    const std::size_t end = section_end(start);
    for (std::size_t i = start + 1; i < end; ++i) {
      const std::string_view line = lines[i];
      const auto eq = line.find('=');
      if (eq != std::string_view::npos && same_name(trim(line.substr(0, eq)), key)) return i;
    }
    return std::string::npos;
  }

  static std::optional<std::string_view> section_name(std::string_view line) {
    line = trim(line);
    if (line.size() < 2 || line.front() != '[') return std::nullopt;
    const auto close = line.find(']');
    if (close == std::string_view::npos) return std::nullopt;
    return trim(line.substr(1, close - 1));
  }
};

Parsed parse(std::string_view bytes) {
  Parsed parsed;
  const std::string text = to_utf8(bytes);
  std::size_t pos = 0;
  while (pos < text.size()) {
    auto nl = text.find('\n', pos);
    if (nl == std::string::npos) nl = text.size();
    std::string line = text.substr(pos, nl - pos);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    parsed.lines.push_back(std::move(line));
    pos = nl + 1;
  }
  return parsed;
}

struct Stamp {
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = 0;
  long long mtime_ns = 0;
  bool operator==(const Stamp&) const = default;
};

std::optional<Stamp> stamp_of(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  return Stamp{st.st_dev, st.st_ino, st.st_size,
               static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec};
}

struct CacheEntry {
  Stamp stamp;
  std::shared_ptr<const Parsed> parsed;
};

std::map<std::string, CacheEntry>& cache() {
  static std::map<std::string, CacheEntry> entries;
  return entries;
}

// The parsed file, from memory while the file is unchanged (unless `fresh`); nullptr when it
// cannot be read.
std::shared_ptr<const Parsed> load(const std::string& path, bool fresh = false) {
  const auto stamp = stamp_of(path);
  if (!stamp) {
    cache().erase(path);
    return nullptr;
  }
  if (auto it = cache().find(path); !fresh && it != cache().end() && it->second.stamp == *stamp) {
    return it->second.parsed;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) return nullptr;
  std::ostringstream bytes;
  bytes << in.rdbuf();
  auto parsed = std::make_shared<const Parsed>(parse(bytes.str()));
  // Only trust the cache when nothing changed while we read.
  if (stamp_of(path) == stamp) cache()[path] = CacheEntry{*stamp, parsed};
  return parsed;
}

std::string one_line(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c == '\n' || c == '\r') c = ' ';
  }
  return out;
}

}  // namespace

std::string profile_read(const std::string& path, std::string_view section, std::string_view key,
                         std::string_view default_value, std::size_t buffer_size) {
  const std::size_t limit = buffer_size == 0 ? 0 : buffer_size - 1;
  const auto parsed = path.empty() ? nullptr : load(path);
  if (parsed) {
    if (const auto s = parsed->find_section(section); s != std::string::npos) {
      if (const auto k = parsed->find_key(s, key); k != std::string::npos) {
        const std::string_view line = parsed->lines[k];
        std::string_view value = trim(line.substr(line.find('=') + 1));
        if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
            value.back() == value.front()) {
          value = value.substr(1, value.size() - 2);
        }
        return utf8_prefix(value, limit);
      }
    }
  }
  return utf8_prefix(default_value, limit);
}

bool profile_has_key(const std::string& path, std::string_view section, std::string_view key) {
  const auto parsed = path.empty() ? nullptr : load(path);
  if (!parsed) return false;
  const auto s = parsed->find_section(section);
  return s != std::string::npos && parsed->find_key(s, key) != std::string::npos;
}

namespace {

// Sets one key in the parsed lines of a file.
void set_key(Parsed& next, std::string_view section, std::string_view key, std::string_view value) {
  const std::string key_line = one_line(key) + "=" + one_line(value);
  if (auto s = next.find_section(section); s == std::string::npos) {
    next.lines.push_back("[" + one_line(section) + "]");
    next.lines.push_back(key_line);
  } else if (auto k = next.find_key(s, key); k != std::string::npos) {
    // The key keeps the spelling it already has in the file.
    const std::string& line = next.lines[k];
    next.lines[k] = std::string(trim(std::string_view(line).substr(0, line.find('=')))) + "=" + one_line(value);
  } else {
    // After the section's last non-blank line, so the blank line between sections stays.
    std::size_t at = next.section_end(s);
    while (at > s + 1 && trim(next.lines[at - 1]).empty()) --at;
    next.lines.insert(next.lines.begin() + static_cast<std::ptrdiff_t>(at), key_line);
  }
}

// An advisory lock on the folder that holds a profile file, held from reading the file to
// renaming its new version into place: two copies of the program that change the same file at
// the same moment take turns, so that neither rewrites the file from a version that lacks the
// other's latest key. Where the folder cannot be opened or locked, the write goes ahead unlocked.
class FolderLock {
 public:
  explicit FolderLock(const std::string& path) {
    char buffer[PATH_MAX];
    const std::string target = ::realpath(path.c_str(), buffer) != nullptr ? std::string(buffer) : path;
    const auto slash = target.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : target.substr(0, slash);
    fd_ = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd_ < 0) return;
    while (::flock(fd_, LOCK_EX) != 0) {
      if (errno != EINTR) {
        ::close(fd_);
        fd_ = -1;
        return;
      }
    }
  }
  ~FolderLock() {
    if (fd_ >= 0) ::close(fd_);  // closing releases the lock
  }
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;

 private:
  int fd_ = -1;
};

template <class Change>
void rewrite(const std::string& path, Change&& change) {
  if (path.empty()) throw core::Failure(core::err::PathFileAccessError, "(no file name)");
  const FolderLock lock(path);
  // Read again under the lock: a size and time stamp can look unchanged after another copy's
  // rename when the file system's clock is coarse.
  const auto current = load(path, true);
  if (!current && ::access(path.c_str(), F_OK) == 0) core::throw_errno(EACCES, path);
  Parsed next = current ? *current : Parsed{};
  change(next);

  std::string bytes;
  for (const auto& line : next.lines) {
    bytes += line;
    bytes += '\n';
  }
  replace_file_contents(path, bytes);
  cache().erase(path);
}

}  // namespace

void profile_write(const std::string& path, std::string_view section, std::string_view key,
                   std::string_view value) {
  rewrite(path, [&](Parsed& next) { set_key(next, section, key, value); });
}

void profile_write_many(const std::string& path, std::string_view section,
                        std::span<const ProfileEntry> entries) {
  rewrite(path, [&](Parsed& next) {
    for (const ProfileEntry& entry : entries) set_key(next, section, entry.key, entry.value);
  });
}

void profile_cache_clear() { cache().clear(); }

}  // namespace quorvane::platform
