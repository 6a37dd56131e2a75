// Textures made from pixels in memory, their filters, their updates, and the window's white
// texture that fills rectangles: drawn on a real framebuffer under Xvfb and read back, the pool's
// accounting seen through handles, statistics and the log, the fatal errors in child processes.
#include <gtest/gtest.h>
#include <quarn/system_sdl.h>
#include <quarn/utils.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "png_fixtures.h"
#include "support/draw_calls.h"
#include "support/pixels.h"
#include "support/support.h"
#include "support/window.h"

using namespace quarn;

using testing_support::expect_fatal;
using testing_support::FatalOutcome;
using testing_support::Image;
using testing_support::read_frame;
using testing_support::ScratchDir;

namespace {

constexpr uint32_t kWindow = 128;  // window pixels = virtual units
constexpr Color kWhite = 0xFFFFFFFF;

// An 8 x 8 picture in which every texel differs from every other: red grows to the right, green
// downwards, and blue makes a checkerboard. RGBA bytes, rows top to bottom.
constexpr uint32_t kSide = 8;
uint8_t Channel(uint32_t x, uint32_t y, int c) {
  switch (c) {
    case 0: return static_cast<uint8_t>(32 * x + 16);
    case 1: return static_cast<uint8_t>(32 * y + 16);
    case 2: return (x + y) % 2 ? 255 : 0;
    default: return 255;
  }
}
std::vector<uint8_t> Checkerboard() {
  std::vector<uint8_t> rgba;
  for (uint32_t y = 0; y < kSide; ++y) {
    for (uint32_t x = 0; x < kSide; ++x) {
      for (int c = 0; c < 4; ++c) rgba.push_back(Channel(x, y, c));
    }
  }
  return rgba;
}

// `count` opaque pixels of one colour, as RGBA bytes.
std::vector<uint8_t> Solid(size_t count, uint8_t r, uint8_t g, uint8_t b) {
  std::vector<uint8_t> rgba;
  for (size_t i = 0; i < count; ++i) rgba.insert(rgba.end(), {r, g, b, 255});
  return rgba;
}

// The colour bilinear sampling gives at texture coordinate (u, v) in texels (texel centres at
// .5), wrapping round the edges as the texture's default wrap mode repeats it.
double Bilinear(double u, double v, int c) {
  const double x = u - 0.5, y = v - 0.5;
  const double x0 = std::floor(x), y0 = std::floor(y);
  const double fx = x - x0, fy = y - y0;
  const auto texel = [&](double tx, double ty) {
    const uint32_t wx = static_cast<uint32_t>((static_cast<int>(tx) + kSide) % kSide);
    const uint32_t wy = static_cast<uint32_t>((static_cast<int>(ty) + kSide) % kSide);
    return static_cast<double>(Channel(wx, wy, c));
  };
  return (1 - fx) * (1 - fy) * texel(x0, y0) + fx * (1 - fy) * texel(x0 + 1, y0) +
         (1 - fx) * fy * texel(x0, y0 + 1) + fx * fy * texel(x0 + 1, y0 + 1);
}

class TextureCreateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing_support::open_test_window(kWindow, kWindow, "texture create test", "create.log");
  }
  void TearDown() override { testing_support::close_test_window(); }
  // The log's warnings so far; the log is closed for reading and opened again.
  std::vector<std::string> Warnings() {
    log_close();
    const std::vector<std::string> lines = testing_support::log_warnings("create.log");
    log_init("create_more.log", LOG_LEVEL_INFO);
    return lines;
  }

  ScratchDir scratch_;
};

// The picture made from memory, stretched eight times: with nearest filtering every window pixel
// is its texel exactly; with the default, linear filtering, the pixels between texel centres are
// blends of their four nearest texels, as bilinear sampling computes them.
TEST_F(TextureCreateTest, CheckerboardStretchedNearestAndLinear) {
  const std::vector<uint8_t> pixels = Checkerboard();
  // One picture, two textures: a filter belongs to a texture, and names are never shared.
  const TexHandle nearest = tex_create(kSide, kSide, pixels.data(), "checker");
  const TexHandle linear = tex_create(kSide, kSide, pixels.data(), "checker");
  ASSERT_NE(nearest, linear);
  tex_set_filter(nearest, TEX_FILTER_NEAREST);
  const RectF left = rectf(0, 0, 64, 64), right = rectf(64, 0, 128, 64);
  video_draw_rect(nearest, 0, nullptr, &left, kWhite);
  video_draw_rect(linear, 0, nullptr, &right, kWhite);
  video_present();
  const Image img = read_frame();

  int nearest_worst = 0, linear_worst = 0;
  uint32_t blended = 0;  // pixels of the linear side that are no texel's colour
  for (uint32_t y = 0; y < 64; ++y) {
    for (uint32_t x = 0; x < 64; ++x) {
      const uint8_t* n = img.px(static_cast<int>(x), static_cast<int>(y));
      const uint8_t* l = img.px(static_cast<int>(64 + x), static_cast<int>(y));
      for (int c = 0; c < 3; ++c) {
        nearest_worst = std::max(nearest_worst, std::abs(n[c] - Channel(x / 8, y / 8, c)));
        // The pixel's centre in texels: (x + 0.5) / 64 of the texture's 8.
        const double want = Bilinear((x + 0.5) / 8.0, (y + 0.5) / 8.0, c);
        linear_worst = std::max(linear_worst, static_cast<int>(std::lround(std::abs(l[c] - want))));
      }
      blended += l[2] != 0 && l[2] != 255;
    }
  }
  EXPECT_EQ(nearest_worst, 0);
  EXPECT_LE(linear_worst, 2);
  // No pixel's centre lies on a texel's centre, so on the linear side every pixel mixes the blue
  // of neighbouring texels, of which the checkerboard has either none or all.
  EXPECT_EQ(blended, 64u * 64u);

  tex_free(nearest);
  tex_free(linear);
}

// Created textures take slots and loads like loaded ones, are never shared (not by name, not with
// a file of that name), and are named in the log. A null picture is transparent black; an update
// replaces the pixels of a created texture, and leaves a loaded one as it is.
TEST_F(TextureCreateTest, CreatedTexturesInThePool) {
  platform_test::make_solid_png("red.png", 4, 4, 0xFF0000FF);
  const std::vector<uint8_t> green = Solid(16, 0, 255, 0), blue = Solid(16, 0, 0, 255);

  const TexHandle a = tex_create(4, 4, green.data(), "red.png");
  EXPECT_EQ(a, 0u);  // the white texture took no slot
  const TexHandle loaded = tex_load("red.png");
  EXPECT_EQ(loaded, 1u);                   // a file of the created texture's name is loaded afresh
  EXPECT_EQ(tex_load("red.png"), loaded);  // and shared by its path as ever
  const TexHandle empty = tex_create(4, 2, nullptr, nullptr);
  EXPECT_EQ(empty, 2u);
  uint32_t w = 0, h = 0;
  tex_size(empty, &w, &h);
  EXPECT_EQ(w, 4u);
  EXPECT_EQ(h, 2u);

  // The transparent texture over the created green one leaves it green; the loaded red one
  // stays red after a refused update.
  const RectF at_a = rectf(0, 0, 4, 4), at_loaded = rectf(10, 0, 14, 4);
  tex_update(loaded, blue.data());
  video_draw_rect(a, 0, nullptr, &at_a, kWhite);
  video_draw_rect(empty, 1, nullptr, &at_a, kWhite);
  video_draw_rect(loaded, 0, nullptr, &at_loaded, kWhite);
  video_present();
  EXPECT_EQ(video_stats()->texture_loads, 3u);
  Image img = read_frame();
  EXPECT_EQ(img.rgb(1, 1), 0x00FF00u);
  EXPECT_EQ(img.rgb(11, 1), 0x0000FFu);

  // An update shows from the next frame on, rectangles queued before it included; the freed
  // slot goes to the next creation, which counts as a fresh load.
  video_draw_rect(a, 0, nullptr, &at_a, kWhite);
  tex_update(a, blue.data());
  tex_free(empty);
  const TexHandle again = tex_create(2, 2, nullptr, "again");
  EXPECT_EQ(again, empty);
  video_present();
  EXPECT_EQ(video_stats()->texture_loads, 4u);
  img = read_frame();
  EXPECT_EQ(img.rgb(1, 1), 0xFF0000u);

  // Handles that name nothing, a filter that does not exist, and TEX_WHITE where it is no
  // texture of the program's: warned about, nothing changed.
  tex_set_filter(again + 1, TEX_FILTER_NEAREST);
  tex_update(TEX_POOL_SIZE, blue.data());
  tex_set_filter(a, static_cast<TexFilter>(7));
  tex_update(TEX_WHITE, blue.data());
  tex_free(TEX_WHITE);
  EXPECT_EQ(Warnings(), (std::vector<std::string>{
                            "WARNING: tex_update: texture 1 was not made by tex_create: not updated",
                            "WARNING: tex_set_filter: invalid texture handle 3",
                            "WARNING: tex_update: invalid texture handle 64",
                            "WARNING: tex_set_filter: invalid texture filter 7",
                            "WARNING: tex_update: texture 255 was not made by tex_create: not updated",
                            "WARNING: tex_free: texture 255 belongs to the window: not freed",
                        }));
  const std::vector<std::string> lines = testing_support::read_lines("create.log");
  for (const char* line : {"INFO: Creating texture red.png from memory, 4 x 4 pixels",
                           "INFO: Loading texture from file red.png",
                           "INFO: Creating texture (unnamed) from memory, 4 x 2 pixels",
                           "INFO: Creating texture again from memory, 2 x 2 pixels"}) {
    EXPECT_EQ(std::count(lines.begin(), lines.end(), line), 1) << line;
  }
  for (TexHandle t : {a, loaded, loaded, again}) tex_free(t);
}

// Filled rectangles: the colour as given where it is opaque, blended by its alpha over what lies
// below, on their layer among the other rectangles (over the layer's sprites, under the next
// layer's), in one bind for all the fills of a layer, and seen by the draw hook as rectangles of
// TEX_WHITE. The window's white texture survives an attempt to free it.
TEST_F(TextureCreateTest, FilledRectanglesBlendAndSortWithSprites) {
  const std::vector<uint8_t> grey(4 * 4 * 4, 0x40);
  const TexHandle sprite = tex_create(4, 4, grey.data(), "grey");  // quarter-transparent grey
  tex_free(TEX_WHITE);

  testing_support::DrawCalls calls;
  const RectF under = rectf(0, 0, 60, 60), over = rectf(30, 30, 90, 90);
  const RectF sprite_at = rectf(100, 0, 120, 20), fill_at = rectf(100, 10, 120, 30);
  const RectF on_top = rectf(110, 0, 115, 40);
  video_fill_rect(1, &under, 0xFF2080C0);    // opaque: 0xAABBGGRR
  video_fill_rect(1, &over, 0x80FF4000);     // blue, half transparent
  video_fill_rect(2, &fill_at, 0xFF00FFFF);  // yellow, queued before the sprite of its layer
  video_draw_rect(sprite, 2, nullptr, &sprite_at, 0xFFFFFFFF);
  video_fill_rect(3, &on_top, 0xFF0000FF);  // red, on a layer above
  video_present();
  const Image img = read_frame();

  // Alpha 0x80 of 0xFF: the blend is src * a + dst * (1 - a).
  const double a = 128.0 / 255.0;
  const auto blend = [a](int src, int dst) {
    return static_cast<int>(std::lround(src * a + dst * (1 - a)));
  };
  struct Probe {
    uint32_t x, y;
    int r, g, b;
  };
  const Probe probes[] = {
      {10, 10, 0xC0, 0x80, 0x20},                                         // the opaque fill
      {45, 45, blend(0x00, 0xC0), blend(0x40, 0x80), blend(0xFF, 0x20)},  // blended over it
      {80, 80, blend(0x00, 0), blend(0x40, 0), blend(0xFF, 0)},           // blended over black
      {95, 95, 0, 0, 0},                                                  // outside both
      {105, 15, 0xFF, 0xFF, 0},  // the fill over its layer's sprite, queued after it or not
      {105, 5, 0x40 * 0x40 / 255, 0x40 * 0x40 / 255, 0x40 * 0x40 / 255},  // the sprite alone
      {112, 20, 0xFF, 0, 0},  // the next layer's fill over both
  };
  for (const Probe& p : probes) {
    SCOPED_TRACE(testing::Message() << "pixel (" << p.x << ", " << p.y << ")");
    const uint8_t* got = img.px(static_cast<int>(p.x), static_cast<int>(p.y));
    EXPECT_NEAR(got[0], p.r, 1);
    EXPECT_NEAR(got[1], p.g, 1);
    EXPECT_NEAR(got[2], p.b, 1);
  }
  // Layer 1: one bind and one block for both fills; layer 2: the sprite's texture, then the
  // white one, a block each; layer 3 binds nothing, as layer 2 ended with the white texture, but
  // has a block of its own.
  EXPECT_EQ(video_stats()->texture_switches, 3u);
  EXPECT_EQ(video_stats()->batches, 4u + 16u);

  ASSERT_EQ(calls.size(), 5u);
  EXPECT_EQ(calls[1].kind, VIDEO_DRAW_RECT);
  EXPECT_EQ(calls[1].tex, TEX_WHITE);
  EXPECT_FALSE(calls[1].has_source);
  EXPECT_TRUE(testing_support::same_rect(calls[1].dest, over));
  EXPECT_EQ(calls[1].color, 0x80FF4000u);
  uint32_t w = 0, h = 0;
  tex_size(TEX_WHITE, &w, &h);
  EXPECT_EQ(w * h, 1u);
  tex_free(sprite);
  EXPECT_EQ(Warnings(),
            std::vector<std::string>{"WARNING: tex_free: texture 255 belongs to the window: not freed"});
}

// Without a window there is no white texture: it names nothing, and a fill is warned about as
// every draw call with no window is.
TEST(TextureWhite, NamesNothingWithoutAWindow) {
  ScratchDir scratch;
  // A window opened and closed before: the white texture went with it.
  testing_support::open_test_window(kWindow, kWindow, "texture white test", "white.log");
  testing_support::close_test_window();
  log_init("white.log", LOG_LEVEL_INFO);
  uint32_t w = 9, h = 9;
  tex_size(TEX_WHITE, &w, &h);
  EXPECT_EQ(w + h, 0u);
  const RectF r = rectf(0, 0, 4, 4);
  video_fill_rect(0, &r, kWhite);
  log_close();
  EXPECT_EQ(testing_support::log_warnings("white.log"),
            (std::vector<std::string>{
                "WARNING: tex_size: invalid texture handle 255",
                "WARNING: video_fill_rect: no window is open (call video_init_ex first)"}));
}

// A window in the child of expect_fatal, whose log is already open.
void OpenFatalWindow() { video_init_ex(64, 64, 64, 64, "texture create fatal test", false); }

// tex_create fails the way tex_load does: the pool first (64 textures at once, or the 65th fresh
// load or creation since the window opened, freed or not), then the size.
TEST(TextureCreateFatal, PoolAndSizeEndTheProcess) {
  ScratchDir scratch;
  platform_test::make_solid_png("a.png", 2, 2, kWhite);
  static const uint8_t pixels[2 * 2 * 4] = {};
  struct Case {
    const char* what;
    void (*body)();
    const char* error;
  };
  const Case cases[] = {
      {"64 textures held, the white one besides",
       [] {
         for (uint32_t i = 0; i < TEX_POOL_SIZE; ++i) {
           if (tex_create(2, 2, pixels, "held") != i) std::puts("unexpected handle");
         }
         std::puts("64 held");
         std::fflush(stdout);
         tex_create(2, 2, pixels, "one more");
       },
       "Texture pool overflow"},
      {"65 fresh loads and creations, freed",
       [] {
         for (int i = 0; i < 32; ++i) tex_free(tex_load("a.png"));
         for (int i = 0; i < 32; ++i) tex_free(tex_create(2, 2, pixels, nullptr));
         std::puts("64 held");
         std::fflush(stdout);
         tex_create(2, 2, pixels, nullptr);
       },
       "Texture pool overflow"},
      {"not a power of two", [] { tex_create(100, 64, pixels, "odd"); },
       "Texture dimensions is not power of 2"},
      {"a side of 0", [] { tex_create(0, 4, pixels, "flat"); },
       "Texture dimensions is not power of 2"},
      // Refused by their size alone: the pixels are not read.
      {"a side too long", [] { tex_create(32768, 2, pixels, "wide"); },
       "Unable to create texture wide: image of 32768 x 2 pixels is too large (at most 16384 a "
       "side and 67108864 in all)"},
      {"too many pixels", [] { tex_create(16384, 8192, pixels, nullptr); },
       "Unable to create texture (unnamed): image of 16384 x 8192 pixels is too large (at most "
       "16384 a side and 67108864 in all)"},
      {"a side beyond 32 bits' powers", [] { tex_create(1u << 31, 1, pixels, "far"); },
       "Unable to create texture far: image of 2147483648 x 1 pixels is too large (at most 16384 "
       "a side and 67108864 in all)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const FatalOutcome run = expect_fatal(
        [&] {
          OpenFatalWindow();
          c.body();
        },
        c.error);
    if (std::string(c.error) == "Texture pool overflow") {
      EXPECT_EQ(run.child.out, "64 held\n");
    }
  }
}

}  // namespace
