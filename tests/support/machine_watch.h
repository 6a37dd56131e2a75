// Timed tests on a shared machine, and on an emulated one. A sound test that plays for a while
// in real time depends on this process getting a CPU in time: the test's frames feed the stream,
// OpenAL's mixer thread writes the output. The watch reads from the kernel how long the
// process's threads waited for a CPU while ready to run (/proc/self/task/*/schedstat) and how
// late the test's own frames came. `TimedChecks` then judges every timed check of the tests
// the same way: natively it counts unless the machine stalled, under an emulator never.
//
//   MachineWatch watch;
//   TimedChecks timed;
//   while (...) { sound_update(); watch.frame(); sleep 16 ms; }
//   watch.sample();                      // before sound_close ends the mixer thread
//   timed.check("the loops", watch.stalled(100, 100), watch.figures(), [&] { EXPECT_...; });
//   EXPECT_EQ(log.back(), "INFO: Log closed");   // not timed: counts everywhere
//   timed.finish();                      // last: the skip that names what was not judged
#pragma once

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <map>
#include <string>
#include <vector>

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
  double longest_frame_ms() const { return longest_frame_ms_; }

 private:
  using Clock = std::chrono::steady_clock;
  double waited_ms();
  Clock::time_point start_, last_frame_;
  double longest_frame_ms_ = 0;
  std::map<pid_t, double> baseline_, latest_;  // per thread, milliseconds waited
};

// How every timed check of the tests is judged (one per test; the test's other checks are
// ordinary EXPECTs beside it and count everywhere: an exit status, an error line, "Log closed").
//
// Natively a timed check counts, unless it failed while the machine stalled what it depends on
// (`stalled`, as the test measured it against the engine's own margin): a busy machine says
// nothing about the engine, so the check is set aside with its figures and what it said.
// Under an emulator (the cross build's tests run through qemu) no timed check counts, whether it
// held or not: the programs run many times slower than on their own processor, so their timing
// says nothing about the engine's. The check still runs, and what it said goes with its figures.
// finish() then ends the test as skipped, naming every check set aside; a test whose other
// checks failed still fails.
class TimedChecks {
 public:
  // Runs `checks` with their failures held back and judges them as above, and prints its
  // figures and the verdict ("timed check: what: figures; held"). Returns whether they held
  // (counted or not), for a later check that builds on them.
  bool check(const std::string& what, bool stalled, const std::string& figures,
             const std::function<void()>& checks);
  // Whether a timed check that fails now would count: natively unless `stalled`, never under
  // an emulator. For a test that must decide before a check, such as whether to try again.
  static bool counts(bool stalled);
  // Ends the test as skipped, naming the checks set aside, if there are any. Call it last in
  // the test body (a skip ends only the function it is called in).
  void finish() const;

 private:
  std::vector<std::string> set_aside_;  // "what: figures; what it said", in order
};

}  // namespace testing_support
