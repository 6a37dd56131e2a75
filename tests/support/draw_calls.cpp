/*
 * Copies each draw call the engine reports into the object's own vector, from the constructor's
 * hook registration until the destructor clears it.
 */
#include "support/draw_calls.h"

using namespace quarn;

namespace testing_support {

namespace {
void _keep(const VideoDrawCall* call, void* user) {
  static_cast<std::vector<VideoDrawCall>*>(user)->push_back(*call);
}
}  // namespace

// The hook keeps the address of calls_, so this object must stay in place while hooked.
DrawCalls::DrawCalls() { video_set_draw_hook(_keep, &calls_); }

DrawCalls::~DrawCalls() { video_set_draw_hook(nullptr, nullptr); }

std::vector<VideoDrawCall> DrawCalls::on_layer(uint32_t layer) const {
  std::vector<VideoDrawCall> out;
  for (const VideoDrawCall& c : calls_) {
    if (c.layer == layer) out.push_back(c);
  }
  return out;
}

bool same_rect(const RectF& a, const RectF& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

}  // namespace testing_support
