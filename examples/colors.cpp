// colors — the colour model and random numbers: colours from hue, saturation and value, blends
// between two colours, transparency, and a scatter of random points that is the same on every
// run because the generator starts from a fixed seed.
// Written on the façade: <zel/...> only.
//
//   build/examples/colors           (from the repository root; Escape quits)
//
// A zel::Color is one packed 32-bit value, red in the low byte and alpha in the high one. Float
// components are clamped to 0..1 and truncated, so only 1.0 gives a full 255.
#include <string>

#include <zel/zel.h>

#include "example_run.h"

namespace {

constexpr float kLeft = 24, kRight = 456;

// A horizontal band of vertical lines, one per pixel, each coloured by `color_at(t)` for t
// from 0 at the left to 1 at the right. A layer holds up to 1024 lines: one band per layer.
template <typename ColorAt>
void draw_band(zel::Video* video, unsigned layer, float top, ColorAt color_at) {
  for (float x = kLeft; x < kRight; x += 1) {
    const float t = (x - kLeft) / (kRight - kLeft - 1);
    video->drawLine(layer, zel::Vector2(x, top), zel::Vector2(x, top + 28), color_at(t));
  }
}

}  // namespace

int quarn_main(int argc, char** argv) {
  ExampleRun run(argc, argv);
  zel::Log::init("colors.log");
  zel::Video* video = zel::Video::init(480, 320, "colors", 0, 0, false);
  zel::Input* input = zel::Input::init();
  zel::Font* font = video->loadFont(std::string(QUARN_GUI_STYLE_DIR) + "nova.bft", 1.0f);

  const zel::Color teal(0.1f, 0.6f, 0.6f, 1.0f), orange(1.0f, 0.55f, 0.1f, 1.0f);
  const zel::Color clear_white(1.0f, 1.0f, 1.0f, 0.0f);

  while (!run.finished(video->getFrame()) && input->process() &&
         !input->keyUp(zel::Input::KEY_QUIT)) {
    const zel::Color label(0.75f, 0.75f, 0.8f, 1.0f);
    font->draw("Color::hsv: the hue goes once round", 5, zel::Vector2(kLeft, 4), label, 1.0f);
    draw_band(video, 0, 22, [](float t) { return zel::Color::hsv(t * 0.999f, 1, 1, 1); });

    font->draw("saturation 0 to 1 at hue 0.6, then value", 5, zel::Vector2(kLeft, 56), label, 1.0f);
    draw_band(video, 1, 74, [](float t) {
      return t < 0.5f ? zel::Color::hsv(0.6f, 2 * t, 1, 1) : zel::Color::hsv(0.6f, 1, 2 - 2 * t, 1);
    });

    font->draw("Color::lerp from teal to orange", 5, zel::Vector2(kLeft, 108), label, 1.0f);
    draw_band(video, 2, 126, [&](float t) { return zel::Color::lerp(teal, orange, t); });

    // Alpha: white from fully transparent to opaque, over stripes drawn in the layer below.
    font->draw("alpha 0 to 1 over stripes", 5, zel::Vector2(kLeft, 160), label, 1.0f);
    for (float y = 178; y < 206; y += 4) {
      video->drawLine(3, zel::Vector2(kLeft, y), zel::Vector2(kRight, y), orange);
    }
    draw_band(video, 4, 178, [&](float t) { return zel::Color::lerp(clear_white, zel::Color::white, t); });

    // The same seed gives the same numbers: the points stay where they are from frame to frame.
    font->draw("Random::init(7): 60 points, random place and hue", 5, zel::Vector2(kLeft, 212), label,
               1.0f);
    zel::Random::init(7);
    for (int i = 0; i < 60; ++i) {
      // One draw per statement: the order of a call's arguments is the compiler's choice (it
      // differs between x86-64 and arm64), and the points must not depend on it.
      const float x = zel::Random::_float(kLeft, kRight);
      const float y = zel::Random::_float(236, 312);
      const zel::Vector2 at(x, y);
      const zel::Color c = zel::Color::hsv(zel::Random::_float(), 0.7f, 1, 1);
      video->drawLine(5, at - zel::Vector2(3, 3), at + zel::Vector2(3, 3), c);
      video->drawLine(5, at - zel::Vector2(3, -3), at + zel::Vector2(3, -3), c);
    }
    video->present();
  }

  run.save_screenshot();
  delete font;
  delete input;
  delete video;
  zel::Log::close();
  return 0;
}
