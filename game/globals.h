// The game's shared constants and services: the façade objects every part of the game reaches,
// the asset folder, the four step directions and the areas of the sprite sheet.
#pragma once

#include <cstdint>
#include <string>

#include <zel/zel.h>

// The board: 20 x 11 square cells of 24 pixels, which fill the window of 480 x 264 pixels.
constexpr int32_t BOARD_COLS = 20;
constexpr int32_t BOARD_ROWS = 11;
constexpr int32_t CELL_SIZE = 24;
constexpr int32_t SCREEN_WIDTH = BOARD_COLS * CELL_SIZE;
constexpr int32_t SCREEN_HEIGHT = BOARD_ROWS * CELL_SIZE;

// Step directions, indices into globals::dir_delta. Opposite directions differ by 2.
constexpr int32_t DIR_RIGHT = 0;
constexpr int32_t DIR_DOWN = 1;
constexpr int32_t DIR_LEFT = 2;
constexpr int32_t DIR_UP = 3;
// No direction yet: the tail has no cell before it (used only while drawing).
constexpr int32_t DIR_NONE = 4;

struct Delta {
  int32_t dx, dy;
};

namespace globals {

// Created and deleted by the Game.
extern zel::Video* video;
extern zel::Input* input;
extern zel::Audio* audio;

// Relative to the working directory.
extern const std::string asset_dir;

// (dx, dy) of one step per direction; y grows downwards.
extern const Delta dir_delta[4];

// Areas of the sprite sheet "snake128.png", in its pixels. The pieces are drawn for rotation
// 0: the head faces left with its neck on the right edge, the tail joins on its left edge, the
// bend joins its left and bottom edges.
extern const zel::RectF head_src;
extern const zel::RectF body_src;
extern const zel::RectF tail_src;
extern const zel::RectF bend_src;
extern const zel::RectF food_src;
extern const zel::RectF void_src;  // the inside of a background cell, 1 px in from each edge
extern const zel::RectF text_src;  // the title

}  // namespace globals
