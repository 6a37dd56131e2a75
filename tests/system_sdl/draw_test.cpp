// The sprite and line batcher on a real OpenGL framebuffer under Xvfb: each test queues a
// frame, presents it and reads the back buffer back as it was just before the swap.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include <quarn/system_sdl.h>
#include <quarn/utils.h>
#include "png_fixtures.h"
#include "support/draw_calls.h"
#include "support/pixels.h"
#include "support/support.h"
#include "support/window.h"

using namespace quarn;

using platform_test::make_png;
using platform_test::make_solid_png;
using platform_test::Rgba;
using testing_support::Image;
using testing_support::ScratchDir;

namespace {

constexpr uint32_t kWindow = 256;  // window pixels = virtual units in these tests
constexpr Rgba kRed = 0xFF0000FF;
constexpr Rgba kGreen = 0xFF00FF00;
constexpr Rgba kBlue = 0xFFFF0000;
constexpr Rgba kWhite = 0xFFFFFFFF;
constexpr Rgba kBlack = 0x00000000;
const float kPi = 3.14159265358979f;

// Colour channels within `tolerance` of the expected ones; alpha is not compared.
::testing::AssertionResult RgbNear(const Image& img, uint32_t x, uint32_t y, Rgba expected,
                                   int tolerance = 2) {
  const uint32_t got = img.rgb(x, y);
  for (int shift = 0; shift < 24; shift += 8) {
    const int a = static_cast<int>((got >> shift) & 0xFF);
    const int b = static_cast<int>((expected >> shift) & 0xFF);
    if (std::abs(a - b) > tolerance) {
      char text[96];
      std::snprintf(text, sizeof text, "pixel (%u, %u) is 0x%06X, expected 0x%06X", x, y, got,
                    expected & 0xFFFFFFu);
      return ::testing::AssertionFailure() << text;
    }
  }
  return ::testing::AssertionSuccess();
}

RectF Rect(float left, float top, float right, float bottom) {
  return RectF{left, top, right, bottom};
}

// 16 x 8 image in four 8 x 4 quadrants: red top-left, green top-right, blue bottom-right,
// white bottom-left.
std::vector<Rgba> QuadrantPixels() {
  std::vector<Rgba> pixels;
  for (uint32_t y = 0; y < 8; ++y) {
    for (uint32_t x = 0; x < 16; ++x) {
      const bool right = x >= 8, bottom = y >= 4;
      pixels.push_back(!bottom ? (right ? kGreen : kRed) : (right ? kBlue : kWhite));
    }
  }
  return pixels;
}

class DrawTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing_support::open_test_window(kWindow, kWindow, "platform draw test", "draw.log");
  }
  void TearDown() override {
    for (TexHandle h : loaded_) tex_free(h);
    testing_support::close_test_window();
  }
  TexHandle LoadSolid(const std::string& name, Rgba color) {
    make_solid_png(name, 4, 4, color);
    return Load(name);
  }
  TexHandle Load(const std::string& name) {
    const TexHandle h = tex_load(name.c_str());
    loaded_.push_back(h);
    return h;
  }

  ScratchDir scratch_;
  std::vector<TexHandle> loaded_;
};

TEST_F(DrawTest, LayersDrawInOrderAndLinesCoverTheirLayersRects) {
  const TexHandle white = LoadSolid("white.png", kWhite);
  // Submitted highest layer first: the layer number, not the call order, decides.
  RectF blue = Rect(40, 40, 80, 80), red = Rect(0, 0, 100, 100), green = Rect(20, 20, 60, 60);
  Vector2 c{30, 60.5f}, d{90, 60.5f};
  video_draw_rect(white, 2, nullptr, &blue, kBlue);
  video_draw_line(2, &c, &d, kRed);
  video_draw_rect(white, 0, nullptr, &red, kRed);
  video_draw_rect(white, 1, nullptr, &green, kGreen);
  Vector2 a{10, 70.5f}, b{90, 70.5f};
  video_draw_line(1, &a, &b, kWhite);
  video_present();

  const Image& img = testing_support::read_frame();
  ASSERT_EQ(img.width, kWindow);
  EXPECT_TRUE(RgbNear(img, 10, 10, kRed));    // layer 0 alone
  EXPECT_TRUE(RgbNear(img, 30, 30, kGreen));  // layer 1 over layer 0
  EXPECT_TRUE(RgbNear(img, 50, 50, kBlue));   // layer 2 over layers 0 and 1
  EXPECT_TRUE(RgbNear(img, 50, 60, kRed));    // layer 2's line over layer 2's rectangle
  EXPECT_TRUE(RgbNear(img, 30, 70, kWhite));  // layer 1's line over layer 0
  EXPECT_TRUE(RgbNear(img, 50, 70, kBlue));   // layer 2's rectangle over layer 1's line
  EXPECT_TRUE(RgbNear(img, 150, 150, kBlack));
}

TEST_F(DrawTest, RotationTintWholeTextureAndSourceSize) {
  make_png("quadrants.png", 16, 8, QuadrantPixels());
  const TexHandle quad = Load("quadrants.png");
  const TexHandle brown = LoadSolid("brown.png", 0xFF3264C8);  // (200, 100, 50)

  // Null source and right = bottom = 0: the whole texture at 1:1, top-left at (10, 10).
  RectF at_10 = Rect(10, 10, 0, 0);
  video_draw_rect(quad, 0, nullptr, &at_10, kWhite);
  // A source rectangle with right = bottom = 0 takes the source's size (8 x 4).
  RectF green_src = Rect(8, 0, 16, 4), at_40 = Rect(40, 10, 0, 0);
  video_draw_rect(quad, 0, &green_src, &at_40, kWhite);
  // Only the bottom 0: the destination is used as given, reaching up to y = 0.
  RectF bottom_0 = Rect(80, 10, 96, 0);
  video_draw_rect(quad, 0, nullptr, &bottom_0, kWhite);
  // A 64 x 32 destination turned by pi/2 about its centre (132, 116).
  RectF turned = Rect(100, 100, 164, 132);
  video_draw_rect_rotated(quad, 0, nullptr, &turned, kPi / 2, kWhite);
  // The tint multiplies the texel colour: (200, 100, 50) x (128, 255, 64) / 255.
  RectF tinted = Rect(60, 60, 68, 68);
  video_draw_rect(brown, 0, nullptr, &tinted, 0xFF40FF80);
  video_present();

  const Image& img = testing_support::read_frame();
  struct Expect {
    uint32_t x, y;
    Rgba color;
  };
  const Expect expects[] = {
      // whole texture at (10, 10), 16 x 8
      {10, 10, kRed},
      {17, 13, kRed},
      {18, 10, kGreen},
      {25, 13, kGreen},
      {25, 17, kBlue},
      {10, 17, kWhite},
      {26, 10, kBlack},
      {10, 18, kBlack},
      // the green quadrant only, 8 x 4 at (40, 10)
      {40, 10, kGreen},
      {47, 13, kGreen},
      {48, 10, kBlack},
      {40, 14, kBlack},
      // bottom 0 kept: drawn upside down between y = 10 (texture top) and y = 0, nothing below
      {85, 8, kRed},
      {85, 1, kWhite},
      {85, 12, kBlack},
      // turned clockwise: top-left quadrant now top right, top-right now bottom right ...
      {140, 100, kRed},
      {140, 132, kGreen},
      {124, 132, kBlue},
      {124, 100, kWhite},
      {105, 116, kBlack},
      {160, 116, kBlack},
      {140, 86, kRed},
      {140, 82, kBlack},
      // tinted
      {63, 63, 0xFF0D6464},
  };
  for (const Expect& e : expects) EXPECT_TRUE(RgbNear(img, e.x, e.y, e.color));
}

TEST_F(DrawTest, SortByTextureKeepsSubmissionOrderWithTwoBinds) {
  LoadSolid("t0.png", kRed);
  const TexHandle t1 = LoadSolid("t1.png", kGreen);
  LoadSolid("t2.png", kBlue);
  const TexHandle t3 = LoadSolid("t3.png", kWhite);
  ASSERT_EQ(t1, 1u);
  ASSERT_EQ(t3, 3u);

  // Textures 3, 1, 3, 1 in one layer draw as 1, 1, 3, 3.
  RectF x1 = Rect(0, 0, 20, 20), x12 = Rect(0, 0, 40, 20), x3 = Rect(40, 0, 60, 20),
        x23 = Rect(20, 0, 60, 20);
  video_draw_rect(t3, 5, nullptr, &x1, kWhite);
  video_draw_rect(t1, 5, nullptr, &x12, kWhite);
  video_draw_rect(t3, 5, nullptr, &x3, kWhite);
  video_draw_rect(t1, 5, nullptr, &x23, 0xFF808080);  // dimmed: tells the two greens apart
  for (int i = 0; i < 3; ++i) {
    Vector2 a{0, 100.5f + i}, b{50, 100.5f + i};
    video_draw_line(7, &a, &b, kRed);
  }
  video_present();

  const Image& img = testing_support::read_frame();
  EXPECT_TRUE(RgbNear(img, 10, 10, kWhite));    // 3 after the first 1
  EXPECT_TRUE(RgbNear(img, 30, 10, 0x008000));  // second 1 after the first 1
  EXPECT_TRUE(RgbNear(img, 50, 10, kWhite));    // 3 after the second 1

  const VideoStats* s = video_stats();
  EXPECT_EQ(s->frame, 1u);
  EXPECT_EQ(s->texture_loads, 4u);
  EXPECT_EQ(s->sorted_layers, 1u);
  EXPECT_EQ(s->batches, 2u + 16u);
  EXPECT_EQ(s->texture_switches, 2u);
  EXPECT_EQ(s->rects, 4u);
  EXPECT_EQ(s->lines, 3u);
  EXPECT_EQ(s->layer_count, 16u);
  for (uint32_t layer = 0; layer < 16; ++layer) {
    EXPECT_EQ(s->layer_rects[layer], layer == 5 ? 4u : 0u) << layer;
    EXPECT_EQ(s->layer_lines[layer], layer == 7 ? 3u : 0u) << layer;
  }
  EXPECT_EQ(video_get_frame(), 1u);
}

TEST_F(DrawTest, BindCarriesOverIntoTheNextLayerAndEmptyFrameClears) {
  const TexHandle t0 = LoadSolid("t0.png", kRed);
  LoadSolid("t1.png", kGreen);
  const TexHandle t2 = LoadSolid("t2.png", kBlue);
  const TexHandle t3 = LoadSolid("t3.png", kWhite);
  EXPECT_EQ(video_get_frame(), 0u);

  // Layer 0 ends with texture 2; layer 1 starts with it: a new quads block but no bind.
  RectF r = Rect(0, 0, 10, 10);
  video_draw_rect(t2, 0, nullptr, &r, kWhite);
  video_draw_rect(t0, 0, nullptr, &r, kWhite);
  video_draw_rect(t3, 1, nullptr, &r, kWhite);
  video_draw_rect(t2, 1, nullptr, &r, kWhite);
  video_present();
  const VideoStats* s = video_stats();
  EXPECT_EQ(s->texture_switches, 3u);  // 0, 2, 3
  EXPECT_EQ(s->batches, 4u + 16u);
  EXPECT_EQ(s->sorted_layers, 2u);
  EXPECT_TRUE(RgbNear(testing_support::read_frame(), 5, 5, kWhite));  // texture 3 last in layer 1

  // Nothing queued: the screen is cleared and only the 16 lines blocks are counted.
  video_present();
  EXPECT_EQ(s->frame, 2u);
  EXPECT_EQ(s->batches, 16u);
  EXPECT_EQ(s->texture_switches, 0u);
  EXPECT_EQ(s->sorted_layers, 0u);
  EXPECT_EQ(s->rects + s->lines, 0u);
  const Image& img = testing_support::read_frame();
  bool all_clear = true;
  for (uint32_t y = 0; y < img.height; ++y) {
    for (uint32_t x = 0; x < img.width; ++x) all_clear = all_clear && img.rgb(x, y) == 0;
  }
  EXPECT_TRUE(all_clear);
  EXPECT_EQ(video_get_frame(), 2u);
}

TEST_F(DrawTest, DrawHookSeesEveryCallAsPassedUntilUnset) {
  const TexHandle white = LoadSolid("white.png", kWhite);
  std::vector<VideoDrawCall> calls;
  video_set_draw_hook(
      [](const VideoDrawCall* call, void* user) {
        static_cast<std::vector<VideoDrawCall>*>(user)->push_back(*call);
      },
      &calls);
  RectF src = Rect(1, 2, 3, 4), at = Rect(10.5f, 20.25f, 0, 0), box = Rect(5, 6, 7, 8);
  Vector2 a{1.5f, 2}, b{30, 40.5f};
  video_draw_rect(white, 4, &src, &at, kRed);
  video_draw_rect_rotated(white, 15, nullptr, &box, 0.75f, kGreen);
  video_draw_line(7, &a, &b, kBlue);
  video_set_draw_hook(nullptr, nullptr);
  video_draw_line(7, &a, &b, kBlue);  // no longer seen
  video_present();

  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(calls[0].kind, VIDEO_DRAW_RECT);
  EXPECT_EQ(calls[0].tex, white);
  EXPECT_EQ(calls[0].layer, 4u);
  EXPECT_TRUE(calls[0].has_source);
  EXPECT_TRUE(testing_support::same_rect(calls[0].source, src));
  EXPECT_TRUE(testing_support::same_rect(calls[0].dest, at)) << "as passed, right/bottom still 0";
  EXPECT_EQ(calls[0].rotation, 0.0f);
  EXPECT_EQ(calls[0].color, kRed);
  EXPECT_EQ(calls[1].kind, VIDEO_DRAW_RECT);
  EXPECT_EQ(calls[1].layer, 15u);
  EXPECT_FALSE(calls[1].has_source);
  EXPECT_TRUE(testing_support::same_rect(calls[1].dest, box));
  EXPECT_EQ(calls[1].rotation, 0.75f);
  EXPECT_EQ(calls[1].color, kGreen);
  EXPECT_EQ(calls[2].kind, VIDEO_DRAW_LINE);
  EXPECT_EQ(calls[2].layer, 7u);
  EXPECT_EQ(calls[2].start.x, 1.5f);
  EXPECT_EQ(calls[2].start.y, 2.0f);
  EXPECT_EQ(calls[2].end.x, 30.0f);
  EXPECT_EQ(calls[2].end.y, 40.5f);
  EXPECT_EQ(calls[2].color, kBlue);
  // Watching changes nothing about what is drawn.
  EXPECT_EQ(video_stats()->rects, 2u);
  EXPECT_EQ(video_stats()->lines, 2u);
}

TEST_F(DrawTest, DebugOutlinesFollowTheRotation) {
  const TexHandle clear = LoadSolid("clear.png", 0x00000000);
  RectF r = Rect(100.5f, 150.5f, 140.5f, 170.5f);  // 40 x 20, centre (120.5, 160.5)
  video_draw_rect_rotated(clear, 3, nullptr, &r, kPi / 2, kWhite);
  video_present();
  EXPECT_TRUE(RgbNear(testing_support::read_frame(), 120, 140, kBlack));  // no outline by default

  draw_gfx_debug = true;
  video_draw_rect_rotated(clear, 3, nullptr, &r, kPi / 2, kWhite);
  video_present();
  draw_gfx_debug = false;
  const Image& img = testing_support::read_frame();
  const Rgba grey = 0x404040;                    // (0.5, 0.5, 0.5) at alpha 0.5 over black
  EXPECT_TRUE(RgbNear(img, 120, 140, grey, 3));  // turned top edge, y = 140.5
  EXPECT_TRUE(RgbNear(img, 110, 160, grey, 3));  // turned left edge, x = 110.5
  EXPECT_TRUE(RgbNear(img, 120, 150, kBlack));   // the unturned top edge is not drawn
}

TEST_F(DrawTest, ScreenshotOfATestScene) {
  make_png("quadrants.png", 16, 8, QuadrantPixels());
  const TexHandle quad = Load("quadrants.png");
  RectF big = Rect(16, 16, 144, 80), turned = Rect(150, 40, 230, 80);
  video_draw_rect(quad, 0, nullptr, &big, kWhite);
  video_draw_rect_rotated(quad, 1, nullptr, &turned, kPi / 4, 0xFF80FFFF);
  for (int i = 0; i < 8; ++i) {
    Vector2 a{16.5f + 16 * i, 100.5f}, b{144.5f - 16 * i, 240.5f};
    video_draw_line(2, &a, &b, i % 2 ? kGreen : kRed);
  }
  video_present();
  const std::string dir = testing_support::binary_dir() + "/tests/system_sdl/";
  const Image frame = testing_support::read_frame();
  EXPECT_TRUE(testing_support::save_png(frame, dir + "platform_scene_frame.png"));
  EXPECT_TRUE(testing_support::screenshot_png(dir + "platform_scene_screen.png"));
  EXPECT_TRUE(RgbNear(frame, 20, 20, kRed));
}

// Fatal paths run in a child with a window of its own; the parent has none open at the fork.
struct FatalCase {
  const char* name;
  void (*draw)(TexHandle tex);
  const char* printed;  // written by the child after the last call that must be accepted
  const char* error;
};

void _rects(TexHandle tex, uint32_t layer, uint32_t count) {
  RectF r = Rect(0, 0, 1, 1);
  for (uint32_t i = 0; i < count; ++i) video_draw_rect(tex, layer, nullptr, &r, kWhite);
}

void _lines(uint32_t layer, uint32_t count) {
  Vector2 a{0, 0}, b{1, 1};
  for (uint32_t i = 0; i < count; ++i) video_draw_line(layer, &a, &b, kWhite);
}

TEST(DrawFatal, OverfullAndInvalidLayersEndTheProcess) {
  const FatalCase cases[] = {
      {"rect overflow",
       [](TexHandle t) {
         _rects(t, 3, 512);
         std::puts("accepted");
         _rects(t, 3, 1);
       },
       "accepted", "Rect bucket 3 overflow"},
      {"line overflow",
       [](TexHandle) {
         _lines(15, 1024);
         std::puts("accepted");
         _lines(15, 1);
       },
       "accepted", "Line bucket 15 overflow"},
      {"rect layer 16",
       [](TexHandle t) {
         _rects(t, 15, 1);
         std::puts("accepted");
         _rects(t, 16, 1);
       },
       "accepted", "Invalid layer 16"},
      {"line layer 1000",
       [](TexHandle) {
         _lines(0, 1);
         std::puts("accepted");
         _lines(1000, 1);
       },
       "accepted", "Invalid layer 1000"},
  };
  for (const FatalCase& c : cases) {
    ScratchDir scratch;
    SCOPED_TRACE(c.name);
    const testing_support::FatalOutcome o = testing_support::expect_fatal(
        [&] {
          video_init_ex(64, 64, 64, 64, "platform fatal test", false);
          make_solid_png("white.png", 4, 4, kWhite);
          c.draw(tex_load("white.png"));
        },
        c.error);
    EXPECT_NE(o.child.out.find(c.printed), std::string::npos);
  }
}

}  // namespace
