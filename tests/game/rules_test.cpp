// The snake's rules on the real Game, Board and Snake, one hand-timed frame at a time.
#include <gtest/gtest.h>

#include "game_fixture.h"

using In = zel::Input;

TEST_F(GameTest, StartsWithThreeCellsHeadingRightAndFoodOffTheBody) {
  EXPECT_TRUE(SameCells(body(), {{9, 5}, {10, 5}, {11, 5}}));
  EXPECT_EQ(game->snake->dir, DIR_RIGHT);
  EXPECT_EQ(game->snake->next_dir, DIR_RIGHT);
  EXPECT_FALSE(game->dead);
  EXPECT_FALSE(game->snake->contains(game->board->food_x, game->board->food_y));
  EXPECT_GE(game->board->food_x, 0);
  EXPECT_LT(game->board->food_x, 20);
  EXPECT_GE(game->board->food_y, 0);
  EXPECT_LT(game->board->food_y, 11);
}

TEST_F(GameTest, RightAndLeftAreRejectedAtTheStart) {
  setFood(0, 0);
  frame(100, {In::KEY_RIGHT});  // the same as the last accepted direction
  frame(110, {In::KEY_LEFT});   // straight back
  EXPECT_TRUE(SameCells(body(), {{9, 5}, {10, 5}, {11, 5}}));
  EXPECT_EQ(game->last_move, 0.0f);
  EXPECT_EQ(game->snake->next_dir, DIR_RIGHT);
}

TEST_F(GameTest, PressMakesAnExtraStepStraightOnAndTurnsTheNextStep) {
  setFood(0, 0);
  frame(100, {In::KEY_UP});
  EXPECT_EQ(head().x, 12);
  EXPECT_EQ(head().y, 5);
  EXPECT_EQ(game->snake->dir, DIR_UP);
  EXPECT_EQ(game->last_move, 100.0f);

  frame(228);  // exactly 128 ms later: not yet
  EXPECT_EQ(head().x, 12);
  EXPECT_EQ(head().y, 5);

  frame(229);
  EXPECT_TRUE(SameCells(body(), {{11, 5}, {12, 5}, {12, 4}}));
  EXPECT_EQ(game->last_move, 229.0f);
}

TEST_F(GameTest, RepeatedAndReversingPressesAreRejected) {
  setFood(0, 0);
  frame(100, {In::KEY_UP});
  frame(110, {In::KEY_UP});    // repeats the last accepted press
  frame(120, {In::KEY_DOWN});  // opposite to it
  EXPECT_TRUE(SameCells(body(), {{10, 5}, {11, 5}, {12, 5}}));
  EXPECT_EQ(game->last_move, 100.0f);

  frame(130, {In::KEY_LEFT});  // a new direction is accepted again
  EXPECT_TRUE(SameCells(body(), {{11, 5}, {12, 5}, {12, 4}}));
  EXPECT_EQ(game->snake->dir, DIR_LEFT);
  EXPECT_EQ(game->last_move, 130.0f);
}

TEST_F(GameTest, TwoPressesInOneFrameMakeTwoSteps) {
  setFood(0, 0);
  frame(100, {In::KEY_UP, In::KEY_LEFT});
  EXPECT_TRUE(SameCells(body(), {{11, 5}, {12, 5}, {12, 4}}));
  EXPECT_EQ(game->snake->dir, DIR_LEFT);
  EXPECT_EQ(game->last_move, 100.0f);
}

TEST_F(GameTest, RejectedLastPressOfAFrameKeepsTheTimeOfTheLastMove) {
  setFood(0, 0);
  // Up is accepted and steps; Down, later in the key order, reverses it and is rejected.
  frame(100, {In::KEY_UP, In::KEY_DOWN});
  EXPECT_TRUE(SameCells(body(), {{10, 5}, {11, 5}, {12, 5}}));
  EXPECT_EQ(game->last_move, 0.0f);
  // So the timed step still counts from 0.
  frame(129);
  EXPECT_TRUE(SameCells(body(), {{11, 5}, {12, 5}, {12, 4}}));
}

TEST_F(GameTest, WrapsAroundAllFourEdges) {
  struct Case {
    Cell tail, middle, head;
    int32_t dir;
    Cell expected;
  };
  const Case cases[] = {
      {{17, 3}, {18, 3}, {19, 3}, DIR_RIGHT, {0, 3}},
      {{2, 7}, {1, 7}, {0, 7}, DIR_LEFT, {19, 7}},
      {{4, 2}, {4, 1}, {4, 0}, DIR_UP, {4, 10}},
      {{6, 8}, {6, 9}, {6, 10}, DIR_DOWN, {6, 0}},
  };
  for (const Case& c : cases) {
    setBody({c.tail, c.middle, c.head}, c.dir);
    setFood(10, 5);
    EXPECT_FALSE(game->snake->step());
    EXPECT_TRUE(SameCells(body(), {c.middle, c.head, c.expected}));
  }
}

TEST_F(GameTest, EatingPlaysTheBeatOnceAndGrows) {
  setFood(12, 5);
  EXPECT_EQ(playingSamples(), 0u);
  frame(129);
  EXPECT_TRUE(SameCells(body(), {{9, 5}, {10, 5}, {11, 5}, {12, 5}}));
  EXPECT_EQ(playingSamples(), 1u);
  EXPECT_FALSE(game->snake->contains(game->board->food_x, game->board->food_y));

  // A step without food keeps the length.
  setFood(0, 0);
  frame(258);
  EXPECT_TRUE(SameCells(body(), {{10, 5}, {11, 5}, {12, 5}, {13, 5}}));
}

TEST_F(GameTest, FoodIsNeverPlacedOnTheBody) {
  // A body over all of rows 0 to 8 leaves 40 free cells.
  std::list<Cell> cells;
  for (int32_t y = 0; y < 9; ++y) {
    for (int32_t i = 0; i < 20; ++i) cells.push_back(Cell{y % 2 ? 19 - i : i, y});
  }
  game->snake->body = cells;
  zel::Random::init(7);
  for (int i = 0; i < 300; ++i) {
    ASSERT_TRUE(game->snake->placeFood());
    ASSERT_GE(game->board->food_y, 9)
        << "food at (" << game->board->food_x << ", " << game->board->food_y << ")";
  }
}

TEST_F(GameTest, FoodPlacedUnderTheNewHeadIsEatenByTheNextStep) {
  // Find a seed whose first food roll is (13, 5), the cell the head enters after eating at
  // (12, 5).
  uint32_t seed = 0;
  for (;; ++seed) {
    zel::Random::init(seed);
    int32_t x = zel::Random::_int(0, 20);
    int32_t y = zel::Random::_int(0, 11);
    if (x == 13 && y == 5) break;
    ASSERT_LT(seed, 100000u);
  }
  setBody({{10, 5}, {11, 5}, {12, 5}}, DIR_RIGHT);
  setFood(13, 5);
  zel::Random::init(seed);
  frame(129);
  EXPECT_TRUE(SameCells(body(), {{10, 5}, {11, 5}, {12, 5}, {13, 5}}));
  EXPECT_EQ(game->board->food_x, 13);
  EXPECT_EQ(game->board->food_y, 5);
  EXPECT_EQ(playingSamples(), 1u);

  // The food lies on the body: the next step eats again, wherever it goes, and grows again.
  frame(130, {In::KEY_DOWN});
  EXPECT_TRUE(SameCells(body(), {{10, 5}, {11, 5}, {12, 5}, {13, 5}, {14, 5}}));
  EXPECT_EQ(playingSamples(), 2u);
  EXPECT_FALSE(game->snake->contains(game->board->food_x, game->board->food_y));
}

TEST_F(GameTest, TimedStepIntoTheBodyKillsAndRestartsAfterTheWait) {
  setBody({{3, 5}, {4, 5}, {5, 5}, {5, 4}, {4, 4}}, DIR_DOWN);
  setFood(15, 9);
  frame(100);
  EXPECT_FALSE(game->dead);
  frame(129);
  EXPECT_TRUE(game->dead);
  EXPECT_EQ(game->last_move, 129.0f);
  // The tail has moved on, the head has not.
  EXPECT_TRUE(SameCells(body(), {{4, 5}, {5, 5}, {5, 4}, {4, 4}}));
  EXPECT_EQ(playingSamples(), 1u);

  // While dead the keys are not read, and the death sound does not play again.
  frame(200, {In::KEY_LEFT});
  frame(7629);  // exactly 7500 ms after the fatal step
  EXPECT_TRUE(game->dead);
  EXPECT_TRUE(SameCells(body(), {{4, 5}, {5, 5}, {5, 4}, {4, 4}}));
  EXPECT_EQ(playingSamples(), 1u);

  frame(7645);
  EXPECT_FALSE(game->dead);
  EXPECT_TRUE(SameCells(body(), {{9, 5}, {10, 5}, {11, 5}}));
  EXPECT_EQ(game->snake->dir, DIR_RIGHT);
  EXPECT_FALSE(game->snake->contains(game->board->food_x, game->board->food_y));
  EXPECT_EQ(game->last_move, 129.0f);

  // The last move is still the fatal step's, so the next frame steps at once.
  setFood(0, 0);
  frame(7661);
  EXPECT_TRUE(SameCells(body(), {{10, 5}, {11, 5}, {12, 5}}));
}

TEST_F(GameTest, KeyStepIntoTheBodyKillsAtOnce) {
  setBody({{3, 5}, {4, 5}, {5, 5}, {5, 4}, {4, 4}}, DIR_DOWN);
  setFood(15, 9);
  // Left is accepted; its step goes on down, into the body. Right, later in the same frame,
  // is not applied any more.
  frame(50, {In::KEY_LEFT, In::KEY_RIGHT});
  EXPECT_TRUE(game->dead);
  EXPECT_EQ(game->last_move, 50.0f);
  EXPECT_TRUE(SameCells(body(), {{4, 5}, {5, 5}, {5, 4}, {4, 4}}));
  EXPECT_EQ(game->snake->next_dir, DIR_LEFT);
  EXPECT_EQ(playingSamples(), 1u);

  frame(7550);
  EXPECT_TRUE(game->dead);
  frame(7551);
  EXPECT_FALSE(game->dead);
  EXPECT_TRUE(SameCells(body(), {{9, 5}, {10, 5}, {11, 5}}));
}

TEST_F(GameTest, FillingTheWholeBoardEndsTheRoundLikeADeath) {
  // Every cell but (19, 10) in one winding line, the head at (18, 10) facing the last free
  // cell, which holds the food.
  std::list<Cell> cells;
  for (int32_t y = 0; y < 11; ++y) {
    for (int32_t i = 0; i < 20; ++i) cells.push_back(Cell{y % 2 ? 19 - i : i, y});
  }
  cells.pop_back();
  game->snake->body = cells;
  game->snake->dir = game->snake->next_dir = DIR_RIGHT;
  setFood(19, 10);

  frame(129);  // eats the last food: nowhere is free but the cell it enters
  EXPECT_FALSE(game->dead);
  EXPECT_EQ(game->snake->body.size(), 220u);
  EXPECT_EQ(game->board->food_x, 19);
  EXPECT_EQ(game->board->food_y, 10);

  frame(258);  // no free cell for the food: the round ends instead of searching for ever
  EXPECT_TRUE(game->dead);
  EXPECT_EQ(game->last_move, 258.0f);
  EXPECT_EQ(game->snake->body.size(), 220u);
  // The first beat still plays (the test sounds last 2 s); this step's beat and the death
  // sound join it.
  EXPECT_EQ(playingSamples(), 3u);

  frame(7759);
  EXPECT_FALSE(game->dead);
  EXPECT_TRUE(SameCells(body(), {{9, 5}, {10, 5}, {11, 5}}));
}

TEST_F(GameTest, QuitIsTheReleaseOfEscape) {
  FrameInput input;
  input.went_down[zel::Input::KEY_QUIT] = true;
  EXPECT_FALSE(game->quitRequested(input));
  input = FrameInput();
  input.went_up[zel::Input::KEY_QUIT] = true;
  EXPECT_TRUE(game->quitRequested(input));
}
