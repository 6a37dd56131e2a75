// LZ77 with a 2048-byte window in the engine's own stream format (see utils.h).
#include <cstring>

#include "engine/memory.h"
#include "engine/utils.h"

namespace {

constexpr uint32_t kHeaderSize = 4;
constexpr uint32_t kWindowSize = 2048;
constexpr uint32_t kMinMatch = 3;
constexpr uint32_t kMaxMatch = 34;
constexpr uint32_t kItemsPerGroup = 8;
// The best any input can do: a 2-byte match code yields at most 34 bytes.
constexpr uint64_t kMaxOutputPerInputByte = kMaxMatch / 2;

// The window is the 2048 bytes that end just before `pos`; offsets count forward from its start.
uint32_t _window_start(uint32_t pos) { return pos > kWindowSize ? pos - kWindowSize : 0; }

// The first start in [from, pos) whose byte equals data[pos], or pos if there is none.
uint32_t _next_candidate(const uint8_t* data, uint32_t from, uint32_t pos) {
  if (from >= pos) return pos;
  const void* hit = std::memchr(data + from, data[pos], pos - from);
  return hit ? static_cast<uint32_t>(static_cast<const uint8_t*>(hit) - data) : pos;
}

// Fills out[0, n) from the groups after the header; false as soon as an item would read past
// the stream, copy from bytes not produced yet, or write past n.
bool _decode(const uint8_t* data, uint32_t size, uint8_t* out, uint32_t n) {
  uint32_t r = kHeaderSize;
  uint32_t len = 0;
  while (len < n) {
    if (r >= size) return false;
    uint8_t flags = data[r++];
    for (uint32_t k = 0; k < kItemsPerGroup && len < n; ++k) {
      if (flags & (1u << k)) {
        if (size - r < 2) return false;
        uint32_t code = static_cast<uint32_t>(data[r]) | (static_cast<uint32_t>(data[r + 1]) << 8);
        r += 2;
        uint32_t src = _window_start(len) + (code & (kWindowSize - 1));
        uint32_t run = (code >> 11) + kMinMatch;
        if (src >= len || run > n - len) return false;
        // Byte by byte from the front: a source just behind the end repeats what it produces.
        for (uint32_t i = 0; i < run; ++i) out[len++] = out[src + i];
      } else {
        if (r >= size) return false;
        out[len++] = data[r++];
      }
    }
  }
  return true;
}

}  // namespace

uint8_t* lz_compress(const uint8_t* data, uint32_t size, uint32_t* out_size) {
  // Worst case: every item a literal, one flag byte per 8 of them.
  uint64_t capacity = uint64_t{kHeaderSize} + size + (uint64_t{size} + 7) / 8;
  if (capacity > UINT32_MAX) {
    *out_size = 0;
    return nullptr;
  }
  uint8_t* out =
      static_cast<uint8_t*>(mem_alloc(static_cast<uint32_t>(capacity), __FILE__, __LINE__));
  for (uint32_t i = 0; i < kHeaderSize; ++i) out[i] = static_cast<uint8_t>(size >> (8 * i));
  uint32_t w = kHeaderSize;

  uint32_t pos = 0;
  while (pos < size) {
    uint32_t flags_at = w++;
    uint8_t flags = 0;
    for (uint32_t k = 0; k < kItemsPerGroup && pos < size; ++k) {
      uint32_t ws = _window_start(pos);
      uint32_t best_len = 0, best_start = 0;
      // First longest match: only a strictly longer run replaces the best, so among equal
      // lengths the oldest start wins, and nothing after a run of the maximum length can. A run
      // may overlap the bytes it describes.
      for (uint32_t s = _next_candidate(data, ws, pos); s < pos && best_len < kMaxMatch;
           s = _next_candidate(data, s + 1, pos)) {
        uint32_t len = 1;
        while (len < kMaxMatch && pos + len < size && data[pos + len] == data[s + len]) ++len;
        if (len > best_len) {
          best_len = len;
          best_start = s;
        }
      }
      if (best_len >= kMinMatch) {
        flags = static_cast<uint8_t>(flags | (1u << k));
        uint32_t code = ((best_len - kMinMatch) << 11) | (best_start - ws);
        out[w++] = static_cast<uint8_t>(code);
        out[w++] = static_cast<uint8_t>(code >> 8);
        pos += best_len;
      } else {
        out[w++] = data[pos++];
      }
    }
    out[flags_at] = flags;
  }
  *out_size = w;
  return out;
}

uint8_t* lz_decompress(const uint8_t* data, uint32_t size, uint32_t* out_size) {
  *out_size = 0;
  if (!data || size < kHeaderSize) return nullptr;
  uint32_t n = 0;
  for (uint32_t i = 0; i < kHeaderSize; ++i) n |= static_cast<uint32_t>(data[i]) << (8 * i);
  // Refuse a length the stream could not describe before allocating for it.
  if (n > uint64_t{size - kHeaderSize} * kMaxOutputPerInputByte) return nullptr;

  uint8_t* out = static_cast<uint8_t*>(mem_alloc(n, __FILE__, __LINE__));
  if (!_decode(data, size, out, n)) {
    mem_free(out);
    return nullptr;
  }
  *out_size = n;
  return out;
}
