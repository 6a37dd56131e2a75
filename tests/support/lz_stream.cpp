#include "support/lz_stream.h"

namespace testing_support {

std::vector<LzItem> lz_items(const std::vector<uint8_t>& stream, size_t* end) {
  // Widened before shifting: a byte promoted to int and shifted by 24 would land in the int's
  // sign bit (undefined before C++14, and not what a reader of an unsigned length expects).
  const uint32_t n = uint32_t{stream.at(0)} | uint32_t{stream.at(1)} << 8 |
                     uint32_t{stream.at(2)} << 16 | uint32_t{stream.at(3)} << 24;
  std::vector<LzItem> out;
  size_t r = 4;
  uint32_t at = 0;
  while (at < n) {
    const uint8_t flags = stream.at(r++);
    for (int k = 0; k < 8 && at < n; ++k) {
      if (flags & (1 << k)) {
        const uint32_t code = uint32_t{stream.at(r)} | uint32_t{stream.at(r + 1)} << 8;
        const uint32_t length = (code >> 11) + 3;
        out.push_back({r, at, true, code & 0x7FF, length});
        r += 2;
        at += length;
      } else {
        out.push_back({r, at, false, 0, 1});
        r += 1;
        at += 1;
      }
    }
  }
  if (end) *end = r;
  return out;
}

}  // namespace testing_support
