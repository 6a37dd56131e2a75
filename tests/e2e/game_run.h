// Runs the real game binary as a player would meet it: its own working directory with the
// assets, a window on the test's X server, keys through XTest, sound into a WAV file.
#pragma once

#include <X11/Xlib.h>
#include <sys/types.h>

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "support/pixels.h"

namespace e2e {

// Pictures are the tests' one RGBA image type, read and written with its helpers.
using testing_support::Image;
using testing_support::load_png;
using testing_support::save_png;

// The top-level window named "zarnel" (the game's caption) among the root's children that is
// not one of `old` (windows of earlier runs that may not have gone yet): only a viewable one,
// or with viewable_only false, also one not mapped yet. 0 when there is none.
Window find_window(Display* display, const std::vector<Window>& old, bool viewable_only = true);

// Mono signed 16-bit samples at 44100 Hz, converted with sox.
std::vector<int16_t> load_pcm_mono(const std::string& path);

class GameRun {
 public:
  // `folder` is the working directory; it must hold zarnel_assets/.
  explicit GameRun(const std::string& folder);
  ~GameRun();
  GameRun(const GameRun&) = delete;
  GameRun& operator=(const GameRun&) = delete;

  // Waits for the window captioned "zarnel" to be mapped. False on timeout or early exit.
  bool wait_window(double seconds);
  // The window's current picture.
  Image grab();
  void key(const char* keysym_name, bool down);
  void terminate();
  // Waits for the process to end: its exit status, or -1 (killed, or still running at the
  // deadline, in which case it is killed).
  int wait_exit(double seconds);
  bool running();

  pid_t pid() const { return pid_; }
  std::string log_path() const { return folder_ + "/zarnel.log"; }
  std::string wav_path() const { return folder_ + "/sound-out.wav"; }
  std::string stderr_text() const;

 private:
  std::string folder_;
  pid_t pid_ = -1;
  int status_ = -1;
  Display* display_ = nullptr;
  Window window_ = 0;
  std::vector<Window> old_windows_;
};

// How long the processes that a timed check depends on waited for a CPU while they were ready
// to run: the game's main thread, the X server (with-xvfb.sh passes its pid in
// ZARNEL_XVFB_PID) and the thread that made the watch. Read from the kernel's scheduler records
// (/proc/.../schedstat) every 10 ms on a thread of its own, from construction on. A timed check
// whose window saw more waiting than the engine's own margin says nothing about the engine: the
// test then reports itself skipped with these figures.
class StallWatch {
 public:
  explicit StallWatch(pid_t game);
  ~StallWatch();
  StallWatch(const StallWatch&) = delete;
  StallWatch& operator=(const StallWatch&) = delete;
  // Milliseconds waited (the three summed) between two now_seconds() moments.
  double waited_ms(double from, double to) const;

 private:
  void run();
  std::vector<std::string> paths_;
  struct Sample {
    double t;
    double waited_ms;
  };
  std::vector<Sample> samples_;
  mutable std::mutex mutex_;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

// Seconds since an arbitrary fixed point.
double now_seconds();
void sleep_seconds(double s);

}  // namespace e2e
