// Pixel operations on images in memory: sampling, blending, blitting, halving and blurring.
#include <algorithm>
#include <cstddef>
#include <cstdint>

#include <quarn/gfx_utils.h>
#include "gfx_utils/blur_internal.h"
#include <quarn/memory.h>
#include <quarn/utils.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace quarn {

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
// clamped neighbours, divided by the weight total and rounded down. Used where a tap may fall
// outside the image: the first and last three pixels of a row.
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

// Seven source arrays, one per tap, read at the same index: for the horizontal pass they are one
// row shifted by −3 … 3 pixels, for the vertical pass seven (clamped) rows. Either way no tap
// needs a bounds check.
struct Taps {
  const Color* src[gaussian_width];
};

// out[j] = the blurred pixel over src[0][j] … src[6][j]. Red and blue (and green and alpha) share
// one 32-bit word as two 16-bit lanes: a weighted sum is at most 42 × 255 = 10710, so the lanes
// never carry into each other.
void _weighted7_portable(const Taps& t, Color* out, size_t begin, size_t end) {
  for (size_t j = begin; j < end; ++j) {
    uint32_t rb = 0, ga = 0;
    for (int32_t i = 0; i < gaussian_width; ++i) {
      Color c = t.src[i][j];
      rb += gaussian_kernel[i] * (c & 0x00FF00FFu);
      ga += gaussian_kernel[i] * ((c >> 8) & 0x00FF00FFu);
    }
    out[j] = ((rb & 0xFFFF) / gaussian_div) | (((rb >> 16) / gaussian_div) << 16) |
             (((ga & 0xFFFF) / gaussian_div) << 8) | (((ga >> 16) / gaussian_div) << 24);
  }
}

#if defined(__SSE2__)
// Four pixels at a time as sixteen 16-bit channel lanes. The kernel is symmetric and even, so
// sum / 42 = t / 21 with t = (p0 + p6) + 2 (p1 + p5) + 4 (p2 + p4) + 7 p3 ≤ 5355, and t / 21
// rounded down is (t × 49933) >> 20 for every such t (the error stays below 1/21).
void _weighted7_sse2(const Taps& t, Color* out, size_t count) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i magic = _mm_set1_epi16(static_cast<short>(49933));
  size_t j = 0;
  for (; j + 4 <= count; j += 4) {
    __m128i p[gaussian_width];
    for (int32_t i = 0; i < gaussian_width; ++i)
      p[i] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(t.src[i] + j));
    __m128i half[2];
    for (int h = 0; h < 2; ++h) {
      auto widen = [&](__m128i v) {
        return h == 0 ? _mm_unpacklo_epi8(v, zero) : _mm_unpackhi_epi8(v, zero);
      };
      __m128i outer = _mm_add_epi16(widen(p[0]), widen(p[6]));
      __m128i next = _mm_add_epi16(widen(p[1]), widen(p[5]));
      __m128i inner = _mm_add_epi16(widen(p[2]), widen(p[4]));
      __m128i centre = widen(p[3]);
      __m128i sum = _mm_add_epi16(outer, _mm_slli_epi16(next, 1));
      sum = _mm_add_epi16(sum, _mm_slli_epi16(inner, 2));
      sum = _mm_add_epi16(sum, _mm_sub_epi16(_mm_slli_epi16(centre, 3), centre));
      half[h] = _mm_srli_epi16(_mm_mulhi_epu16(sum, magic), 4);
    }
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + j), _mm_packus_epi16(half[0], half[1]));
  }
  _weighted7_portable(t, out, j, count);
}
#endif

using Weighted7 = void (*)(const Taps&, Color*, size_t);

void _weighted7_portable_all(const Taps& t, Color* out, size_t count) {
  _weighted7_portable(t, out, 0, count);
}

// Both passes, row by row, top to bottom. Horizontally only the first and last three pixels of
// a row can reach past it; vertically the seven rows are clamped once per output row.
void _blur_passes(Color* img, Color* scratch, int32_t width, int32_t height, Weighted7 weighted7) {
  const size_t w = static_cast<size_t>(width);
  const int32_t edge = 3;
  for (int32_t y = 0; y < height; ++y) {
    const Color* row = img + static_cast<size_t>(y) * w;
    Color* out = scratch + static_cast<size_t>(y) * w;
    if (width > 2 * edge) {
      for (int32_t x = 0; x < edge; ++x) out[x] = _sample_gaussian(img, width, height, x, y, true);
      Taps t;
      for (int32_t i = 0; i < gaussian_width; ++i) t.src[i] = row + i;
      weighted7(t, out + edge, w - 2 * edge);
      for (int32_t x = width - edge; x < width; ++x)
        out[x] = _sample_gaussian(img, width, height, x, y, true);
    } else {
      for (int32_t x = 0; x < width; ++x) out[x] = _sample_gaussian(img, width, height, x, y, true);
    }
  }
  for (int32_t y = 0; y < height; ++y) {
    Taps t;
    for (int32_t i = 0; i < gaussian_width; ++i) {
      int32_t sy = _clamp_index(y + gaussian_shifts[i], height);
      t.src[i] = scratch + static_cast<size_t>(sy) * w;
    }
    weighted7(t, img + static_cast<size_t>(y) * w, w);
  }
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

Color* gfx_downscale(const Color* img, uint32_t width, uint32_t height, Refusal* why) {
  uint32_t out_width = width / 2;
  uint32_t out_height = height / 2;
  uint32_t bytes = 0;
  if (!_image_bytes(out_width, out_height, &bytes)) {
    refusal_set(why, REFUSAL_TOO_LARGE,
                "half of an image of %u x %u pixels does not fit the tracked allocator", width,
                height);
    return nullptr;
  }
  Color* out = static_cast<Color*>(mem_alloc(bytes, __FILE__, __LINE__));
  if (!out) {
    refusal_set(why, REFUSAL_TOO_LARGE, "no memory for a %u x %u image", out_width, out_height);
    return nullptr;
  }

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

#if defined(__SSE2__)
  gfx_utils_internal::_blur_sse2(img, scratch, width, height);
#else
  gfx_utils_internal::_blur_portable(img, scratch, width, height);
#endif
  mem_free(scratch);
}

namespace gfx_utils_internal {

void _blur_portable(Color* img, Color* scratch, int32_t width, int32_t height) {
  _blur_passes(img, scratch, width, height, _weighted7_portable_all);
}

#if defined(__SSE2__)
void _blur_sse2(Color* img, Color* scratch, int32_t width, int32_t height) {
  _blur_passes(img, scratch, width, height, _weighted7_sse2);
}
#endif

}  // namespace gfx_utils_internal

}  // namespace quarn
