#include "database/names.h"

#include <QString>

namespace quorvane::database {

bool same_name(std::string_view a, std::string_view b) {
  if (a.size() == b.size()) {
    bool plain = true;
    bool equal = true;
    for (std::size_t i = 0; i < a.size(); ++i) {
      const unsigned char x = static_cast<unsigned char>(a[i]);
      const unsigned char y = static_cast<unsigned char>(b[i]);
      if (x >= 0x80 || y >= 0x80) {
        plain = false;
        break;
      }
      const auto lower = [](unsigned char c) { return (c >= 'A' && c <= 'Z') ? c + 32 : c; };
      if (lower(x) != lower(y)) equal = false;
    }
    if (plain) return equal;
  } else {
    // Different lengths in bytes can still be the same name only outside ASCII.
    bool ascii = true;
    for (char c : a) ascii = ascii && static_cast<unsigned char>(c) < 0x80;
    for (char c : b) ascii = ascii && static_cast<unsigned char>(c) < 0x80;
    if (ascii) return false;
  }
  const QString x = QString::fromUtf8(a.data(), static_cast<qsizetype>(a.size()));
  const QString y = QString::fromUtf8(b.data(), static_cast<qsizetype>(b.size()));
  return x.compare(y, Qt::CaseInsensitive) == 0;
}

}  // namespace quorvane::database
