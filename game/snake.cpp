#include "snake.h"

#include "globals.h"

Snake::Snake(Board* board_, zel::Texture* sheet, zel::Sound* beat)
    : board(board_), texture(sheet), beat_sound(beat), dir(DIR_RIGHT), next_dir(DIR_RIGHT) {
  buildStartBody();
  placeFood();
}

void Snake::reset() {
  body.clear();
  dir = DIR_RIGHT;
  next_dir = DIR_RIGHT;
  buildStartBody();
  placeFood();
}

// Three cells in the middle row, tail at the left, head at the right.
void Snake::buildStartBody() {
  for (int32_t x = board->cols / 2 - 1; x <= board->cols / 2 + 1; ++x) {
    body.push_back(Cell{x, board->rows / 2});
  }
}

bool Snake::placeFood() {
  if (body.size() >= static_cast<size_t>(board->cols) * static_cast<size_t>(board->rows)) {
    return false;
  }
  do {
    board->rollFood();
  } while (contains(board->food_x, board->food_y));
  return true;
}

bool Snake::contains(int32_t x, int32_t y) const {
  for (const Cell& cell : body) {
    if (cell.x == x && cell.y == y) return true;
  }
  return false;
}

bool Snake::step() {
  // The heading, not next_dir: a key press turns only the step after its own.
  const Cell& head = body.back();
  const Delta& delta = globals::dir_delta[dir];
  Cell ahead{(board->cols + delta.dx + head.x) % board->cols,
             (board->rows + delta.dy + head.y) % board->rows};

  // Food under the body can only be where the previous step's head went in: it is eaten now.
  bool eats = (ahead.x == board->food_x && ahead.y == board->food_y) ||
              contains(board->food_x, board->food_y);
  if (eats) {
    beat_sound->play();
    // The cell ahead is not body yet, so the new food may land right there.
    placeFood();
  } else {
    // The tail moves first, so the head may follow it into the cell it leaves.
    body.pop_front();
  }

  if (contains(ahead.x, ahead.y)) return true;
  body.push_back(ahead);
  dir = next_dir;
  return false;
}

float Snake::turn(int32_t direction, float now, bool& bit) {
  bit = false;
  bool reverses = dir - direction == 2 || direction - dir == 2;
  if (reverses) return 0.0f;
  if (next_dir == direction) return 0.0f;
  next_dir = direction;
  bit = step();
  return now;
}
