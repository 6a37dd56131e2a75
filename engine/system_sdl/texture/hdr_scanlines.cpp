// Guards stb_image 2.27, from libstb-dev 0.0~git20220908.8b5f1f3+ds-1. DecoderFaults.TextureDecoder
// (tests/system_sdl/decoder_faults_test.cpp) shows the hang below on the bare decoder.
// The scanline check that runs before stb_image decodes a Radiance HDR image. Its run-length decoder fills no pixel for a count of zero and reads zeros
// past the end of the data: counts of zero up to the end, or a file cut short inside its
// run-length data (zero counts from the cut on), hang it for good. No writer puts a count of zero,
// so any is refused. A flat scanline cut short leaves pixels it never read, taken from whatever
// its stack held. Here the header is read the way the decoder reads it, then every scanline is
// walked, and such images are refused. Images the decoder refuses on its own (a bad header, a run
// longer than its scanline) pass.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "system_sdl/texture/texture_internal.h"

namespace quarn {

namespace {

// The decoder's buffer for a header line, its terminating zero included.
constexpr size_t kLineRoom = 1024;
constexpr int kFirstRunLengthWidth = 8;  // narrower, and from this width on, scanlines are flat
constexpr int kLastRunLengthWidth = 32767;
constexpr uint64_t kPixelBytes = 4;  // red, green, blue, shared exponent

struct HdrReader {
  const uint8_t* bytes;
  size_t size;
  size_t pos;
};

bool _at_end(const HdrReader& r) { return r.pos >= r.size; }
// Zero past the end, as the decoder reads.
uint8_t _get8(HdrReader& r) { return _at_end(r) ? 0 : r.bytes[r.pos++]; }
bool _has(const HdrReader& r, uint64_t count) { return r.pos <= r.size && r.size - r.pos >= count; }

// One header line, as the decoder takes it: up to a newline or the end (the byte whose reading
// reaches the end is dropped), at most kLineRoom - 1 characters, the rest of a longer line
// skipped.
void _line(HdrReader& r, char* line) {
  size_t length = 0;
  char c = static_cast<char>(_get8(r));
  while (!_at_end(r) && c != '\n') {
    line[length++] = c;
    if (length == kLineRoom - 1) {
      while (!_at_end(r) && _get8(r) != '\n') {
      }
      break;
    }
    c = static_cast<char>(_get8(r));
  }
  line[length] = 0;
}

bool _cut_short(int row, int height, Refusal* why) {
  return refusal_set(why, REFUSAL_MALFORMED, "HDR image cut short (in row %d of %d)", row + 1,
                     height);
}

// Flat pixels from pixel `first` of the image to its end, four bytes each.
bool _flat(const HdrReader& r, uint64_t first, int width, int height, Refusal* why) {
  const uint64_t pixels = static_cast<uint64_t>(width) * static_cast<uint64_t>(height);
  const uint64_t present = (r.size - r.pos) / kPixelBytes;
  if (present >= pixels - first) return true;
  return _cut_short(static_cast<int>((first + present) / static_cast<uint64_t>(width)), height,
                    why);
}

}  // namespace

namespace system_sdl_internal {

bool _tex_hdr_check(const uint8_t* bytes, size_t size, Refusal* why) {
  HdrReader r{bytes, size, 0};
  char line[kLineRoom];
  _line(r, line);
  if (std::strcmp(line, "#?RADIANCE") != 0 && std::strcmp(line, "#?RGBE") != 0) return true;
  bool valid = false;
  for (;;) {
    _line(r, line);
    if (line[0] == 0) break;
    if (std::strcmp(line, "FORMAT=32-bit_rle_rgbe") == 0) valid = true;
  }
  if (!valid) return true;
  _line(r, line);
  if (std::strncmp(line, "-Y ", 3) != 0) return true;
  char* token = line + 3;
  const int height = static_cast<int>(std::strtol(token, &token, 10));
  while (*token == ' ') ++token;
  if (std::strncmp(token, "+X ", 3) != 0) return true;
  const int width = static_cast<int>(std::strtol(token + 3, nullptr, 10));
  // The decoder refuses a negative side, and an empty image has no data to read.
  if (width <= 0 || height <= 0) return true;
  if (width < kFirstRunLengthWidth || width > kLastRunLengthWidth) {
    return _flat(r, 0, width, height, why);
  }
  for (int row = 0; row < height; ++row) {
    if (!_has(r, 4)) return _cut_short(row, height, why);
    const uint8_t c1 = _get8(r);
    const uint8_t c2 = _get8(r);
    const uint8_t high = _get8(r);
    const uint8_t low = _get8(r);
    if (c1 != 2 || c2 != 2 || (high & 0x80) != 0) {
      // A scanline without the run-length mark: the decoder takes these four bytes as the first
      // pixel of the image and reads all the others flat from here on.
      return _flat(r, 1, width, height, why);
    }
    if ((high << 8 | low) != width) return true;
    // Red, green, blue and exponent each come as runs of one value and dumps of literal values.
    for (int channel = 0; channel < 4; ++channel) {
      int filled = 0;
      while (filled < width) {
        if (!_has(r, 1)) return _cut_short(row, height, why);
        int count = _get8(r);
        uint64_t literal = 0;
        if (count > 128) {
          count -= 128;
          literal = 1;
        } else if (count == 0) {
          return refusal_set(why, REFUSAL_MALFORMED,
                             "HDR image with a run-length count of zero (row %d)", row + 1);
        } else {
          literal = static_cast<uint64_t>(count);
        }
        if (count > width - filled) return true;
        if (!_has(r, literal)) return _cut_short(row, height, why);
        r.pos += literal;
        filled += count;
      }
    }
  }
  return true;
}

}  // namespace system_sdl_internal

}  // namespace quarn
