// The profile-file reader on arbitrary bytes.
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "core/error.h"
#include "fuzz_entries.h"
#include "platform/profile_file.h"
#include "platform/text_codec.h"
#include "scratch.h"

namespace quorvane::fuzz {

namespace {

bool same_ascii_name(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const auto lower = [](unsigned char c) { return c >= 'A' && c <= 'Z' ? c + 32 : c; };
    if (lower(static_cast<unsigned char>(a[i])) != lower(static_cast<unsigned char>(b[i]))) return false;
  }
  return true;
}

std::size_t code_points(std::string_view utf8) {
  std::size_t n = 0;
  for (unsigned char c : utf8) n += (c & 0xC0) != 0x80;
  return n;
}

// Section and key names as they appear in the text (at most a few of each).
void names_in(const std::string& text, std::vector<std::string>& sections, std::vector<std::string>& keys) {
  std::size_t pos = 0;
  while (pos < text.size() && (sections.size() < 8 || keys.size() < 8)) {
    std::size_t end = text.find('\n', pos);
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(pos, end - pos);
    const auto open = line.find('[');
    const auto close = line.find(']');
    if (open != std::string::npos && close != std::string::npos && close > open && sections.size() < 8) {
      sections.push_back(line.substr(open + 1, close - open - 1));
    } else if (const auto eq = line.find('='); eq != std::string::npos && keys.size() < 8) {
      keys.push_back(line.substr(0, eq));
    }
    pos = end + 1;
  }
}

std::string checked_read(const std::string& path, std::string_view section, std::string_view key,
                         std::string_view fallback, std::size_t buffer) {
  const std::string value = platform::profile_read(path, section, key, fallback, buffer);
  if (!platform::is_valid_utf8(value)) finding("profile_read gave text that is not UTF-8");
  if (buffer > 0 && code_points(value) > buffer - 1) finding("profile_read gave more than buffer - 1 characters");
  if (buffer == 0 && !value.empty()) finding("profile_read gave text for a buffer of 0");
  return value;
}

}  // namespace

void fuzz_profile_file(const std::uint8_t* data, std::size_t size) {
  const std::string path = write_scratch_file("profile.ini", data, size);
  platform::profile_cache_clear();
  const std::string text = platform::to_utf8(std::string_view(reinterpret_cast<const char*>(data), size));

  std::vector<std::string> sections{"", "Settings", "Browser", "COLUMNS"};
  std::vector<std::string> keys{"", "Path", "Max", "0"};
  names_in(text, sections, keys);

  // Every read gives UTF-8 cut to the buffer; a second read (from memory) gives the same.
  std::vector<std::string> before;
  for (const auto& section : sections) {
    for (const auto& key : keys) {
      const std::string value = checked_read(path, section, key, "dflt", 500);
      if (checked_read(path, section, key, "dflt", 500) != value) finding("a second read differs");
      (void)checked_read(path, section, key, "dflt", 1);
      (void)checked_read(path, section, key, "dflt", 0);
      (void)checked_read(path, section, key, "dflt", 3);
      before.push_back(value);
    }
  }

  // A write replaces the file whole: the key reads back as written, and every other key of
  // the file reads as before (values holding a carriage return aside: a line's last one is
  // taken as part of its line end).
  try {
    platform::profile_write(path, "Fuzz Probe", "Written", "value 1");
  } catch (const core::Failure&) {
    finding("profile_write failed on a writable scratch file");
  }
  if (checked_read(path, "Fuzz Probe", "Written", "", 500) != "value 1") finding("a written key does not read back");
  std::size_t i = 0;
  for (const auto& section : sections) {
    for (const auto& key : keys) {
      const std::string& old = before[i++];
      if (same_ascii_name(platform::to_utf8(section), "Fuzz Probe")) continue;
      if (old.find('\r') != std::string::npos) continue;
      const std::string now = checked_read(path, section, key, "dflt", 500);
      if (now != old) finding("a write changed another key: [" + section + "] " + key + ": '" + old + "' -> '" + now + "'");
    }
  }
  platform::profile_cache_clear();
}

}  // namespace quorvane::fuzz
