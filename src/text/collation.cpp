#include "text/collation.h"

#include <unicode/ucol.h>
#include <unicode/ustring.h>

#include <cstring>
#include <functional>
#include <new>
#include <string>
#include <vector>

#include "core/error.h"

namespace quorvane::database {

namespace {

// Keys made lately, by the text's hash: a column sorted by a text usually holds the same texts
// many times (names, places, kinds), and finding a key here costs a small part of making it.
// Each slot holds a short text and its key in 64 bytes, so the cache takes 128 KiB; a text whose
// key does not fit is not kept.
constexpr std::size_t kCachedKeys = 2048;

struct CachedKey {
  static constexpr std::size_t kRoom = 62;
  unsigned char text_size = 0;
  unsigned char key_size = 0;  // 0: empty (every key has at least its ending 0 byte)
  char bytes[kRoom];           // the text, then its key
};

}  // namespace

struct TextCollator::Impl {
  UCollator* collator = nullptr;
  mutable std::vector<UChar> utf16;
  mutable std::vector<uint8_t> key;
  mutable std::vector<CachedKey> cache;  // kCachedKeys once a key is asked for
  ~Impl() {
    if (collator != nullptr) ucol_close(collator);
  }
};

const char* TextCollator::locale_for(int sort_order) {
  switch (sort_order) {
    case 1025: return "ar";
    case 1028: return "zh_Hant";
    case 1029: return "cs";
    case 1030: return "da";
    case 1032: return "el";
    case 1034: return "es@collation=traditional";
    case 1035: return "fi";
    case 1037: return "he";
    case 1038: return "hu";
    case 1039: return "is";
    case 1041: return "ja";
    case 1042: return "ko";
    case 1044: return "nb";
    case 1045: return "pl";
    case 1049: return "ru";
    case 1050: return "hr";
    case 1051: return "sk";
    case 1053: return "sv";
    case 1054: return "th";
    case 1055: return "tr";
    case 1058: return "uk";
    case 1060: return "sl";
    case 1061: return "et";
    case 1062: return "lv";
    case 1063: return "lt";
    case 2052: return "zh";
    case 3082: return "es";
    default: return "";  // General, and orders this program does not know
  }
}

TextCollator::TextCollator(int sort_order) : impl_(std::make_unique<Impl>()) {
  UErrorCode status = U_ZERO_ERROR;
  impl_->collator = ucol_open(locale_for(sort_order), &status);
  if (U_FAILURE(status)) {
    status = U_ZERO_ERROR;
    impl_->collator = ucol_open("", &status);
  }
  if (U_FAILURE(status) || impl_->collator == nullptr) {
    throw core::Failure(core::err::InvalidProcedureCall, "no text collation available", core::kSourceDatabase);
  }
  ucol_setStrength(impl_->collator, UCOL_SECONDARY);
}

TextCollator::~TextCollator() = default;

void TextCollator::append_key(std::string_view utf8, std::string& key) const {
  if (utf8.size() >= CachedKey::kRoom) return make_key(utf8, key);
  auto& cache = impl_->cache;
  if (cache.empty()) cache.resize(kCachedKeys);
  CachedKey& cached = cache[std::hash<std::string_view>{}(utf8) % kCachedKeys];
  if (cached.key_size != 0 && cached.text_size == utf8.size() &&
      (utf8.empty() || std::memcmp(cached.bytes, utf8.data(), utf8.size()) == 0)) {
    key.append(cached.bytes + cached.text_size, cached.key_size);
    return;
  }
  const std::size_t start = key.size();
  make_key(utf8, key);
  const std::size_t made = key.size() - start;
  cached.key_size = 0;
  if (utf8.size() + made > CachedKey::kRoom) return;
  cached.text_size = static_cast<unsigned char>(utf8.size());
  if (!utf8.empty()) std::memcpy(cached.bytes, utf8.data(), utf8.size());
  std::memcpy(cached.bytes + utf8.size(), key.data() + start, made);
  cached.key_size = static_cast<unsigned char>(made);
}

void TextCollator::make_key(std::string_view utf8, std::string& key) const {
  auto& utf16 = impl_->utf16;
  if (utf16.size() < utf8.size() + 1) utf16.resize(utf8.size() + 1);
  int32_t length = 0;
  UErrorCode status = U_ZERO_ERROR;
  // ASCII, the common case, unit for unit; anything else through ICU, where bytes that are not
  // UTF-8 become U+FFFD rather than stopping the sort.
  std::size_t ascii = 0;
  while (ascii < utf8.size() && static_cast<unsigned char>(utf8[ascii]) < 0x80) {
    utf16[ascii] = static_cast<UChar>(utf8[ascii]);
    ++ascii;
  }
  if (ascii == utf8.size()) {
    length = static_cast<int32_t>(ascii);
  } else {
    u_strFromUTF8WithSub(utf16.data(), static_cast<int32_t>(utf16.size()), &length, utf8.data(),
                         static_cast<int32_t>(utf8.size()), 0xFFFD, nullptr, &status);
    if (U_FAILURE(status)) length = 0;
  }
  auto& bytes = impl_->key;
  if (bytes.size() < 64) bytes.resize(64);
  int32_t needed = ucol_getSortKey(impl_->collator, utf16.data(), length, bytes.data(),
                                   static_cast<int32_t>(bytes.size()));
  if (needed > static_cast<int32_t>(bytes.size())) {
    bytes.resize(static_cast<std::size_t>(needed));
    needed = ucol_getSortKey(impl_->collator, utf16.data(), length, bytes.data(), needed);
  }
  if (needed <= 0) {
    key.push_back('\0');
    return;
  }
  // The key's own length counts its terminating 0 byte.
  key.append(reinterpret_cast<const char*>(bytes.data()), static_cast<std::size_t>(needed));
}

int TextCollator::compare(std::string_view a, std::string_view b) const {
  UErrorCode status = U_ZERO_ERROR;
  const UCollationResult r = ucol_strcollUTF8(impl_->collator, a.data(), static_cast<int32_t>(a.size()), b.data(),
                                              static_cast<int32_t>(b.size()), &status);
  if (U_SUCCESS(status)) return r == UCOL_LESS ? -1 : r == UCOL_GREATER ? 1 : 0;
  // Bytes that are not UTF-8: compare the keys, which read them as U+FFFD.
  std::string ka, kb;
  append_key(a, ka);
  append_key(b, kb);
  return ka < kb ? -1 : ka > kb ? 1 : 0;
}

}  // namespace quorvane::database
