// Byte order: the engine's binary formats are little-endian.
#include "engine/utils.h"

namespace {
constexpr bool kHostIsLittleEndian = __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__;
}

uint16_t endian_swap2(uint16_t value) {
  if (kHostIsLittleEndian) return value;
  return static_cast<uint16_t>((value >> 8) | (value << 8));
}

uint32_t endian_swap4(uint32_t value) {
  if (kHostIsLittleEndian) return value;
  return (value >> 24) | ((value >> 8) & 0xFF00u) | ((value << 8) & 0xFF0000u) | (value << 24);
}
