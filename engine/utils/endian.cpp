// Byte order: the engine's binary formats are little-endian; reading them from memory.
#include <cstring>

#include <quarn/utils.h>

namespace quarn {

namespace {
constexpr bool kHostIsLittleEndian = __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__;
}

uint16_t endian_swap2(uint16_t value) {
  if (kHostIsLittleEndian) return value;
  // The operands are promoted to int, so the cast drops what the left shift pushes past bit 15:
  // 0x1234 gives 0x123412, then 0x3412.
  return static_cast<uint16_t>((value >> 8) | (value << 8));
}

uint32_t endian_swap4(uint32_t value) {
  if (kHostIsLittleEndian) return value;
  return (value >> 24) | ((value >> 8) & 0xFF00u) | ((value << 8) & 0xFF0000u) | (value << 24);
}

bool bytes_read(ByteReader* reader, void* out, size_t count) {
  // Subtracting avoids the overflow that offset + count could have, but relies on offset never
  // exceeding size. With size 10 and offset 8, a count of 4 is refused and offset stays at 8.
  if (count > reader->size - reader->offset) return false;
  if (count != 0) std::memcpy(out, reader->bytes + reader->offset, count);
  reader->offset += count;
  return true;
}

bool bytes_read_uint16(ByteReader* reader, uint16_t* out) {
  uint16_t raw;
  if (!bytes_read(reader, &raw, sizeof raw)) return false;
  *out = endian_swap2(raw);
  return true;
}

bool bytes_read_uint32(ByteReader* reader, uint32_t* out) {
  uint32_t raw;
  if (!bytes_read(reader, &raw, sizeof raw)) return false;
  *out = endian_swap4(raw);
  return true;
}

}  // namespace quarn
