// One example program as its user runs it: started under the test's X server from a folder
// that holds what it reads, for the fixed number of frames of its screenshot run, its last
// frame read back from the window and compared with its committed picture in docs/examples/.
// A drawing change anywhere in the engine that an example uses shows up here. The ctest entry
// names the example (EXAMPLE_NAME, EXAMPLE_PATH, EXAMPLE_ARGS, EXAMPLE_SOUND in the
// environment, from tests/examples/CMakeLists.txt).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "support/al_capture.h"
#include "support/pixels.h"
#include "support/support.h"

using namespace testing_support;

namespace {

// A pixel counts as changed when one of its channels moved by more than this; the picture may
// have at most one changed pixel in kChangedShare. Mesa's software renderer gives the same
// frame on every run (measured: 0 changed pixels over runs with 0, 1 and many threads and with
// 128- and 256-bit vectors), so the allowance is for rounding in texture filtering and blending
// on another machine; a sprite one pixel off, a missing line or a changed word is hundreds of
// pixels, a changed digit some dozens.
constexpr int kChannelTolerance = 32;
constexpr size_t kChangedShare = 5000;

std::string env(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

struct Difference {
  size_t changed = 0;
  int largest = 0;
  uint32_t left = UINT32_MAX, top = UINT32_MAX, right = 0, bottom = 0;  // of the changed pixels
  Image picture;  // the changed pixels in red over a dimmed copy of the expected picture
};

Difference compare(const Image& expected, const Image& got) {
  Difference d;
  d.picture = expected;
  for (uint32_t y = 0; y < expected.height; ++y) {
    for (uint32_t x = 0; x < expected.width; ++x) {
      const size_t at = 4 * (static_cast<size_t>(y) * expected.width + x);
      int worst = 0;
      for (int c = 0; c < 3; ++c) {
        worst = std::max(worst, std::abs(expected.rgba[at + c] - got.rgba[at + c]));
      }
      d.largest = std::max(d.largest, worst);
      for (int c = 0; c < 3; ++c) d.picture.rgba[at + c] /= 3;
      if (worst <= kChannelTolerance) continue;
      ++d.changed;
      d.left = std::min(d.left, x);
      d.top = std::min(d.top, y);
      d.right = std::max(d.right, x);
      d.bottom = std::max(d.bottom, y);
      d.picture.rgba[at] = 255;
      d.picture.rgba[at + 1] = d.picture.rgba[at + 2] = 0;
    }
  }
  return d;
}

TEST(Example, RunsAndDrawsItsCommittedPicture) {
  const std::string name = env("EXAMPLE_NAME"), program = env("EXAMPLE_PATH");
  ASSERT_FALSE(name.empty() || program.empty())
      << "run through ctest: EXAMPLE_NAME and EXAMPLE_PATH name the example";
  const std::string reference = source_dir() + "/docs/examples/" + name + ".png";
  const Image expected = load_png(reference);
  ASSERT_GT(expected.width, 0u) << reference
                                << " is missing or unreadable: make it with tools/example_shots.sh";

  ScratchDir scratch;
  // What the examples read from the repository root.
  for (const char* dir : {"gui_style", "zarnel_assets", "examples"}) {
    ASSERT_EQ(std::system(("ln -s " + source_dir() + "/" + dir + " " + dir).c_str()), 0);
  }
  // OpenAL Soft's WAV writer stands in for the sound card, in 16-bit integer samples as every
  // capture of the tests (the engine's WAV reader, which reads them back, reads integer PCM).
  write_file("alsoft.conf", "[general]\ndrivers = wave\nsample-type = int16\n[wave]\nfile = " +
                                scratch.file("heard.wav") + "\n");
  // In the sanitizer build the GL driver is unloaded when the window closes, and the leak check
  // at exit meets its allocations without a module name to suppress them by; the engine's own
  // leaks are the unit tests' business. Here the exit status counts.
  const std::string run = "ALSOFT_CONF=alsoft.conf SDL_VIDEODRIVER=x11 ASAN_OPTIONS=detect_leaks=0 " +
                          program_command(program) + " " + env("EXAMPLE_ARGS") + " > out.txt 2>&1";
  int status = -1;
  // The virtual X server now and then refuses a new connection; such a start is repeated.
  for (int attempt = 0; attempt < 5 && status != 0; ++attempt) status = std::system(run.c_str());
  ASSERT_EQ(status, 0) << name << " failed:\n" << read_file("out.txt");

  const std::vector<std::string> log = read_lines(name + ".log");
  ASSERT_FALSE(log.empty()) << name << ".log";
  EXPECT_EQ(log.back(), "INFO: Log closed");
  for (const std::string& line : log) {
    EXPECT_TRUE(line.rfind("INFO: ", 0) == 0) << name << ".log: " << line;
  }

  const Image got = load_png("shot.png");
  ASSERT_EQ(got.width, expected.width) << "the window's size changed";
  ASSERT_EQ(got.height, expected.height) << "the window's size changed";
  const Difference d = compare(expected, got);
  const size_t allowed = static_cast<size_t>(expected.width) * expected.height / kChangedShare;
  if (d.changed > allowed) {
    // Kept beside the test for a look: the fresh frame and the changes in red.
    const std::string kept = binary_dir() + "/tests/examples/" + name;
    save_png(got, kept + "-got.png");
    save_png(d.picture, kept + "-changes.png");
    ADD_FAILURE() << name << " drew another picture than " << reference << ": " << d.changed
                  << " pixels changed by more than " << kChannelTolerance << " (at most "
                  << allowed << " may), the largest change " << d.largest << ", within x "
                  << d.left << ".." << d.right << ", y " << d.top << ".." << d.bottom
                  << "; the frame is in " << kept << "-got.png, the changes in red in " << kept
                  << "-changes.png. If the change is meant, remake the picture with "
                     "tools/example_shots.sh "
                  << name << " and look at it.";
  }

  // An example with sound is heard: OpenAL's output holds more than silence.
  if (env("EXAMPLE_SOUND") == "1") {
    const AudioClip heard = read_wav_clip("heard.wav");
    const std::vector<float> mono = heard.mono();
    EXPECT_GT(rms(mono, 0, mono.size()), 0.01) << "nothing was heard from " << name;
  }
}

// Every example has its line in examples/README.md, which the web gallery takes its line from.
TEST(Example, HasItsLineInTheExamplesReadme) {
  const std::string name = env("EXAMPLE_NAME");
  ASSERT_FALSE(name.empty()) << "run through ctest: EXAMPLE_NAME names the example";
  const std::string link = "[" + name + ".cpp](" + name + ".cpp)";
  size_t lines = 0;
  for (const std::string& line : read_lines(source_dir() + "/examples/README.md")) {
    if (line.find(link) != std::string::npos) ++lines;
  }
  EXPECT_EQ(lines, 1u) << "examples/README.md should have one line with " << link;
}

}  // namespace
