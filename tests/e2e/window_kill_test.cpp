// The game's window killed from outside, as xdotool windowkill or xkill kill it: the X server
// cuts the connection that made the window. Whenever that comes, while the window is still
// being opened or while the game plays, it is a fatal error: the error line on standard error
// and in the log, "Log closed" last, exit status 1, and soon after the kill (a timed check,
// judged as every timed check is: support/machine_watch.h).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

// Xlib's macros (None, Bool) would clash with gtest's names: it comes after.
#include "game_run.h"
#include "support/machine_watch.h"
#include "support/support.h"

using namespace e2e;
using testing_support::program_time_s;
using testing_support::read_lines;
using testing_support::ScratchDir;
using testing_support::TimedChecks;

namespace fs = std::filesystem;

namespace {

// How long the end may take from the kill, and how long the game, the X server and the test
// may have waited for a CPU meanwhile before an overrun is put down to the machine.
constexpr double kEndWithinS = 1.0;
constexpr double kStallMs = 250;

const std::vector<std::string> kLostLines = {"ERROR: The window was destroyed from outside",
                                             "ERROR: Lost the connection to the display"};

std::string last_line(const std::string& text) {
  std::string body = text;
  while (!body.empty() && body.back() == '\n') body.pop_back();
  const size_t start = body.rfind('\n');
  return start == std::string::npos ? body : body.substr(start + 1);
}

TEST(WindowKill, EndsAsAFatalErrorWheneverItComes) {
  struct Case {
    const char* when;
    double after_s;  // from the moment the window is first seen with its name
  };
  const Case cases[] = {
      {"as soon as the window has its name", 0.0},
      {"while the game plays", 0.6},
  };
  constexpr int kRuns = 5;
  Display* display = XOpenDisplay(nullptr);
  ASSERT_NE(display, nullptr);
  TimedChecks timed;
  for (const Case& c : cases) {
    for (int run = 1; run <= kRuns; ++run) {
      const std::string which = std::string(c.when) + ", run " + std::to_string(run);
      SCOPED_TRACE(which);
      ScratchDir dir;
      fs::create_directory_symlink(testing_support::source_dir() + "/zarnel_assets",
                                   dir.file("zarnel_assets"));
      GameRun game(dir.path());
      StallWatch watch(game.pid());
      Window window = 0;
      const double deadline = now_seconds() + program_time_s(30);
      while (!(window = find_window(display, {}, false)) && game.running() &&
             now_seconds() < deadline) {
        sleep_seconds(0.001);
      }
      ASSERT_NE(window, 0u) << "no window; standard error: " << game.stderr_text();
      // Under an emulator the game takes as much longer to get to its play.
      if (c.after_s > 0) sleep_seconds(program_time_s(c.after_s));
      XKillClient(display, window);
      XSync(display, False);
      const double killed = now_seconds();
      const double limit_s = program_time_s(10);
      const int status = game.wait_exit(limit_s);
      const double ended = now_seconds();

      ASSERT_EQ(status, 1) << (status == -1 ? "still running " + std::to_string(limit_s) +
                                                  " s after the kill"
                                            : "")
                           << "; standard error: " << game.stderr_text();
      const std::string said = last_line(game.stderr_text());
      EXPECT_TRUE(said == kLostLines[0] || said == kLostLines[1]) << game.stderr_text();
      const std::vector<std::string> log = read_lines(game.log_path());
      ASSERT_GE(log.size(), 2u);
      EXPECT_EQ(std::vector<std::string>(log.end() - 2, log.end()),
                (std::vector<std::string>{said, "INFO: Log closed"}));

      const double took = ended - killed;
      const double waited = watch.waited_ms(killed, ended);
      char figures[160];
      std::snprintf(figures, sizeof figures,
                    "ended %.0f ms after the kill; waited %.0f ms for a CPU meanwhile", took * 1000,
                    waited);
      timed.check(which + ", the end after the kill", waited > kStallMs, figures, [&] {
        EXPECT_LE(took, kEndWithinS) << "the game ended too long after the kill";
      });
    }
  }
  XCloseDisplay(display);
  timed.finish();
}

}  // namespace
