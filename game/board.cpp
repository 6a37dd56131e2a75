/*
 * Builds a board that fills the window with no inset, then rolls its first food.
 */
#include "board.h"

#include "globals.h"

Board::Board(zel::Texture* sheet)
    : texture(sheet),
      screen_width(SCREEN_WIDTH),
      screen_height(SCREEN_HEIGHT),
      cols(BOARD_COLS),
      rows(BOARD_ROWS),
      offset_x(0),
      offset_y(0),
      board_width(SCREEN_WIDTH),
      board_height(SCREEN_HEIGHT),
      cell_width(CELL_SIZE),
      cell_height(CELL_SIZE),
      food_x(0),
      food_y(0) {
  rollFood();
}

void Board::rollFood() {
  // The bounds are 480 / 24 = 20 for x and 264 / 24 = 11 for y.
  food_x = zel::Random::_int(0, board_width / cell_width);
  food_y = zel::Random::_int(0, board_height / cell_height);
}
