// The showcase example as a smoke test: run it under the test's X server for a few frames, let
// it save its last frame, and look at the picture.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "support/support.h"

using namespace testing_support;

namespace {

struct Picture {
  uint32_t width = 0, height = 0;
  std::string rgba;
  uint32_t channel(uint32_t x, uint32_t y, int c) const {
    return static_cast<uint8_t>(rgba[(static_cast<size_t>(y) * width + x) * 4 + c]);
  }
  // Pixels in [x0, x1) x [y0, y1) for which `want(r, g, b)` holds.
  uint32_t count(uint32_t x0, uint32_t y0, uint32_t x1, uint32_t y1,
                 const std::function<bool(uint32_t, uint32_t, uint32_t)>& want) const {
    uint32_t n = 0;
    for (uint32_t y = y0; y < y1; ++y) {
      for (uint32_t x = x0; x < x1; ++x) {
        if (want(channel(x, y, 0), channel(x, y, 1), channel(x, y, 2))) ++n;
      }
    }
    return n;
  }
  bool same(uint32_t x, uint32_t y, const Picture& other, uint32_t ox, uint32_t oy) const {
    for (int c = 0; c < 3; ++c) {
      const int d = static_cast<int>(channel(x, y, c)) - static_cast<int>(other.channel(ox, oy, c));
      if (d < -2 || d > 2) return false;
    }
    return true;
  }
};

Picture load(const std::string& png, uint32_t width, uint32_t height) {
  Picture p;
  p.width = width;
  p.height = height;
  // Beside the test, not beside the picture (which may be in the source tree).
  const std::string raw = png.substr(png.find_last_of('/') + 1) + ".rgba";
  if (std::system(("convert " + png + " -depth 8 RGBA:" + raw).c_str()) != 0) return p;
  p.rgba = read_file(raw);
  return p;
}

TEST(Showcase, DrawsTextWidgetsSpritesAndShapes) {
  ScratchDir scratch;
  // The example reads gui_style/ from its working directory.
  ASSERT_EQ(std::system(("ln -s " + source_dir() + "/gui_style gui_style").c_str()), 0);
  // In the sanitizer build the GL driver is unloaded when the window closes, and the leak check
  // at exit then meets the driver's lasting allocations without a module name to suppress them
  // by. The engine's own leaks are checked by the unit tests; here the exit status counts.
  const std::string run = "SDL_VIDEODRIVER=x11 ASAN_OPTIONS=detect_leaks=0 " +
                          program_command(SHOWCASE_PATH) +
                          " --frames 20 --screenshot shot.png > out.txt 2>&1";
  int status = -1;
  // The virtual X server now and then refuses a new connection; such a start is repeated.
  for (int attempt = 0; attempt < 5 && status != 0; ++attempt) status = std::system(run.c_str());
  ASSERT_EQ(status, 0) << read_file("out.txt");
  const std::vector<std::string> log = read_lines("showcase.log");
  ASSERT_FALSE(log.empty());
  EXPECT_EQ(log.back(), "INFO: Log closed");

  const Picture shot = load("shot.png", 640, 400);
  const Picture sheet = load("gui_style/gui.png", 256, 256);
  ASSERT_EQ(shot.rgba.size(), 640u * 400u * 4u);
  ASSERT_EQ(sheet.rgba.size(), 256u * 256u * 4u);

  auto lit = [](uint32_t r, uint32_t g, uint32_t b) { return r + g + b > 300; };
  EXPECT_GT(shot.count(200, 8, 440, 44, lit), 300u) << "the title";
  EXPECT_GT(shot.count(24, 350, 330, 390, lit), 300u) << "the small text";
  EXPECT_EQ(shot.count(0, 0, 640, 400,
                       [](uint32_t r, uint32_t g, uint32_t b) {
                         return r > 250 && g > 250 && b > 250;
                       }) > 0,
            true);

  // Widgets show their pictures 1:1: the idle button at (24, 84), the switch set on at
  // (24, 120), the slider's track at (24, 160) and its knob at 0.6 of the way.
  for (uint32_t dx : {4u, 100u, 124u}) {
    EXPECT_TRUE(shot.same(24 + dx, 84 + 3, sheet, 1 + dx, 1 + 3)) << "button " << dx;
    EXPECT_TRUE(shot.same(24 + dx, 120 + 20, sheet, 1 + dx, 26 + 20)) << "switch " << dx;
  }
  EXPECT_TRUE(shot.same(24 + 10, 160 + 8, sheet, 1 + 10, 51 + 8)) << "slider track";
  EXPECT_TRUE(shot.same(122 + 3, 160 + 8, sheet, 1 + 3, 68 + 8)) << "knob left end";

  // The shapes, each in its colour and place.
  struct Shape {
    const char* what;
    uint32_t x0, y0, x1, y1;
    uint32_t cx, cy;  // a point well inside the outline
    std::function<bool(uint32_t, uint32_t, uint32_t)> colour;
  } shapes[] = {
      {"circles", 20, 250, 120, 350, 70, 300,
       [](uint32_t r, uint32_t g, uint32_t) { return r > 200 && g < 120; }},
      {"pentagon", 130, 250, 230, 350, 180, 300,
       [](uint32_t r, uint32_t g, uint32_t) { return g > 200 && r < 120; }},
      {"triangle", 240, 250, 340, 350, 290, 315,
       [](uint32_t r, uint32_t g, uint32_t b) { return r > 200 && g > 200 && b < 120; }},
      {"rectangle", 345, 258, 436, 342, 390, 300,
       [](uint32_t r, uint32_t g, uint32_t b) { return g > 200 && b > 200 && r < 120; }},
      {"star", 460, 250, 560, 350, 510, 300,
       [](uint32_t r, uint32_t g, uint32_t b) { return r > 200 && g > 100 && g < 200 && b < 100; }},
  };
  for (const Shape& s : shapes) {
    EXPECT_GT(shot.count(s.x0, s.y0, s.x1, s.y1, s.colour), 60u) << s.what;
    EXPECT_EQ(shot.count(s.cx - 5, s.cy - 5, s.cx + 5, s.cy + 5, s.colour), 0u)
        << s.what << ": outlines only";
  }
  // Two sprites from the style sheet inside the grey frame: blue, and none outside it.
  auto blue = [](uint32_t r, uint32_t, uint32_t b) { return b > 150 && r < 140; };
  EXPECT_GT(shot.count(350, 40, 570, 120, blue), 500u) << "the upright switch picture";
  EXPECT_GT(shot.count(400, 120, 520, 210, blue), 300u) << "the turned knob";
}

}  // namespace
