// Pixels for drawing tests: what OpenGL really drew, read back from the framebuffer, and
// screenshots of the X screen for humans to look at.
//
//   ... draw calls ...; video_present();
//   const Image img = read_frame();           // the frame now in the window
//   EXPECT_EQ(img.at(10, 20), 0xFF0000FFu);  // opaque red at window pixel (10, 20)
//   save_png(img, "frame.png");  screenshot_png("screen.png");
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace testing_support {

// RGBA image, rows top to bottom (window pixel (0, 0) is the top-left corner).
struct Image {
  uint32_t width = 0;
  uint32_t height = 0;
  std::vector<uint8_t> rgba;
  // Packed like the engine's Color: red in bits 0-7, green 8-15, blue 16-23, alpha 24-31.
  uint32_t at(uint32_t x, uint32_t y) const;
  // Same colour ignoring alpha (the framebuffer's alpha rarely matters on screen).
  uint32_t rgb(uint32_t x, uint32_t y) const { return at(x, y) & 0x00FFFFFFu; }
  // The pixel's four bytes: red, green, blue, alpha.
  const uint8_t* px(int x, int y) const {
    return &rgba[(static_cast<size_t>(y) * width + static_cast<size_t>(x)) * 4];
  }
};

// One expected colour (alpha ignored) at a window pixel.
struct PixelProbe {
  uint32_t x, y, want;
};
// Checks every probe with a test expectation that names the pixel.
void expect_pixels(const Image& img, std::initializer_list<PixelProbe> probes);

// The frame the latest video_present showed, through the engine's video_read_frame.
Image read_frame();

// An image file decoded with ImageMagick into RGBA; empty if it cannot be read.
Image load_png(const std::string& path);
// Writes an image as PNG (RGBA). False on failure.
bool save_png(const Image& image, const std::string& path);
// Grabs the whole screen of $DISPLAY (XGetImage of the root window) into a PNG.
bool screenshot_png(const std::string& path);

}  // namespace testing_support
