// Bitmap fonts in a real window: a hand-made font whose bytes are spelled out below and the
// baked default font "gui_style/nova.bft". Geometry is compared as queued with the batcher,
// and the pixels OpenGL drew are read back.
#include <quarn/font.h>

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include <quarn/system_sdl.h>
#include "support/draw_calls.h"
#include "support/pixels.h"
#include "support/support.h"
#include "support/window.h"

using namespace quarn;

using namespace testing_support;

namespace {

constexpr uint32_t kWidth = 320;
constexpr uint32_t kHeight = 240;
constexpr Color kRed = 0xFF0000FF;

// A font 12 pixels high on the sheet "s.png" with five records (all values little-endian):
//   'A'  (65): sheet (0, 0) 8 x 10, offset (1, 2), advance 9
//   ' '  (32): no picture, advance 4
//   0xE9     : sheet (8, 0) 6 x 8, offset (0, 4), advance 7   (a code above 127)
//   'B'  (66): sheet (0, 0) 1 x 1, advance 100 ...
//   'B'  (66): ... replaced by sheet (2, 3) 5 x 6, offset (-1, 0), advance 6
// Every other code, 'z' among them, is undescribed.
// clang-format off
const std::string kFixture = std::string(
    "FONT"
    "\x0C\x00"              // line height 12
    "\x05\x00" "s.png"      // sheet name
    "\x05\x00"              // five glyph records
    "\x41\x00" "\x00\x00" "\x00\x00" "\x08\x00" "\x0A\x00" "\x01\x00" "\x02\x00" "\x09\x00"
    "\x20\x00" "\x00\x00" "\x00\x00" "\x00\x00" "\x00\x00" "\x00\x00" "\x00\x00" "\x04\x00"
    "\xE9\x00" "\x08\x00" "\x00\x00" "\x06\x00" "\x08\x00" "\x00\x00" "\x04\x00" "\x07\x00"
    "\x42\x00" "\x00\x00" "\x00\x00" "\x01\x00" "\x01\x00" "\x00\x00" "\x00\x00" "\x64\x00"
    "\x42\x00" "\x02\x00" "\x03\x00" "\x05\x00" "\x06\x00" "\xFF\xFF" "\x00\x00" "\x06\x00",
    4 + 2 + 2 + 5 + 2 + 5 * 16);
// clang-format on

void expect_rect(const RectF& got, float left, float top, float right, float bottom,
                 const char* what) {
  EXPECT_FLOAT_EQ(got.left, left) << what;
  EXPECT_FLOAT_EQ(got.top, top) << what;
  EXPECT_FLOAT_EQ(got.right, right) << what;
  EXPECT_FLOAT_EQ(got.bottom, bottom) << what;
}

class Fonts : public ::testing::Test {
 protected:
  // One window for the whole suite, left open at exit: closing it unloads the software GL
  // driver, and what the driver keeps for the process would then read as leaks of an unknown
  // library instead of the driver's own (which the sanitizer build's suppressions name).
  static void SetUpTestSuite() {
    open_test_window(kWidth, kHeight, "font test", binary_dir() + "/tests/font/font_test.log");
  }
  void SetUp() override {
    // An all-white sheet, so every glyph rectangle shows as a solid block of its tint.
    ASSERT_EQ(std::system("convert -size 16x16 xc:white PNG32:s.png"), 0);
    write_file("fixture.bft", kFixture);
  }
  void TearDown() override {
    for (FontHandle f : loaded_) font_free(f);
    video_present();  // nothing queued is left for the next test
  }
  FontHandle load(const char* path, float scale = 1.0f) {
    FontHandle f = font_load_ex(path, scale);
    loaded_.push_back(f);
    return f;
  }
  void free_font(FontHandle f) {
    font_free(f);
    for (auto it = loaded_.begin(); it != loaded_.end(); ++it) {
      if (*it == f) {
        loaded_.erase(it);
        break;
      }
    }
  }
  static Image present() {
    video_present();
    return testing_support::read_frame();
  }

  ScratchDir scratch_;
  std::vector<FontHandle> loaded_;
  DrawCalls calls_;
};

TEST_F(Fonts, MeasuresWithTheFontScale) {
  FontHandle one = load("fixture.bft");
  FontHandle half = load("fixture.bft", 0.5f);
  struct Case {
    const char* text;
    float advances;
  } cases[] = {
      {"", 0},          {"A", 9}, {"A A", 22},  // the space advances by 4 without a picture
      {"AB", 15},                               // the later record for 'B' wins
      {"AzB", 15},                              // an undescribed character advances by 0
      {"\xE9\xE9", 14},                         // code 233 from its own entry
      {"B\xE9 A", 26},
  };
  for (const Case& c : cases) {
    EXPECT_FLOAT_EQ(font_width(one, c.text), c.advances) << c.text;
    EXPECT_FLOAT_EQ(font_width(half, c.text), 0.5f * c.advances) << c.text;
  }
  EXPECT_FLOAT_EQ(font_height(one), 12.0f);
  EXPECT_FLOAT_EQ(font_height(half), 6.0f);

  // font_rect_ex multiplies both scales and centres the box on the point.
  RectF r = font_rect_ex(half, "A", vec2(100, 50), 2.0f);
  expect_rect(r, 95.5f, 44, 104.5f, 56, "A at 0.5 x 2");
  r = font_rect_ex(one, "AB", vec2(0, 0), 3.0f);
  expect_rect(r, -22.5f, -18, 22.5f, 18, "AB at 1 x 3");
  r = font_rect_ex(half, "", vec2(40, 30), 1.0f);
  expect_rect(r, 40, 27, 40, 33, "empty text keeps the line height");
}

TEST_F(Fonts, DrawQueuesOneRectanglePerCharacterButSpaces) {
  FontHandle f = load("fixture.bft");
  font_draw(f, "A B\xE9z", 3, vec2(10, 20), kRed);
  const std::vector<VideoDrawCall>& q = calls_.all();
  ASSERT_EQ(q.size(), 4u) << "A, B, 0xE9 and the undescribed z; the space queues nothing";
  for (const VideoDrawCall& r : q) {
    EXPECT_EQ(r.kind, VIDEO_DRAW_RECT);
    EXPECT_EQ(r.layer, 3u);
    EXPECT_EQ(r.color, kRed);
    EXPECT_TRUE(r.has_source);
    EXPECT_EQ(r.rotation, 0.0f);
  }
  expect_rect(q[0].source, 0, 0, 8, 10, "A source");
  expect_rect(q[0].dest, 11, 22, 19, 32, "A at pen 0, offset (1, 2)");
  expect_rect(q[1].source, 2, 3, 7, 9, "B source");
  expect_rect(q[1].dest, 22, 20, 27, 26, "B at pen 13 (9 + 4), offset -1");
  expect_rect(q[2].source, 8, 0, 14, 8, "0xE9 source");
  expect_rect(q[2].dest, 29, 24, 35, 32, "0xE9 at pen 19");
  expect_rect(q[3].source, 0, 0, 0, 0, "z has a zero glyph");
  expect_rect(q[3].dest, 36, 20, 36, 20, "z is a rectangle of no size at pen 26");

  // The white sheet turns every glyph into a solid red block of its destination.
  Image img = present();
  EXPECT_EQ(img.rgb(11, 22), kRed & 0xFFFFFF);
  EXPECT_EQ(img.rgb(18, 31), kRed & 0xFFFFFF);
  EXPECT_EQ(img.rgb(10, 22), 0u) << "left of A's offset";
  EXPECT_EQ(img.rgb(19, 25), 0u) << "A is 8 wide";
  EXPECT_EQ(img.rgb(20, 25), 0u) << "the space between A and B stays empty";
  EXPECT_EQ(img.rgb(22, 20), kRed & 0xFFFFFF) << "B";
  EXPECT_EQ(img.rgb(34, 31), kRed & 0xFFFFFF) << "0xE9";
  EXPECT_EQ(img.rgb(34, 23), 0u) << "0xE9 starts 4 below the line top";
}

TEST_F(Fonts, DrawExCentresAndMultipliesBothScales) {
  // Loaded at 0.5 and drawn at 2: the glyphs come out at the sheet's own pixel size.
  FontHandle f = load("fixture.bft", 0.5f);
  font_draw_ex(f, "AB", 5, vec2(100, 50), 2.0f, kRed);
  ASSERT_EQ(calls_.size(), 2u);
  // Box 15 x 12 centred on (100, 50): origin (92.5, 44).
  expect_rect(calls_[0].dest, 93.5f, 46, 101.5f, 56, "A");
  expect_rect(calls_[1].dest, 100.5f, 44, 105.5f, 50, "B after A's advance of 9");
  EXPECT_EQ(calls_[0].layer, 5u);

  calls_.clear();
  font_draw(f, "A", 1, vec2(0, 0), kRed);  // font_draw uses the font's own scale only
  ASSERT_EQ(calls_.size(), 1u);
  expect_rect(calls_[0].dest, 0.5f, 1, 4.5f, 6, "A at half size");
  present();
}

TEST_F(Fonts, BakedDefaultFontMatchesItsFileAndDrawsInsideItsBox) {
  // The .bft names its sheet relative to the working directory: load it from the source tree.
  const std::string here = scratch_.path();
  ASSERT_EQ(chdir(source_dir().c_str()), 0);
  FontHandle f = load("gui_style/nova.bft");
  ASSERT_EQ(chdir(here.c_str()), 0);

  // Read the file's height and advances with the format's reader, to compare with what the
  // loaded font measures.
  const std::string bytes = read_file(source_dir() + "/gui_style/nova.bft");
  const uint8_t* file = reinterpret_cast<const uint8_t*>(bytes.data());
  size_t offset = 0;
  float height = 0;
  char sheet[FONT_SHEET_NAME_SIZE];
  static Glyph glyphs[FONT_GLYPHS];
  ASSERT_TRUE(font_read_header(file, bytes.size(), &offset, &height, sheet, nullptr));
  ASSERT_TRUE(font_read_glyphs(file, bytes.size(), &offset, glyphs, nullptr));
  EXPECT_FLOAT_EQ(font_height(f), height);
  EXPECT_GT(glyphs['W'].advance, glyphs['i'].advance);
  const char* text = "Quick \xC4\xE9 fox";
  float expected = 0;
  for (const char* c = text; *c; ++c) expected += glyphs[static_cast<uint8_t>(*c)].advance;
  EXPECT_FLOAT_EQ(font_width(f, text), expected);

  // Every lit pixel of the drawn text lies in the box font_rect_ex gives.
  const RectF box = font_rect_ex(f, text, vec2(160, 120), 2.0f);
  font_draw_ex(f, text, 0, vec2(160, 120), 2.0f, 0xFFFFFFFF);
  Image img = present();
  uint32_t lit = 0, outside = 0;
  for (uint32_t y = 0; y < kHeight; ++y) {
    for (uint32_t x = 0; x < kWidth; ++x) {
      if (img.rgb(x, y) == 0) continue;
      ++lit;
      if (x + 1 < box.left || x > box.right || y + 1 < box.top || y > box.bottom) ++outside;
    }
  }
  EXPECT_GT(lit, 200u) << "the text shows";
  EXPECT_EQ(outside, 0u);
}

TEST_F(Fonts, PoolReusesFreedSlots) {
  FontHandle a = load("fixture.bft");
  FontHandle b = load("fixture.bft");
  FontHandle c = load("fixture.bft", 2.0f);
  FontHandle d = load("fixture.bft");
  EXPECT_EQ(a, 0u);
  EXPECT_EQ(b, 1u);
  EXPECT_EQ(c, 2u);
  EXPECT_EQ(d, 3u);
  free_font(b);
  FontHandle e = load("fixture.bft", 3.0f);
  EXPECT_EQ(e, 1u) << "the lowest free slot";
  EXPECT_FLOAT_EQ(font_height(e), 36.0f) << "the new font's own scale";
  EXPECT_FLOAT_EQ(font_height(c), 24.0f) << "neighbours untouched";
  free_font(b);  // already free: ignored, the pool count stays right
  for (FontHandle h : std::vector<FontHandle>(loaded_)) free_font(h);
  EXPECT_EQ(load("fixture.bft"), 0u) << "an empty pool starts again at slot 0";

  // Every font held a reference to the one sheet; with the last font freed it is released, so
  // loading it again is a fresh load.
  free_font(0);
  present();
  const uint32_t loads = video_stats()->texture_loads;
  TexHandle sheet = tex_load("s.png");
  present();
  EXPECT_EQ(video_stats()->texture_loads, loads + 1);
  tex_free(sheet);
}

}  // namespace
