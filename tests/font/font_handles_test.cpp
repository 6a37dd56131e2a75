// Font handles that name no loaded font: every function that takes one warns and does nothing,
// like the texture and sound pools.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include <quarn/font.h>
#include <quarn/system_sdl.h>
#include "support/pixels.h"
#include "support/support.h"
#include "support/window.h"

using namespace quarn;

using namespace testing_support;

namespace {

constexpr uint32_t kWidth = 64;
constexpr uint32_t kHeight = 32;

// Line height 12, sheet "s.png", one glyph: 'A' at (0, 0), 8 x 10, advance 9.
// clang-format off
const std::string kFont = std::string(
    "FONT" "\x0C\x00" "\x05\x00" "s.png" "\x01\x00"
    "\x41\x00" "\x00\x00" "\x00\x00" "\x08\x00" "\x0A\x00" "\x00\x00" "\x00\x00" "\x09\x00",
    4 + 2 + 2 + 5 + 2 + 16);
// clang-format on

}  // namespace

TEST(FontHandles, HandlesThatNameNoFontWarnAndDoNothing) {
  ScratchDir scratch;
  const std::string log = scratch.file("fonts.log");
  open_test_window(kWidth, kHeight, "font handles", log);
  ASSERT_EQ(std::system("convert -size 16x16 xc:white PNG32:s.png"), 0);
  write_file("f.bft", kFont);

  const FontHandle kept = font_load("f.bft");
  const FontHandle freed = font_load("f.bft");
  font_free(freed);
  ASSERT_EQ(kept, 0u);
  ASSERT_EQ(freed, 1u);

  // A freed slot, a slot never loaded, the first index past the pool and the largest handle.
  const FontHandle bad[] = {freed, 2, FONT_POOL_SIZE, 0xFFFFFFFFu};
  std::vector<std::string> expected;
  for (const FontHandle h : bad) {
    SCOPED_TRACE(h);
    EXPECT_EQ(font_width(h, "AAA"), 0.0f);
    EXPECT_EQ(font_height(h), 0.0f);
    const RectF r = font_rect_ex(h, "AAA", vec2(10, 10), 2.0f);
    EXPECT_EQ(r.left, 0.0f);
    EXPECT_EQ(r.top, 0.0f);
    EXPECT_EQ(r.right, 0.0f);
    EXPECT_EQ(r.bottom, 0.0f);
    font_draw(h, "AAA", 0, vec2(0, 0), 0xFFFFFFFF);
    font_draw_ex(h, "AAA", 0, vec2(32, 16), 1.0f, 0xFFFFFFFF);
    font_free(h);
    for (const char* call :
         {"font_width", "font_height", "font_rect_ex", "font_draw", "font_draw_ex", "font_free"}) {
      expected.push_back(std::string("WARNING: ") + call + ": invalid font handle " +
                         std::to_string(h));
    }
  }
  video_present();
  EXPECT_EQ(video_stats()->rects, 0u) << "nothing was queued";
  const Image frame = read_frame();
  ASSERT_EQ(frame.width, kWidth);
  bool dark = true;
  for (uint32_t y = 0; y < kHeight; ++y) {
    for (uint32_t x = 0; x < kWidth; ++x) dark = dark && frame.rgb(x, y) == 0u;
  }
  EXPECT_TRUE(dark) << "nothing was drawn";

  // The pool is untouched: the loaded font still measures, the count of loaded fonts did not
  // move (three more fit, and with all freed the next load starts again at slot 0).
  EXPECT_EQ(font_width(kept, "AA"), 18.0f);
  EXPECT_EQ(font_height(kept), 12.0f);
  EXPECT_EQ(font_load("f.bft"), 1u);
  EXPECT_EQ(font_load("f.bft"), 2u);
  EXPECT_EQ(font_load("f.bft"), 3u);
  for (FontHandle h = 0; h < FONT_POOL_SIZE; ++h) font_free(h);
  EXPECT_EQ(font_load("f.bft"), 0u);
  font_free(0);

  log_close();
  EXPECT_EQ(log_warnings(log), expected);
}
