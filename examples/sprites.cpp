// sprites — a window and sprites from one sheet on layers: drawn at their own size, stretched,
// turned, tinted, and stacked by layer number rather than by the order of the calls.
// Written on the façade: <zel/...> only.
//
//   build/examples/sprites          (from the repository root; Escape quits)
//
// The sheet is the game's (zarnel_assets/snake128.png, made by tools/generators/gen_assets):
// 24 x 24 sprites in its top row, a background tile under them and the title picture lower down.
#include <zel/zel.h>

#include "example_run.h"

namespace {

// Where the pictures are in the 128 x 128 sheet, in its pixels.
const zel::RectF kHead(0, 0, 24, 24);
const zel::RectF kBody(24, 0, 48, 24);
const zel::RectF kTail(48, 0, 72, 24);
const zel::RectF kApple(96, 0, 120, 24);
const zel::RectF kTile(1, 25, 23, 47);
const zel::RectF kTitle(0, 54, 128, 96);

// Layers are drawn from 0 upwards when the frame is presented, whatever the order of the calls.
constexpr unsigned kBackground = 0;
constexpr unsigned kBoard = 1;
constexpr unsigned kOnTop = 2;

}  // namespace

int quarn_main(int argc, char** argv) {
  ExampleRun run(argc, argv);
  zel::Log::init("sprites.log");
  // A 480 x 320 window; virtual sizes of 0 draw in window pixels.
  zel::Video* video = zel::Video::init(480, 320, "sprites", 0, 0, false);
  zel::Input* input = zel::Input::init();
  zel::Texture* sheet = video->loadTexture("zarnel_assets/snake128.png");

  while (!run.finished(video->getFrame()) && input->process() &&
         !input->keyUp(zel::Input::KEY_QUIT)) {
    // Animation by frame number: the engine's frame step is a fixed 16 ms.
    const float frame = static_cast<float>(video->getFrame());

    // Queued first, drawn last: the top layer's apple rolls over the snake below it.
    const float roll_x = 20.0f + static_cast<float>(video->getFrame() * 3 % 440);
    video->drawRect(sheet, kOnTop, kApple, zel::Vector2(roll_x, 96), frame * 0.125f,
                    zel::Color::white);

    // One tile stretched over the whole window.
    video->drawRect(sheet, kBackground, kTile, zel::RectF(0, 0, 480, 320), 0.0f,
                    zel::Color::white);

    // A snake from sprites at their own size: the point is each sprite's top-left corner. In
    // the sheet it lies head left, tail right; half a turn makes it crawl to the right.
    video->drawRect(sheet, kBoard, kTail, zel::Vector2(120, 96), zel::pi, zel::Color::white);
    for (int i = 1; i <= 8; ++i) {
      video->drawRect(sheet, kBoard, kBody, zel::Vector2(120.0f + 24 * i, 96), 0.0f,
                      zel::Color::white);
    }
    video->drawRect(sheet, kBoard, kHead, zel::Vector2(336, 96), zel::pi, zel::Color::white);

    // The head in four quarter turns: positive angles turn clockwise on the screen.
    for (int quarter = 0; quarter < 4; ++quarter) {
      video->drawRect(sheet, kBoard, kHead, zel::Vector2(40.0f + 40 * quarter, 176),
                      quarter * zel::pi / 2, zel::Color::white);
    }

    // Tints multiply the sprite's colours; alpha below 1 lets the background through.
    const zel::Color tints[] = {zel::Color::white, zel::Color(1.0f, 1.0f, 0.3f, 1.0f),
                                zel::Color(0.3f, 0.6f, 1.0f, 1.0f),
                                zel::Color(1.0f, 1.0f, 1.0f, 0.4f)};
    for (int i = 0; i < 4; ++i) {
      video->drawRect(sheet, kBoard, kApple, zel::Vector2(240.0f + 40 * i, 176), 0.0f, tints[i]);
    }

    // A destination rectangle of another size stretches the sprite.
    video->drawRect(sheet, kBoard, kApple, zel::RectF(32, 224, 96, 288), 0.0f, zel::Color::white);
    video->drawRect(sheet, kBoard, kTitle, zel::RectF(128, 16, 352, 89), 0.0f, zel::Color::white);
    // Turning goes about the destination's centre.
    video->drawRect(sheet, kBoard, kTitle, zel::RectF(176, 220, 432, 304), -0.08f,
                    zel::Color(1.0f, 0.8f, 0.8f, 1.0f));

    video->present();
  }

  run.save_screenshot();
  delete sheet;
  delete input;
  delete video;
  zel::Log::close();
  return 0;
}
