// stb_image as the engine includes it (the same packaged header, memory input only), on the
// probe's heap and without the engine's checks.
#include <cstdint>
#include <string>

#include "probe.h"

#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_NO_STDIO
#define STBI_MALLOC(size) probe::heap_alloc(size)
#define STBI_REALLOC(block, size) probe::heap_realloc((block), (size))
#define STBI_FREE(block) probe::heap_free(block)
#include <stb_image.h>

namespace probe {

std::string image_decode(const std::string& bytes) {
  int width = 0, height = 0, components = 0;
  stbi_uc* pixels =
      stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(bytes.data()),
                            static_cast<int>(bytes.size()), &width, &height, &components, 4);
  if (!pixels) {
    const char* reason = stbi_failure_reason();
    return std::string("refused: ") + (reason && *reason ? reason : "(no reason)");
  }
  const size_t size = static_cast<size_t>(width) * static_cast<size_t>(height) * 4;
  const std::string line = "decoded " + std::to_string(width) + " x " + std::to_string(height) +
                           " " + digest(pixels, size);
  stbi_image_free(pixels);
  return line;
}

}  // namespace probe
