// RC4, the stream cipher that hides a block of the database header page. Encoding and decoding
// are the same operation.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace quorvane::mdbfixture {

void Rc4Apply(std::span<const std::uint8_t> key, std::uint8_t* data, std::size_t size);

}  // namespace quorvane::mdbfixture
