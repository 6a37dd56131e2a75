// The frame limiters, the frame clock's frames-per-second window and the input tables, driven
// with scripted values: no window and no real time involved. (The queries on the input snapshot
// are tested with real X input in input_test.cpp.)
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <quarn/system_sdl.h>
#include <quarn/utils.h>
#include "system_sdl/input/input_internal.h"
#include "system_sdl/platform/platform_internal.h"
#include "system_sdl/texture/texture_internal.h"
#include "system_sdl/video/video_internal.h"
#include "support/support.h"

using namespace quarn;

using testing_support::read_lines;
using testing_support::ScratchDir;

using namespace system_sdl_internal;

namespace {

// A millisecond clock that advances by `per_read` on every reading (the time the limiter's
// own loop takes) and by the requested amount on every sleep (or a share of it).
struct ScriptedClock {
  uint32_t now = 0;
  uint32_t per_read = 1;
  uint32_t reads = 0;
  uint32_t sleep_percent = 100;  // of each requested sleep that really passes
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
  scripted.now += ms * scripted.sleep_percent / 100;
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

// The sleeping wait: sleeps to 2 ms before the period's end, polls the rest, and lets a late
// frame go at once.
TEST(SleepingWait, DecisionForEachElapsedTime) {
  struct Case {
    uint32_t elapsed;
    uint32_t sleep_ms;
    bool leave;
  };
  const Case cases[] = {
      {0, 14, false},          // a whole period ahead: sleep all but the margin
      {1, 13, false},          //
      {13, 1, false},          // three left: one of them slept
      {14, 0, false},          // the margin: poll
      {15, 0, false},          //
      {16, 0, true},           // exactly one period: go at once
      {17, 0, true},           // late: go at once, without the polling wait's sleep
      {0xFFFFFFFFu, 0, true},  // tick count behind the mark (wrapped): far past due
  };
  for (const Case& c : cases) {
    const SleepingStep step = _frame_sleeping_step(c.elapsed);
    EXPECT_EQ(step.sleep_ms, c.sleep_ms) << "elapsed " << c.elapsed;
    EXPECT_EQ(step.leave, c.leave) << "elapsed " << c.elapsed;
  }
}

TEST(SleepingWait, MarksAre16MsApartWithOneSleepAndAShortPoll) {
  _start_clock(0);
  uint32_t mark = 0;
  // How long after the mark each wait begins (the frame's work), and the one sleep the wait
  // then asks for (none when it begins within the margin); on this clock each reading takes
  // 1 ms, so the poll after the sleep takes at most three readings.
  const std::pair<uint32_t, std::vector<uint32_t>> frames[] = {
      {0, {14}}, {1, {13}}, {12, {2}}, {13, {1}}, {14, {}}, {15, {}},
  };
  for (const auto& [entry, sleeps] : frames) {
    scripted.now = mark + entry;
    scripted.sleeps.clear();
    scripted.reads = 0;
    const uint32_t next = _frame_sleeping_wait(mark, _scripted_ticks, _scripted_sleep);
    EXPECT_EQ(next, mark + 16) << "entered " << entry << " ms after the mark";
    EXPECT_EQ(scripted.sleeps, sleeps) << "entered " << entry << " ms after the mark";
    EXPECT_LE(scripted.reads, 3u) << "entered " << entry << " ms after the mark";
    mark = next;
  }
}

TEST(SleepingWait, LateFrameGoesAtOnceWithItsFirstReading) {
  _start_clock(120);
  const uint32_t mark = _frame_sleeping_wait(100, _scripted_ticks, _scripted_sleep);
  EXPECT_EQ(mark, 120u);
  EXPECT_EQ(scripted.reads, 1u);
  EXPECT_TRUE(scripted.sleeps.empty());
  EXPECT_EQ(scripted.now, 121u);  // returned right after the reading
}

// A sleep may end early (a signal) or late (a busy machine): the frame never goes before its
// period is over, and a late wake-up is the mark itself, not a reason to wait more.
TEST(SleepingWait, NeverEarlyWhateverTheSleepsTake) {
  struct Case {
    uint32_t sleep_percent;  // of each requested sleep that really passes
    uint32_t mark;
  };
  const Case cases[] = {
      {0, 16},    // every sleep interrupted at once: the wait polls to the end
      {50, 16},   // sleeps cut short: it sleeps again for what remains
      {100, 16},  //
      {150, 22},  // 14 ms asked, 21 slept: the first reading after the wake-up goes
  };
  for (const Case& c : cases) {
    _start_clock(0);
    scripted.sleep_percent = c.sleep_percent;
    const uint32_t mark = _frame_sleeping_wait(0, _scripted_ticks, _scripted_sleep);
    EXPECT_EQ(mark, c.mark) << c.sleep_percent << " % of each sleep";
  }
}

TEST(SleepingWait, ChosenOnlyByAKnownValue) {
  ScratchDir scratch;
  ASSERT_TRUE(log_init("refused.log", LOG_LEVEL_INFO));
  EXPECT_EQ(time_get_frame_wait(), FRAME_WAIT_POLL) << "the default";
  time_set_frame_wait(FRAME_WAIT_SLEEP);
  time_set_frame_wait(static_cast<FrameWait>(7));
  EXPECT_EQ(time_get_frame_wait(), FRAME_WAIT_SLEEP);
  time_set_frame_wait(FRAME_WAIT_POLL);
  EXPECT_EQ(time_get_frame_wait(), FRAME_WAIT_POLL);
  log_close();
  const std::vector<std::string> expected = {
      "INFO: Log initialized", "WARNING: time_set_frame_wait: unknown frame wait 7",
      "INFO: Log closed"};
  EXPECT_EQ(read_lines("refused.log"), expected);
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
