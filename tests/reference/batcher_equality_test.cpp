// The batcher's sort gives exactly the order of a stable sort on the texture handle, whatever
// passes it skips, and its corners are exactly those of turning each one with vec2_rotate.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "system_sdl/video/video_internal.h"
#include "reference/inputs.h"

using namespace quarn;

using namespace system_sdl_internal;

namespace {

// Each record draws its handle from two noise bytes, so `handles` must not be empty: the modulo
// would divide by zero. A count of 0 gives an empty vector.
std::vector<TexturedRect> records(uint32_t count, const std::vector<TexHandle>& handles,
                                  uint32_t seed) {
  std::vector<uint8_t> pick = reference::noise(count * 2, seed);
  std::vector<TexturedRect> rects(count);
  for (uint32_t i = 0; i < count; ++i) {
    rects[i] = TexturedRect{};
    // The shift binds before the or, low byte first: bytes 5 and 1 make 261, which picks index 5
    // from 64 handles.
    rects[i].tex = handles[(pick[2 * i] | pick[2 * i + 1] << 8) % handles.size()];
    rects[i].tint = i;  // submission order, to see that equal handles keep it
    rects[i].dest = RectF{static_cast<float>(i), 0, static_cast<float>(i) + 1, 1};
  }
  return rects;
}

// Handles 0 up to but not including `below`.
std::vector<TexHandle> range(TexHandle below) {
  std::vector<TexHandle> h;
  for (TexHandle t = 0; t < below; ++t) h.push_back(t);
  return h;
}

}  // namespace

TEST(BatcherEquality, SortKeepsTheStableOrderOnEveryKindOfHandle) {
  // The sets differ in which handle bytes vary: none in "all 0", the lowest in "below 256", while
  // "a gap of zero bytes" keeps bits 8 to 15 at zero in every handle but varies the bytes on both
  // sides.
  struct Case {
    std::string name;
    std::vector<TexHandle> handles;
  } cases[] = {
      {"all 0", {0}},
      {"below 64", range(64)},
      {"below 256", range(256)},
      {"two bytes", {1, 2, 255, 256, 257, 511, 65535}},
      {"a gap of zero bytes", {0x01000001, 0x01000000, 1, 0, 0x00010000, 0xFF}},
      {"all bytes", {0xFFFFFFFF, 0x80000000, 0x7FFFFFFF, 0x00FF00FF, 3, 0}},
  };
  for (const Case& c : cases) {
    for (uint32_t count : {0u, 1u, 2u, 17u, 512u}) {
      std::vector<TexturedRect> got = records(count, c.handles, count + 1);
      std::vector<TexturedRect> want = got;
      std::stable_sort(want.begin(), want.end(),
                       [](const TexturedRect& a, const TexturedRect& b) { return a.tex < b.tex; });
      std::vector<TexturedRect> scratch(count);
      // Only `got` is compared afterwards, so the sorted records must end up there and not in
      // `scratch`, however many passes ran.
      _sort_rects_by_texture(got.data(), scratch.data(), count);
      for (uint32_t i = 0; i < count; ++i) {
        ASSERT_EQ(got[i].tex, want[i].tex) << c.name << ", " << count << " records, at " << i;
        // Comparing handles alone would let an unstable sort through; the tint shows whether equal
        // handles swapped places.
        ASSERT_EQ(got[i].tint, want[i].tint) << c.name << ", " << count << " records, at " << i;
        ASSERT_EQ(got[i].dest.left, want[i].dest.left) << c.name << ", at " << i;
      }
    }
  }
}

TEST(BatcherEquality, CornersTurnExactlyAsVec2RotateTurnsThem) {
  const float angles[] = {0.0f, 1e-7f, 0.3f, -1.2f, 1.5707964f, 3.0f, -3.1415927f, 100.0f};
  const RectF dests[] = {{0, 0, 20, 10}, {-7.25f, 3.5f, 120.75f, 64.125f}, {5, 5, 5, 5}};
  for (float angle : angles) {
    for (const RectF& d : dests) {
      // At angle 0 the flag decides the path: false expects the plain corners, true still sends
      // them through the centre and back.
      for (bool always : {false, true}) {
        TexturedRect rect{};
        rect.dest = d;
        rect.rotation = angle;
        Vector2 got[4];
        _rect_corners(rect, always, got);
        const Vector2 corners[4] = {{d.left, d.top}, {d.right, d.top}, {d.right, d.bottom},
                                    {d.left, d.bottom}};
        const Vector2 c = vec2((d.left + d.right) * 0.5f, (d.top + d.bottom) * 0.5f);
        for (int i = 0; i < 4; ++i) {
          Vector2 want = corners[i];
          // For the first rectangle the centre is (10, 5), so its top-left corner is turned as the
          // offset (-10, -5). The comparison below is exact, without tolerance, so a different
          // order of rounding would fail.
          if (angle != 0.0f || always) want = vec2_add(c, vec2_rotate(vec2_sub(corners[i], c), angle));
          EXPECT_EQ(got[i].x, want.x) << "angle " << angle << ", corner " << i;
          EXPECT_EQ(got[i].y, want.y) << "angle " << angle << ", corner " << i;
        }
      }
    }
  }
}
