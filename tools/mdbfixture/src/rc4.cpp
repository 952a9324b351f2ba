#include "rc4.h"

#include <array>
#include <utility>

namespace quorvane::mdbfixture {

void Rc4Apply(std::span<const std::uint8_t> key, std::uint8_t* data, std::size_t size) {
  std::array<std::uint8_t, 256> s{};
  for (std::size_t i = 0; i < s.size(); ++i) s[i] = static_cast<std::uint8_t>(i);
  std::uint8_t j = 0;
  for (std::size_t i = 0; i < s.size(); ++i) {  // key schedule
    j = static_cast<std::uint8_t>(j + s[i] + key[i % key.size()]);
    std::swap(s[i], s[j]);
  }
  std::uint8_t a = 0;
  std::uint8_t b = 0;
  for (std::size_t n = 0; n < size; ++n) {  // key stream, XORed into the data
    a = static_cast<std::uint8_t>(a + 1);
    b = static_cast<std::uint8_t>(b + s[a]);
    std::swap(s[a], s[b]);
    data[n] ^= s[static_cast<std::uint8_t>(s[a] + s[b])];
  }
}

}  // namespace quorvane::mdbfixture
