// Software image operations: sampling, blending, blitting, halving, blurring and transforms.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include <quarn/gfx_utils.h>
#include <quarn/memory.h>

using namespace quarn;

namespace {

constexpr Color kOpaqueRed = 0xFF0000FF;
constexpr Color kOpaqueGreen = 0xFF00FF00;

// An opaque pixel that names its own position, so a misplaced read is visible.
Color tag(uint32_t x, uint32_t y) { return 0xFF000000u | (y << 8) | x | 0x00800000u; }

std::vector<Color> tagged_image(uint32_t width, uint32_t height) {
  std::vector<Color> img(width * height);
  for (uint32_t y = 0; y < height; ++y)
    for (uint32_t x = 0; x < width; ++x) img[y * width + x] = tag(x, y);
  return img;
}

MemStats memory_now() {
  MemStats stats;
  mem_stats(&stats);
  return stats;
}

}  // namespace

TEST(GfxSample, ClampsBothCoordinatesIntoTheImage) {
  std::vector<Color> img = tagged_image(10, 10);
  struct Case {
    int32_t x, y;
    uint32_t want_x, want_y;
  } cases[] = {
      {-5, 100, 0, 9},
      {3, 4, 3, 4},
      {9, 9, 9, 9},
      {10, 0, 9, 0},
      {0, -1, 0, 0},
      {INT32_MIN, INT32_MAX, 0, 9},
      {INT32_MAX, INT32_MIN, 9, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(gfx_sample_img(img.data(), 10, 10, c.x, c.y), tag(c.want_x, c.want_y))
        << "at (" << c.x << ", " << c.y << ")";
  }
  // A single row or column repeats along the other axis.
  std::vector<Color> row = tagged_image(10, 1);
  std::vector<Color> column = tagged_image(1, 10);
  EXPECT_EQ(gfx_sample_img(row.data(), 10, 1, 4, 7), tag(4, 0));
  EXPECT_EQ(gfx_sample_img(column.data(), 1, 10, 7, 4), tag(0, 4));
}

TEST(GfxSample, ImageWithoutPixelsReadsNothing) {
  Color guard = 0x12345678;
  EXPECT_EQ(gfx_sample_img(&guard + 1, 0, 10, 0, 0), 0u);
  EXPECT_EQ(gfx_sample_img(&guard + 1, 10, -3, 0, 0), 0u);
}

TEST(GfxBlend, SourceOverDestinationKeepsSourceAlpha) {
  struct Case {
    Color dest, src, want;
  } cases[] = {
      // Fully transparent white over opaque red: red stays, alpha becomes the source's 0.
      {kOpaqueRed, 0x00FFFFFF, 0x000000FF},
      // Opaque sources replace the destination.
      {kOpaqueRed, kOpaqueGreen, kOpaqueGreen},
      {0x00000000, 0xFF123456, 0xFF123456},
      // Alpha 127 of red over opaque green: 255 * 127 / 255 = 127 and 255 * 128 / 255 = 128.
      {kOpaqueGreen, 0x7F0000FF, 0x7F00807F},
      // Integer division rounds down: (1 * 1 + 0 * 254) / 255 = 0, (200 * 100 + 50 * 155) / 255
      // = 108.8 -> 108.
      {0xFF000000, 0x01000001, 0x01000000},
      {0xFF000032, 0x640000C8, 0x6400006C},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(gfx_blend(c.dest, c.src), c.want) << std::hex << c.dest << " under " << c.src;
  }
}

// Blits a tagged source onto a plain destination and checks every destination pixel against
// the definition: covered pixels take the source pixel under them, all others stay.
TEST(GfxBlit, ClipsAtEveryEdge) {
  constexpr Color kBackground = 0xFF202020;
  struct Case {
    uint32_t dw, dh, sw, sh;
    int32_t x, y;
  } cases[] = {
      {3, 3, 4, 4, -2, -2},  // over the top-left corner
      {3, 3, 4, 4, 5, 5},    // wholly outside below right
      {6, 5, 4, 3, 1, 1},    // wholly inside
      {6, 5, 4, 3, 4, 1},    // over the right edge
      {6, 5, 4, 3, 1, 3},    // over the bottom edge
      {6, 5, 4, 3, 4, 3},    // over the bottom-right corner
      {6, 5, 4, 3, -3, 1},   // over the left edge
      {6, 5, 4, 3, 1, -2},   // over the top edge
      {6, 5, 4, 3, 6, 0},    // just right of the destination
      {6, 5, 4, 3, 0, 5},    // just below
      {6, 5, 4, 3, -4, 0},   // just left
      {6, 5, 4, 3, 0, -3},   // just above
      {3, 2, 8, 6, -2, -3},  // larger than the destination on every side
      {4, 4, 2, 2, INT32_MIN, INT32_MIN},
      {4, 4, 2, 2, INT32_MAX, INT32_MAX},
      {4, 4, 0, 0, 1, 1},  // empty source
  };
  for (const Case& c : cases) {
    std::vector<Color> dest(c.dw * c.dh, kBackground);
    std::vector<Color> src = tagged_image(c.sw, c.sh);
    gfx_blit(dest.data(), c.dw, c.dh, src.data(), c.sw, c.sh, c.x, c.y);
    for (uint32_t dy = 0; dy < c.dh; ++dy) {
      for (uint32_t dx = 0; dx < c.dw; ++dx) {
        int64_t sx = static_cast<int64_t>(dx) - c.x;
        int64_t sy = static_cast<int64_t>(dy) - c.y;
        bool covered = sx >= 0 && sx < c.sw && sy >= 0 && sy < c.sh;
        Color want =
            covered ? tag(static_cast<uint32_t>(sx), static_cast<uint32_t>(sy)) : kBackground;
        EXPECT_EQ(dest[dy * c.dw + dx], want)
            << "dest " << c.dw << "x" << c.dh << ", src " << c.sw << "x" << c.sh << " at (" << c.x
            << ", " << c.y << "), pixel (" << dx << ", " << dy << ")";
      }
    }
  }
}

TEST(GfxBlit, TopLeftCornerCaseChangesExactlyFourPixels) {
  std::vector<Color> dest(9, 0xFF000000);
  std::vector<Color> src = tagged_image(4, 4);
  gfx_blit(dest.data(), 3, 3, src.data(), 4, 4, -2, -2);
  std::vector<Color> want = {tag(2, 2),  tag(3, 2),  0xFF000000, tag(2, 3), tag(3, 3),
                             0xFF000000, 0xFF000000, 0xFF000000, 0xFF000000};
  EXPECT_EQ(dest, want);
}

TEST(GfxBlit, BlendsTranslucentSourcePixels) {
  std::vector<Color> dest = {kOpaqueGreen, kOpaqueGreen};
  std::vector<Color> src = {0x7F0000FF, 0x00FFFFFF};
  gfx_blit(dest.data(), 2, 1, src.data(), 2, 1, 0, 0);
  EXPECT_EQ(dest[0], 0x7F00807Fu);
  EXPECT_EQ(dest[1], 0x0000FF00u);
}

TEST(GfxDownscale, AveragesTwoByTwoBlocksRoundingDown) {
  // 3 x 3: only the top-left block counts. Per channel: red 0+1+2+4 = 7 -> 1, green
  // 10+20+30+41 = 101 -> 25, blue 255 * 4 -> 255, alpha 3+0+0+0 -> 0.
  std::vector<Color> img = {0x03FF0A00, 0x00FF1401, 0xEEEEEEEE,  //
                            0x00FF1E02, 0x00FF2904, 0xEEEEEEEE,  //
                            0xEEEEEEEE, 0xEEEEEEEE, 0xEEEEEEEE};
  Color* out = gfx_downscale(img.data(), 3, 3);
  ASSERT_NE(out, nullptr);
  EXPECT_EQ(out[0], 0x00FF1901u);
  mem_free(out);

  // 5 x 4 -> 2 x 2: the rows below use the input's full stride; the fifth column is dropped.
  std::vector<Color> wide(5 * 4);
  for (uint32_t y = 0; y < 4; ++y)
    for (uint32_t x = 0; x < 5; ++x) wide[y * 5 + x] = 0xFF000000u | (x * 8) | ((y * 8) << 8);
  out = gfx_downscale(wide.data(), 5, 4);
  ASSERT_NE(out, nullptr);
  // Block (c, r): red (16c + 16c + 8 + 16c + 16c + 8) / 4 = 16c + 4, green 16r + 4 alike.
  std::vector<Color> want = {0xFF000404, 0xFF000414, 0xFF001404, 0xFF001414};
  EXPECT_EQ(std::vector<Color>(out, out + 4), want);
  mem_free(out);
}

TEST(GfxDownscale, AllocatesExactlyTheResult) {
  struct Case {
    uint32_t width, height, out_pixels;
  } cases[] = {{3, 3, 1}, {8, 6, 12}, {7, 5, 6}, {1, 9, 0}, {9, 1, 0}, {2, 2, 1}};
  for (const Case& c : cases) {
    std::vector<Color> img(c.width * c.height, 0xFF808080);
    MemStats before = memory_now();
    Color* out = gfx_downscale(img.data(), c.width, c.height);
    MemStats during = memory_now();
    ASSERT_NE(out, nullptr) << c.width << "x" << c.height;
    EXPECT_EQ(during.n_allocations, before.n_allocations + 1);
    EXPECT_EQ(during.bytes_allocated - before.bytes_allocated, c.out_pixels * 4u)
        << c.width << "x" << c.height;
    for (uint32_t i = 0; i < c.out_pixels; ++i) EXPECT_EQ(out[i], 0xFF808080u);
    mem_free(out);
    EXPECT_EQ(memory_now().bytes_allocated, before.bytes_allocated);
  }
}

TEST(GfxDownscale, ResultTooLargeForTheAllocatorIsNull) {
  // 131072 x 131072 halves to 2^32 pixels: 16 GiB, beyond the allocator's 32-bit sizes. A
  // 32-bit size computation would wrap to a zero-byte buffer and write past it; no pixel may be
  // read or written, so a one-pixel stand-in is enough.
  Color stand_in = 0;
  MemStats before = memory_now();
  Refusal why{};
  EXPECT_EQ(gfx_downscale(&stand_in, 131072, 131072, &why), nullptr);
  EXPECT_EQ(why.kind, REFUSAL_TOO_LARGE);
  EXPECT_STREQ(why.text,
               "half of an image of 131072 x 131072 pixels does not fit the tracked allocator");
  EXPECT_EQ(gfx_downscale(&stand_in, UINT32_MAX, UINT32_MAX), nullptr);
  MemStats after = memory_now();
  EXPECT_EQ(after.n_allocations, before.n_allocations);
  EXPECT_EQ(after.bytes_allocated, before.bytes_allocated);
}

TEST(GfxBlur, UniformAndSinglePixelImagesAreUnchanged) {
  std::vector<Color> uniform(5 * 4, 0x80402010);
  gfx_blur(uniform.data(), 5, 4);
  EXPECT_EQ(uniform, std::vector<Color>(5 * 4, 0x80402010));

  Color single = 0xFF0A0B0C;
  gfx_blur(&single, 1, 1);
  EXPECT_EQ(single, 0xFF0A0B0Cu);
}

TEST(GfxBlur, RowImpulseSpreadsByTheKernelWithExactIntegers) {
  // One pixel red 210, green 3, alpha 84 in a row of seven: each channel becomes
  // weight * value / 42 rounded down (weights 2 4 8 14 8 4 2); the single-row vertical pass
  // leaves it as it is.
  std::vector<Color> row(7, 0);
  row[3] = 0x540003D2;
  gfx_blur(row.data(), 7, 1);
  std::vector<Color> want = {0x0400000A, 0x08000014, 0x10000028, 0x1C000146,
                             0x10000028, 0x08000014, 0x0400000A};
  EXPECT_EQ(row, want);

  // The same along a column.
  std::vector<Color> column(7, 0);
  column[3] = 0x540003D2;
  gfx_blur(column.data(), 1, 7);
  EXPECT_EQ(column, want);
}

TEST(GfxBlur, EdgePixelsRepeat) {
  // Red 42 at the left end of a row of three: taps beyond the edge read it again, so x = 0
  // gathers weights 2+4+8+14, x = 1 gathers 2+4+8 and x = 2 gathers 2+4.
  std::vector<Color> row = {0x0000002A, 0, 0};
  gfx_blur(row.data(), 3, 1);
  EXPECT_EQ(row, (std::vector<Color>{28, 14, 6}));
}

TEST(GfxBlur, PointSpreadsInBothDirectionsRoundingEachPass) {
  // Red 42 in the middle of 7 x 7: the horizontal pass gives the kernel itself along the middle
  // row; the vertical pass then gives floor(k[x] * k[y] / 42).
  std::vector<Color> img(49, 0);
  img[3 * 7 + 3] = 42;
  gfx_blur(img.data(), 7, 7);
  const uint32_t k[7] = {2, 4, 8, 14, 8, 4, 2};
  for (uint32_t y = 0; y < 7; ++y)
    for (uint32_t x = 0; x < 7; ++x)
      EXPECT_EQ(img[y * 7 + x], k[x] * k[y] / 42) << "(" << x << ", " << y << ")";
  EXPECT_EQ(img[3 * 7 + 3], 4u);  // 196 / 42 = 4.67
}

TEST(GfxBlur, ReleasesItsScratchAndIgnoresEmptySizes) {
  std::vector<Color> img(16, 0xFFFFFFFF);
  MemStats before = memory_now();
  gfx_blur(img.data(), 4, 4);
  MemStats after = memory_now();
  EXPECT_EQ(after.n_allocations, before.n_allocations + 1);
  EXPECT_EQ(after.n_deallocations, before.n_deallocations + 1);
  EXPECT_EQ(after.bytes_allocated, before.bytes_allocated);

  gfx_blur(img.data(), 0, 4);
  gfx_blur(img.data(), 4, -1);
  gfx_blur(img.data(), -4, -4);
  EXPECT_EQ(img, std::vector<Color>(16, 0xFFFFFFFF));
}

TEST(GfxTransform, ScalesThenRotatesThenTranslates) {
  Vector2 points[2] = {{1, 0}, {0, 2}};
  Vector2 move = {10, 20};
  gfx_transform(points, 2, &move, 3.14159265f / 2, 2.0f);
  // (1, 0) -> (2, 0) -> (0, 2) -> (10, 22); (0, 2) -> (0, 4) -> (-4, 0) -> (6, 20).
  EXPECT_NEAR(points[0].x, 10.0f, 1e-5f);
  EXPECT_NEAR(points[0].y, 22.0f, 1e-5f);
  EXPECT_NEAR(points[1].x, 6.0f, 1e-5f);
  EXPECT_NEAR(points[1].y, 20.0f, 1e-5f);
}

TEST(GfxTransform, RotatesWithDoublePrecisionSineAndCosine) {
  const float angle = 0.7f;
  const float s = static_cast<float>(std::sin(static_cast<double>(angle)));
  const float c = static_cast<float>(std::cos(static_cast<double>(angle)));
  Vector2 p[1] = {{3, -5}};
  Vector2 none = {0, 0};
  gfx_transform(p, 1, &none, angle, 1.0f);
  EXPECT_EQ(p[0].x, 3.0f * c - -5.0f * s);
  EXPECT_EQ(p[0].y, 3.0f * s + -5.0f * c);
}

TEST(GfxTransform, CountZeroTouchesNothing) {
  Vector2 p = {1, 2};
  Vector2 move = {5, 5};
  gfx_transform(&p, 0, &move, 1.0f, 3.0f);
  EXPECT_EQ(p.x, 1.0f);
  EXPECT_EQ(p.y, 2.0f);
  gfx_transform(nullptr, 0, &move, 1.0f, 3.0f);
}
