// MurmurHash2 (32-bit).
#include <quarn/utils.h>

namespace quarn {

uint32_t hash_murmur(const void* data, uint32_t size, uint32_t seed) {
  constexpr uint32_t kMultiplier = 0x5bd1e995u;
  constexpr int kShift = 24;
  const uint8_t* bytes = static_cast<const uint8_t*>(data);
  // With size 0 no byte is read, so data may then be null.
  uint32_t h = seed ^ size;
  uint32_t left = size;
  while (left >= 4) {
    // Assembled byte by byte: little-endian on every host and no unaligned load.
    uint32_t k = static_cast<uint32_t>(bytes[0]) | (static_cast<uint32_t>(bytes[1]) << 8) |
                 (static_cast<uint32_t>(bytes[2]) << 16) | (static_cast<uint32_t>(bytes[3]) << 24);
    k *= kMultiplier;
    k ^= k >> kShift;
    k *= kMultiplier;
    h *= kMultiplier;
    h ^= k;
    bytes += 4;
    left -= 4;
  }
  // Seven bytes leave 3 after one round: bytes 6, 5 and 4 go in at shifts 16, 8 and 0, then one
  // multiply. With none left no case matches and h stays as it is.
  switch (left) {
    case 3: h ^= static_cast<uint32_t>(bytes[2]) << 16; [[fallthrough]];
    case 2: h ^= static_cast<uint32_t>(bytes[1]) << 8; [[fallthrough]];
    case 1: h ^= bytes[0]; h *= kMultiplier;
  }
  // Multiplication carries only towards higher bits; the right shifts bring high bits back down.
  h ^= h >> 13;
  h *= kMultiplier;
  h ^= h >> 15;
  return h;
}

}  // namespace quarn
