/*
 * Gets RGBA images from the engine's framebuffer, from image files and from the X screen, and
 * checks or saves them. All three sources fill the same Image layout, four bytes a pixel with rows
 * packed from the top, so pictures of different origin can be compared byte for byte. Failed loads
 * come back as an empty Image, while saving and screenshots report failure through their result.
 */
#include "support/pixels.h"

// Before the X headers, whose macros (None, Bool, ...) clash with names in the test framework.
// clang-format off
#include <gtest/gtest.h>

#include <quarn/system_sdl.h>
// clang-format on

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>
#include <cstdlib>

#include "gfx_utils/png_write.h"

using namespace quarn;

namespace testing_support {

uint32_t Image::at(uint32_t x, uint32_t y) const {
  // A point outside the image reads as 0, the same value as transparent black, and rgb() inherits
  // this.
  if (x >= width || y >= height) return 0;
  // In an image 4 pixels wide, pixel (1, 2) starts at byte (2 * 4 + 1) * 4 = 36.
  const uint8_t* p = &rgba[(static_cast<size_t>(y) * width + x) * 4];
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
         static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

Image read_frame() {
  Image image;
  // The size has to come first: video_read_frame gets only a pointer, so the buffer must already
  // fit the frame.
  video_frame_size(&image.width, &image.height);
  image.rgba.resize(static_cast<size_t>(image.width) * image.height * 4);
  video_read_frame(image.rgba.data());
  return image;
}

namespace {

std::string _command_output(const std::string& command) {
  std::string out;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return out;
  char buffer[65536];
  size_t n = 0;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
  pclose(pipe);
  return out;
}

}  // namespace

Image load_png(const std::string& path) {
  // ImageMagick, not the engine's own decoder, so that a picture compared with what the engine
  // drew does not share the engine's faults.
  Image image;
  const std::string quoted = "'" + path + "'";
  unsigned width = 0, height = 0;
  const std::string size = _command_output("identify -format '%w %h' " + quoted + " 2>/dev/null");
  // If identify fails it prints nothing here, the scan finds no two numbers, and the empty image
  // is returned.
  if (std::sscanf(size.c_str(), "%u %u", &width, &height) != 2) return image;
  const std::string data = _command_output("convert " + quoted + " -depth 8 rgba:- 2>/dev/null");
  // A 2 x 2 picture must give exactly 16 bytes. Width and height are set only after this check, so
  // a failed conversion never leaves a size without pixels.
  if (data.size() != static_cast<size_t>(width) * height * 4) return image;
  image.width = width;
  image.height = height;
  image.rgba.assign(data.begin(), data.end());
  return image;
}

bool save_png(const Image& image, const std::string& path) {
  return png_write_rgba(path, static_cast<int>(image.width), static_cast<int>(image.height),
                        image.rgba.data());
}

bool screenshot_png(const std::string& path) {
  Display* display = XOpenDisplay(nullptr);
  if (!display) return false;
  Window root = DefaultRootWindow(display);
  XWindowAttributes attributes;
  XGetWindowAttributes(display, root, &attributes);
  XImage* ximage = XGetImage(display, root, 0, 0, static_cast<unsigned>(attributes.width),
                             static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
  bool ok = false;
  if (ximage) {
    Image image;
    image.width = static_cast<uint32_t>(attributes.width);
    image.height = static_cast<uint32_t>(attributes.height);
    image.rgba.resize(static_cast<size_t>(image.width) * image.height * 4);
    for (uint32_t y = 0; y < image.height; ++y) {
      for (uint32_t x = 0; x < image.width; ++x) {
        const unsigned long p = XGetPixel(ximage, static_cast<int>(x), static_cast<int>(y));
        uint8_t* out = &image.rgba[(static_cast<size_t>(y) * image.width + x) * 4];
        // The fixed shifts go with red in bits 16 to 23, green in 8 to 15 and blue in 0 to 7:
        // 0x336699 becomes 0x33, 0x66, 0x99. Alpha is set to opaque rather than taken from the
        // screen.
        out[0] = static_cast<uint8_t>((p & ximage->red_mask) >> 16);
        out[1] = static_cast<uint8_t>((p & ximage->green_mask) >> 8);
        out[2] = static_cast<uint8_t>(p & ximage->blue_mask);
        out[3] = 255;
      }
    }
    // This frees the X pixel data too; the loop has already copied what is saved below.
    XDestroyImage(ximage);
    ok = save_png(image, path);
  }
  XCloseDisplay(display);
  return ok;
}

void expect_pixels(const Image& img, std::initializer_list<PixelProbe> probes) {
  // EXPECT_EQ does not stop the loop, so one run names every wrong pixel.
  for (const PixelProbe& p : probes)
    EXPECT_EQ(img.rgb(p.x, p.y), p.want) << "pixel (" << p.x << ", " << p.y << ")";
}

}  // namespace testing_support
