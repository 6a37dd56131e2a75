// The draw calls engine code makes, seen through the engine's draw hook, for tests that compare
// the exact calls (layers, sources, sub-pixel destinations, rotations, order) beside the pixels.
#pragma once

#include <cstdint>
#include <vector>

#include <quarn/system_sdl.h>

namespace testing_support {

// Records every draw call from construction to destruction, in call order. One at a time.
class DrawCalls {
 public:
  DrawCalls();
  ~DrawCalls();
  DrawCalls(const DrawCalls&) = delete;
  DrawCalls& operator=(const DrawCalls&) = delete;

  const std::vector<quarn::VideoDrawCall>& all() const { return calls_; }
  size_t size() const { return calls_.size(); }
  const quarn::VideoDrawCall& operator[](size_t i) const { return calls_[i]; }
  const quarn::VideoDrawCall& back() const { return calls_.back(); }
  void clear() { calls_.clear(); }
  // The calls on one layer, in call order.
  std::vector<quarn::VideoDrawCall> on_layer(uint32_t layer) const;

 private:
  std::vector<quarn::VideoDrawCall> calls_;
};

bool same_rect(const quarn::RectF& a, const quarn::RectF& b);

}  // namespace testing_support
