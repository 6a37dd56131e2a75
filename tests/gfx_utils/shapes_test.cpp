// Shape functions drawn through the real batcher into a window: what each call queues (the
// batcher's per-layer counts) and where it lands (pixels read back from the framebuffer).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include <quarn/gfx_utils.h>
#include <quarn/system_sdl.h>
#include "support/pixels.h"
#include "support/support.h"
#include "support/window.h"

using namespace quarn;

using namespace testing_support;

namespace {

constexpr uint32_t kWidth = 200;
constexpr uint32_t kHeight = 120;
constexpr Color kWhite = 0xFFFFFFFF;

// Colours as read back, alpha ignored: red in the low byte.
using Rgb = uint32_t;
constexpr Rgb kLit = 0xFFFFFF;
constexpr Rgb kBlack = 0x000000;
constexpr Rgb kRed = 0x0000FF;
constexpr Rgb kGreen = 0x00FF00;

// Presents what was queued and keeps the frame as OpenGL drew it (window and virtual size are
// equal here, so a pixel is a unit).
class Frame {
 public:
  Frame() {
    video_present();
    image_ = testing_support::read_frame();
  }
  Rgb at(uint32_t x, uint32_t y) const { return image_.rgb(x, y); }

 private:
  Image image_;
};

class GfxShapes : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { open_test_window(kWidth, kHeight, "gfx shapes", "shapes.log"); }
  static void TearDownTestSuite() { close_test_window(); }

  // Presents what was queued and returns the number of lines queued per layer.
  static std::vector<uint32_t> present_lines() {
    video_present();
    const VideoStats* stats = video_stats();
    return std::vector<uint32_t>(stats->layer_lines, stats->layer_lines + VIDEO_LAYERS);
  }
};

std::vector<uint32_t> lines_in(uint32_t layer, uint32_t count) {
  std::vector<uint32_t> want(VIDEO_LAYERS, 0);
  want[layer] = count;
  return want;
}

}  // namespace

TEST_F(GfxShapes, EachShapeQueuesItsLinesInItsLayer) {
  const Vector2 c = {100, 60};
  const Vector2 pts[5] = {{10, 10}, {50, 10}, {50, 50}, {30, 70}, {10, 50}};
  const Triangle tri = {{10, 10}, {50, 10}, {30, 40}};
  const RectF rect = {20, 20, 80, 60};
  struct Case {
    const char* what;
    std::function<void(uint32_t layer)> draw;
    uint32_t layer, lines;
  } cases[] = {
      {"circle", [&](uint32_t l) { gfx_draw_circle(l, &c, 30, kWhite); }, 3, 13},
      {"circle of 5", [&](uint32_t l) { gfx_draw_circle_ex(l, &c, 30, kWhite, 5); }, 0, 5},
      {"circle of 0", [&](uint32_t l) { gfx_draw_circle_ex(l, &c, 30, kWhite, 0); }, 7, 0},
      {"poly of 0", [&](uint32_t l) { gfx_draw_poly(l, pts, 0, kWhite); }, 4, 0},
      {"poly of 1", [&](uint32_t l) { gfx_draw_poly(l, pts, 1, kWhite); }, 4, 1},
      {"poly of 2", [&](uint32_t l) { gfx_draw_poly(l, pts, 2, kWhite); }, 15, 2},
      {"poly of 5", [&](uint32_t l) { gfx_draw_poly(l, pts, 5, kWhite); }, 9, 5},
      {"triangle", [&](uint32_t l) { gfx_draw_tri(l, &tri, kWhite); }, 2, 3},
      {"rect", [&](uint32_t l) { gfx_draw_rect(l, &rect, kWhite); }, 5, 4},
      {"point", [&](uint32_t l) { gfx_draw_point(l, &c, kWhite); }, 1, 2},
  };
  for (const Case& k : cases) {
    k.draw(k.layer);
    EXPECT_EQ(present_lines(), lines_in(k.layer, k.lines)) << k.what;
    EXPECT_EQ(video_stats()->lines, k.lines) << k.what;
    EXPECT_EQ(video_stats()->rects, 0u) << k.what;
  }
}

// Coordinates on half units put the lines through pixel centres, so the lit pixels are exact.
TEST_F(GfxShapes, RectOutlinesItsFourEdgesOnly) {
  const RectF rect = {10.5f, 20.5f, 60.5f, 50.5f};
  gfx_draw_rect(0, &rect, kWhite);
  Frame f;
  struct Probe {
    uint32_t x, y;
    Rgb want;
  } probes[] = {
      {35, 20, kLit},   {60, 35, kLit},   {35, 50, kLit},   {10, 35, kLit},    // edges
      {12, 20, kLit},   {60, 48, kLit},   {58, 50, kLit},   {10, 22, kLit},    // near corners
      {35, 35, kBlack}, {35, 19, kBlack}, {35, 21, kBlack}, {61, 35, kBlack},  // off them
      {35, 51, kBlack}, {9, 35, kBlack},  {11, 35, kBlack}, {70, 20, kBlack},
  };
  for (const Probe& p : probes) EXPECT_EQ(f.at(p.x, p.y), p.want) << p.x << ", " << p.y;
}

TEST_F(GfxShapes, PointIsADiagonalCrossTenUnitsWide) {
  const Vector2 p = {100.5f, 60.5f};
  gfx_draw_point(0, &p, kWhite);
  Frame f;
  // Both diagonals pass through the centre and reach 4 pixels out in each quarter.
  for (int d : {-4, -2, 0, 2, 4}) {
    EXPECT_EQ(f.at(100 + d, 60 + d), kLit) << d;
    EXPECT_EQ(f.at(100 + d, 60 - d), kLit) << d;
  }
  for (const auto& off : {std::pair<int, int>{0, 3}, {3, 0}, {0, -3}, {-3, 0}, {7, 7}, {-7, -7}})
    EXPECT_EQ(f.at(100 + off.first, 60 + off.second), kBlack) << off.first << ", " << off.second;
}

TEST_F(GfxShapes, TriangleClosesBackToItsFirstCorner) {
  // The last edge runs from the third corner back to the first, along x = 20.5.
  const Triangle tri = {{20.5f, 10.5f}, {80.5f, 70.5f}, {20.5f, 70.5f}};
  gfx_draw_tri(0, &tri, kWhite);
  Frame f;
  EXPECT_EQ(f.at(20, 40), kLit);  // third -> first
  EXPECT_EQ(f.at(50, 70), kLit);  // second -> third
  EXPECT_EQ(f.at(50, 40), kLit);  // first -> second (the diagonal y = x - 10)
  EXPECT_EQ(f.at(30, 50), kBlack);
}

TEST_F(GfxShapes, CircleStartsRightOfTheCentre) {
  const Vector2 c = {100.5f, 60.5f};
  gfx_draw_circle(0, &c, 40, kWhite);
  Frame f;
  // The first vertex, at angle 0, is (140.5, 60.5) exactly; nothing reaches further right.
  EXPECT_EQ(f.at(140, 60), kLit);
  EXPECT_EQ(f.at(142, 60), kBlack);
  EXPECT_EQ(f.at(100, 60), kBlack);
  // Every vertex of the 13-gon is on the outline (within the pixel holding it).
  for (int i = 0; i < 13; ++i) {
    float a = (static_cast<float>(i) / 13.0f) * 3.1415927f * 2.0f;
    float x = c.x + 40 * std::cos(a), y = c.y + 40 * std::sin(a);
    bool lit = false;
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx)
        lit = lit || f.at(static_cast<uint32_t>(x) + dx, static_cast<uint32_t>(y) + dy) == kLit;
    EXPECT_TRUE(lit) << "vertex " << i << " at " << x << ", " << y;
  }
}

TEST_F(GfxShapes, TexturedRectIsCentredAndScaled) {
  ScratchDir dir;
  // 16 x 8: the left half red, the right half green.
  ASSERT_EQ(std::system("convert -size 8x8 xc:'#FF0000' -size 8x8 xc:'#00FF00' +append "
                        "PNG32:halves.png"),
            0);
  TexHandle tex = tex_load("halves.png");

  // Null source, scale 1: the whole texture at its pixel size, centred on (50, 40).
  const Vector2 c1 = {50, 40};
  gfx_draw_textured_rect(tex, 0, nullptr, &c1, 0.0f, 1.0f, kWhite);
  // Scale 2, turned a quarter clockwise about (140, 60): the 32 x 16 image stands upright, its
  // left (red) half on top.
  const RectF whole = {0, 0, 16, 8};
  const Vector2 c2 = {140, 60};
  gfx_draw_textured_rect(tex, 0, &whole, &c2, 3.14159265f / 2, 2.0f, kWhite);
  // A source of the green half only.
  const RectF green = {8, 0, 16, 8};
  const Vector2 c3 = {40, 90};
  gfx_draw_textured_rect(tex, 0, &green, &c3, 0.0f, 1.0f, kWhite);
  Frame f;
  EXPECT_EQ(video_stats()->layer_rects[0], 3u);
  tex_free(tex);

  struct Probe {
    uint32_t x, y;
    Rgb want;
  } probes[] = {
      // Destination (42, 36, 58, 44).
      {42, 36, kRed},
      {49, 43, kRed},
      {50, 36, kGreen},
      {57, 43, kGreen},
      {41, 40, kBlack},
      {58, 40, kBlack},
      {50, 35, kBlack},
      {50, 44, kBlack},
      // Upright: x 132..147, y 44..75.
      {140, 46, kRed},
      {133, 58, kRed},
      {140, 73, kGreen},
      {146, 62, kGreen},
      {126, 60, kBlack},
      {153, 60, kBlack},
      {140, 41, kBlack},
      {140, 78, kBlack},
      // Green half alone: (36, 86, 44, 94).
      {36, 86, kGreen},
      {43, 93, kGreen},
      {35, 90, kBlack},
      {44, 90, kBlack},
  };
  for (const Probe& p : probes) EXPECT_EQ(f.at(p.x, p.y), p.want) << p.x << ", " << p.y;
}
