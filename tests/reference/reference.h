// Straightforward versions of the engine's data functions, kept as the definition the fast
// engine code is checked against (tests) and measured against (benchmarks). Each follows the
// algorithm as written, one item or one tap at a time, and owns its result through std::vector.
#pragma once

#include <cstdint>
#include <vector>

#include <quarn/utils.h>

namespace reference {

// First-longest-match LZ: every item scans the whole 2048-byte window.
std::vector<uint8_t> lz_compress(const uint8_t* data, uint32_t size);
// Byte-by-byte decoder with a bounds check on every read and copy; false on a malformed stream
// (out is then left empty).
bool lz_decompress(const uint8_t* data, uint32_t size, std::vector<uint8_t>* out);
// Separable 7-tap blur in place, every tap a clamped sample.
void blur(quarn::Color* img, int32_t width, int32_t height);

}  // namespace reference
