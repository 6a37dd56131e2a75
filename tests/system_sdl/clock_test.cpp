// The frame limiter, the frame clock's frames-per-second window and the input tables, driven
// with scripted values: no window and no real time involved. (The queries on the input snapshot
// are tested with real X input in input_test.cpp.)
#include <gtest/gtest.h>

#include <vector>

#include <quarn/system_sdl.h>
#include "system_sdl/input/input_internal.h"
#include "system_sdl/platform/platform_internal.h"
#include "system_sdl/texture/texture_internal.h"
#include "system_sdl/video/video_internal.h"

using namespace quarn;

using namespace system_sdl_internal;

namespace {

// A millisecond clock that advances by `per_read` on every reading (the time the limiter's
// own loop takes) and by the requested amount on every sleep.
struct ScriptedClock {
  uint32_t now = 0;
  uint32_t per_read = 1;
  uint32_t reads = 0;
  std::vector<uint32_t> sleeps;
};
ScriptedClock scripted;

uint32_t _scripted_ticks() {
  scripted.reads += 1;
  const uint32_t t = scripted.now;
  scripted.now += scripted.per_read;
  return t;
}

void _scripted_sleep(uint32_t ms) {
  scripted.sleeps.push_back(ms);
  scripted.now += ms;
}

void _start_clock(uint32_t now) {
  scripted = ScriptedClock();
  scripted.now = now;
}

}  // namespace

TEST(FrameLimiter, DecisionForEachElapsedTime) {
  struct Case {
    uint32_t elapsed;
    bool sleep;
    bool leave;
  };
  const Case cases[] = {
      {0, true, false},           // no time at all: sleep, then read again
      {1, false, false},          // poll without sleeping
      {15, false, false},         //
      {16, false, true},          // exactly one period: go at once
      {17, true, true},           // late: still one sleep before leaving
      {20, true, true},           //
      {0xFFFFFFFFu, true, true},  // tick count behind the mark (wrapped): far past due
  };
  for (const Case& c : cases) {
    const LimiterStep step = _frame_limiter_step(c.elapsed);
    EXPECT_EQ(step.sleep, c.sleep) << "elapsed " << c.elapsed;
    EXPECT_EQ(step.leave, c.leave) << "elapsed " << c.elapsed;
  }
}

TEST(FrameLimiter, MarksAreExactly16MsApartWhenWorkIsShort) {
  _start_clock(3);
  uint32_t mark = 0;
  const uint32_t work_ms[] = {0, 1, 7, 14, 15, 2};
  for (uint32_t work : work_ms) {
    scripted.now += work;
    const uint32_t next = _frame_limiter_wait(mark, _scripted_ticks, _scripted_sleep);
    EXPECT_EQ(next, mark + 16) << "after " << work << " ms of work";
    mark = next;
  }
  EXPECT_TRUE(scripted.sleeps.empty());
}

TEST(FrameLimiter, LateEntryKeepsFirstReadingAndSleepsOnce) {
  _start_clock(120);
  const uint32_t mark = _frame_limiter_wait(100, _scripted_ticks, _scripted_sleep);
  EXPECT_EQ(mark, 120u);
  EXPECT_EQ(scripted.reads, 1u);
  ASSERT_EQ(scripted.sleeps, std::vector<uint32_t>{5});
  EXPECT_EQ(scripted.now, 120u + 1 + 5);  // the call returns 5 ms after the mark
}

TEST(FrameLimiter, ZeroElapsedSleepsThenPolls) {
  _start_clock(100);
  const uint32_t mark = _frame_limiter_wait(100, _scripted_ticks, _scripted_sleep);
  EXPECT_EQ(mark, 116u);
  ASSERT_EQ(scripted.sleeps, std::vector<uint32_t>{5});  // only the first reading sleeps
}

TEST(FrameClock, FpsCountsOneWindow) {
  // Nothing has run a frame in this process: no window has completed.
  EXPECT_EQ(time_fps(), 0u);
  EXPECT_EQ(time_delta(), 16.0f);
  std::vector<uint32_t> fps;
  FpsWindow window = {};
  for (uint32_t k = 1; k <= 200; ++k) {
    window = _fps_advance(window, 16 * k);
    fps.push_back(window.fps);
  }
  // Frames at 16..992 ms and at 1000 ms (not past 1000) fill the first window; the frame at
  // 1008 ms closes it with 62 counted and opens the next one, which then holds 63 frames.
  for (uint32_t k = 1; k <= 62; ++k) EXPECT_EQ(fps[k - 1], 0u) << "frame " << k;
  for (uint32_t k = 63; k <= 125; ++k) EXPECT_EQ(fps[k - 1], 62u) << "frame " << k;
  for (uint32_t k = 126; k <= 200; ++k) EXPECT_EQ(fps[k - 1], 63u) << "frame " << k;
  EXPECT_EQ(window.last_fps_update, 16u * 189) << "the third window opened at 3024 ms";
  EXPECT_EQ(time_fps(), 0u) << "the helper touches no state";
}

TEST(InputTables, MouseButtonMappingAndPowerOfTwo) {
  const std::pair<uint8_t, uint32_t> buttons[] = {
      {1, MBTN_LEFT},  {2, MBTN_MIDDLE}, {3, MBTN_RIGHT}, {0, MBTN_OTHER},
      {4, MBTN_OTHER}, {5, MBTN_OTHER},  {8, MBTN_OTHER}, {255, MBTN_OTHER},
  };
  for (const auto& [sdl, engine] : buttons) EXPECT_EQ(_sdl_to_quarn_mbtn(sdl), engine) << +sdl;

  const std::pair<uint32_t, bool> pow2[] = {
      {0, false}, {1, true},    {2, true},           {3, false},
      {64, true}, {100, false}, {0x80000000u, true}, {0xFFFFFFFFu, false},
  };
  for (const auto& [x, expected] : pow2) EXPECT_EQ(_is_pow2(x), expected) << x;
}
