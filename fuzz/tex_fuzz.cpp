// libFuzzer harness for the texture decoder: image bytes of any format stb_image knows, the
// size checks made from the header, then RGBA pixels. An accepted image must be within the
// limits and fully readable; a refused one must come with a reason.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include <stb_image.h>

#include <quarn/system_sdl.h>
#include "system_sdl/video_internal.h"

namespace {
// A few header bytes can describe an image of millions of pixels that the decoder accepts; under
// the sanitizers one such input takes minutes and stalls the search. Images within the limits
// but above this size are left out here (the size limits themselves are tested with real large
// files); those above the limits still go through, as they are refused before decoding.
constexpr uint64_t kMaxFuzzedPixels = 512 * 512;
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  int width = 0, height = 0;
  int channels = 0;
  // The JPEG table check comes first here too: stb_image's measuring builds those tables.
  if (size <= 0x7fffffff && system_sdl_internal::_tex_jpeg_tables_check(data, size, nullptr) &&
      stbi_info_from_memory(data, static_cast<int>(size), &width, &height, &channels)) {
    const uint64_t pixels = static_cast<uint64_t>(width) * static_cast<uint64_t>(height);
    if (pixels > kMaxFuzzedPixels && width <= 16384 && height <= 16384 && pixels <= 4096u * 4096u) {
      return 0;
    }
  }
  width = height = 0;
  Refusal why{};
  uint8_t* pixels = tex_decode(data, size, &width, &height, &why);
  if (pixels) {
    if (width < 1 || height < 1 || width > 16384 || height > 16384 ||
        static_cast<uint64_t>(width) * static_cast<uint64_t>(height) > 4096u * 4096u) {
      std::abort();
    }
    volatile uint8_t mix = 0;
    const size_t bytes = static_cast<size_t>(width) * static_cast<size_t>(height) * 4;
    for (size_t i = 0; i < bytes; i += 61) mix = mix ^ pixels[i];
    mix = mix ^ pixels[bytes - 1];
    tex_decode_free(pixels);
  } else if (why.kind == REFUSAL_NONE || std::strlen(why.text) == 0) {
    std::abort();
  }
  return 0;
}
