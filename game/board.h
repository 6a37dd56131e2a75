// The board: its size in cells and pixels, where it sits in the window, and the food cell.
#pragma once

#include <cstdint>

#include <zel/zel.h>

class Board {
 public:
  zel::Texture* texture;  // the sprite sheet (not owned)
  float screen_width;
  float screen_height;
  int32_t cols;      // the modulus of x in a step
  int32_t rows;      // the modulus of y in a step
  int32_t offset_x;  // window position of the board's top-left corner, in pixels
  int32_t offset_y;
  int32_t board_width;  // in pixels; with the cell size it gives the food's range
  int32_t board_height;
  int32_t cell_width;
  int32_t cell_height;
  int32_t food_x;
  int32_t food_y;

  // Makes one food roll.
  explicit Board(zel::Texture* sheet);
  Board(const Board&) = delete;
  Board& operator=(const Board&) = delete;

  // Rolls a random food cell anywhere on the board, x first.
  void rollFood();
};
