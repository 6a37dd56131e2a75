// The PNG writer that the tools and the tests share: stb_image_write's encoder behind one call,
// so that every program of the tree makes its PNG files alike (the same pixels always give the
// same bytes, which the committed assets rely on). Images are laid out as in
// <quarn/gfx_utils.h>: row-major, top row first, four bytes a pixel (red, green, blue, alpha).
// Not part of the installed engine, which reads PNG files but writes none: it is linked from the
// static library quarn_formats.
//
//   if (!png_write_rgba("sheet.png", 128, 128, rgba.data())) ...;
#pragma once

#include <cstdint>
#include <string>

namespace quarn {

// Writes a width x height RGBA image to `path` as an 8-bit RGBA PNG, replacing the file; false if
// the file cannot be written or the size is not positive.
bool png_write_rgba(const std::string& path, int width, int height, const uint8_t* rgba);

}  // namespace quarn
