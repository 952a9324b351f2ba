// Text order as Access sorts: letter case ignored, accented letters beside their base letter and
// after it, the language rules of the database's sort order (Swedish, Polish, ... or General).
// Keys are bytes: comparing two keys with memcmp orders their texts.
#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace quorvane::database {

// The sort order of databases made with the General order (a Windows locale id).
inline constexpr int kGeneralSortOrder = 1033;

class TextCollator {
 public:
  explicit TextCollator(int sort_order = kGeneralSortOrder);
  ~TextCollator();
  TextCollator(const TextCollator&) = delete;
  TextCollator& operator=(const TextCollator&) = delete;

  // Appends the key of UTF-8 text; texts that differ only in letter case get equal keys. Every
  // key ends with a 0 byte and holds no other, so no key is the beginning of another.
  void append_key(std::string_view utf8, std::string& key) const;

  // Compares two UTF-8 texts as their keys compare: negative, 0 (equal but for letter case) or
  // positive.
  int compare(std::string_view a, std::string_view b) const;

  // The ICU locale used for a sort order ("" for the root order).
  static const char* locale_for(int sort_order);

 private:
  void make_key(std::string_view utf8, std::string& key) const;

  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace quorvane::database
