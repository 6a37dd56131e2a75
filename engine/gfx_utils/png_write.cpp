// The PNG writer shared by the tools and the tests (quarn_formats; not in the engine library).
#include "gfx_utils/png_write.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb/stb_image_write.h>

namespace quarn {

bool png_write_rgba(const std::string& path, int width, int height, const uint8_t* rgba) {
  if (width <= 0 || height <= 0) return false;
  return stbi_write_png(path.c_str(), width, height, 4, rgba, width * 4) != 0;
}

}  // namespace quarn
