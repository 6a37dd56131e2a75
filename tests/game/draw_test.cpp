// What Game::draw queues, seen through the engine's draw hook: the calls exactly as the façade
// handed them to the engine.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include <quarn/system_sdl.h>
#include "game_fixture.h"
#include "support/draw_calls.h"

using namespace quarn;

namespace {

constexpr float kPi = zel::pi;
constexpr float kHalfPi = zel::pi / 2.0f;

// Piece compares rotations with !=, so these have to be the very floats the game arrives at. An
// equal angle written another way, such as 0 for 2π or π/2 for 5π/2, would fail.
const float kRight = kPi;            // 180°
const float kDown = 3.0f * kPi / 2;  // 270°
const float kLeft = 2.0f * kPi;      // 0°
const float kUp = 5.0f * kPi / 2;    // 90°

// Rectangles of the engine (as it was handed them) and of the game alike.
template <typename A, typename B>
bool SameRect(const A& a, const B& b) {
  // Exact comparison without a tolerance; it suits the cell rectangles, whose edges are whole
  // pixels that a float holds exactly.
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

template <typename R>
std::string Describe(const R& r) {
  return "(" + std::to_string(r.left) + ", " + std::to_string(r.top) + ", " +
         std::to_string(r.right) + ", " + std::to_string(r.bottom) + ")";
}

// Holds for a board without an offset: cell (2, 8) gives (48, 192) to (72, 216). With an inset
// board the expected rectangle has to be shifted by the offsets.
zel::RectF CellRect(int32_t x, int32_t y) {
  return zel::RectF(24.0f * x, 24.0f * y, 24.0f * x + 24, 24.0f * y + 24);
}

// Adds a recording of draw calls to the game fixture. draw() fills it and the helpers below only
// read it, so a test draws first and checks afterwards.
class DrawTest : public GameTest {
 protected:
  // Draws one frame at `now` and keeps only its calls.
  void draw(float now) {
    // Without this, calls of earlier frames would stay in the list, and the counts, the indices
    // and the lookup by cell would mix frames.
    calls.clear();
    game->draw(now);
  }

  // Returns copies, so a result stays usable after the next draw() has cleared the recording.
  std::vector<VideoDrawCall> onLayer(unsigned layer) const { return calls.on_layer(layer); }

  // The sprite queued for a body cell, found by its destination on the snake's layer (the food
  // is kept off the tested cells).
  const VideoDrawCall* spriteAt(int32_t x, int32_t y) const {
    // The loop does not stop at the first hit: when several sprites lie on the same cell, the one
    // queued last is returned. The pointer is meant to be used before the next draw() clears the
    // recording.
    const VideoDrawCall* found = nullptr;
    for (const VideoDrawCall& c : calls.all()) {
      if (c.kind == VIDEO_DRAW_RECT && c.layer == 2 && SameRect(c.dest, CellRect(x, y)) &&
          !SameRect(c.source, globals::food_src)) {
        found = &c;
      }
    }
    return found;
  }

  ::testing::AssertionResult Piece(int32_t x, int32_t y, const zel::RectF& sprite,
                                   float rotation) const {
    // The checks go from coarse to fine, so the message names the first thing that is wrong: no
    // sprite on the cell, then the wrong picture or angle, then tint, texture or a call without a
    // source.
    const VideoDrawCall* c = spriteAt(x, y);
    if (!c) return ::testing::AssertionFailure() << "nothing drawn at cell " << x << ", " << y;
    if (!SameRect(c->source, sprite) || c->rotation != rotation) {
      return ::testing::AssertionFailure()
             << "cell " << x << ", " << y << ": source " << Describe(c->source) << " rotation "
             << c->rotation << "; expected " << Describe(sprite) << " rotation " << rotation;
    }
    if (c->color != 0xFFFFFFFFu || c->tex != game->texture->handle || !c->has_source) {
      return ::testing::AssertionFailure() << "cell " << x << ", " << y << ": tint or texture";
    }
    return ::testing::AssertionSuccess();
  }

  testing_support::DrawCalls calls;
};

}  // namespace

TEST_F(DrawTest, StartFrameQueuesBackgroundFoodSnakeAndTitleInOrder) {
  setFood(2, 8);
  // Drawing at the very moment the title starts gives it an age of 0. It is queued even though it
  // is fully transparent, which makes six calls: background, food, three snake pieces and title.
  game->intro_start = 1000.0f;
  draw(1000.0f);
  ASSERT_EQ(calls.size(), 6u);

  const VideoDrawCall& background = calls[0];
  EXPECT_EQ(background.layer, 0u);
  EXPECT_TRUE(SameRect(background.source, globals::void_src));
  EXPECT_TRUE(SameRect(background.dest, zel::RectF(0, 0, SCREEN_WIDTH, SCREEN_HEIGHT)));
  EXPECT_EQ(background.rotation, 0.0f);
  EXPECT_EQ(background.color, 0xFFFFFFFFu);

  const VideoDrawCall& food = calls[1];
  EXPECT_EQ(food.layer, 2u);
  EXPECT_TRUE(SameRect(food.source, globals::food_src));
  EXPECT_TRUE(SameRect(food.dest, CellRect(2, 8)));
  EXPECT_EQ(food.rotation, 0.0f);

  // Tail, straight piece and head, all facing right.
  EXPECT_TRUE(Piece(9, 5, globals::tail_src, kRight));
  EXPECT_TRUE(Piece(10, 5, globals::body_src, kRight));
  EXPECT_TRUE(Piece(11, 5, globals::head_src, kRight));
  // Piece finds a sprite wherever it stands in the list, so the order is checked separately here:
  // the snake is queued from tail to head.
  EXPECT_TRUE(SameRect(calls[2].dest, CellRect(9, 5)));
  EXPECT_TRUE(SameRect(calls[4].dest, CellRect(11, 5)));

  // No border lines with the board filling the window, no fade while alive.
  EXPECT_TRUE(onLayer(1).empty());
  const VideoDrawCall& title = calls[5];
  EXPECT_EQ(title.layer, 3u);
  EXPECT_TRUE(SameRect(title.source, globals::text_src));
  EXPECT_TRUE(SameRect(title.dest, zel::RectF(320, 16, 0, 0)));  // at the source's own size
  EXPECT_EQ(title.color, 0x00FFFFFFu);                           // transparent at first
}

TEST_F(DrawTest, EveryOrientationOfTheTable) {
  struct Row {
    const char* piece;
    int32_t p, d;  // into the cell, out of it (DIR_NONE: the cell is the tail)
    const zel::RectF* sprite;
    float rotation;
  };
  // A bend joins the same two sides whichever way the snake passes through it, so its picture is
  // the same for both ways, but the number may differ by a whole turn. Down then right is π, while
  // left then up is 3π; right then down and up then left are both 2π.
  const Row rows[] = {
      {"tail", DIR_NONE, DIR_RIGHT, &globals::tail_src, kRight},
      {"tail", DIR_NONE, DIR_DOWN, &globals::tail_src, kDown},
      {"tail", DIR_NONE, DIR_LEFT, &globals::tail_src, kLeft},
      {"tail", DIR_NONE, DIR_UP, &globals::tail_src, kUp},
      {"straight", DIR_RIGHT, DIR_RIGHT, &globals::body_src, kRight},
      {"straight", DIR_DOWN, DIR_DOWN, &globals::body_src, kDown},
      {"straight", DIR_LEFT, DIR_LEFT, &globals::body_src, kLeft},
      {"straight", DIR_UP, DIR_UP, &globals::body_src, kUp},
      {"head", DIR_RIGHT, DIR_NONE, &globals::head_src, kRight},
      {"head", DIR_DOWN, DIR_NONE, &globals::head_src, kDown},
      {"head", DIR_LEFT, DIR_NONE, &globals::head_src, kLeft},
      {"head", DIR_UP, DIR_NONE, &globals::head_src, kUp},
      {"bend", DIR_RIGHT, DIR_DOWN, &globals::bend_src, kLeft},
      {"bend", DIR_RIGHT, DIR_UP, &globals::bend_src, kUp},
      {"bend", DIR_DOWN, DIR_RIGHT, &globals::bend_src, kRight},
      {"bend", DIR_DOWN, DIR_LEFT, &globals::bend_src, kLeft + kHalfPi},
      {"bend", DIR_LEFT, DIR_DOWN, &globals::bend_src, kDown},
      {"bend", DIR_LEFT, DIR_UP, &globals::bend_src, 3.0f * kPi},
      {"bend", DIR_UP, DIR_RIGHT, &globals::bend_src, kRight + kHalfPi},
      {"bend", DIR_UP, DIR_LEFT, &globals::bend_src, kLeft},
  };
  // A cell away from every edge, so its neighbours on all four sides lie on the board without
  // wrapping; the food in the corner touches none of them.
  const Cell c{10, 5};
  setFood(0, 0);
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.piece) + " p=" + std::to_string(row.p) +
                 " d=" + std::to_string(row.d));
    std::list<Cell> cells;
    if (row.p != DIR_NONE) {
      // The step into the cell is taken back to find the cell before it: with a step right of (1,
      // 0), the snake came from (9, 5).
      const Delta& in = globals::dir_delta[row.p];
      cells.push_back(Cell{c.x - in.dx, c.y - in.dy});
    }
    cells.push_back(c);
    if (row.d != DIR_NONE) {
      const Delta& out = globals::dir_delta[row.d];
      cells.push_back(Cell{c.x + out.dx, c.y + out.dy});
    }
    // The list runs from tail to head, so without a cell before it c is the tail, and without one
    // after it c is the head. The snake's heading is left as it was, so the expected angles have
    // to come from the neighbouring cells alone.
    game->snake->body = cells;
    draw(100000.0f);
    EXPECT_TRUE(Piece(c.x, c.y, *row.sprite, row.rotation));
  }
}

// Between neighbours across an edge the plain difference points the wrong way: from column 19 to
// column 0 it is -19, yet the snake went one step right. Likewise row 0 to row 10 is one step up,
// not ten down.
TEST_F(DrawTest, NeighboursAcrossAnEdgeFaceTheWayTheSnakeWent) {
  setFood(10, 2);
  // Right across the right edge.
  setBody({{18, 5}, {19, 5}, {0, 5}}, DIR_RIGHT);
  draw(100000.0f);
  EXPECT_TRUE(Piece(19, 5, globals::body_src, kRight));
  EXPECT_TRUE(Piece(0, 5, globals::head_src, kRight));
  // Left across the left edge, the tail on the far side.
  setBody({{0, 5}, {19, 5}, {18, 5}}, DIR_LEFT);
  draw(100000.0f);
  EXPECT_TRUE(Piece(0, 5, globals::tail_src, kLeft));
  EXPECT_TRUE(Piece(19, 5, globals::body_src, kLeft));
  // Up across the top edge, and down across the bottom one.
  setBody({{4, 1}, {4, 0}, {4, 10}}, DIR_UP);
  draw(100000.0f);
  EXPECT_TRUE(Piece(4, 0, globals::body_src, kUp));
  EXPECT_TRUE(Piece(4, 10, globals::head_src, kUp));
  setBody({{4, 10}, {4, 0}, {4, 1}}, DIR_DOWN);
  draw(100000.0f);
  EXPECT_TRUE(Piece(4, 10, globals::tail_src, kDown));
  EXPECT_TRUE(Piece(4, 0, globals::body_src, kDown));
}

TEST_F(DrawTest, HeadFacesItsLastStepNotTheNewHeading) {
  setFood(0, 0);
  // This frame takes the head from (11, 5) to (12, 5), still going right although Up is pressed.
  // An angle taken from the new heading would already show the head turned up.
  frame(100, {zel::Input::KEY_UP});
  draw(100.0f);
  EXPECT_TRUE(Piece(12, 5, globals::head_src, kRight));
  EXPECT_TRUE(Piece(11, 5, globals::body_src, kRight));

  // The next step carries out the turn: the body is now (11, 5), (12, 5), (12, 4), so the middle
  // cell, entered going right and left going up, becomes a bend.
  frame(229);
  draw(229.0f);
  EXPECT_TRUE(Piece(12, 4, globals::head_src, kUp));
  EXPECT_TRUE(Piece(12, 5, globals::bend_src, kUp));
  EXPECT_TRUE(Piece(11, 5, globals::tail_src, kRight));
}

TEST_F(DrawTest, DeathFadeDarkensOverTimeAboveTheSnake) {
  setFood(0, 0);
  game->dead = true;
  // Death is set by hand, so the time of the last move has to be set too: the fade counts its age
  // from it.
  game->last_move = 10000.0f;
  struct Case {
    float since_death;
    int min_alpha, max_alpha;
  };
  // alpha = (t / 7500) * 1.7 of 255, capped: half way after about 2206 ms, black from 4412 ms.
  const Case cases[] = {{0, 0, 0},        {1000, 56, 58},   {2206, 126, 128},
                        {4000, 229, 232}, {4413, 255, 255}, {7400, 255, 255}};
  // The ranges leave room for the conversion from float to byte. At 1000 ms the alpha is 0.2267 x
  // 255 = 57.8, so both 57 and 58 pass.
  for (const Case& c : cases) {
    SCOPED_TRACE("ms since death: " + std::to_string(c.since_death));
    draw(10000.0f + c.since_death);
    std::vector<VideoDrawCall> top = onLayer(3);
    // The title shares layer 3, so a single call here also shows that it is no longer drawn at
    // these times.
    ASSERT_EQ(top.size(), 1u);
    const VideoDrawCall& fade = top[0];
    EXPECT_TRUE(SameRect(fade.source, globals::void_src));
    EXPECT_TRUE(SameRect(fade.dest, zel::RectF(0, 0, SCREEN_WIDTH, SCREEN_HEIGHT)));
    EXPECT_EQ(fade.color & 0x00FFFFFFu, 0u);  // black
    int alpha = static_cast<int>(fade.color >> 24);
    EXPECT_GE(alpha, c.min_alpha);
    EXPECT_LE(alpha, c.max_alpha);
  }
  // Drawn after the food and the snake, on the layer above theirs.
  EXPECT_EQ(calls.back().layer, 3u);
  // The recording still holds the frame of the last case: the food and three snake pieces.
  EXPECT_EQ(onLayer(2).size(), 4u);
}

TEST_F(DrawTest, TitleFadesInAndOutOverFiveAndAHalfSeconds) {
  setFood(0, 0);
  game->intro_start = 2000.0f;
  struct Case {
    float since_start;
    bool shown;
    float x;
    int min_alpha, max_alpha;
  };
  // The title drifts 10 px to the right over its 5500 ms, so at 1375 ms x is 320 + 10 x 1375 /
  // 5500 = 322.5. Its alpha is full at the midpoint, 2750 ms, and half at 1375 and 4125 ms. The
  // end is exclusive: 5499 ms still shows it, 5500 ms does not.
  const Case cases[] = {
      {0, true, 320.0f, 0, 0},        {1375, true, 322.5f, 126, 128},
      {2750, true, 325.0f, 255, 255}, {4125, true, 327.5f, 126, 128},
      {5499, true, 329.998f, 0, 1},   {5500, false, 0, 0, 0},
      {9000, false, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("ms since start: " + std::to_string(c.since_start));
    draw(2000.0f + c.since_start);
    std::vector<VideoDrawCall> top = onLayer(3);
    // Once its time is over the title is not queued at all, unlike at 0 ms, where a call with
    // alpha 0 is expected.
    if (!c.shown) {
      EXPECT_TRUE(top.empty());
      continue;
    }
    ASSERT_EQ(top.size(), 1u);
    EXPECT_TRUE(SameRect(top[0].source, globals::text_src));
    // The table holds x rounded to three decimals: at 5499 ms it is 329.99818, written as 329.998.
    EXPECT_NEAR(top[0].dest.left, c.x, 0.001f);
    EXPECT_EQ(top[0].dest.top, 16.0f);
    EXPECT_EQ(top[0].color & 0x00FFFFFFu, 0x00FFFFFFu);  // white
    int alpha = static_cast<int>(top[0].color >> 24);
    EXPECT_GE(alpha, c.min_alpha);
    EXPECT_LE(alpha, c.max_alpha);
  }
}

TEST_F(DrawTest, TitleDoesNotReturnAfterARestart) {
  game->intro_start = 16.0f;
  // The head at (4, 4) is about to step down into (4, 5), the snake's own second cell from the
  // tail.
  setBody({{3, 5}, {4, 5}, {5, 5}, {5, 4}, {4, 4}}, DIR_DOWN);
  setFood(15, 9);
  frame(200);  // the fatal step
  ASSERT_TRUE(game->dead);
  draw(200.0f);
  // At 200 the title is only 184 ms old, so it is still drawn along with the fade.
  EXPECT_EQ(onLayer(3).size(), 2u);  // fade and title
  // 7501 ms after the fatal frame, just beyond the 7500 ms that the fade is scaled by, the game
  // starts again.
  frame(7701);
  ASSERT_FALSE(game->dead);
  // The restart has to leave the start time alone. At 7701 the title's age is then 7685 ms, past
  // its 5500; a start time set anew would bring the title back.
  EXPECT_EQ(game->intro_start, 16.0f);
  draw(7701.0f);
  EXPECT_TRUE(onLayer(3).empty());
}

TEST_F(DrawTest, BorderLinesOnlyWhereTheBoardIsInset) {
  setFood(0, 0);
  const zel::Color black = zel::Color::black;
  game->board->offset_x = 10;
  draw(100000.0f);
  std::vector<VideoDrawCall> lines = onLayer(1);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].kind, VIDEO_DRAW_LINE);
  EXPECT_EQ(lines[1].kind, VIDEO_DRAW_LINE);
  EXPECT_EQ(lines[0].start.x, 10.0f);
  EXPECT_EQ(lines[0].start.y, 0.0f);
  EXPECT_EQ(lines[0].end.x, 10.0f);
  EXPECT_EQ(lines[0].end.y, static_cast<float>(SCREEN_HEIGHT));
  // The right line stands at the offset plus the board's width: 10 + 20 x 24 = 490.
  EXPECT_EQ(lines[1].start.x, 490.0f);
  EXPECT_EQ(lines[1].end.y, static_cast<float>(SCREEN_HEIGHT));
  EXPECT_EQ(lines[1].color, black.value);
  // The cells move with the board: the tail at (9, 5) starts 10 px further right.
  bool tail_found = false;
  for (const VideoDrawCall& c : onLayer(2)) {
    // The tail is looked up by its picture, since spriteAt expects cells without an offset. Its
    // left edge is 10 + 9 x 24 = 226.
    if (SameRect(c.source, globals::tail_src)) {
      tail_found = true;
      EXPECT_TRUE(SameRect(c.dest, zel::RectF(226, 120, 250, 144)));
    }
  }
  EXPECT_TRUE(tail_found);

  // Each axis brings its own pair of lines, the vertical ones first. The horizontal ones lie at 6
  // and 6 + 11 x 24 = 270 and run between the board's sides at 10 and 490.
  game->board->offset_y = 6;
  draw(100000.0f);
  lines = onLayer(1);
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[2].start.x, 10.0f);
  EXPECT_EQ(lines[2].start.y, 6.0f);
  EXPECT_EQ(lines[2].end.x, 490.0f);
  EXPECT_EQ(lines[2].end.y, 6.0f);
  EXPECT_EQ(lines[3].start.y, 270.0f);
  EXPECT_EQ(lines[3].end.y, 270.0f);
  for (const VideoDrawCall& l : lines) EXPECT_EQ(l.color, black.value);
}
