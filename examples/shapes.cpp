// shapes — lines and outline shapes: single lines, circles with more or fewer segments,
// polygons, a triangle, rectangles, point markers, and a shape turned with gfx_transform; and
// filled rectangles, half transparent, under them.
// Written on the flat interface: <quarn/...> only.
//
//   build/examples/shapes           (from the repository root; Escape quits)
//
// Every outline is made of the batcher's lines, so it needs no texture; lines in a layer are
// drawn over that layer's sprites, and a layer holds at most VIDEO_MAX_LINES_PER_LAYER of them.
// A filled rectangle needs none either: video_fill_rect draws the window's own white texture,
// TEX_WHITE, tinted with the colour, and its alpha blends it with what lies below.
#include <cmath>

#include <quarn/gfx_utils.h>
#include <quarn/system_sdl.h>
#include <quarn/utils.h>

#include "example_run.h"

// The engine's names all live in namespace quarn; this program opts in to spell them
// unqualified (quarn::video_present works as well).
using namespace quarn;

namespace {

constexpr Color kWhite = 0xFFFFFFFF;  // packed 0xAABBGGRR
constexpr Color kRed = 0xFF4040FF;
constexpr Color kGreen = 0xFF50E050;
constexpr Color kYellow = 0xFF40F0FF;
constexpr Color kCyan = 0xFFF0E040;
constexpr Color kGrey = 0xFF808080;
constexpr uint32_t kLayer = 1;
constexpr uint32_t kFillLayer = 0;  // under the outlines

// A fan of lines from one point, its colours running once round the hue circle.
void draw_fan(Vector2 from, float length, uint32_t count) {
  for (uint32_t i = 0; i < count; ++i) {
    const float angle = GEOM_PI * i / (count - 1);  // 0 (right) to pi (left), through down
    const Vector2 to = vec2_add(from, vec2(length * std::cos(angle), length * std::sin(angle)));
    video_draw_line(kLayer, &from, &to, hsv_to_rgb(static_cast<float>(i) / count, 1, 1, 1));
  }
}

}  // namespace

int quarn_main(int argc, char** argv) {
  ExampleRun run(argc, argv);
  log_init("shapes.log", LOG_LEVEL_INFO);
  video_init(480, 320, "shapes");

  while (!run.finished(video_get_frame()) && system_update() && !key_up(KEY_QUIT)) {
    // Turning by frame number: the engine's frame step is a fixed 16 ms.
    const float turn = 0.02f * static_cast<float>(video_get_frame());

    // A frame round the window and a fan of lines.
    const RectF border = rectf(4, 4, 475, 315);
    gfx_draw_rect(kLayer, &border, kGrey);
    draw_fan(vec2(60, 30), 50, 24);

    // Circles are polygons: 3, 5 and 8 segments, the default 13, then 40.
    const uint32_t segments[] = {3, 5, 8, 13, 40};
    for (int i = 0; i < 5; ++i) {
      const Vector2 centre = vec2(150.0f + 70 * i, 60);
      if (segments[i] == 13) {
        gfx_draw_circle(kLayer, &centre, 28, kYellow);
      } else {
        gfx_draw_circle_ex(kLayer, &centre, 28, kYellow, segments[i]);
      }
    }

    // A closed polygon through any points: a five-pointed star.
    Vector2 star[10];
    for (int i = 0; i < 10; ++i) {
      const float r = (i % 2 == 0) ? 50.0f : 20.0f;
      const float a = GEOM_PI * i / 5;
      star[i] = vec2(70 + r * std::sin(a), 170 - r * std::cos(a));
    }
    gfx_draw_poly(kLayer, star, 10, kRed);

    const Triangle triangle = {vec2(150, 215), vec2(250, 215), vec2(200, 125)};
    gfx_draw_tri(kLayer, &triangle, kGreen);

    // A filled rectangle, half transparent, behind rectangles inside each other, and point
    // markers on the corners of the outer one.
    const RectF panel = rectf(280, 125, 380, 215);
    video_fill_rect(kFillLayer, &panel, 0x80806020);  // 0xAABBGGRR: teal, alpha 0x80
    for (int i = 0; i < 4; ++i) {
      const RectF box = rectf(280.0f + 8 * i, 125.0f + 8 * i, 380.0f - 8 * i, 215.0f - 8 * i);
      gfx_draw_rect(kLayer, &box, kCyan);
    }
    const Vector2 corners[] = {vec2(280, 125), vec2(380, 125), vec2(280, 215), vec2(380, 215)};
    for (const Vector2& p : corners) gfx_draw_point(kLayer, &p, kWhite);

    // A square built round the origin, then scaled, turned and moved into place in one call.
    Vector2 square[] = {vec2(-1, -1), vec2(1, -1), vec2(1, 1), vec2(-1, 1)};
    const Vector2 square_at = vec2(430, 170);
    gfx_transform(square, 4, &square_at, turn, 30);
    gfx_draw_poly(kLayer, square, 4, kWhite);
    // Filled and turned the same way: the white texture drawn turned about its centre.
    const RectF square_fill = rectf(400, 140, 460, 200);
    video_draw_rect_rotated(TEX_WHITE, kFillLayer, nullptr, &square_fill, turn, 0x60FFFFFF);

    // A sine wave from short lines, over a bar filled down from every second step of it.
    for (int x = 20; x < 460; x += 4) {
      const Vector2 a = vec2(x, 270 + 25 * std::sin(0.03f * x + turn));
      const Vector2 b = vec2(x + 4, 270 + 25 * std::sin(0.03f * (x + 4) + turn));
      video_draw_line(kLayer, &a, &b, hsv_to_rgb(x / 480.0f, 0.6f, 1, 1));
      if (x % 8 == 4) {
        const RectF bar = rectf(a.x - 3, a.y, a.x + 3, 300);
        video_fill_rect(kFillLayer, &bar, hsv_to_rgb(x / 480.0f, 0.6f, 1, 0.35f));
      }
    }

    video_present();
  }

  run.save_screenshot();
  video_close();
  log_close();
  return 0;
}
