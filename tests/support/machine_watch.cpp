/*
 * Samples the kernel's per-thread CPU wait counters and the gaps between a test's frames, and uses
 * such figures to decide whether a failed timing check counts. A MachineWatch takes its baseline
 * at construction and reports waits as differences from it. TimedChecks::check runs the caller's
 * expectations with their failures intercepted, then either raises them again as real failures or
 * stores them in set_aside_. finish turns that list into a skip, so it has to come after the last
 * check.
 */
#include "support/machine_watch.h"

#include <dirent.h>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "support/support.h"

namespace testing_support {

namespace {

// Milliseconds each thread of this process has waited on a run queue so far.
std::map<pid_t, double> _thread_waits() {
  std::map<pid_t, double> waits;
  DIR* dir = opendir("/proc/self/task");
  if (!dir) return waits;
  while (dirent* entry = readdir(dir)) {
    if (entry->d_name[0] == '.') continue;
    const std::string path = std::string("/proc/self/task/") + entry->d_name + "/schedstat";
    if (FILE* in = std::fopen(path.c_str(), "r")) {
      unsigned long long run_ns = 0, wait_ns = 0;
      // The first two fields are nanoseconds run and nanoseconds waited; a wait of 2,500,000
      // becomes 2.5 ms. A thread whose file can't be opened or parsed is left out of the map.
      if (std::fscanf(in, "%llu %llu", &run_ns, &wait_ns) == 2) {
        waits[static_cast<pid_t>(std::atoi(entry->d_name))] = wait_ns / 1e6;
      }
      std::fclose(in);
    }
  }
  closedir(dir);
  return waits;
}

}  // namespace

// The first frame is timed from here. Starting latest_ as a copy of the baseline makes a thread
// that ends before the first sample add zero.
MachineWatch::MachineWatch()
    : start_(Clock::now()), last_frame_(start_), baseline_(_thread_waits()), latest_(baseline_) {}

void MachineWatch::sample() {
  // Only threads found now are overwritten, so the last reading of an ended thread stays in the
  // total.
  for (const auto& [tid, ms] : _thread_waits()) latest_[tid] = ms;
}

void MachineWatch::frame() {
  const Clock::time_point now = Clock::now();
  const double ms = std::chrono::duration<double, std::milli>(now - last_frame_).count();
  if (ms > longest_frame_ms_) longest_frame_ms_ = ms;
  last_frame_ = now;
  sample();
}

void MachineWatch::paused(double intended_ms) {
  const Clock::time_point now = Clock::now();
  const double ms = std::chrono::duration<double, std::milli>(now - last_frame_).count();
  // A pause meant to last 500 ms that took 530 counts as a 30 ms frame.
  if (ms - intended_ms > longest_frame_ms_) longest_frame_ms_ = ms - intended_ms;
  last_frame_ = now;
  sample();
}

double MachineWatch::waited_ms() {
  sample();
  double total = 0;
  for (const auto& [tid, ms] : latest_) {
    const auto base = baseline_.find(tid);
    // A thread started after construction has no baseline entry, so its whole wait counts.
    total += ms - (base == baseline_.end() ? 0.0 : base->second);
  }
  return total;
}

bool MachineWatch::stalled(double wait_ms, double frame_ms) {
  return waited_ms() > wait_ms || longest_frame_ms_ > frame_ms;
}

std::string MachineWatch::figures() {
  const double span = std::chrono::duration<double, std::milli>(Clock::now() - start_).count();
  char text[160];
  std::snprintf(text, sizeof text, "waited %.0f ms for a CPU in %.0f ms; longest frame %.0f ms",
                waited_ms(), span, longest_frame_ms_);
  return text;
}

bool TimedChecks::counts(bool stalled) { return !stalled && !emulated(); }

bool TimedChecks::check(const std::string& what, bool stalled, const std::string& figures,
                        const std::function<void()>& checks) {
  ::testing::TestPartResultArray held;
  {
    ::testing::ScopedFakeTestPartResultReporter reporter(
        ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &held);
    // Only failures raised on this thread are held back; those from other threads are reported at
    // once.
    checks();
  }
  std::string said;
  for (int i = 0; i < held.size(); ++i) {
    const ::testing::TestPartResult& r = held.GetTestPartResult(i);
    if (r.failed()) said += std::string("\n    ") + r.summary();
  }
  // Each failure adds at least a line break to the text, so empty text means nothing failed.
  const bool held_up = said.empty();
  // Every timed check leaves its figures in the test's output, for a look at how close to its
  // limit it ran.
  std::printf("timed check: %s: %s; %s\n", what.c_str(), figures.c_str(),
              emulated() ? "not judged under emulation"
              : held_up  ? "held"
              : stalled  ? "failed while the machine stalled"
                         : "failed");
  if (emulated()) {
    set_aside_.push_back(what + ": " + figures + (held_up ? "; it held" : "; it said:" + said));
  } else if (!held_up && stalled) {
    set_aside_.push_back(what + ": " + figures + "; it said:" + said);
  } else if (!held_up) {
    // The intercepting reporter is gone by now, so these reach the real test, at the file and line
    // where they first arose.
    for (int i = 0; i < held.size(); ++i) {
      const ::testing::TestPartResult& r = held.GetTestPartResult(i);
      if (r.failed()) {
        ADD_FAILURE_AT(r.file_name() ? r.file_name() : "?", r.line_number())
            << what << ": " << r.message() << "\n(" << figures << ")";
      }
    }
  }
  return held_up;
}

void TimedChecks::finish() const {
  if (set_aside_.empty()) return;
  std::string list;
  for (const std::string& one : set_aside_) list += "\n  " + one;
  if (emulated()) {
    // GTEST_SKIP returns from this function, so the second message is not reached under emulation.
    GTEST_SKIP() << "timing not judged under emulation:" << list;
  }
  GTEST_SKIP() << "the machine stalled:" << list;
}

}  // namespace testing_support
