// record_play — plays the real game for a few seconds and keeps what the window showed, for the
// README's screenshot and animation (tools/screenshots.sh turns the frames into those files).
//
//   record_play FOLDER OUT_FOLDER
//
// FOLDER is the game's working folder (with zarnel_assets/). The player is a small program:
// it finds the snake and the apple in the window's picture by colour, cell by cell, takes the
// cell that newly turned into snake as the head, and presses an arrow key one step ahead of
// each turn towards the apple (a press moves the snake once more straight on and turns it for
// the next step). Frames are kept every 100 ms once the title has faded, until the snake has
// eaten twice and turned a few times or 9 s have passed; they are written as frame-NNN.png.
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "game_run.h"

namespace {

constexpr int kCols = 20, kRows = 11, kCell = 24;

using Cell = std::pair<int, int>;

enum Dir { kRight = 0, kDown = 1, kLeft = 2, kUp = 3, kNone = 4 };
const int kDx[] = {1, 0, -1, 0};
const int kDy[] = {0, 1, 0, -1};
const char* const kKey[] = {"Right", "Down", "Left", "Up"};

struct Board {
  std::set<Cell> snake;
  Cell food{-1, -1};
};

// A cell is snake when many of its pixels are clearly green, the apple when many are red.
Board read_board(const e2e::Image& image) {
  Board board;
  for (int cy = 0; cy < kRows; ++cy) {
    for (int cx = 0; cx < kCols; ++cx) {
      int green = 0, red = 0;
      for (int y = cy * kCell; y < (cy + 1) * kCell && y < static_cast<int>(image.height); ++y) {
        for (int x = cx * kCell; x < (cx + 1) * kCell && x < static_cast<int>(image.width); ++x) {
          const uint8_t* p = image.px(x, y);
          if (p[1] > 90 && p[1] > p[0] + 20 && p[1] > p[2] + 40) ++green;
          if (p[0] > 140 && p[1] < 90 && p[2] < 90) ++red;
        }
      }
      if (green > 120) board.snake.insert({cx, cy});
      if (red > 60) board.food = {cx, cy};
    }
  }
  return board;
}

// Signed distance from a to b along one wrapping axis of `size` cells, in [-size/2, size/2).
int wrap_delta(int a, int b, int size) {
  int d = ((b - a) % size + size) % size;
  return d >= size / 2 ? d - size : d;
}

int sign(int v) { return v > 0 ? 1 : (v < 0 ? -1 : 0); }

// The key to press now, or kNone: looks at the cell the snake reaches with its next step.
Dir choose(Cell head, Dir dir, Cell food) {
  const Cell next{(head.first + kDx[dir] + kCols) % kCols, (head.second + kDy[dir] + kRows) % kRows};
  const int dx = wrap_delta(next.first, food.first, kCols);
  const int dy = wrap_delta(next.second, food.second, kRows);
  const bool horizontal = dir == kRight || dir == kLeft;
  const int along = horizontal ? dx : dy, across = horizontal ? dy : dx;
  const int ahead = horizontal ? kDx[dir] : kDy[dir];
  if (across == 0 && (along == 0 || sign(along) == ahead)) return kNone;  // straight on
  if (across != 0 && along != 0 && sign(along) == ahead) return kNone;  // not there yet
  int turn = across != 0 ? sign(across) : 1;  // food level with us but behind: turn round
  if (horizontal) return turn > 0 ? kDown : kUp;
  return turn > 0 ? kRight : kLeft;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: record_play FOLDER OUT_FOLDER\n");
    return 2;
  }
  const std::string out = argv[2];
  e2e::GameRun run(argv[1]);
  if (!run.wait_window(30)) {
    std::fprintf(stderr, "record_play: no game window\n");
    return 1;
  }
  // The title fades out within 5.5 s of the start; its letters are green too.
  e2e::sleep_seconds(6.0);

  std::vector<e2e::Image> frames;
  std::set<Cell> before;
  Cell head{-1, -1}, pressed_at{-1, -1};
  Dir dir = kRight;
  int eaten = 0, turns = 0;
  size_t longest = 0;
  double next_frame = e2e::now_seconds();
  const double end = next_frame + 9.0;
  while (e2e::now_seconds() < end && run.running()) {
    const e2e::Image image = run.grab();
    if (image.width < static_cast<uint32_t>(kCols * kCell)) break;
    const double now = e2e::now_seconds();
    if (now >= next_frame) {
      frames.push_back(image);
      next_frame += 0.1;
    }
    const Board board = read_board(image);
    std::vector<Cell> added;
    for (const Cell& c : board.snake)
      if (!before.count(c)) added.push_back(c);
    if (!before.empty() && added.size() == 1) {
      const Cell h = added[0];
      if (head.first >= 0) {
        for (int d = 0; d < 4; ++d) {
          if ((head.first + kDx[d] + kCols) % kCols == h.first &&
              (head.second + kDy[d] + kRows) % kRows == h.second)
            dir = static_cast<Dir>(d);
        }
      }
      head = h;
      if (board.snake.size() > longest && longest != 0) ++eaten;
    }
    if (board.snake.size() > longest) longest = board.snake.size();
    before = board.snake;
    if (head.first >= 0 && board.food.first >= 0 && head != pressed_at) {
      const Dir key = choose(head, dir, board.food);
      if (key != kNone) {
        run.key(kKey[key], true);
        e2e::sleep_seconds(0.02);
        run.key(kKey[key], false);
        pressed_at = head;
        ++turns;
      }
    }
    if (eaten >= 2 && turns >= 3 && frames.size() >= 40) break;
    e2e::sleep_seconds(0.01);
  }
  run.key("Escape", true);
  e2e::sleep_seconds(0.05);
  run.key("Escape", false);
  const int status = run.wait_exit(10);

  for (size_t i = 0; i < frames.size(); ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "/frame-%03zu.png", i);
    save_png(frames[i], out + name);
  }
  std::printf("record_play: %zu frames, %d turns, eaten %d times, longest snake %zu cells, "
              "exit status %d\n",
              frames.size(), turns, eaten, longest, status);
  return (status == 0 && eaten >= 1 && !frames.empty()) ? 0 : 1;
}
