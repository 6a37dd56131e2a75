// Pixel operations on images in memory: sampling, blending, blitting, halving and blurring.
#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "engine/gfx_utils.h"
#include "engine/memory.h"
#include "engine/utils.h"

namespace {

// A 7-tap approximation of a Gaussian; the weights sum to the divisor, so a uniform image
// keeps its exact colour through both passes.
constexpr int32_t gaussian_width = 7;
constexpr int32_t gaussian_shifts[gaussian_width] = {-3, -2, -1, 0, 1, 2, 3};
constexpr uint32_t gaussian_kernel[gaussian_width] = {2, 4, 8, 14, 8, 4, 2};
constexpr uint32_t gaussian_div = 42;

int32_t _clamp_index(int32_t value, int32_t size) { return std::min(std::max(value, 0), size - 1); }

// Byte count of a w x h image for the tracked allocator, or false when it does not fit its
// 32-bit sizes (the product is formed in 64 bits so it cannot wrap to a short buffer).
bool _image_bytes(uint64_t width, uint64_t height, uint32_t* bytes) {
  uint64_t total = width * height * sizeof(Color);
  if (width != 0 && total / width / sizeof(Color) != height) return false;
  if (total > UINT32_MAX) return false;
  *bytes = static_cast<uint32_t>(total);
  return true;
}

// One blur tap row or column: each channel (alpha too) is the weighted sum over the seven
// clamped neighbours, divided by the weight total and rounded down.
Color _sample_gaussian(const Color* img, int32_t width, int32_t height, int32_t x, int32_t y,
                       bool horizontal) {
  uint32_t sums[4] = {0, 0, 0, 0};
  for (int32_t i = 0; i < gaussian_width; ++i) {
    int32_t sx = horizontal ? x + gaussian_shifts[i] : x;
    int32_t sy = horizontal ? y : y + gaussian_shifts[i];
    Color c = gfx_sample_img(img, width, height, sx, sy);
    for (int ch = 0; ch < 4; ++ch) sums[ch] += gaussian_kernel[i] * ((c >> (8 * ch)) & 0xFF);
  }
  Color out = 0;
  for (int ch = 0; ch < 4; ++ch) out |= (sums[ch] / gaussian_div) << (8 * ch);
  return out;
}

}  // namespace

Color gfx_sample_img(const Color* img, int32_t width, int32_t height, int32_t x, int32_t y) {
  if (width <= 0 || height <= 0) return 0;
  size_t cx = static_cast<size_t>(_clamp_index(x, width));
  size_t cy = static_cast<size_t>(_clamp_index(y, height));
  return img[cy * static_cast<size_t>(width) + cx];
}

Color gfx_blend(Color dest, Color src) {
  uint32_t a = src >> 24;
  Color out = a << 24;
  for (int ch = 0; ch < 3; ++ch) {
    uint32_t s = (src >> (8 * ch)) & 0xFF;
    uint32_t d = (dest >> (8 * ch)) & 0xFF;
    out |= ((s * a + d * (255 - a)) / 255) << (8 * ch);
  }
  return out;
}

void gfx_blit(Color* dest, uint32_t dest_width, uint32_t dest_height, const Color* src,
              uint32_t src_width, uint32_t src_height, int32_t x, int32_t y) {
  // The overlap in destination coordinates, in 64 bits so no position or size can wrap.
  int64_t left = std::max<int64_t>(x, 0);
  int64_t top = std::max<int64_t>(y, 0);
  int64_t right = std::min<int64_t>(static_cast<int64_t>(x) + src_width, dest_width);
  int64_t bottom = std::min<int64_t>(static_cast<int64_t>(y) + src_height, dest_height);
  if (left >= right || top >= bottom) return;

  for (int64_t dy = top; dy < bottom; ++dy) {
    Color* dest_row = dest + static_cast<size_t>(dy) * dest_width;
    const Color* src_row = src + static_cast<size_t>(dy - y) * src_width;
    for (int64_t dx = left; dx < right; ++dx) {
      // Pixels are little-endian words, so red is the low byte on any host.
      Color d = endian_swap4(dest_row[dx]);
      Color s = endian_swap4(src_row[dx - x]);
      dest_row[dx] = endian_swap4(gfx_blend(d, s));
    }
  }
}

Color* gfx_downscale(const Color* img, uint32_t width, uint32_t height) {
  uint32_t out_width = width / 2;
  uint32_t out_height = height / 2;
  uint32_t bytes = 0;
  if (!_image_bytes(out_width, out_height, &bytes)) return nullptr;
  Color* out = static_cast<Color*>(mem_alloc(bytes, __FILE__, __LINE__));
  if (!out) return nullptr;

  for (size_t r = 0; r < out_height; ++r) {
    const Color* row0 = img + 2 * r * width;
    const Color* row1 = row0 + width;
    for (size_t c = 0; c < out_width; ++c) {
      Color block[4] = {row0[2 * c], row0[2 * c + 1], row1[2 * c], row1[2 * c + 1]};
      Color avg = 0;
      for (int ch = 0; ch < 4; ++ch) {
        uint32_t sum = 0;
        for (Color p : block) sum += (p >> (8 * ch)) & 0xFF;
        avg |= (sum / 4) << (8 * ch);
      }
      out[r * out_width + c] = avg;
    }
  }
  return out;
}

void gfx_blur(Color* img, int32_t width, int32_t height) {
  if (width <= 0 || height <= 0) return;
  uint32_t bytes = 0;
  if (!_image_bytes(static_cast<uint32_t>(width), static_cast<uint32_t>(height), &bytes)) return;
  Color* scratch = static_cast<Color*>(mem_alloc(bytes, __FILE__, __LINE__));
  if (!scratch) return;

  for (int32_t y = 0; y < height; ++y) {
    for (int32_t x = 0; x < width; ++x) {
      scratch[static_cast<size_t>(y) * width + x] =
          _sample_gaussian(img, width, height, x, y, true);
    }
  }
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t x = 0; x < width; ++x) {
      img[static_cast<size_t>(y) * width + x] =
          _sample_gaussian(scratch, width, height, x, y, false);
    }
  }
  mem_free(scratch);
}
