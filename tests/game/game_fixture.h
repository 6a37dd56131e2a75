// A real Game for tests: its own working folder with small stand-in assets, the window under the
// test's Xvfb, sound through OpenAL's silent backend, and frames driven with a hand-set clock
// and hand-set key changes.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <vector>

#include "game.h"
#include "globals.h"
#include "support/support.h"

class GameTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // One game step at frame time `now` with these keys going down in the frame.
  void frame(float now, std::initializer_list<zel::Input::Key> down = {});
  // The sample sources that play right now (the beat and the death sound; not the music).
  uint32_t playingSamples();
  // Replaces the body, tail first.
  void setBody(std::initializer_list<Cell> cells, int32_t dir);
  void setFood(int32_t x, int32_t y);
  std::vector<Cell> body() const;
  Cell head() const { return game->snake->body.back(); }

  std::unique_ptr<testing_support::ScratchDir> scratch;
  Game* game = nullptr;
};

::testing::AssertionResult SameCells(const std::vector<Cell>& actual,
                                     std::initializer_list<Cell> expected);
