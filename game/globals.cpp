/*
 * Defines the shared services, null until the Game opens them, and the fixed tables; dir_delta
 * follows the order of the DIR_ values, right, down, left, up.
 */
#include "globals.h"

namespace globals {

zel::Video* video = nullptr;
zel::Input* input = nullptr;
zel::Audio* audio = nullptr;

const std::string asset_dir = "zarnel_assets/";

const Delta dir_delta[4] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};

const zel::RectF head_src(0, 0, 24, 24);
const zel::RectF body_src(24, 0, 48, 24);
const zel::RectF tail_src(48, 0, 72, 24);
const zel::RectF bend_src(72, 0, 96, 24);
const zel::RectF food_src(96, 0, 120, 24);
const zel::RectF void_src(1, 25, 23, 47);
const zel::RectF text_src(0, 54, 128, 96);

}  // namespace globals
