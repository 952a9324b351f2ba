#include "query/distinct_rows.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "platform/large_memory.h"
#include "query/sqlite_values.h"
#include "text/case_fold.h"

namespace quorvane::database::query {

namespace {

// The keys of the records seen so far, each once, one after another in `bytes` (its size first),
// found through a hash of it: an open table of slots, at most half used, each with the key's hash
// and where it is (plus one; 0 for an empty slot), so that most look-ups read one slot and
// compare the key's bytes only when the hash is the same.
class KeySet {
 public:
  // Adds `key`; false when it was there already.
  bool insert(std::string_view key) {
    std::uint64_t h = std::hash<std::string_view>{}(key);
    if (h == 0) h = 1;
    if ((count_ + 1) * 2 > slots_.size()) grow();
    const std::size_t mask = slots_.size() - 1;
    std::size_t i = h & mask;
    for (; slots_[i].hash != 0; i = (i + 1) & mask) {
      if (slots_[i].hash == h && stored(slots_[i].at - 1) == key) return false;
    }
    const auto size = static_cast<std::uint64_t>(key.size());
    slots_[i] = {h, bytes_.size() + 1};
    const auto* size_bytes = reinterpret_cast<const char*>(&size);
    bytes_.insert(bytes_.end(), size_bytes, size_bytes + sizeof size);
    bytes_.insert(bytes_.end(), key.begin(), key.end());
    ++count_;
    return true;
  }

 private:
  struct Slot {
    std::uint64_t hash = 0;
    std::size_t at = 0;
  };
  std::string_view stored(std::size_t at) const {
    std::uint64_t size;
    std::memcpy(&size, bytes_.data() + at, sizeof size);
    return std::string_view(bytes_.data() + at + sizeof size, static_cast<std::size_t>(size));
  }
  void grow() {
    Large<Slot> old(std::max<std::size_t>(slots_.size() * 2, 64));
    old.swap(slots_);
    const std::size_t mask = slots_.size() - 1;
    for (const Slot& s : old) {
      if (s.hash == 0) continue;
      std::size_t i = s.hash & mask;
      while (slots_[i].hash != 0) i = (i + 1) & mask;
      slots_[i] = s;
    }
  }
  // Both are read at random places: in huge pages where the system has them, a look-up misses
  // the address cache less.
  template <typename T>
  using Large = std::vector<T, platform::LargeAllocator<T>>;
  Large<Slot> slots_;
  Large<char> bytes_;
  std::size_t count_ = 0;
};

// The keys of the records seen so far, and room to build the next one in.
struct Seen {
  KeySet keys;
  std::string key;
};

void append_bytes(std::string& key, const void* bytes, std::size_t size) {
  const auto n = static_cast<std::uint64_t>(size);
  key.append(reinterpret_cast<const char*>(&n), sizeof n);
  key.append(static_cast<const char*>(bytes), size);
}

// One value's part of a record's key: a kind byte, then what tells values of that kind apart.
void append_value(std::string& key, sqlite3_value* v, bool folded) {
  switch (sqlite3_value_type(v)) {
    case SQLITE_NULL: key += 'N'; return;
    case SQLITE_INTEGER: {
      const sqlite3_int64 i = sqlite3_value_int64(v);
      key += 'I';
      key.append(reinterpret_cast<const char*>(&i), sizeof i);
      return;
    }
    case SQLITE_FLOAT: {
      const double d = sqlite3_value_double(v);
      // A whole number is keyed as the integer it is.
      if (const auto i = sqlite_fn::whole_number(d)) {
        key += 'I';
        key.append(reinterpret_cast<const char*>(&*i), sizeof *i);
      } else {
        key += 'R';
        key.append(reinterpret_cast<const char*>(&d), sizeof d);
      }
      return;
    }
    case SQLITE_TEXT: {
      const auto* bytes = sqlite3_value_text(v);
      const auto size = static_cast<std::size_t>(sqlite3_value_bytes(v));
      key += 'T';
      if (folded) {
        // The text's fold key: equal exactly for texts equal but for letter case.
        const std::size_t at = key.size();
        key.append(sizeof(std::uint64_t), '\0');
        const std::string_view text(reinterpret_cast<const char*>(bytes), size);
        if (!append_fold_key(text, key)) key.append(text);
        const auto n = static_cast<std::uint64_t>(key.size() - at - sizeof(std::uint64_t));
        std::memcpy(key.data() + at, &n, sizeof n);
      } else {
        append_bytes(key, bytes, size);
      }
      return;
    }
    default: {
      const void* bytes = sqlite3_value_blob(v);
      key += 'B';
      append_bytes(key, bytes, static_cast<std::size_t>(sqlite3_value_bytes(v)));
      return;
    }
  }
}

void delete_seen(void* seen) { delete static_cast<Seen*>(seen); }

}  // namespace

void fn_distinct(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  if (argc < 1) {
    sqlite3_result_error(ctx, "qv_distinct: no flags", -1);
    return;
  }
  auto* seen = static_cast<Seen*>(sqlite3_get_auxdata(ctx, 0));
  if (seen == nullptr) {
    seen = new (std::nothrow) Seen();
    if (seen == nullptr) {
      sqlite3_result_error_nomem(ctx);
      return;
    }
    sqlite3_set_auxdata(ctx, 0, seen, delete_seen);
    // SQLite may refuse to keep it (out of memory): then it has been deleted.
    if (sqlite3_get_auxdata(ctx, 0) != seen) {
      sqlite3_result_error_nomem(ctx);
      return;
    }
  }
  const auto* flags = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
  const std::size_t flag_count = flags != nullptr ? std::strlen(flags) : 0;
  seen->key.clear();
  for (int i = 1; i < argc; ++i) {
    const auto place = static_cast<std::size_t>(i - 1);
    append_value(seen->key, argv[i], place < flag_count && flags[place] == 'F');
  }
  sqlite3_result_int(ctx, seen->keys.insert(seen->key) ? 1 : 0);
}

}  // namespace quorvane::database::query
