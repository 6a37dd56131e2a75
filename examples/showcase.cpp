// showcase — one window with what the engine draws besides the game: bitmap text at several
// scales, every GUI widget, centred and rotated sprites, and the outline shapes.
// Written on the flat interface: <quarn/...> only.
//
//   ./build/examples/showcase                       (from the repository root; Escape quits)
//   ./build/examples/showcase --frames 60 --screenshot shot.png
//
// With --frames the program stops by itself after that many frames; --screenshot then saves
// the last frame as a PNG (example_run.h). The log goes to "showcase.log" in the working
// directory.
#include <cmath>
#include <cstdio>

#include <quarn/font.h>
#include <quarn/gfx_utils.h>
#include <quarn/gui.h>
#include <quarn/system_sdl.h>
#include <quarn/utils.h>

#include "example_run.h"

// The engine's names all live in namespace quarn; this program opts in to spell them
// unqualified (quarn::video_present works as well).
using namespace quarn;

namespace {

constexpr uint32_t kWidth = 640;
constexpr uint32_t kHeight = 400;
constexpr Color kWhite = 0xFFFFFFFF;
constexpr Color kGrey = 0xFFB0A8A0;
constexpr Color kRed = 0xFF4040FF;
constexpr Color kGreen = 0xFF40FF40;
constexpr Color kYellow = 0xFF40FFFF;
constexpr Color kCyan = 0xFFFFFF40;
constexpr Color kMagenta = 0xFFFF40FF;
constexpr Color kOrange = 0xFF2090FF;

void draw_shapes(float turn) {
  const Vector2 circle_at = vec2(70, 300);
  gfx_draw_circle(4, &circle_at, 40, kRed);
  const Vector2 smooth_at = vec2(70, 300);
  gfx_draw_circle_ex(4, &smooth_at, 24, kRed, 32);

  Vector2 pentagon[5];
  for (int i = 0; i < 5; ++i) {
    const float a = -1.5708f + i * 1.2566f;
    pentagon[i] = vec2(180 + 40 * std::cos(a), 300 + 40 * std::sin(a));
  }
  gfx_draw_poly(4, pentagon, 5, kGreen);

  const Triangle tri = {vec2(250, 340), vec2(330, 340), vec2(290, 262)};
  gfx_draw_tri(4, &tri, kYellow);

  const RectF box = rectf(350, 264, 430, 336);
  gfx_draw_rect(4, &box, kCyan);
  const Vector2 corners[] = {vec2(350, 264), vec2(430, 336), vec2(390, 300)};
  for (const Vector2& p : corners) gfx_draw_point(4, &p, kMagenta);

  // A star built around the origin, then turned, scaled and moved into place.
  Vector2 star[10];
  for (int i = 0; i < 10; ++i) {
    const float a = i * 0.6283f;
    const float r = (i % 2 == 0) ? 1.0f : 0.45f;
    star[i] = vec2(r * std::sin(a), -r * std::cos(a));
  }
  const Vector2 star_at = vec2(510, 300);
  gfx_transform(star, 10, &star_at, turn, 42.0f);
  gfx_draw_poly(4, star, 10, kOrange);
}

}  // namespace

int quarn_main(int argc, char** argv) {
  ExampleRun run(argc, argv);
  log_init("showcase.log", LOG_LEVEL_INFO);
  video_init(kWidth, kHeight, "quarn showcase");
  GuiDesc style = gui_default_style(QUARN_GUI_STYLE_DIR);
  gui_init(&style);
  const FontHandle small = font_load_ex(QUARN_GUI_STYLE_DIR "nova.bft", 0.75f);

  uint32_t clicks = 0;
  const Vector2 button_at = vec2(24, 84);
  const Vector2 switch_at = vec2(24, 120);
  const Vector2 slider_at = vec2(24, 160);
  gui_setstate_switch(&switch_at, true);
  gui_setstate_slider(&slider_at, 0.6f);

  for (uint32_t frame = 1; !run.finished(video_get_frame()) && system_update() && !key_up(KEY_QUIT);
       ++frame) {
    font_draw_ex(style.font, "quarn showcase", 3, vec2(320, 26), 1.5f, kWhite);

    const Vector2 widgets_at = vec2(24, 56);
    gui_label(&widgets_at, "Widgets");
    if (gui_button(&button_at, "Click me")) ++clicks;
    char text[64];
    std::snprintf(text, sizeof text, "clicked %u times", clicks);
    const Vector2 clicks_at = vec2(164, 88);
    gui_label(&clicks_at, text);
    const bool spin = gui_switch(&switch_at, "Spin");
    const float size = gui_slider(&slider_at);
    std::snprintf(text, sizeof text, "sprite size %.2f", size);
    const Vector2 size_at = vec2(228, 160);
    gui_label(&size_at, text);

    // Sprites from the style sheet, centred on their points: one upright, one turned.
    const float turn = spin ? 0.6f + 0.02f * frame : 0.6f;
    const Vector2 upright_at = vec2(460, 80);
    const Vector2 turned_at = vec2(460, 170);
    gfx_draw_textured_rect(style.texture, 1, &style.src_switch_on, &upright_at, 0.0f, 0.5f + size,
                           kWhite);
    gfx_draw_textured_rect(style.texture, 1, &style.src_knob_hover, &turned_at, turn,
                           1.0f + 2.0f * size, kWhite);
    const RectF frame_box = rectf(350, 40, 570, 210);
    gfx_draw_rect(4, &frame_box, kGrey);

    draw_shapes(turn);
    font_draw(small, "nova.bft at 0.75: circle, polygon, triangle, rectangle, star", 3,
              vec2(24, 352), kGrey);
    font_draw(small,
              "Latin-1 too: \xC4rger, caf\xE9, Stra\xDF"
              "e, \xF8re, \xBFqu\xE9? \xA9",
              3, vec2(24, 370), kGrey);

    video_present();
  }

  run.save_screenshot();
  font_free(small);
  font_free(style.font);
  tex_free(style.texture);
  gui_close();
  video_close();
  log_close();
  return 0;
}
