// Opening and closing the window, the frame clock in real time, quit requests and the fatal
// error without a display.
#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/memory.h"
#include "engine/system_sdl.h"
#include "engine/system_sdl/video_internal.h"
#include "engine/utils.h"
#include "support/support.h"
#include "support/x_input.h"

using testing_support::read_lines;
using testing_support::run_in_child;
using testing_support::ScratchDir;
using testing_support::XInput;

namespace {

// Windows open and close many times in this process: keep Xvfb from resetting in between.
[[maybe_unused]] const bool kXServerHeld = testing_support::keep_x_server_alive();

bool Contains(const std::vector<std::string>& lines, const std::string& line) {
  for (const std::string& l : lines) {
    if (l == line) return true;
  }
  return false;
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
    EXPECT_EQ(system_sdl_internal::window.x_size_factor, c.factor_x);
    EXPECT_EQ(system_sdl_internal::window.y_size_factor, c.factor_y);
    EXPECT_EQ(video_get_frame(), 0u);
    EXPECT_EQ(video_stats()->layer_count, 16u);
    XInput x;
    EXPECT_TRUE(x.find_window("zarnel")) << "no window with the caption";
    video_present();
    EXPECT_EQ(video_get_frame(), 1u);
    video_close();
  }
  // video_init is the same with the window size as virtual size.
  video_init(200, 100, "zarnel small");
  EXPECT_EQ(system_sdl_internal::window.x_size_factor, 1.0f);
  EXPECT_EQ(system_sdl_internal::window.y_size_factor, 1.0f);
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
    EXPECT_EQ(static_cast<uint32_t>(time_ms()), system_sdl_internal::frame_clock.last_time);
    previous = time_ms();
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

TEST(Window, SigtermIsAQuitRequest) {
  ScratchDir scratch;
  const auto result = run_in_child([] {
    log_init("sigterm.log", LOG_LEVEL_INFO);
    video_init(64, 64, "platform sigterm test");
    const bool before = system_update();
    std::raise(SIGTERM);
    const bool after = system_update();
    video_close();
    log_close();
    std::exit(before && !after ? 0 : 3);
  });
  EXPECT_TRUE(result.exited) << "killed by signal " << result.status;
  EXPECT_EQ(result.status, 0);
}

TEST(Window, NoDisplayIsFatal) {
  ScratchDir scratch;
  const auto result = run_in_child([] {
    unsetenv("DISPLAY");
    // Without X, SDL falls back to its text-terminal driver, which needs a terminal type; it
    // has no OpenGL, so setting the mode fails.
    setenv("TERM", "dumb", 1);
    log_init("nodisplay.log", LOG_LEVEL_INFO);
    video_init(480, 264, "zarnel");
    std::puts("video_init returned");
  });
  EXPECT_TRUE(result.exited);
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.out.find("video_init returned"), std::string::npos);
  const auto lines = read_lines("nodisplay.log");
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[lines.size() - 2], "ERROR: Unable to set video mode");
  EXPECT_EQ(lines.back(), "INFO: Log closed");
  EXPECT_FALSE(Contains(lines, "INFO: Video initialized"));
}

}  // namespace
