// input — the keyboard and the mouse, shown live: for every key and button what the three
// queries answer this frame.
// Written on the façade: <zel/...> only.
//
//   build/examples/input            (from the repository root; releasing Escape quits)
//
//   keyPressed  the key is held now (true in every frame while it is down)
//   keyDown     it went down since the previous frame (true in one frame per press)
//   keyUp       it went up since the previous frame (true in one frame per release)
//
// and the same three for mouse buttons. The answers come from the snapshot Input::process takes
// once per frame. A one-frame answer would be gone before the eye sees it, so each lamp glows on
// for half a second after its last true answer, and the counts say how many there were.
#include <cstdio>
#include <string>

#include <zel/zel.h>

#include "example_run.h"

namespace {

constexpr int kRows = 12;  // eight keys, four mouse buttons
const char* const kNames[kRows] = {
    "Up",          "Down",        "Left",         "Right",        "z (KEY_A)",  "x (KEY_B)",
    "p (KEY_PAUSE)", "Escape (KEY_QUIT)", "left button", "right button", "middle button",
    "wheel, other"};

// A filled square of lines, brighter the more recently its query answered true.
void draw_lamp(zel::Video* video, float x, float y, float glow) {
  const zel::Color off(0.2f, 0.22f, 0.28f, 1.0f), on(0.4f, 1.0f, 0.5f, 1.0f);
  const zel::Color color = zel::Color::lerp(off, on, glow);
  for (float dy = 0; dy < 12; dy += 1) {
    video->drawLine(1, zel::Vector2(x, y + dy), zel::Vector2(x + 12, y + dy), color);
  }
}

float glow(int frame, int last_true) { return 1.0f - static_cast<float>(frame - last_true) / 30.0f; }

}  // namespace

int quarn_main(int argc, char** argv) {
  ExampleRun run(argc, argv);
  zel::Log::init("input.log");
  zel::Video* video = zel::Video::init(480, 320, "input", 0, 0, false);
  zel::Input* input = zel::Input::init();
  zel::Font* font = video->loadFont(std::string(QUARN_GUI_STYLE_DIR) + "nova.bft", 1.0f);

  // Per row and query (pressed, down, up): the frame of the latest true answer, and the count.
  int last_true[kRows][3];
  unsigned count[kRows][3] = {};
  for (auto& row : last_true) row[0] = row[1] = row[2] = -100;

  while (!run.finished(video->getFrame()) && input->process() &&
         !input->keyUp(zel::Input::KEY_QUIT)) {
    const int frame = static_cast<int>(video->getFrame());
    const zel::Color white = zel::Color::white, grey(0.6f, 0.6f, 0.65f, 1.0f);
    const char* const queries[3] = {"pressed", "down", "up"};
    for (int q = 0; q < 3; ++q) font->draw(queries[q], 2, zel::Vector2(196.0f + 72 * q, 8), white, 1.0f);

    for (int row = 0; row < kRows; ++row) {
      bool answer[3];
      if (row < 8) {
        const auto key = static_cast<zel::Input::Key>(row);
        answer[0] = input->keyPressed(key);
        answer[1] = input->keyDown(key);
        answer[2] = input->keyUp(key);
      } else {
        const auto button = static_cast<zel::Input::MouseButton>(row - 8);
        answer[0] = input->mousePressed(button);
        answer[1] = input->mouseDown(button);
        answer[2] = input->mouseUp(button);
      }
      const float y = 32.0f + 20 * row + (row >= 8 ? 8 : 0);
      font->draw(kNames[row], 2, zel::Vector2(24, y - 2), grey, 1.0f);
      for (int q = 0; q < 3; ++q) {
        if (answer[q]) {
          last_true[row][q] = frame;
          ++count[row][q];
        }
        const float x = 200.0f + 72 * q;
        draw_lamp(video, x, y, answer[q] ? 1.0f : glow(frame, last_true[row][q]));
        char n[16];
        std::snprintf(n, sizeof n, "%u", count[row][q]);
        font->draw(n, 2, zel::Vector2(x + 18, y - 2), grey, 1.0f);
      }
    }

    // The pointer, in drawing units, with a cross on it.
    const zel::Vector2 at = input->mousePos();
    const zel::Color cross(1.0f, 0.8f, 0.3f, 1.0f);
    video->drawLine(3, zel::Vector2(at.x - 8, at.y), zel::Vector2(at.x + 8, at.y), cross);
    video->drawLine(3, zel::Vector2(at.x, at.y - 8), zel::Vector2(at.x, at.y + 8), cross);
    char where[48];
    std::snprintf(where, sizeof where, "mouse at %.0f, %.0f", at.x, at.y);
    font->draw(where, 2, zel::Vector2(24, 296), white, 1.0f);

    video->present();
  }

  run.save_screenshot();
  delete font;
  delete input;
  delete video;
  zel::Log::close();
  return 0;
}
