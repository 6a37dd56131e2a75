// libFuzzer harness for the texture decoder: image bytes of any format stb_image knows, the
// checks and mends in front of it, the size checks made from the header, then RGBA pixels. An
// accepted image must be within the limits, fully readable, and the same when decoded again over
// a stack painted differently (a pixel taken from stack memory the decoder never wrote, as palette
// indices past a PNG's palette once were, would change); a refused one must come with a reason.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include <stb_image.h>

#include <quarn/system_sdl.h>
#include "system_sdl/texture/texture_internal.h"

using namespace quarn;

namespace {
// A few header bytes can describe an image of millions of pixels that the decoder accepts; under
// the sanitizers one such input takes minutes and stalls the search. Images within the limits
// but above this size are left out here (the size limits themselves are tested with real large
// files); those above the limits still go through, as they are refused before decoding.
constexpr uint64_t kMaxFuzzedPixels = 512 * 512;

bool within_limits(int width, int height) {
  constexpr int kSide = static_cast<int>(TEX_MAX_SIDE);
  return width <= kSide && height <= kSide &&
         static_cast<uint64_t>(width) * static_cast<uint64_t>(height) <= TEX_MAX_PIXELS;
}

// Fills the stack below the caller with `value`.
__attribute__((noinline)) void paint_stack(uint8_t value) {
  volatile uint8_t junk[64 * 1024];
  for (size_t i = 0; i < sizeof junk; ++i) junk[i] = value;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  int width = 0, height = 0;
  int channels = 0;
  // The JPEG and PNM checks come first here too: stb_image's measuring builds the Huffman tables
  // and sums the PNM header's numbers. A PNG is measured as it stands; mending it changes no size.
  if (size <= 0x7fffffff && system_sdl_internal::_tex_jpeg_check(data, size, nullptr) &&
      system_sdl_internal::_tex_pnm_check(data, size, nullptr) &&
      stbi_info_from_memory(data, static_cast<int>(size), &width, &height, &channels)) {
    const uint64_t pixels = static_cast<uint64_t>(width) * static_cast<uint64_t>(height);
    if (pixels > kMaxFuzzedPixels && within_limits(width, height)) return 0;
  }
  width = height = 0;
  Refusal why{};
  paint_stack(0x00);
  uint8_t* pixels = tex_decode(data, size, &width, &height, &why);
  if (pixels) {
    if (width < 1 || height < 1 || !within_limits(width, height)) std::abort();
    const size_t bytes = static_cast<size_t>(width) * static_cast<size_t>(height) * 4;
    int again_width = 0, again_height = 0;
    paint_stack(0xFF);
    uint8_t* again = tex_decode(data, size, &again_width, &again_height, nullptr);
    if (!again || again_width != width || again_height != height ||
        std::memcmp(pixels, again, bytes) != 0) {
      std::abort();
    }
    tex_decode_free(again);
    tex_decode_free(pixels);
  } else if (why.kind == REFUSAL_NONE || std::strlen(why.text) == 0) {
    std::abort();
  }
  return 0;
}
