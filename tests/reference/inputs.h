// Inputs shared by the equality tests and the benchmarks: the three kinds of data the fast
// functions are measured on.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include <quarn/utils.h>

namespace reference {

// `size` bytes of C headers: the system's top-level headers in name order, repeated if short.
// Falls back to this project's own sources when no system headers are found.
std::vector<uint8_t> header_text(size_t size);
// Uniform pseudo-random bytes from a fixed seed.
std::vector<uint8_t> noise(size_t size, uint32_t seed);
// An RGBA picture with flat areas, gradients, a little noise and hard edges.
std::vector<quarn::Color> picture(uint32_t width, uint32_t height, uint32_t seed);
// The picture's pixels as bytes, red first.
std::vector<uint8_t> picture_bytes(uint32_t width, uint32_t height, uint32_t seed);

// The engine's own lz_compress of `data`, as a vector.
std::vector<uint8_t> engine_lz_compress(const std::vector<uint8_t>& data);

}  // namespace reference
