// Hand-made fixtures for the façade's text and GUI tests, written into the working directory.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <string>

#include "support/bytes.h"
#include "support/support.h"

namespace facade_fixtures {

// Colours as read back from the framebuffer, alpha ignored (red in the low byte).
constexpr uint32_t kBlack = 0x000000;
constexpr uint32_t kRed = 0x0000FF;
constexpr uint32_t kGreen = 0x00FF00;
constexpr uint32_t kBlue = 0xFF0000;
constexpr uint32_t kYellow = 0x00FFFF;
constexpr uint32_t kMagenta = 0xFF00FF;
constexpr uint32_t kCyan = 0xFFFF00;

// A glyph sheet (64 x 16: columns 0-19 red, 20-39 green, the rest black) and a font file whose
// line is 12 high and whose only glyphs are 'A' (the red block) and 'B' (the green block),
// each 20 x 12 with an advance of 20. The font names its sheet by the path given, relative to
// the working directory.
inline void write_ab_font(const std::string& path, const std::string& sheet = "glyphs.png") {
  std::string sheet_cmd =
      "convert -size 64x16 xc:black -fill '#FF0000' -draw 'rectangle 0,0 19,15' "
      "-fill '#00FF00' -draw 'rectangle 20,0 39,15' PNG32:" +
      sheet;
  if (std::system(sheet_cmd.c_str()) != 0) std::abort();
  const std::string f = testing_support::bft_file(
      sheet, {{'A', 0, 0, 20, 12, 0, 0, 20}, {'B', 20, 0, 20, 12, 0, 0, 20}});
  testing_support::write_file(path, f);
}

// A style image with the default style's areas in flat colours: button and switch-off blue,
// button hover and switch-on yellow, slider track magenta, knob cyan; hover images of the
// switch and the knob grey.
inline void write_gui_png(const std::string& path) {
  std::string cmd =
      "convert -size 256x256 xc:black "
      "-fill '#0000FF' -draw 'rectangle 1,1 128,24' "
      "-fill '#FFFF00' -draw 'rectangle 1,26 128,49' "
      "-fill '#FF00FF' -draw 'rectangle 1,51 196,66' "
      "-fill '#00FFFF' -draw 'rectangle 1,68 32,83' "
      "-fill '#808080' -draw 'rectangle 34,68 65,83' "
      "-draw 'rectangle 1,139 128,162' -draw 'rectangle 1,164 128,187' "
      "PNG32:" +
      path;
  if (std::system(cmd.c_str()) != 0) std::abort();
}

// Every colour of an image turned into its opposite, in place: blue into yellow, red into cyan,
// green into magenta, black into white.
inline void negate_png(const std::string& path) {
  const std::string cmd = "convert " + path + " -channel RGB -negate PNG32:" + path;
  if (std::system(cmd.c_str()) != 0) std::abort();
}

}  // namespace facade_fixtures
