// The frame read back through the engine and written with stb_image_write.
#include "example_run.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb_image_write.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include <quarn/system_sdl.h>
#include <quarn/utils.h>

using namespace quarn;

ExampleRun::ExampleRun(int argc, char** argv) {
  for (int i = 1; i + 1 < argc; ++i) {
    if (std::strcmp(argv[i], "--frames") == 0) frames_ = static_cast<uint32_t>(std::atoi(argv[i + 1]));
    if (std::strcmp(argv[i], "--screenshot") == 0) screenshot_ = argv[i + 1];
  }
}

void ExampleRun::save_screenshot() const {
  if (!screenshot_) return;
  uint32_t width = 0, height = 0;
  video_frame_size(&width, &height);
  std::vector<unsigned char> rgba(static_cast<size_t>(width) * height * 4);
  video_read_frame(rgba.data());
  // The screen shows no alpha: the picture is saved opaque, as seen.
  for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
  if (!stbi_write_png(screenshot_, static_cast<int>(width), static_cast<int>(height), 4,
                      rgba.data(), static_cast<int>(width * 4))) {
    LOG_WARNING("Could not save %s", screenshot_);
  }
}
