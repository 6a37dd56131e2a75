// The frame waits side by side: a program whose frames hold about as much work as the game's
// (1.3 ms of CPU by default: some drawing and a busy loop) runs its frame loop with one wait for
// a while and says what the wait cost and how even its frames came. `bash tools/bench.sh
// --frame-wait` runs it with each wait, on a quiet machine and beside two busy processes, and
// makes the table.
//
//   quarn_frame_wait poll|sleep [SECONDS] [WORK_MS]      (defaults: 60 s, 1.3 ms)
//
// It needs a display (the script gives it its own Xvfb) and prints one line of figures:
//   cpu      the process's CPU time (user and system, every thread) in % of one core
//   work     CPU time per frame outside system_update, in ms: what the frame's work took
//   within   % of the gaps between frame marks (time_ms) of 16 +- 1 ms
//   p99      99th percentile of the gaps, worst: the longest gap, in ms
//   waited   ms the frame loop's thread waited for a CPU while ready to run (how busy the
//            machine was, as this program felt it)
#include <sys/resource.h>
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <quarn/system_sdl.h>
#include <quarn/utils.h>

using namespace quarn;

namespace {

// Frames at the start that are left out of the figures: the window is still being mapped.
constexpr uint32_t kWarmupFrames = 30;

double _seconds(clockid_t clock) {
  timespec ts = {};
  clock_gettime(clock, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

double _cpu_seconds() {
  rusage usage = {};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
}

// Milliseconds the calling thread has waited on a run queue so far.
double _waited_ms() {
  FILE* in = std::fopen("/proc/thread-self/schedstat", "r");
  if (!in) return 0;
  unsigned long long run_ns = 0, wait_ns = 0;
  const bool read = std::fscanf(in, "%llu %llu", &run_ns, &wait_ns) == 2;
  std::fclose(in);
  return read ? wait_ns / 1e6 : 0;
}

// Draws a frame of lines, then keeps the CPU busy until the frame's work since `start` (process
// CPU seconds) reaches work_ms.
volatile uint32_t g_sink;
void _frame_work(double start, double work_ms, uint32_t frame) {
  for (uint32_t i = 0; i < 64; ++i) {
    const float x = static_cast<float>((frame + i * 7) % 480);
    const Vector2 a = {x, 0};
    const Vector2 b = {480 - x, 264};
    video_draw_line(i % VIDEO_LAYERS, &a, &b, 0xFF40C0FFu);
  }
  video_present();
  uint32_t state = frame;
  while ((_seconds(CLOCK_PROCESS_CPUTIME_ID) - start) * 1000.0 < work_ms) {
    for (int i = 0; i < 200; ++i) state = state * 1664525u + 1013904223u;
  }
  g_sink = state;
}

int _usage() {
  std::fprintf(stderr, "usage: quarn_frame_wait poll|sleep [SECONDS] [WORK_MS]\n");
  return 2;
}

}  // namespace

int quarn_main(int argc, char** argv) {
  if (argc < 2) return _usage();
  FrameWait wait;
  if (std::strcmp(argv[1], "poll") == 0) {
    wait = FRAME_WAIT_POLL;
  } else if (std::strcmp(argv[1], "sleep") == 0) {
    wait = FRAME_WAIT_SLEEP;
  } else {
    return _usage();
  }
  const double seconds = argc > 2 ? std::atof(argv[2]) : 60.0;
  const double work_ms = argc > 3 ? std::atof(argv[3]) : 1.3;
  if (seconds <= 0 || work_ms < 0) return _usage();

  log_init("frame_wait.log", LOG_LEVEL_INFO);
  video_init(480, 264, "frame wait");
  time_set_frame_wait(wait);

  std::vector<uint32_t> marks;
  marks.reserve(static_cast<size_t>(seconds * 70) + kWarmupFrames + 1);
  double wall_start = 0, cpu_start = 0, waited_start = 0, work_cpu = 0;
  uint32_t work_frames = 0;
  for (uint32_t frame = 0;; ++frame) {
    if (!system_update()) break;
    const double frame_cpu = _seconds(CLOCK_PROCESS_CPUTIME_ID);
    if (frame == kWarmupFrames) {
      wall_start = _seconds(CLOCK_MONOTONIC);
      cpu_start = _cpu_seconds();
      waited_start = _waited_ms();
    }
    if (frame >= kWarmupFrames) {
      marks.push_back(static_cast<uint32_t>(time_ms()));
      if (_seconds(CLOCK_MONOTONIC) - wall_start >= seconds) break;
    }
    _frame_work(frame_cpu, work_ms, frame);
    if (frame >= kWarmupFrames) {
      work_cpu += _seconds(CLOCK_PROCESS_CPUTIME_ID) - frame_cpu;
      work_frames += 1;
    }
  }
  const double wall = _seconds(CLOCK_MONOTONIC) - wall_start;
  const double cpu = _cpu_seconds() - cpu_start;
  const double waited = _waited_ms() - waited_start;
  video_close();
  log_close();

  std::vector<uint32_t> gaps;
  for (size_t i = 1; i < marks.size(); ++i) gaps.push_back(marks[i] - marks[i - 1]);
  if (gaps.empty()) {
    std::fprintf(stderr, "quarn_frame_wait: no frames measured\n");
    return 1;
  }
  const size_t within = static_cast<size_t>(
      std::count_if(gaps.begin(), gaps.end(), [](uint32_t g) { return g >= 15 && g <= 17; }));
  std::vector<uint32_t> sorted = gaps;
  std::sort(sorted.begin(), sorted.end());
  // The smallest gap that at least 99 % of the gaps do not exceed.
  const size_t p99_rank = (sorted.size() * 99 + 99) / 100;
  std::printf(
      "wait=%s seconds=%.1f frames=%zu cpu=%.1f work=%.2f within=%.1f p99=%u worst=%u "
      "waited=%.0f\n",
      argv[1], wall, gaps.size(), 100.0 * cpu / wall, 1000.0 * work_cpu / work_frames,
      100.0 * static_cast<double>(within) / static_cast<double>(gaps.size()),
      sorted[p99_rank - 1], sorted.back(), waited);
  return 0;
}
