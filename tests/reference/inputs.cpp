/*
 * Makes repeatable test data: text joined from header files on disk, pseudo-random bytes and a
 * synthetic picture, packed or as bytes. The random parts seed a generator state of their own on
 * each call, so equal arguments give equal output, while the text depends on the files the host
 * has. The last function runs the engine's compressor and moves its result into a vector.
 */
#include "reference/inputs.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <quarn/memory.h>

using namespace quarn;

namespace reference {

namespace {

// The state must not be zero, since shifts and xors of zero stay zero; callers therefore start
// from `seed | 1`.
uint32_t next(uint32_t* state) {
  // xorshift32: fixed, fast and the same on every host.
  uint32_t x = *state;
  x ^= x << 13;
  x ^= x >> 17;
  x ^= x << 5;
  return *state = x;
}

void append_headers(const std::filesystem::path& dir, const std::string& ext,
                    std::vector<uint8_t>* out, size_t size) {
  std::error_code ec;
  std::vector<std::filesystem::path> files;
  for (const auto& e : std::filesystem::directory_iterator(dir, ec)) {
    if (e.is_regular_file(ec) && e.path().extension() == ext) files.push_back(e.path());
  }
  // Directory order is unspecified, so sorting keeps the text the same from run to run.
  std::sort(files.begin(), files.end());
  for (const auto& f : files) {
    // Tested between files: the last file goes in whole and may carry out past size.
    if (out->size() >= size) return;
    std::ifstream in(f, std::ios::binary);
    out->insert(out->end(), std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
}

}  // namespace

std::vector<uint8_t> header_text(size_t size) {
  std::vector<uint8_t> text;
  append_headers("/usr/include", ".h", &text, size);
  if (text.empty()) append_headers(ZARNEL_SOURCE_DIR "/engine/include/quarn", ".h", &text, size);
  std::vector<uint8_t> out;
  out.reserve(size);
  while (!text.empty() && out.size() < size) {
    // With 300 bytes of text and size 700 the turns take 300, 300 and 100.
    size_t take = std::min(size - out.size(), text.size());
    out.insert(out.end(), text.begin(), text.begin() + static_cast<std::ptrdiff_t>(take));
  }
  // Changes the length only if no text was found; the result is then size zero bytes.
  out.resize(size);
  return out;
}

std::vector<uint8_t> noise(size_t size, uint32_t seed) {
  std::vector<uint8_t> out(size);
  uint32_t state = seed | 1;
  for (auto& b : out) b = static_cast<uint8_t>(next(&state) >> 24);
  return out;
}

std::vector<Color> picture(uint32_t width, uint32_t height, uint32_t seed) {
  std::vector<Color> img(static_cast<size_t>(width) * height);
  uint32_t state = seed | 1;
  for (uint32_t y = 0; y < height; ++y) {
    for (uint32_t x = 0; x < width; ++x) {
      Color c;
      if (x < width / 3) {
        // Flat bands, eight rows of one colour each.
        c = 0xFF000000u | (((y / 8) * 0x2F1B07u) & 0x00FFFFFFu);
      } else if (x < 2 * width / 3) {
        // Smooth gradients with translucency.
        uint32_t r = x * 255 / width, g = y * 255 / std::max(height, 1u), b = (x + y) & 0xFF;
        c = (0x80u + (y & 0x7F)) << 24 | b << 16 | g << 8 | r;
      } else {
        // A checker of hard edges with light noise on top.
        uint32_t base = ((x / 5 + y / 5) & 1) ? 0xFFE0E0E0u : 0xFF202020u;
        // Flips at most the low two bits of red, green and blue and leaves alpha at 0xFF. The
        // state advances only for these pixels, so the loop order decides the noise.
        c = base ^ (next(&state) & 0x00030303u);
      }
      img[static_cast<size_t>(y) * width + x] = c;
    }
  }
  return img;
}

std::vector<uint8_t> picture_bytes(uint32_t width, uint32_t height, uint32_t seed) {
  std::vector<Color> img = picture(width, height, seed);
  std::vector<uint8_t> out;
  out.reserve(img.size() * 4);
  for (Color c : img)
    for (int ch = 0; ch < 4; ++ch) out.push_back(static_cast<uint8_t>(c >> (8 * ch)));
  return out;
}

std::vector<uint8_t> engine_lz_compress(const std::vector<uint8_t>& data) {
  uint32_t size = 0;
  // Reaches the engine's function through the using directive; a reference::lz_compress declared
  // here would hide it.
  uint8_t* out = lz_compress(data.data(), static_cast<uint32_t>(data.size()), &size);
  std::vector<uint8_t> stream(out, out + size);
  mem_free(out);
  return stream;
}

}  // namespace reference
