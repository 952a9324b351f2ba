// Access's Like: * any run, ? one character, # one digit, [abc] [a-z] [!abc] character lists;
// letter case ignored. A database in ANSI-92 query mode writes % for any run and _ for one
// character instead (qv_like_ansi); there * and ? stand for themselves. qv_like(text, pattern)
// and qv_like_ansi(text, pattern) keep their compiled pattern with the statement while the
// pattern stays the same.
#include <memory>
#include <vector>

#include "query/function_impls.h"
#include "query/sqlite_values.h"
#include "query/text_compare.h"

namespace quorvane::database::query::sqlite_fn {

namespace {

struct LikeToken {
  enum Kind { Any, One, Digit, Set, Char } kind = Char;
  char32_t ch = 0;
  bool negated = false;
  std::vector<std::pair<char32_t, char32_t>> ranges;

  bool matches(char32_t c) const {
    switch (kind) {
      case One: return true;
      case Digit: return c >= U'0' && c <= U'9';
      case Char: return c == ch;
      case Set: {
        bool in = false;
        for (const auto& r : ranges)
          if (c >= r.first && c <= r.second) in = true;
        return in != negated;
      }
      case Any: return true;
    }
    return false;
  }
};

using LikePattern = std::vector<LikeToken>;

struct Wildcards {
  char32_t any_run;
  char32_t one;
};
constexpr Wildcards kAccessWildcards{U'*', U'?'};
constexpr Wildcards kAnsiWildcards{U'%', U'_'};

LikePattern compile_like(const std::u32string& p, Wildcards w) {
  LikePattern out;
  for (std::size_t i = 0; i < p.size(); ++i) {
    LikeToken t;
    const char32_t c = p[i];
    if (c == w.any_run) {
      if (!out.empty() && out.back().kind == LikeToken::Any) continue;
      t.kind = LikeToken::Any;
    } else if (c == w.one) {
      t.kind = LikeToken::One;
    } else if (c == U'#') {
      t.kind = LikeToken::Digit;
    } else if (c == U'[') {
      const std::size_t close = p.find(U']', i + 1);
      if (close == std::u32string::npos) {
        t.kind = LikeToken::Char;
        t.ch = c;
      } else {
        std::size_t j = i + 1;
        t.kind = LikeToken::Set;
        if (j < close && p[j] == U'!') {
          t.negated = true;
          ++j;
        }
        if (j == close) {
          // "[]" matches the empty text at that place: no token.
          i = close;
          continue;
        }
        while (j < close) {
          if (j + 2 < close && p[j + 1] == U'-') {
            t.ranges.emplace_back(std::min(p[j], p[j + 2]), std::max(p[j], p[j + 2]));
            j += 3;
          } else {
            t.ranges.emplace_back(p[j], p[j]);
            ++j;
          }
        }
        i = close;
      }
    } else {
      t.kind = LikeToken::Char;
      t.ch = c;
    }
    out.push_back(std::move(t));
  }
  return out;
}

bool match_like(const LikePattern& p, const std::u32string& s) {
  std::size_t pi = 0, si = 0;
  std::size_t star = std::string::npos, star_s = 0;
  while (si < s.size()) {
    if (pi < p.size() && p[pi].kind == LikeToken::Any) {
      star = pi++;
      star_s = si;
    } else if (pi < p.size() && p[pi].matches(s[si])) {
      ++pi;
      ++si;
    } else if (star != std::string::npos) {
      pi = star + 1;
      si = ++star_s;
    } else {
      return false;
    }
  }
  while (pi < p.size() && p[pi].kind == LikeToken::Any) ++pi;
  return pi == p.size();
}

void like(sqlite3_context* ctx, sqlite3_value** argv, Wildcards wildcards) {
  if (is_null(argv[0]) || is_null(argv[1])) return sqlite3_result_null(ctx);
  // The compiled pattern is kept with the statement while the pattern argument stays the same.
  auto* pattern = static_cast<LikePattern*>(sqlite3_get_auxdata(ctx, 1));
  std::unique_ptr<LikePattern> fresh;
  if (!pattern) {
    const std::string p = text_of(argv[1]);
    fresh = std::make_unique<LikePattern>(compile_like(folded(p.data(), static_cast<int>(p.size())), wildcards));
    pattern = fresh.get();
  }
  const std::string_view s = text_view(argv[0]);
  sqlite3_result_int(ctx, match_like(*pattern, folded(s.data(), static_cast<int>(s.size()))) ? 1 : 0);
  if (fresh) sqlite3_set_auxdata(ctx, 1, fresh.release(), [](void* x) { delete static_cast<LikePattern*>(x); });
}

}  // namespace

QV_FN(fn_like) {
  QV_UNUSED_ARGC;
  like(ctx, argv, kAccessWildcards);
}

QV_FN(fn_like_ansi) {
  QV_UNUSED_ARGC;
  like(ctx, argv, kAnsiWildcards);
}

}  // namespace quorvane::database::query::sqlite_fn
