// Profile files of the INI kind: "[Section]" lines followed by "key=value" lines. Section and key
// names match without regard to letter case. Every write replaces the whole file through a
// temporary file renamed over it, so a reader (or a second copy of the program) never sees a
// torn file; two copies writing the same file take turns (an advisory lock on its folder), so each
// key keeps the value its last writer gave it. Reads are served from memory while the file on
// disk is unchanged.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

namespace quorvane::platform {

// The value of `key` in `section`, with surrounding blanks and one pair of surrounding quotes
// removed, cut to buffer_size - 1 characters. A missing file, section or key gives
// `default_value` (cut the same way); a key present with an empty value gives the empty text.
std::string profile_read(const std::string& path, std::string_view section, std::string_view key,
                         std::string_view default_value, std::size_t buffer_size);

// Whether `section` holds `key` (with any value, the empty one included).
bool profile_has_key(const std::string& path, std::string_view section, std::string_view key);

// Stores `value` under `key` in `section`: in place when the key exists, else appended to its
// section, else in a new section at the end; the file is created when missing. Line breaks in
// the section, key or value are written as blanks so that no text can add lines of its own.
// Throws core::Failure when the file cannot be written; the old file is then unchanged.
void profile_write(const std::string& path, std::string_view section, std::string_view key,
                   std::string_view value);

// One key and its value for profile_write_many.
struct ProfileEntry {
  std::string_view key;
  std::string_view value;
};

// Stores several keys of one section, in order, each by the rules of profile_write, with one
// rewrite of the file: the result is the same as that of one profile_write per key.
void profile_write_many(const std::string& path, std::string_view section,
                        std::span<const ProfileEntry> entries);

// Forgets what was read from disk (tests that change files behind the program's back).
void profile_cache_clear();

}  // namespace quorvane::platform
