/*
 * Plain LZ compression, its decoder and a blur, written for exact results rather than speed. A
 * stream is a 4-byte little-endian size, then groups of one flag byte and up to eight items: a set
 * bit marks a two-byte match code, a clear bit a literal byte. Compressor and decoder share the
 * window rule and the limits below, so a change to either must suit both.
 */
#include "reference/reference.h"

#include <algorithm>
#include <cstring>

#include <quarn/gfx_utils.h>

using namespace quarn;

namespace reference {

namespace {

// A code has 16 bits: 11 for an offset of 0 to 2047 and 5 for a length of 3 to 34, stored less 3.
constexpr uint32_t kWindowSize = 2048;
constexpr uint32_t kMinMatch = 3;
constexpr uint32_t kMaxMatch = 34;

// Offsets count from this point, not back from pos: at pos 5000 the window starts at 2952, at pos
// 100 it starts at 0.
uint32_t window_start(uint32_t pos) { return pos > kWindowSize ? pos - kWindowSize : 0; }

// The first start in [from, pos) whose byte equals data[pos], or pos if there is none.
uint32_t next_candidate(const uint8_t* data, uint32_t from, uint32_t pos) {
  if (from >= pos) return pos;
  const void* hit = std::memchr(data + from, data[pos], pos - from);
  return hit ? static_cast<uint32_t>(static_cast<const uint8_t*>(hit) - data) : pos;
}

constexpr int32_t kTaps = 7;
constexpr int32_t kShifts[kTaps] = {-3, -2, -1, 0, 1, 2, 3};
constexpr uint32_t kWeights[kTaps] = {2, 4, 8, 14, 8, 4, 2};
// The sum of the weights, so a flat area keeps its colour.
constexpr uint32_t kDivisor = 42;

Color sample_gaussian(const Color* img, int32_t width, int32_t height, int32_t x, int32_t y,
                      bool horizontal) {
  uint32_t sums[4] = {0, 0, 0, 0};
  for (int32_t i = 0; i < kTaps; ++i) {
    int32_t sx = horizontal ? x + kShifts[i] : x;
    int32_t sy = horizontal ? y : y + kShifts[i];
    Color c = gfx_sample_img(img, width, height, sx, sy);
    for (int ch = 0; ch < 4; ++ch) sums[ch] += kWeights[i] * ((c >> (8 * ch)) & 0xFF);
  }
  Color out = 0;
  for (int ch = 0; ch < 4; ++ch) out |= (sums[ch] / kDivisor) << (8 * ch);
  return out;
}

}  // namespace

std::vector<uint8_t> lz_compress(const uint8_t* data, uint32_t size) {
  std::vector<uint8_t> out;
  // Worst case, all literals: 10 bytes need 4 + 10 + 2 flag bytes.
  out.reserve(4 + size + (size_t{size} + 7) / 8);
  for (uint32_t i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(size >> (8 * i)));
  uint32_t pos = 0;
  while (pos < size) {
    size_t flags_at = out.size();
    out.push_back(0);
    uint8_t flags = 0;
    for (uint32_t k = 0; k < 8 && pos < size; ++k) {
      uint32_t ws = window_start(pos);
      uint32_t best_len = 0, best_start = 0;
      // Starts are tried oldest first and replaced only by a longer match, so the earliest of
      // equal matches wins.
      for (uint32_t s = next_candidate(data, ws, pos); s < pos && best_len < kMaxMatch;
           s = next_candidate(data, s + 1, pos)) {
        // The first byte is known to match. The comparison may run past pos, so a match can
        // overlap its own output.
        uint32_t len = 1;
        while (len < kMaxMatch && pos + len < size && data[pos + len] == data[s + len]) ++len;
        if (len > best_len) {
          best_len = len;
          best_start = s;
        }
      }
      if (best_len >= kMinMatch) {
        flags = static_cast<uint8_t>(flags | (1u << k));
        // For "aaaaa" the second item has length 4 at offset 0, giving 0x0800, stored as 00 08.
        uint32_t code = ((best_len - kMinMatch) << 11) | (best_start - ws);
        out.push_back(static_cast<uint8_t>(code));
        out.push_back(static_cast<uint8_t>(code >> 8));
        pos += best_len;
      } else {
        out.push_back(data[pos++]);
      }
    }
    out[flags_at] = flags;
  }
  return out;
}

bool lz_decompress(const uint8_t* data, uint32_t size, std::vector<uint8_t>* out) {
  out->clear();
  if (!data || size < 4) return false;
  uint32_t n = 0;
  for (uint32_t i = 0; i < 4; ++i) n |= static_cast<uint32_t>(data[i]) << (8 * i);
  // A two-byte code yields at most 34 bytes, 17 per stream byte; a larger claim is refused before
  // any allocation.
  if (n > uint64_t{size - 4} * (kMaxMatch / 2)) return false;
  out->resize(n);
  uint8_t* o = out->data();
  uint32_t r = 4;
  uint32_t len = 0;
  while (len < n) {
    if (r >= size) return out->clear(), false;
    uint8_t flags = data[r++];
    for (uint32_t k = 0; k < 8 && len < n; ++k) {
      if (flags & (1u << k)) {
        if (size - r < 2) return out->clear(), false;
        uint32_t code = static_cast<uint32_t>(data[r]) | (static_cast<uint32_t>(data[r + 1]) << 8);
        r += 2;
        uint32_t src = window_start(len) + (code & (kWindowSize - 1));
        uint32_t run = (code >> 11) + kMinMatch;
        // The source must start in finished output but may run past len. Since len never exceeds
        // n, the subtraction cannot wrap.
        if (src >= len || run > n - len) return out->clear(), false;
        // Must go byte by byte: in an overlapping match later reads use bytes written by this same
        // loop.
        for (uint32_t i = 0; i < run; ++i) o[len++] = o[src + i];
      } else {
        if (r >= size) return out->clear(), false;
        o[len++] = data[r++];
      }
    }
  }
  return true;
}

void blur(Color* img, int32_t width, int32_t height) {
  if (width <= 0 || height <= 0) return;
  // Keeps the first pass from overwriting pixels its later taps still read. Each pass rounds down,
  // so swapping them could change results.
  std::vector<Color> scratch(static_cast<size_t>(width) * static_cast<size_t>(height));
  for (int32_t y = 0; y < height; ++y)
    for (int32_t x = 0; x < width; ++x)
      scratch[static_cast<size_t>(y) * width + x] = sample_gaussian(img, width, height, x, y, true);
  for (int32_t y = 0; y < height; ++y)
    for (int32_t x = 0; x < width; ++x)
      img[static_cast<size_t>(y) * width + x] =
          sample_gaussian(scratch.data(), width, height, x, y, false);
}

}  // namespace reference
