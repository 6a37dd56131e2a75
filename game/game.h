// The game: owns every object of the run, builds them in start-up order, runs one frame's rules
// and drawing, and tears everything down in shutdown order.
#pragma once

#include "board.h"
#include <zel/zel.h>
#include "snake.h"

// What one frame's game step reads from the engine: the frame clock and the keys that went down
// or up since the previous frame. Neither changes before the next event pump, so reading them
// once at the top of the step is the same as asking the engine on the spot. Tests fill one by
// hand to drive frames with their own clock and keys.
struct FrameInput {
  float now = 0.0f;
  bool went_down[zel::Input::KEY_COUNT] = {};
  bool went_up[zel::Input::KEY_COUNT] = {};

  // The current frame, from zel::Time and globals::input.
  static FrameInput read();
  bool keyDown(zel::Input::Key key) const { return went_down[key]; }
  bool keyUp(zel::Input::Key key) const { return went_up[key]; }
};

class Game {
 public:
  zel::Sound* music;
  zel::Texture* texture;  // the sprite sheet
  zel::Sound* beat_sound;
  zel::Sound* death_sound;
  Board* board;
  Snake* snake;
  float last_move;    // frame time of the snake's last step; while dead, of the fatal one
  float intro_start;  // frame time at which the title began to show; 0 until then
  bool dead;

  // Opens the log, the window, the sound engine and the input, loads the assets, builds the
  // board and the snake and starts the music.
  Game();
  // Releases everything in the reverse order of its dependencies; the log is closed last.
  ~Game();
  Game(const Game&) = delete;
  Game& operator=(const Game&) = delete;

  // The per-frame game step: arrow keys, the timed step and death while playing; the restart
  // check while dead.
  void update(const FrameInput& frame);
  // The quit key, Escape, was released in this frame.
  bool quitRequested(const FrameInput& frame) const;
  // Draws the frame at the frame clock's time and presents it.
  void draw() { draw(zel::Time::ms()); }
  // The same at a given frame time, so that tests can look at any moment.
  void draw(float now);

 private:
  void drawSnake();
  zel::RectF cellRect(int32_t x, int32_t y) const;
};
