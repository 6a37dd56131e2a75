// Small PNG fixtures made at test time with ImageMagick from pixels the test spells out.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform_test {

// An RGBA pixel, as the engine packs colours: red in bits 0-7 ... alpha in bits 24-31.
using Rgba = uint32_t;

// Writes `pixels` (rows top to bottom) as a PNG at `path`. `kind` is ImageMagick's output
// prefix and options, e.g. "PNG32:" (RGBA), "PNG24:" (RGB), "PNG8:" (palette),
// "-define png:color-type=4 PNG:" (grey with alpha), "-depth 16 PNG64:" (16 bits a channel).
// Fails the current test if convert fails.
void make_png(const std::string& path, uint32_t width, uint32_t height,
              const std::vector<Rgba>& pixels, const std::string& kind = "PNG32:");

// A solid width x height image of one colour.
void make_solid_png(const std::string& path, uint32_t width, uint32_t height, Rgba color);

// The IHDR bit depth and colour type of a PNG file (to check a fixture is of the kind meant).
struct PngKind {
  int bit_depth = -1;
  int color_type = -1;
};
PngKind png_kind(const std::string& path);

}  // namespace platform_test
