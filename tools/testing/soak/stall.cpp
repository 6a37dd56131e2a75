// Watches how much of the time processes got to run: every 20 ms it reads the kernel's
// scheduler record of each process's main thread (/proc/PID/schedstat: time run, time spent
// runnable but waiting for a CPU) and prints each stretch in which they waited for a CPU (all
// summed) for more than half of the time, or in which this watcher itself woke more than 100 ms
// late, as "START_MS LENGTH_MS WAITED_MS" on the monotonic clock counted from its own start.
// Ends when the first process does. The soak passes the game and the X server it draws through:
// a game blocked on a starved server is as stuck as a starved game.
//
//   stall PID [PID...]
#include <time.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

double _now_ms() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return ts.tv_sec * 1000.0 + ts.tv_nsec / 1e6;
}

// Nanoseconds the thread has waited on a run queue so far; false once the process is gone.
bool _waited_ns(const std::string& path, double* waited) {
  FILE* in = std::fopen(path.c_str(), "r");
  if (!in) return false;
  unsigned long long run = 0, wait = 0;
  const bool ok = std::fscanf(in, "%llu %llu", &run, &wait) == 2;
  std::fclose(in);
  *waited = static_cast<double>(wait);
  return ok;
}

}  // namespace

// The first process's wait plus the others' (a process that is gone counts as 0 more).
bool _total_waited_ns(const std::vector<std::string>& paths, std::vector<double>* last,
                      double* total) {
  bool first_alive = true;
  *total = 0;
  for (size_t i = 0; i < paths.size(); ++i) {
    double waited = 0;
    if (_waited_ns(paths[i], &waited)) {
      (*last)[i] = waited;
    } else if (i == 0) {
      first_alive = false;
    }
    *total += (*last)[i];
  }
  return first_alive;
}

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s PID [PID...]\n", argv[0]);
    return 2;
  }
  std::vector<std::string> paths;
  for (int i = 1; i < argc; ++i) paths.push_back(std::string("/proc/") + argv[i] + "/schedstat");
  std::vector<double> last(paths.size(), 0.0);
  const double start = _now_ms();
  double before = start, waited_before = 0;
  if (!_total_waited_ns(paths, &last, &waited_before)) return 1;
  double stretch_start = -1, stretch_waited = 0, stretch_end = 0;
  const timespec period = {0, 20 * 1000 * 1000};
  for (;;) {
    nanosleep(&period, nullptr);
    const double after = _now_ms();
    double waited = 0;
    const bool alive = _total_waited_ns(paths, &last, &waited);
    const double wait_ms = alive ? (waited - waited_before) / 1e6 : 0.0;
    const bool starved = alive && (wait_ms > (after - before) / 2 || after - before > 110.0);
    if (starved) {
      if (stretch_start < 0) {
        stretch_start = before;
        stretch_waited = 0;
      }
      stretch_waited += wait_ms;
      stretch_end = after;
    } else if (stretch_start >= 0) {
      std::printf("%.0f %.0f %.0f\n", stretch_start - start, stretch_end - stretch_start,
                  stretch_waited);
      std::fflush(stdout);
      stretch_start = -1;
    }
    if (!alive) return 0;
    before = after;
    waited_before = waited;
  }
}
