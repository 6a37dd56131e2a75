/*
 * Turns pixels into PNG files by writing them as raw RGBA bytes and running ImageMagick's convert
 * on them, and reads a PNG's kind straight from its header bytes.
 */
#include "png_fixtures.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "support/support.h"

namespace platform_test {

void make_png(const std::string& path, uint32_t width, uint32_t height,
              const std::vector<Rgba>& pixels, const std::string& kind) {
  ASSERT_EQ(pixels.size(), static_cast<size_t>(width) * height);
  std::string raw;
  // Lowest byte first gives R, G, B, A on any host.
  for (Rgba p : pixels) {
    for (int shift = 0; shift < 32; shift += 8) raw.push_back(static_cast<char>(p >> shift));
  }
  const std::string raw_path = path + ".rgba";
  testing_support::write_file(raw_path, raw);
  const std::string size = std::to_string(width) + "x" + std::to_string(height);
  const std::string command =
      "convert -size " + size + " -depth 8 rgba:'" + raw_path + "' " + kind + "'" + path + "'";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  std::remove(raw_path.c_str());
}

void make_solid_png(const std::string& path, uint32_t width, uint32_t height, Rgba color) {
  make_png(path, width, height, std::vector<Rgba>(static_cast<size_t>(width) * height, color));
}

PngKind png_kind(const std::string& path) {
  const std::string bytes = testing_support::read_file(path);
  PngKind kind;
  // Bit depth follows the 8-byte signature, chunk length and type (4 + 4), width and height (4 +
  // 4): offset 24. Shorter files keep -1.
  if (bytes.size() > 25) {
    kind.bit_depth = static_cast<unsigned char>(bytes[24]);
    kind.color_type = static_cast<unsigned char>(bytes[25]);
  }
  return kind;
}

}  // namespace platform_test
