// Pixels for drawing tests: what OpenGL really drew, read back from the framebuffer, and
// screenshots of the X screen for humans to look at.
//
//   FrameCapture capture;            // from now on every buffer swap keeps the back buffer
//   ... draw calls ...; video_present();
//   const Image& img = capture.last();
//   EXPECT_EQ(img.at(10, 20), 0xFF0000FFu);  // opaque red at window pixel (10, 20)
//   save_png(img, "frame.png");  screenshot_png("screen.png");
//
// Capturing works by wrapping SDL_GL_SwapBuffers: a test binary that uses this file reads the
// back buffer (glReadPixels) right before each swap while a FrameCapture is alive, then swaps.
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
};

// One expected colour (alpha ignored) at a window pixel.
struct PixelProbe {
  uint32_t x, y, want;
};
// Checks every probe with a test expectation that names the pixel.
void expect_pixels(const Image& img, std::initializer_list<PixelProbe> probes);

// Reads the current OpenGL context's back buffer, the size of the current viewport.
Image read_back_buffer();

// While alive, each SDL_GL_SwapBuffers first copies the back buffer into last().
class FrameCapture {
 public:
  FrameCapture();
  ~FrameCapture();
  FrameCapture(const FrameCapture&) = delete;
  FrameCapture& operator=(const FrameCapture&) = delete;
  const Image& last() const;  // empty before the first swap
  uint32_t swaps() const;     // swaps seen since construction
};

// Writes an image as PNG (RGBA). False on failure.
bool save_png(const Image& image, const std::string& path);
// Grabs the whole screen of $DISPLAY (XGetImage of the root window) into a PNG.
bool screenshot_png(const std::string& path);

}  // namespace testing_support
