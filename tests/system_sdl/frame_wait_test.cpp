// The two frame waits on a real window, in real time: the marks the engine records (time_ms)
// stay a period apart with either, and the sleeping one leaves the core to others most of the
// time. (Their decisions on a scripted clock are in clock_test.cpp.)
#include <gtest/gtest.h>
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include <quarn/system_sdl.h>
#include <quarn/utils.h>
#include "support/machine_watch.h"
#include "support/support.h"
#include "support/window.h"

using namespace quarn;

using testing_support::TimedChecks;
using testing_support::ScratchDir;

namespace {

constexpr uint32_t kFrames = 100;

double _ms(clockid_t clock) {
  timespec ts = {};
  clock_gettime(clock, &ts);
  return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) * 1e-6;
}

// How long this thread has waited for a CPU while ready to run, in ms, from the kernel's
// scheduler statistics; negative where they cannot be read.
double _thread_waited_ms() {
  FILE* in = std::fopen("/proc/thread-self/schedstat", "r");
  if (!in) return -1;
  unsigned long long run_ns = 0, wait_ns = 0;
  const bool read = std::fscanf(in, "%llu %llu", &run_ns, &wait_ns) == 2;
  std::fclose(in);
  return read ? wait_ns / 1e6 : -1;
}

// kFrames frames with nothing to do but wait: the gaps between their marks, the process's CPU
// time, how long the loop's thread waited for a CPU, and the wall time they took.
struct WaitRun {
  std::vector<uint32_t> gaps;
  double cpu_ms;
  double waited_ms;
  double wall_ms;
};
WaitRun _run(FrameWait wait) {
  time_set_frame_wait(wait);
  EXPECT_TRUE(system_update());  // the first mark of this wait
  WaitRun run = {};
  uint32_t mark = static_cast<uint32_t>(time_ms());
  const double cpu = _ms(CLOCK_PROCESS_CPUTIME_ID);
  const double waited = _thread_waited_ms();
  const double wall = _ms(CLOCK_MONOTONIC);
  for (uint32_t i = 0; i < kFrames; ++i) {
    EXPECT_TRUE(system_update());
    const uint32_t next = static_cast<uint32_t>(time_ms());
    run.gaps.push_back(next - mark);
    mark = next;
  }
  run.wall_ms = _ms(CLOCK_MONOTONIC) - wall;
  run.cpu_ms = _ms(CLOCK_PROCESS_CPUTIME_ID) - cpu;
  run.waited_ms = _thread_waited_ms() - waited;
  return run;
}

uint32_t _median(std::vector<uint32_t> gaps) {
  std::sort(gaps.begin(), gaps.end());
  return gaps[gaps.size() / 2];
}

}  // namespace

TEST(FrameWait, SleepingWaitKeepsThePeriodOnAFractionOfTheCpu) {
  if (_thread_waited_ms() < 0) GTEST_SKIP() << "no scheduler statistics to read";
  ScratchDir scratch;
  testing_support::open_test_window(64, 64, "frame wait test", "frame_wait.log");
  EXPECT_EQ(time_get_frame_wait(), FRAME_WAIT_POLL) << "the default";
  const WaitRun poll = _run(FRAME_WAIT_POLL);
  const WaitRun sleep = _run(FRAME_WAIT_SLEEP);
  time_set_frame_wait(FRAME_WAIT_POLL);
  testing_support::close_test_window();

  // What the engine recorded holds on any machine: never less than a period between marks.
  for (const WaitRun* run : {&poll, &sleep}) {
    const bool polled = run == &poll;
    EXPECT_GE(*std::min_element(run->gaps.begin(), run->gaps.end()), 16u)
        << (polled ? "polling" : "sleeping") << " wait";
  }
  // The rest needs a machine that gave the polling wait most of a CPU (it takes all it gets) and
  // woke the sleeping one in time (1 ms of waiting a frame at most).
  const bool stalled = poll.waited_ms > poll.wall_ms / 4 || sleep.waited_ms > kFrames * 1.0;
  char figures[240];
  std::snprintf(figures, sizeof figures,
                "polling: %.0f ms of CPU, waited %.0f ms for one, in %.0f ms; sleeping: %.0f ms "
                "of CPU, waited %.0f ms for one, in %.0f ms, median gap %u ms",
                poll.cpu_ms, poll.waited_ms, poll.wall_ms, sleep.cpu_ms, sleep.waited_ms,
                sleep.wall_ms, _median(sleep.gaps));
  TimedChecks timed;
  timed.check("the sleeping wait's share of the CPU and its period", stalled, figures, [&] {
    EXPECT_LT(sleep.cpu_ms, poll.cpu_ms / 2) << figures;
    EXPECT_LE(_median(sleep.gaps), 17u) << figures;
  });
  timed.finish();
}
