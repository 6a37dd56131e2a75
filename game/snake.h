// The snake: its heading and its body on the board, how it steps, turns, eats and bites itself.
#pragma once

#include <cstdint>
#include <list>

#include "board.h"
#include <zel/zel.h>

struct Cell {
  int32_t x;  // column
  int32_t y;  // row, 0 at the top
};

class Snake {
 public:
  Board* board;            // not owned
  zel::Texture* texture;   // the sprite sheet (not owned)
  zel::Sound* beat_sound;  // played when the snake eats (not owned)
  int32_t dir;             // the heading: the direction of the next step
  int32_t next_dir;        // the direction of the last accepted key press
  std::list<Cell> body;    // tail first, head last

  // Builds the start body and places the food off it.
  Snake(Board* board_, zel::Texture* sheet, zel::Sound* beat);
  Snake(const Snake&) = delete;
  Snake& operator=(const Snake&) = delete;

  // A new round: the start body heading right, new food.
  void reset();
  // Rolls the food until it lies on no body cell. With every cell of the board under the body
  // there is nowhere to put it: the food stays where it is (under the body, so the next step
  // eats it and bites the body) and false is returned.
  bool placeFood();
  bool contains(int32_t x, int32_t y) const;
  // One move along the heading. True when the cell ahead is taken by the body: the snake has
  // bitten itself, and nothing moved but the tail.
  bool step();
  // One arrow-key press at frame time `now`. A press that reverses the heading or repeats the
  // last accepted press is rejected: 0. Otherwise the snake makes one step at once, straight
  // on, the pressed direction becomes the heading of the step after it, and `now` is returned.
  // `bit` tells whether that step met the body.
  float turn(int32_t direction, float now, bool& bit);

 private:
  void buildStartBody();
};
