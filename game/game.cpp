#include "game.h"

#include <cstdlib>
#include <iterator>

#include "globals.h"

namespace {

// The snake steps by itself this often.
constexpr float kStepMs = 128.0f;
// A dead snake restarts this long after its fatal step.
constexpr float kDeathWaitMs = 7500.0f;
// The fade reaches black at kDeathWaitMs / kFadeSpeed, well before the restart.
constexpr float kFadeSpeed = 1.7f;
// The title fades in and out over this long after the first frame.
constexpr float kTitleMs = 5500.0f;

constexpr unsigned kBackgroundLayer = 0;
constexpr unsigned kBorderLayer = 1;
constexpr unsigned kSnakeLayer = 2;  // with the food
constexpr unsigned kTopLayer = 3;    // death fade and title

struct ArrowKey {
  zel::Input::Key key;
  int32_t direction;
};
// The order in which presses of one frame are applied.
constexpr ArrowKey kArrowKeys[] = {
    {zel::Input::KEY_UP, DIR_UP},
    {zel::Input::KEY_DOWN, DIR_DOWN},
    {zel::Input::KEY_LEFT, DIR_LEFT},
    {zel::Input::KEY_RIGHT, DIR_RIGHT},
};

// Which sprite a body cell shows and how it is turned.
struct Piece {
  const zel::RectF* sprite;
  float rotation;  // radians, clockwise
};

// The direction from body cell c to its successor n. Cells two or more apart are neighbours
// across the wrapped edge, so the way between them points the other way.
int32_t _direction_between(const Cell& c, const Cell& n, int32_t previous) {
  int32_t d = previous;
  if (n.x != c.x) {
    d = n.x < c.x ? DIR_LEFT : DIR_RIGHT;
    if (std::abs(n.x - c.x) >= 2) d = d == DIR_LEFT ? DIR_RIGHT : DIR_LEFT;
  }
  if (n.y != c.y) {
    d = n.y < c.y ? DIR_UP : DIR_DOWN;
    if (std::abs(n.y - c.y) >= 2) d = d == DIR_UP ? DIR_DOWN : DIR_UP;
  }
  return d;
}

// The sprites face left (the tail and straight piece join on the left, the bend on the left
// and bottom) and turn clockwise, so the piece leaving towards d turns by (d + 2) quarters.
Piece _piece(int32_t p, int32_t d, bool is_head) {
  float base = static_cast<float>(d + 2) * zel::pi / 2.0f;
  if (p == DIR_NONE) return Piece{&globals::tail_src, base};
  if (d == p) return Piece{is_head ? &globals::head_src : &globals::body_src, base};
  // A bend joins the edge towards its predecessor with the edge towards its successor; a
  // right-hand turn needs one more quarter.
  bool right_hand = d - p == 1 || d - p == -3;
  return Piece{&globals::bend_src, right_hand ? base + zel::pi / 2.0f : base};
}

}  // namespace

FrameInput FrameInput::read() {
  FrameInput frame;
  frame.now = zel::Time::ms();
  for (uint32_t key = 0; key < zel::Input::KEY_COUNT; ++key) {
    frame.went_down[key] = globals::input->keyDown(static_cast<zel::Input::Key>(key));
    frame.went_up[key] = globals::input->keyUp(static_cast<zel::Input::Key>(key));
  }
  return frame;
}

Game::Game()
    : music(nullptr),
      texture(nullptr),
      beat_sound(nullptr),
      death_sound(nullptr),
      board(nullptr),
      snake(nullptr),
      last_move(0.0f),
      intro_start(0.0f),
      dead(false) {
  // This order fixes the order of the log's lines and of the random draws.
  zel::Log::init("zarnel.log");
  globals::video = zel::Video::init(SCREEN_WIDTH, SCREEN_HEIGHT, "zarnel", 0, 0, false);
  globals::audio = zel::Audio::init();
  globals::input = zel::Input::init();
  texture = globals::video->loadTexture(globals::asset_dir + "snake128.png");
  beat_sound = globals::audio->loadSample(globals::asset_dir + "beat.wav");
  death_sound = globals::audio->loadSample(globals::asset_dir + "death.wav");
  board = new Board(texture);
  snake = new Snake(board, texture, beat_sound);
  music = globals::audio->loadStream(globals::asset_dir + "Feather Waltz.ogg");
  music->play();
}

Game::~Game() {
  // Sounds and textures go while their engines are still open; the log closes last.
  delete snake;
  delete board;
  delete texture;
  delete beat_sound;
  delete death_sound;
  delete music;
  delete globals::input;
  globals::input = nullptr;
  delete globals::audio;
  globals::audio = nullptr;
  delete globals::video;
  globals::video = nullptr;
  zel::Log::close();
}

void Game::update(const FrameInput& frame) {
  if (dead) {
    // The music plays on; the snake comes back after the wait, the title does not.
    if (frame.now > last_move + kDeathWaitMs) {
      snake->reset();
      dead = false;
    }
    return;
  }

  // Every accepted press is an extra step at once. The last press of the frame decides the
  // time of the last move, even when it was rejected after an earlier one had stepped.
  float t = 0.0f;
  for (const ArrowKey& arrow : kArrowKeys) {
    if (!frame.keyDown(arrow.key)) continue;
    bool bit = false;
    t = snake->turn(arrow.direction, frame.now, bit);
    // Biting itself on a key step kills at once, like on a timed step.
    if (bit) {
      dead = true;
      break;
    }
  }
  if (t != 0.0f) last_move = t;

  // The timed step.
  if (!dead && frame.now > last_move + kStepMs) {
    last_move = frame.now;
    dead = snake->step();
  }

  // Only in the frame of the fatal step: from the next frame on the dead branch runs.
  if (dead) death_sound->play();
}

bool Game::quitRequested(const FrameInput& frame) const {
  return frame.keyUp(zel::Input::KEY_QUIT);
}

zel::RectF Game::cellRect(int32_t x, int32_t y) const {
  float left = static_cast<float>(board->cell_width * x + board->offset_x);
  float top = static_cast<float>(board->cell_height * y + board->offset_y);
  return zel::RectF(left, top, left + static_cast<float>(board->cell_width),
                    top + static_cast<float>(board->cell_height));
}

void Game::draw(float now) {
  zel::Video* video = globals::video;
  const zel::RectF screen(0.0f, 0.0f, board->screen_width, board->screen_height);

  // Background.
  video->drawRect(board->texture, kBackgroundLayer, globals::void_src, screen, 0.0f,
                  zel::Color::white);

  // Border lines, only where the board is inset in the window.
  float x0 = static_cast<float>(board->offset_x);
  float y0 = static_cast<float>(board->offset_y);
  float w = static_cast<float>(board->board_width);
  float h = static_cast<float>(board->board_height);
  if (board->offset_x > 0) {
    video->drawLine(kBorderLayer, zel::Vector2(x0, y0), zel::Vector2(x0, y0 + h),
                    zel::Color::black);
    video->drawLine(kBorderLayer, zel::Vector2(x0 + w, y0), zel::Vector2(x0 + w, y0 + h),
                    zel::Color::black);
  }
  if (board->offset_y > 0) {
    video->drawLine(kBorderLayer, zel::Vector2(x0, y0), zel::Vector2(x0 + w, y0),
                    zel::Color::black);
    video->drawLine(kBorderLayer, zel::Vector2(x0, y0 + h), zel::Vector2(x0 + w, y0 + h),
                    zel::Color::black);
  }

  // Food.
  video->drawRect(board->texture, kSnakeLayer, globals::food_src,
                  cellRect(board->food_x, board->food_y), 0.0f, zel::Color::white);

  // Snake, tail to head.
  drawSnake();

  // Death fade: to black well before the restart, then black until it.
  if (dead) {
    float a = (now - last_move) / kDeathWaitMs * kFadeSpeed;
    if (a > 1.0f) a = 1.0f;
    zel::Color tint = zel::Color::lerp(zel::Color(0.0f, 0.0f, 0.0f, 0.0f), zel::Color::black, a);
    video->drawRect(board->texture, kTopLayer, globals::void_src, screen, 0.0f, tint);
  }

  // Title: fades in, then out, sliding 10 px to the right, once per run.
  if (now < intro_start + kTitleMs) {
    float o = (now - intro_start) / kTitleMs;
    float a = o <= 0.5f ? 2.0f * o : 1.0f - 2.0f * (o - 0.5f);
    zel::Color tint = zel::Color::lerp(zel::Color(1.0f, 1.0f, 1.0f, 0.0f), zel::Color::white, a);
    video->drawRect(texture, kTopLayer, globals::text_src, zel::Vector2(320.0f + 10.0f * o, 16.0f),
                    0.0f, tint);
  }

  video->present();
}

// Each cell shows the piece that joins the way in (from the cell before it) with the way out
// (towards the cell after it); the head keeps facing the way it last moved.
void Game::drawSnake() {
  int32_t p = DIR_NONE;
  for (auto it = snake->body.begin(); it != snake->body.end(); ++it) {
    auto next = std::next(it);
    bool is_head = next == snake->body.end();
    const Cell& c = *it;
    const Cell& n = is_head ? c : *next;
    int32_t d = _direction_between(c, n, p);
    Piece piece = _piece(p, d, is_head);
    globals::video->drawRect(snake->texture, kSnakeLayer, *piece.sprite, cellRect(c.x, c.y),
                             piece.rotation, zel::Color::white);
    p = d;
  }
}
