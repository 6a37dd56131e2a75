// The game's entry: seed, build the game, run frames until the player quits, tear down.
#include <ctime>

#include <zel/zel_main.h>
#include "game.h"
#include "globals.h"

int quarn_main(int argc, char** argv) {
  zel::Random::init(static_cast<uint32_t>(std::time(nullptr)));
  {
    Game game;
    for (;;) {
      // The clock reads 0 until the first event pump, so this takes the first frame's time
      // at the top of the second frame.
      if (game.intro_start == 0.0f) game.intro_start = zel::Time::ms();
      bool running = globals::input->process();
      globals::audio->update();
      FrameInput frame = FrameInput::read();
      game.update(frame);
      // The frame in which the player quits is updated but not drawn.
      if (game.quitRequested(frame) || !running) break;
      game.draw();
    }
  }
  return 0;
}
