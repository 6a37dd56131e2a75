/*
 * The linker's --wrap option sends calls of the wrapped symbol to the __wrap_ function here, which
 * appends the arguments to one file-local list and then goes on to the __real_ symbol. The list
 * grows until a test clears it.
 */
#include "draw_recorder.h"

namespace testing_support {

namespace {
std::vector<QueuedRect> recorded;
}

const std::vector<QueuedRect>& queued_rects() { return recorded; }
void clear_queued_rects() { recorded.clear(); }

}  // namespace testing_support

// video_draw_rect(TexHandle, uint32_t, const RectF*, const RectF*, Color), by its linker name.
extern "C" void __real__Z15video_draw_rectjjPK5RectFS1_j(TexHandle tex, uint32_t layer,
                                                         const RectF* source, const RectF* dest,
                                                         Color tint);

extern "C" void __wrap__Z15video_draw_rectjjPK5RectFS1_j(TexHandle tex, uint32_t layer,
                                                         const RectF* source, const RectF* dest,
                                                         Color tint) {
  // Rectangles are copied by value, so a record stays valid whatever the caller does with its own;
  // dest must not be null.
  testing_support::recorded.push_back(
      {tex, layer, source ? *source : RectF{-1, -1, -1, -1}, *dest, tint});
  __real__Z15video_draw_rectjjPK5RectFS1_j(tex, layer, source, dest, tint);
}
