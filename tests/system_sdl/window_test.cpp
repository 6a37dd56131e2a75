// Opening and closing the window, the frame clock in real time, quit requests and signals,
// and the fatal errors without a display, under a resetting X server and on losing the display.
#include "support/window.h"

#include <SDL/SDL.h>
#include <X11/keysym.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include <quarn/memory.h>
#include <quarn/system_sdl.h>
#include <quarn/utils.h>
#include "support/support.h"
#include "support/x_input.h"

using namespace quarn;

using testing_support::read_lines;
using testing_support::run_in_child;
using testing_support::ScratchDir;
using testing_support::XInput;

namespace {

// The windows here are opened by the engine itself, as the game opens its own: the helper
// only keeps the X server and Mesa's driver for the whole process.
[[maybe_unused]] const bool kXServerHeld = testing_support::keep_x_server_alive();

bool Contains(const std::vector<std::string>& lines, const std::string& line) {
  for (const std::string& l : lines) {
    if (l == line) return true;
  }
  return false;
}

// The size factors as the pointer shows them: a pixel of the window, reached through the X
// server, reads as that pixel times the factors in mouse_pos. Also checks the caption.
void expect_size_factors(float factor_x, float factor_y, const char* caption) {
  XInput x;
  ASSERT_TRUE(x.find_window(caption)) << "no window with the caption";
  const int px[] = {40, 99};
  const int py[] = {20, 77};
  for (int i = 0; i < 2; ++i) {
    x.pointer_move(px[i], py[i]);
    const uint32_t want_x = static_cast<uint32_t>(static_cast<float>(px[i]) * factor_x);
    const uint32_t want_y = static_cast<uint32_t>(static_cast<float>(py[i]) * factor_y);
    uint32_t ux = 0, uy = 0;
    bool seen = false;
    for (int frame = 0; frame < 200 && !seen; ++frame) {
      ASSERT_TRUE(system_update());
      mouse_pos(&ux, &uy);
      seen = ux == want_x && uy == want_y;
    }
    EXPECT_TRUE(seen) << "pixel (" << px[i] << ", " << py[i] << ") read as (" << ux << ", " << uy
                      << "), want (" << want_x << ", " << want_y << ")";
  }
}

TEST(Window, OpensWithCaptionAndSizeFactorsAndClosesCleanly) {
  ScratchDir scratch;
  ASSERT_TRUE(log_init("window.log", LOG_LEVEL_INFO));
  MemStats before;
  mem_stats(&before);

  struct Case {
    uint32_t width, height, virtual_width, virtual_height;
    float factor_x, factor_y;
  };
  const Case cases[] = {
      {480, 264, 480, 264, 1.0f, 1.0f},
      {960, 528, 480, 264, 0.5f, 0.5f},
      {300, 200, 600, 100, 2.0f, 0.5f},
  };
  for (const Case& c : cases) {
    video_init_ex(c.width, c.height, c.virtual_width, c.virtual_height, "zarnel", false);
    expect_size_factors(c.factor_x, c.factor_y, "zarnel");
    EXPECT_EQ(video_get_frame(), 0u);
    EXPECT_EQ(video_stats()->layer_count, 16u);
    video_present();
    EXPECT_EQ(video_get_frame(), 1u);
    video_close();
  }
  // video_init is the same with the window size as virtual size.
  video_init(200, 100, "zarnel small");
  expect_size_factors(1.0f, 1.0f, "zarnel small");
  video_close();

  MemStats after;
  mem_stats(&after);
  EXPECT_EQ(after.bytes_allocated, before.bytes_allocated) << "statistics arrays not released";
  log_close();

  const auto lines = read_lines("window.log");
  ASSERT_EQ(lines.size(), 2u + 2 * 4);
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(lines[1 + 2 * i], "INFO: Video initialized");
    EXPECT_EQ(lines[2 + 2 * i], "INFO: Video closed");
  }
}

TEST(Window, FrameClockAdvancesAtLeast16MsPerUpdate) {
  ScratchDir scratch;
  log_init("clock.log", LOG_LEVEL_INFO);
  video_init(64, 64, "platform clock test");
  ASSERT_TRUE(system_update());
  float previous = time_ms();
  for (int i = 0; i < 10; ++i) {
    EXPECT_EQ(time_ms(), previous);  // constant between updates
    ASSERT_TRUE(system_update());
    EXPECT_GE(time_ms() - previous, 16.0f);
    previous = time_ms();
  }
  // The clock is the tick at which the limiter let the frame go: a whole millisecond, read
  // within the call.
  for (int i = 0; i < 10; ++i) {
    const uint32_t before = SDL_GetTicks();
    ASSERT_TRUE(system_update());
    const uint32_t after = SDL_GetTicks();
    const float t = time_ms();
    EXPECT_EQ(t, static_cast<float>(static_cast<uint32_t>(t)));
    EXPECT_GE(t, static_cast<float>(before));
    EXPECT_LE(t, static_cast<float>(after));
  }
  video_close();
  log_close();
}

TEST(Window, CloseRequestEndsTheLoopAfterApplyingEarlierMouseEvents) {
  ScratchDir scratch;
  log_init("quit.log", LOG_LEVEL_INFO);
  video_init(160, 120, "platform quit test");
  XInput x;
  ASSERT_TRUE(x.find_window("platform quit test"));
  x.pointer_move(40, 30);
  ASSERT_TRUE(system_update());
  const float mark = time_ms();

  // A button press, a key press and then the close request, all queued before one update.
  x.button_press(1);
  x.key_press(XK_Left);
  x.close_window();
  EXPECT_FALSE(system_update());
  EXPECT_TRUE(mouse_pressed(MBTN_LEFT));  // queued ahead of the request: applied
  EXPECT_FALSE(key_pressed(KEY_LEFT));    // the key snapshot is not taken on that call
  EXPECT_EQ(time_ms(), mark);             // nor is the clock advanced
  x.button_release(1);
  x.key_release(XK_Left);

  // The request is consumed: later updates go on normally.
  EXPECT_TRUE(system_update());
  EXPECT_GT(time_ms(), mark);
  video_close();
  log_close();
}

// SDL turns SIGTERM and SIGINT into a quit request; SIGHUP (the terminal went away) is one too.
TEST(Window, TerminationSignalsAreQuitRequests) {
  for (int sig : {SIGTERM, SIGINT, SIGHUP}) {
    SCOPED_TRACE(strsignal(sig));
    ScratchDir scratch;
    const auto result = run_in_child([sig] {
      // As a game started from a terminal has them (a background job inherits SIGINT ignored).
      std::signal(sig, SIG_DFL);
      log_init("signal.log", LOG_LEVEL_INFO);
      video_init(64, 64, "platform signal test");
      const bool before = system_update();
      std::raise(sig);
      const bool after = system_update();
      const bool later = system_update();  // the request is consumed
      video_close();
      log_close();
      std::exit(before && !after && later ? 0 : 3);
    });
    EXPECT_TRUE(result.exited) << "killed by signal " << result.status;
    EXPECT_EQ(result.status, 0);
    const auto lines = read_lines("signal.log");
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "INFO: Log closed");
  }
}

// A hang-up the user chose to ignore (nohup) stays ignored.
TEST(Window, IgnoredHangupStaysIgnored) {
  ScratchDir scratch;
  const auto result = run_in_child([] {
    std::signal(SIGHUP, SIG_IGN);
    log_init("nohup.log", LOG_LEVEL_INFO);
    video_init(64, 64, "platform nohup test");
    system_update();
    std::raise(SIGHUP);
    const bool after = system_update();
    video_close();
    log_close();
    std::exit(after ? 0 : 3);
  });
  EXPECT_TRUE(result.exited) << "killed by signal " << result.status;
  EXPECT_EQ(result.status, 0);
}

// Runs body in a child on a new pseudo-terminal, as a player's terminal would run the game, and
// returns everything the terminal received (standard output and error) with the exit status.
struct TerminalRun {
  int status = -1;
  std::string screen;
};
TerminalRun run_on_terminal(const std::function<void()>& body) {
  TerminalRun run;
  int master = -1;
  std::fflush(nullptr);
  const pid_t pid = forkpty(&master, nullptr, nullptr, nullptr);
  if (pid < 0) return run;
  if (pid == 0) {
    body();
    std::exit(0);
  }
  char buf[4096];
  for (;;) {
    const ssize_t n = read(master, buf, sizeof buf);
    if (n <= 0) break;  // EIO once the child and its terminal are gone
    run.screen.append(buf, static_cast<size_t>(n));
  }
  int wstatus = 0;
  waitpid(pid, &wstatus, 0);
  close(master);
  run.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
  return run;
}

// Without a display SDL's text-console fallback would switch the terminal to its alternate
// screen and leave it so. The X11 driver is used instead, and SDL's reason comes on the line
// before the fatal one; a driver the user chose is still honoured.
TEST(Window, NoDisplayIsFatalAndLeavesTheTerminalAlone) {
  struct Case {
    const char* driver;  // SDL_VIDEODRIVER, or null for the default
    const char* fatal;
  };
  const Case cases[] = {
      {nullptr, "ERROR: Unable to initialize SDL"},
      {"dummy", "ERROR: Unable to set video mode"},  // initialises, but has no OpenGL
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.driver ? c.driver : "default driver");
    ScratchDir scratch;
    const TerminalRun run = run_on_terminal([&c] {
      unsetenv("DISPLAY");
      setenv("TERM", "xterm", 1);
      if (c.driver) {
        setenv("SDL_VIDEODRIVER", c.driver, 1);
      } else {
        unsetenv("SDL_VIDEODRIVER");
      }
      log_init("nodisplay.log", LOG_LEVEL_INFO);
      video_init(480, 264, "zarnel");
      std::puts("video_init returned");
    });
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.screen.find('\x1b'), std::string::npos) << run.screen;
    EXPECT_EQ(run.screen.find("video_init returned"), std::string::npos);
    // The terminal turns "\n" into "\r\n".
    const size_t reason = run.screen.find("WARNING: SDL: ");
    const size_t fatal = run.screen.find(std::string(c.fatal) + "\r\n");
    ASSERT_NE(reason, std::string::npos) << run.screen;
    ASSERT_NE(fatal, std::string::npos) << run.screen;
    EXPECT_EQ(run.screen.find("\r\n", reason) + 2, fatal) << run.screen;

    const auto lines = read_lines("nodisplay.log");
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[lines.size() - 3].rfind("WARNING: SDL: ", 0), 0u) << lines[lines.size() - 3];
    EXPECT_EQ(lines[lines.size() - 2], c.fatal);
    EXPECT_EQ(lines.back(), "INFO: Log closed");
    EXPECT_FALSE(Contains(lines, "INFO: Video initialized"));
  }
}

// An Xvfb of its own, started as xvfb-run starts it: without -noreset, so it resets whenever
// its last client disconnects.
class ResettingXvfb {
 public:
  ResettingXvfb() {
    int fds[2];
    if (pipe(fds) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      dup2(fds[1], 3);
      const int null = open("/dev/null", O_WRONLY);
      dup2(null, 2);
      execlp("Xvfb", "Xvfb", "-displayfd", "3", "-screen", "0", "640x480x24", "-nolisten", "tcp",
             "+extension", "GLX", static_cast<char*>(nullptr));
      _exit(127);
    }
    close(fds[1]);
    char buf[32] = {};
    const ssize_t n = read(fds[0], buf, sizeof buf - 1);
    close(fds[0]);
    if (n > 0) display_ = ":" + std::string(buf, strcspn(buf, "\n"));
  }
  ~ResettingXvfb() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
  }
  const std::string& display() const { return display_; }

 private:
  pid_t pid_ = -1;
  std::string display_;
};

TEST(Window, StartsUnderAnXServerThatResets) {
  ResettingXvfb server;
  ASSERT_FALSE(server.display().empty()) << "Xvfb did not start";
  ScratchDir scratch;
  int started = 0;
  std::string failures;
  for (int i = 0; i < 20; ++i) {
    const std::string display = server.display();
    const auto result = run_in_child([&display] {
      setenv("DISPLAY", display.c_str(), 1);
      log_init("reset.log", LOG_LEVEL_INFO);
      video_init(64, 64, "platform reset test");
      system_update();
      video_close();
      log_close();
    });
    if (result.exited && result.status == 0) {
      ++started;
    } else {
      failures += result.err;
    }
  }
  EXPECT_EQ(started, 20) << failures;
}

// A window killed from outside (xdotool windowkill) takes the X connection with it: the loss is
// a fatal error, so the log ends as on every other fatal path.
TEST(Window, LostDisplayIsAFatalError) {
  ScratchDir scratch;
  char err_name[] = "/tmp/zarnel-lost-err-XXXXXX";
  const int err_fd = mkstemp(err_name);
  ASSERT_GE(err_fd, 0);
  std::fflush(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(err_fd, 2);
    log_init("lost.log", LOG_LEVEL_INFO);
    video_init(64, 64, "platform lost test");
    // Long enough for the test to find the window; it never ends this way when it works.
    for (int i = 0; i < 1000; ++i) {
      system_update();
      video_present();
    }
    log_close();
    _exit(3);
  }
  // xdotool waits for the window to be mapped, then kills its client's connection.
  const std::string find_and_kill =
      "timeout " + std::to_string(static_cast<int>(testing_support::program_time_s(30))) +
      " xdotool search --sync --onlyvisible --name '^platform lost test$' windowkill";
  const int killed = std::system(find_and_kill.c_str());
  if (killed != 0) kill(pid, SIGKILL);
  int wstatus = 0;
  waitpid(pid, &wstatus, 0);
  ASSERT_EQ(killed, 0) << "the window was not found";
  EXPECT_TRUE(WIFEXITED(wstatus)) << "ended by signal " << WTERMSIG(wstatus);
  EXPECT_EQ(WEXITSTATUS(wstatus), 1);
  const std::string err = testing_support::read_file(err_name);
  close(err_fd);
  unlink(err_name);
  // SDL talks to the server over two connections: the one that owned the window is cut, the
  // other then meets requests on a window that is gone. Whichever notices first ends the game.
  const std::vector<std::string> causes = {"ERROR: Lost the connection to the display",
                                           "ERROR: The window was destroyed from outside"};
  ASSERT_FALSE(err.empty());
  const std::string said = err.substr(0, err.size() - 1);
  EXPECT_TRUE(said == causes[0] || said == causes[1]) << err;
  const auto lines = read_lines("lost.log");
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[lines.size() - 2], said);
  EXPECT_EQ(lines.back(), "INFO: Log closed");
}

}  // namespace
