// text — text in a bitmap font baked from a TrueType font: drawn at several scales and colours,
// measured, and centred in a box.
// Written on the façade: <zel/...> only.
//
//   build/examples/text             (from the repository root; Escape quits)
//
// examples/assets/serif24.bft and its glyph sheet serif24.png were baked from DejaVu Serif at
// 24 pixels by the engine's font baker, run from the repository root with
// ttf=/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf:
//
//   quarn-fontbake $ttf 24 examples/assets/serif24.bft examples/assets/serif24.png
//
// A .bft names its sheet by a path from the working directory (here examples/assets/...), so the
// program runs from the folder the font was baked in. Characters are bytes, baked as Latin-1.
#include <cstdio>

#include <zel/zel.h>

#include "example_run.h"

namespace {

constexpr unsigned kTextLayer = 2;
constexpr unsigned kLineLayer = 1;

void draw_box(zel::Video* video, const zel::RectF& box, const zel::Color& color) {
  const zel::Vector2 tl(box.left, box.top), tr(box.right, box.top);
  const zel::Vector2 bl(box.left, box.bottom), br(box.right, box.bottom);
  video->drawLine(kLineLayer, tl, tr, color);
  video->drawLine(kLineLayer, tr, br, color);
  video->drawLine(kLineLayer, br, bl, color);
  video->drawLine(kLineLayer, bl, tl, color);
}

}  // namespace

int quarn_main(int argc, char** argv) {
  ExampleRun run(argc, argv);
  zel::Log::init("text.log");
  zel::Video* video = zel::Video::init(480, 320, "text", 0, 0, false);
  zel::Input* input = zel::Input::init();
  // The font's own scale multiplies everything it measures and draws.
  zel::Font* serif = video->loadFont("examples/assets/serif24.bft", 1.0f);
  zel::Font* small = video->loadFont("examples/assets/serif24.bft", 0.5f);

  const zel::Color gold(1.0f, 0.85f, 0.3f, 1.0f);
  const zel::Color grey(0.6f, 0.6f, 0.65f, 1.0f);

  while (!run.finished(video->getFrame()) && input->process() &&
         !input->keyUp(zel::Input::KEY_QUIT)) {
    // draw() takes the top-left corner of the line; the last argument scales on top of the
    // font's own scale.
    serif->draw("Baked from DejaVu Serif, 24 px", kTextLayer, zel::Vector2(16, 12),
                zel::Color::white, 1.0f);
    serif->draw("Twice as large", kTextLayer, zel::Vector2(16, 44), gold, 2.0f);
    small->draw("The same font loaded at scale 0.5: small print for notes and captions.",
                kTextLayer, zel::Vector2(16, 100), grey, 1.0f);
    serif->draw("Latin-1: caf\xE9, na\xEFve, Stra\xDF" "e, \xA9 \xB1 \xBD \xB5", kTextLayer,
                zel::Vector2(16, 120), zel::Color(0.5f, 0.85f, 1.0f, 1.0f), 1.0f);

    // Measuring: width() and height() at the font's scale; the box is the text's own.
    const char* measured = "Measured";
    char size[64];
    std::snprintf(size, sizeof size, "is %.0f x %.0f pixels", serif->width(measured),
                  serif->height());
    serif->draw(measured, kTextLayer, zel::Vector2(16, 164), zel::Color::white, 1.0f);
    draw_box(video,
             zel::RectF(16, 164, 16 + serif->width(measured), 164 + serif->height()), grey);
    serif->draw(size, kTextLayer, zel::Vector2(32 + serif->width(measured), 164), grey, 1.0f);

    // bbox() takes the centre: a title centred in the window, its box drawn round it. A frame
    // counter changes its width every so often, and the box follows.
    char title[64];
    std::snprintf(title, sizeof title, "Centred, frame %u", video->getFrame());
    const zel::Vector2 centre(240, 250);
    const zel::RectF box = serif->bbox(title, centre, 1.5f);
    draw_box(video, zel::RectF(box.left - 8, box.top - 4, box.right + 8, box.bottom + 4), gold);
    serif->draw(title, kTextLayer, zel::Vector2(box.left, box.top), gold, 1.5f);

    video->present();
  }

  run.save_screenshot();
  delete small;
  delete serif;
  delete input;
  delete video;
  zel::Log::close();
  return 0;
}
