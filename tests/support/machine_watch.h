// Timed tests on a shared machine. A sound test that plays for a while in real time depends on
// this process getting a CPU in time: the test's frames feed the stream, OpenAL's mixer thread
// writes the output. The watch reads from the kernel how long the process's threads waited for
// a CPU while ready to run (/proc/self/task/*/schedstat) and how late the test's own frames
// came; `judge_unless_stalled` then lets a timed check count only when the machine kept up.
//
//   MachineWatch watch;
//   while (...) { sound_update(); watch.frame(); sleep 16 ms; }
//   watch.sample();                      // before sound_close ends the mixer thread
//   judge_unless_stalled([&] { EXPECT_...; }, watch.stalled(100, 100), watch.figures());
#pragma once

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <map>
#include <string>

namespace testing_support {

class MachineWatch {
 public:
  MachineWatch();
  // Marks the end of one frame of the test's loop (and samples the waits).
  void frame();
  // Marks the end of a deliberate pause of `intended_ms` since the last frame: only what it
  // overran counts as a late frame.
  void paused(double intended_ms);
  // Reads the threads' waits now; threads that end later keep their last reading.
  void sample();
  // Whether the process waited more than `wait_ms` for a CPU in all, or one frame took more
  // than `frame_ms`, since construction.
  bool stalled(double wait_ms, double frame_ms);
  // "waited W ms for a CPU in T ms; longest frame F ms".
  std::string figures();

 private:
  using Clock = std::chrono::steady_clock;
  double waited_ms();
  Clock::time_point start_, last_frame_;
  double longest_frame_ms_ = 0;
  std::map<pid_t, double> baseline_, latest_;  // per thread, milliseconds waited
};

// Runs `checks` with their failures held back. When some failed and `stalled` is true, the
// test is reported skipped with `figures` and what the checks said; otherwise the failures are
// reported as they came.
void judge_unless_stalled(const std::function<void()>& checks, bool stalled,
                          const std::string& figures);

}  // namespace testing_support
