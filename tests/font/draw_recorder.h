// Records every video_draw_rect call that engine code makes, then forwards it to the real
// batcher, so tests can compare the queued geometry exactly and still read the pixels back.
//
// Binaries that use it link with -Wl,--wrap=<video_draw_rect's mangled name> (see
// quarn_wrap_draw_rect in tests/font/CMakeLists.txt).
#pragma once

#include <cstdint>
#include <vector>

#include "engine/system_sdl.h"

namespace testing_support {

struct QueuedRect {
  TexHandle tex;
  uint32_t layer;
  RectF source;  // texture pixels as passed; (-1, -1, -1, -1) for a null source
  RectF dest;    // as passed, before the batcher applies its 1:1 rule
  Color tint;
};

// Every rectangle queued since the last clear, in call order.
const std::vector<QueuedRect>& queued_rects();
void clear_queued_rects();

}  // namespace testing_support
