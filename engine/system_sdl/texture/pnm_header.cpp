// Guards stb_image 2.27, from libstb-dev 0.0~git20220908.8b5f1f3+ds-1. DecoderFaults.PnmHeader
// (tests/system_sdl/decoder_faults_test.cpp) shows each fault below on the bare decoder; a case
// that fails once a packaged decoder has mended its fault tells which part of this check can go.
// The header check that runs before stb_image reads a binary PNM (P5 grey, P6 colour). This
// stb_image sums the header's decimal numbers in an int without a bound (a long one overflows:
// undefined), ignores a short read of the samples (a cut file came back as its unfilled buffer:
// whatever the heap held, as pixels), and turns 16-bit samples into four channels with its 8-bit
// converter (reading past the end of its own buffer). Here the header is read the way the decoder
// reads it, and such files are refused.
#include <cstdint>

#include "system_sdl/texture/texture_internal.h"

namespace quarn {

namespace {

constexpr uint64_t kMaxNumber = 0x7FFFFFFF;  // the decoder's int
constexpr uint64_t kMaxByteSample = 255;
constexpr uint64_t kMaxWordSample = 65535;

struct PnmReader {
  const uint8_t* bytes;
  size_t size;
  size_t pos;
};

bool _at_end(const PnmReader& r) { return r.pos >= r.size; }
// Zero past the end, as the decoder reads.
char _get8(PnmReader& r) { return _at_end(r) ? 0 : static_cast<char>(r.bytes[r.pos++]); }
bool _is_space(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Blanks and comments up to the next number; `c` holds the character read last.
void _skip_blanks(PnmReader& r, char* c) {
  for (;;) {
    while (!_at_end(r) && _is_space(*c)) *c = _get8(r);
    if (_at_end(r) || *c != '#') return;
    while (!_at_end(r) && *c != '\n' && *c != '\r') *c = _get8(r);
  }
}

// A decimal number; false when it would not fit the decoder's int.
bool _number(PnmReader& r, char* c, uint64_t* value) {
  *value = 0;
  while (!_at_end(r) && *c >= '0' && *c <= '9') {
    *value = *value * 10 + static_cast<uint64_t>(*c - '0');
    if (*value > kMaxNumber) return false;
    *c = _get8(r);
  }
  return true;
}

}  // namespace

namespace system_sdl_internal {

bool _tex_pnm_check(const uint8_t* bytes, size_t size, Refusal* why) {
  if (size < 2 || bytes[0] != 'P' || (bytes[1] != '5' && bytes[1] != '6')) return true;
  const uint64_t channels = bytes[1] == '6' ? 3 : 1;
  PnmReader r{bytes, size, 2};
  char c = _get8(r);
  uint64_t width = 0, height = 0, max_value = 0;
  _skip_blanks(r, &c);
  bool fits = _number(r, &c, &width);
  _skip_blanks(r, &c);
  fits = fits && _number(r, &c, &height);
  _skip_blanks(r, &c);
  fits = fits && _number(r, &c, &max_value);
  if (!fits) return refusal_set(why, REFUSAL_MALFORMED, "PNM header number too large");
  // The decoder refuses a larger maximum value itself, before it reads any sample.
  if (max_value > kMaxWordSample) return true;
  if (max_value > kMaxByteSample) {
    return refusal_set(why, REFUSAL_UNSUPPORTED, "16-bit PNM images are not supported");
  }
  // The samples start right after the one character that ends the maximum value.
  if (width * height * channels > size - r.pos) {
    return refusal_set(why, REFUSAL_MALFORMED, "PNM file truncated");
  }
  return true;
}

}  // namespace system_sdl_internal

}  // namespace quarn
