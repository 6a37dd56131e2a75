// Handles that name nothing — out of range, never loaded, freed — given to the calls of each
// pool that take one, draw calls included: one warning per call, nothing queued, drawn or
// played, and the pools go on as before. Under strict checking the first of them ends the process.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include <quarn/font.h>
#include <quarn/gfx_utils.h>
#include <quarn/gui.h>
#include <quarn/memory.h>
#include <quarn/system_sdl.h>
#include <quarn/utils.h>
#include "png_fixtures.h"
#include "support/al_capture.h"
#include "support/bytes.h"
#include "support/pixels.h"
#include "support/sound_fixtures.h"
#include "support/support.h"
#include "support/window.h"

using namespace quarn;

using namespace testing_support;

namespace {

constexpr uint32_t kWindow = 64;
constexpr Color kWhite = 0xFFFFFFFF;

struct HandleCall {
  const char* name;
  const char* pool;  // as the warning names it
  std::function<void(uint32_t)> call;
};

}  // namespace

TEST(Handles, ThatNameNothingWarnOnceAndDoNothing) {
  ScratchDir scratch;
  const std::string log = scratch.file("handles.log");
  al_null_output();
  open_test_window(kWindow, kWindow, "handles", log);
  sound_init();
  platform_test::make_solid_png("s.png", 16, 16, kWhite);
  platform_test::make_solid_png("a.png", 4, 4, kWhite);
  platform_test::make_solid_png("b.png", 4, 4, kWhite);
  // Line height 12, one glyph: 'A' at (0, 0), 8 x 10, advance 9.
  write_file("f.bft", bft_file("s.png", {{'A', 0, 0, 8, 10, 0, 0, 9}}));
  ASSERT_TRUE(make_sound("a.wav", "-r 22050 -b 16 -c 1", "synth 0.5 sine 440"));

  // In each pool one handle stays loaded and one is loaded and freed again.
  const FontHandle font = font_load("f.bft");
  const FontHandle freed_font = font_load("f.bft");
  font_free(freed_font);
  const TexHandle tex = tex_load("a.png");
  const TexHandle freed_tex = tex_load("b.png");
  tex_free(freed_tex);
  const SoundHandle sound = sound_load_sample("a.wav");
  const SoundHandle freed_sound = sound_load_sample("a.wav");
  sound_free(freed_sound);

  const RectF source = rectf(0, 0, 4, 4);
  const RectF dest = rectf(8, 8, 40, 40);
  const Vector2 center = vec2(32, 32);
  const HandleCall calls[] = {
      {"tex_size", "texture",
       [](uint32_t h) {
         uint32_t w = 7, ht = 7;
         tex_size(h, &w, &ht);
         EXPECT_EQ(w + ht, 0u);
       }},
      {"tex_free", "texture", [](uint32_t h) { tex_free(h); }},
      {"tex_set_filter", "texture", [](uint32_t h) { tex_set_filter(h, TEX_FILTER_NEAREST); }},
      {"tex_update", "texture",
       [](uint32_t h) {
         static const uint8_t pixels[4 * 4 * 4] = {};
         tex_update(h, pixels);
       }},
      {"video_draw_rect", "texture",
       [&](uint32_t h) { video_draw_rect(h, 0, nullptr, &dest, kWhite); }},
      {"video_draw_rect_rotated", "texture",
       [&](uint32_t h) { video_draw_rect_rotated(h, 1, &source, &dest, 0.5f, kWhite); }},
      {"gfx_draw_textured_rect whole texture", "texture",
       [&](uint32_t h) { gfx_draw_textured_rect(h, 2, nullptr, &center, 0.0f, 2.0f, kWhite); }},
      {"gfx_draw_textured_rect", "texture",
       [&](uint32_t h) { gfx_draw_textured_rect(h, 3, &source, &center, 1.0f, 2.0f, kWhite); }},
      {"sound_play", "sound", [](uint32_t h) { sound_play(h); }},
      {"sound_free", "sound", [](uint32_t h) { sound_free(h); }},
      {"font_draw", "font", [](uint32_t h) { font_draw(h, "AAA", 4, vec2(0, 0), kWhite); }},
      {"font_draw_ex", "font",
       [](uint32_t h) { font_draw_ex(h, "AAA", 5, vec2(32, 32), 2.0f, kWhite); }},
      {"font_width", "font", [](uint32_t h) { EXPECT_EQ(font_width(h, "AAA"), 0.0f); }},
      {"font_free", "font", [](uint32_t h) { font_free(h); }},
  };
  struct BadHandles {
    const char* pool;
    std::vector<uint32_t> handles;  // freed, never loaded, first past the pool, far past it
  };
  const BadHandles bad[] = {
      {"texture", {freed_tex, TEX_POOL_SIZE - 1, TEX_POOL_SIZE, 5000}},
      {"sound", {freed_sound, SOUND_MAX_SOUNDS - 1, SOUND_MAX_SOUNDS, 5000}},
      {"font", {freed_font, FONT_POOL_SIZE - 1, FONT_POOL_SIZE, 5000}},
  };

  MemStats before, after;
  mem_stats(&before);
  std::vector<std::string> expected;
  for (const HandleCall& c : calls) {
    for (const BadHandles& b : bad) {
      if (std::string(b.pool) != c.pool) continue;
      for (const uint32_t h : b.handles) {
        SCOPED_TRACE(std::string(c.name) + " with handle " + std::to_string(h));
        c.call(h);
        // The warning names the call (the first word of the case's name).
        const std::string call = std::string(c.name).substr(0, std::string(c.name).find(' '));
        expected.push_back("WARNING: " + call + ": invalid " + c.pool + " handle " +
                           std::to_string(h));
      }
    }
  }
  mem_stats(&after);
  EXPECT_EQ(after.bytes_allocated, before.bytes_allocated);

  // Nothing was queued, so nothing is drawn; nothing plays.
  video_present();
  EXPECT_EQ(video_stats()->rects, 0u);
  const Image frame = read_frame();
  ASSERT_EQ(frame.width, kWindow);
  uint32_t lit = 0;
  for (uint32_t y = 0; y < kWindow; ++y) {
    for (uint32_t x = 0; x < kWindow; ++x) lit += frame.rgb(x, y) != 0u;
  }
  EXPECT_EQ(lit, 0u) << "pixels drawn";
  sound_update();
  EXPECT_EQ(sound_stats()->playing_samples, 0u);

  // The loaded handles still work, and the freed slots are the ones the next loads take.
  EXPECT_EQ(font_width(font, "AA"), 18.0f);
  video_draw_rect(tex, 0, nullptr, &dest, kWhite);
  video_present();
  EXPECT_EQ(read_frame().rgb(20, 20), 0xFFFFFFu);
  sound_play(sound);
  sound_update();
  EXPECT_EQ(sound_stats()->playing_samples, 1u);
  EXPECT_EQ(font_load("f.bft"), freed_font);
  EXPECT_EQ(tex_load("b.png"), freed_tex);
  EXPECT_EQ(sound_load_sample("a.wav"), freed_sound);
  for (const FontHandle f : {font, freed_font}) font_free(f);
  for (const TexHandle t : {tex, freed_tex}) tex_free(t);
  for (const SoundHandle s : {sound, freed_sound}) sound_free(s);

  sound_close();
  close_test_window();
  EXPECT_EQ(log_warnings(log), expected);
}

// With QUARN_STRICT=1 the first misuse ends the process as a fatal error with the warning's own
// text, and nothing before it does: a debug run stops where the program went wrong.
TEST(Handles, StrictCheckingStopsAtTheFirstMisuse) {
  ScratchDir scratch;
  platform_test::make_solid_png("a.png", 4, 4, kWhite);
  struct Case {
    const char* name;
    bool window;  // a window open before the misuse
    std::function<void()> misuse;
    const char* error;
  };
  const RectF dest = rectf(0, 0, 8, 8);
  const Vector2 pos = vec2(4, 4);
  const Case cases[] = {
      {"a freed texture", true,
       [] {
         const TexHandle t = tex_load("a.png");
         tex_free(t);
         tex_free(t);
       },
       "tex_free: invalid texture handle 0"},
      {"a handle past the pool", true,
       [&] { video_draw_rect(5000, 0, nullptr, &dest, kWhite); },
       "video_draw_rect: invalid texture handle 5000"},
      {"drawing with no window", false, [] { video_present(); },
       "video_present: no window is open (call video_init_ex first)"},
      {"sound before sound_init", false, [] { sound_update(); },
       "sound_update: the sound engine is not started (call sound_init first)"},
      {"a widget before gui_init", true, [&] { gui_label(&pos, "A"); },
       "gui_label: no GUI is started (call gui_init first)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const FatalOutcome o = expect_fatal(
        [&] {
          setenv("QUARN_STRICT", "1", 1);
          if (c.window) open_test_window(kWindow, kWindow, "strict", kFatalLog);
          c.misuse();
        },
        c.error);
    for (const std::string& line : o.log) EXPECT_NE(line.rfind("WARNING: ", 0), 0u) << line;
  }
}
