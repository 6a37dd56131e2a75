#include "board.h"

Board::Board(zel::Texture* sheet)
    : texture(sheet),
      screen_width(480),
      screen_height(264),
      cols(20),
      rows(11),
      offset_x(0),
      offset_y(0),
      board_width(480),
      board_height(264),
      cell_width(24),
      cell_height(24),
      food_x(0),
      food_y(0) {
  rollFood();
}

void Board::rollFood() {
  food_x = zel::Random::_int(0, board_width / cell_width);
  food_y = zel::Random::_int(0, board_height / cell_height);
}
