#include "game_run.h"

#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <stdexcept>
#include <thread>

#include "support/support.h"

namespace e2e {

namespace {

std::string run_capture(const std::string& command) {
  std::string out;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return out;
  char buf[65536];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, pipe)) > 0) out.append(buf, n);
  pclose(pipe);
  return out;
}

std::string quoted(const std::string& s) { return "'" + s + "'"; }

// Windows of a game that is ending can vanish between listing and asking for their names:
// such requests fail harmlessly and must not end the test (Xlib's default handler exits).
int ignore_x_errors(Display*, XErrorEvent*) { return 0; }

}  // namespace

Window find_window(Display* display, const std::vector<Window>& old, bool viewable_only) {
  Window root = DefaultRootWindow(display), parent, *children = nullptr;
  unsigned count = 0;
  Window found = 0;
  if (!XQueryTree(display, root, &root, &parent, &children, &count)) return 0;
  for (unsigned i = 0; i < count && !found; ++i) {
    char* name = nullptr;
    if (XFetchName(display, children[i], &name) && name) {
      bool is_old = std::find(old.begin(), old.end(), children[i]) != old.end();
      if (std::strcmp(name, "zarnel") == 0 && !is_old) {
        XWindowAttributes attrs;
        if (!viewable_only ||
            (XGetWindowAttributes(display, children[i], &attrs) && attrs.map_state == IsViewable))
          found = children[i];
      }
      XFree(name);
    }
  }
  if (children) XFree(children);
  return found;
}

StallWatch::StallWatch(pid_t game) {
  paths_.push_back("/proc/" + std::to_string(game) + "/schedstat");
  if (const char* server = std::getenv("ZARNEL_XVFB_PID"))
    paths_.push_back(std::string("/proc/") + server + "/schedstat");
  paths_.push_back("/proc/self/task/" + std::to_string(syscall(SYS_gettid)) + "/schedstat");
  thread_ = std::thread([this] { run(); });
}

StallWatch::~StallWatch() {
  stop_ = true;
  thread_.join();
}

void StallWatch::run() {
  std::vector<double> last(paths_.size(), 0.0);
  while (!stop_) {
    double total_ms = 0;
    for (size_t i = 0; i < paths_.size(); ++i) {
      // The second figure: nanoseconds spent runnable but waiting on a run queue. A process
      // that has ended keeps its last reading.
      unsigned long long run_ns = 0, wait_ns = 0;
      if (FILE* in = std::fopen(paths_[i].c_str(), "r")) {
        if (std::fscanf(in, "%llu %llu", &run_ns, &wait_ns) == 2) last[i] = wait_ns / 1e6;
        std::fclose(in);
      }
      total_ms += last[i];
    }
    {
      std::lock_guard<std::mutex> lock(mutex_);
      samples_.push_back({now_seconds(), total_ms});
    }
    sleep_seconds(0.01);
  }
}

double StallWatch::waited_ms(double from, double to) const {
  std::lock_guard<std::mutex> lock(mutex_);
  if (samples_.empty()) return 0;
  // The count at a moment: the last sample taken at or before it (the first one before any).
  auto at = [this](double t) {
    double value = samples_.front().waited_ms;
    for (const Sample& s : samples_) {
      if (s.t > t) break;
      value = s.waited_ms;
    }
    return value;
  };
  // The window's end is read from the first sample after it, so waits inside it are not lost.
  double end = samples_.back().waited_ms;
  for (const Sample& s : samples_) {
    if (s.t >= to) {
      end = s.waited_ms;
      break;
    }
  }
  return end - at(from);
}

double now_seconds() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

void sleep_seconds(double s) { std::this_thread::sleep_for(std::chrono::duration<double>(s)); }

std::vector<int16_t> load_pcm_mono(const std::string& path) {
  std::string data =
      run_capture("sox " + quoted(path) + " -t raw -e signed -b 16 -c 1 -r 44100 - 2>/dev/null");
  std::vector<int16_t> samples(data.size() / 2);
  std::memcpy(samples.data(), data.data(), samples.size() * 2);
  return samples;
}

GameRun::GameRun(const std::string& folder) : folder_(folder) {
  // OpenAL Soft mixes in real time into this file instead of a sound card.
  testing_support::write_file(folder_ + "/alsoft.conf",
                              "[general]\ndrivers = wave\nfrequency = 44100\nchannels = stereo\n"
                              "sample-type = int16\n[wave]\nfile = " +
                                  wav_path() + "\n");
  display_ = XOpenDisplay(nullptr);
  if (!display_) throw std::runtime_error("no X display");
  XSetErrorHandler(ignore_x_errors);
  for (Window w = find_window(display_, old_windows_); w; w = find_window(display_, old_windows_))
    old_windows_.push_back(w);
  std::fflush(nullptr);
  pid_ = fork();
  if (pid_ == 0) {
    if (chdir(folder_.c_str()) != 0) _exit(127);
    setenv("ALSOFT_CONF", (folder_ + "/alsoft.conf").c_str(), 1);
    // In the sanitizer build the GL driver is unloaded when the window closes, so the leak
    // check at exit meets its lasting allocations without a module name to suppress them by.
    // The engine's own leaks are checked by the unit tests; here only the exit status counts.
    setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
    int err = open((folder_ + "/stderr.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int out = open((folder_ + "/stdout.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(err, 2);
    dup2(out, 1);
    testing_support::exec_program(ZARNEL_BIN, {});
    _exit(127);
  }
}

GameRun::~GameRun() {
  if (running()) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  if (display_) XCloseDisplay(display_);
}

bool GameRun::running() {
  if (pid_ <= 0 || status_ != -1) return false;
  int wstatus = 0;
  pid_t r = waitpid(pid_, &wstatus, WNOHANG);
  if (r == 0) return true;
  status_ = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 1000 + WTERMSIG(wstatus);
  return false;
}

bool GameRun::wait_window(double seconds) {
  double deadline = now_seconds() + seconds;
  while (now_seconds() < deadline) {
    if (!running()) return false;
    window_ = find_window(display_, old_windows_);
    if (window_) {
      XWindowAttributes attrs;
      if (!XGetWindowAttributes(display_, window_, &attrs)) continue;
      // Keyboard focus follows the pointer on a bare X server: put both on the game.
      int x = 0, y = 0;
      Window child;
      XTranslateCoordinates(display_, window_, DefaultRootWindow(display_), attrs.width / 2,
                            attrs.height / 2, &x, &y, &child);
      XTestFakeMotionEvent(display_, DefaultScreen(display_), x, y, CurrentTime);
      XSetInputFocus(display_, window_, RevertToPointerRoot, CurrentTime);
      XSync(display_, False);
      return true;
    }
    sleep_seconds(0.01);
  }
  return false;
}

Image GameRun::grab() {
  Image image;
  XWindowAttributes attrs;
  if (!window_ || !XGetWindowAttributes(display_, window_, &attrs)) return image;
  int x = 0, y = 0;
  Window child;
  XTranslateCoordinates(display_, window_, DefaultRootWindow(display_), 0, 0, &x, &y, &child);
  // Read from the root so that the OpenGL child window's contents are included.
  XImage* xi = XGetImage(display_, DefaultRootWindow(display_), x, y, attrs.width, attrs.height,
                         AllPlanes, ZPixmap);
  if (!xi) return image;
  image.width = static_cast<uint32_t>(attrs.width);
  image.height = static_cast<uint32_t>(attrs.height);
  image.rgba.resize(static_cast<size_t>(image.width) * image.height * 4);
  for (int j = 0; j < attrs.height; ++j) {
    for (int i = 0; i < attrs.width; ++i) {
      unsigned long p = XGetPixel(xi, i, j);
      uint8_t* o = &image.rgba[(static_cast<size_t>(j) * image.width + static_cast<size_t>(i)) * 4];
      o[0] = static_cast<uint8_t>((p & xi->red_mask) >> 16);
      o[1] = static_cast<uint8_t>((p & xi->green_mask) >> 8);
      o[2] = static_cast<uint8_t>(p & xi->blue_mask);
      o[3] = 0xFF;
    }
  }
  XDestroyImage(xi);
  return image;
}

void GameRun::key(const char* keysym_name, bool down) {
  KeyCode code = XKeysymToKeycode(display_, XStringToKeysym(keysym_name));
  XTestFakeKeyEvent(display_, code, down ? True : False, CurrentTime);
  XSync(display_, False);
}

void GameRun::terminate() {
  if (pid_ > 0) kill(pid_, SIGTERM);
}

int GameRun::wait_exit(double seconds) {
  double deadline = now_seconds() + seconds;
  while (running() && now_seconds() < deadline) sleep_seconds(0.01);
  if (running()) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    status_ = -1;
    pid_ = -1;
    return -1;
  }
  return status_;
}

std::string GameRun::stderr_text() const {
  return testing_support::read_file(folder_ + "/stderr.txt");
}

}  // namespace e2e
