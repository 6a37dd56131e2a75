// A music stream fed once per 16 ms frame, as the game feeds it, for a little over a minute:
// the source must never run dry. Heard through OpenAL Soft's WAV writer, any stop would put a
// gap into the capture and shift every later pass of the looping file off its place.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "engine/system_sdl.h"
#include "engine/utils.h"
#include "sound_fixtures.h"
#include "support/al_capture.h"
#include "support/support.h"

using namespace testing_support;

TEST(SoundStreamMinute, PlaysSixtySecondsWithoutRunningDry) {
  ScratchDir dir;
  const std::string capture = al_capture_start();
  ASSERT_TRUE(log_init("minute.log", LOG_LEVEL_INFO));
  // Stereo at 44100 Hz: one buffer lasts 93 ms, the queue 186 ms.
  ASSERT_TRUE(make_ogg("music.ogg", "-r 44100 -b 16 -c 2",
                       "synth 2.5 sine 150-1500 sine 1200-240 vol 0.4"));
  ASSERT_TRUE(shell("sox music.ogg -b 16 reference.wav"));
  const std::vector<float> file = read_wav_clip("reference.wav").mono();
  const size_t period = (file.size() / 4096 + 1) * 4096;

  sound_init();
  const SoundHandle h = sound_load_stream("music.ogg");
  sound_play(h);
  using Clock = std::chrono::steady_clock;
  const auto start = Clock::now();
  auto last = start;
  double longest_frame_ms = 0;
  while (Clock::now() - start < std::chrono::milliseconds(61500)) {
    std::this_thread::sleep_for(std::chrono::milliseconds(16));
    sound_update();
    const auto now = Clock::now();
    longest_frame_ms =
        std::max(longest_frame_ms, std::chrono::duration<double, std::milli>(now - last).count());
    last = now;
    ASSERT_EQ(sound_stats()->playing_streams, 1u);
  }
  sound_free(h);
  sound_close();
  log_close();
  std::printf("longest frame: %.1f ms\n", longest_frame_ms);

  const std::vector<float> heard = read_wav_clip(capture).mono();
  ASSERT_GE(heard.size(), 60u * kCaptureRate);
  const size_t onset = first_above(heard, 0.01f);
  double score = 0;
  const size_t first = find_clip(heard, file, onset > 500 ? onset - 500 : 0, onset + 500, &score);
  ASSERT_GT(score, 0.98);
  // Every pass in the first minute sits exactly where an unbroken stream puts it.
  size_t passes = 0;
  for (size_t at = first; at + period <= heard.size() && at < first + 60 * kCaptureRate;
       at += period, ++passes) {
    const double c = correlation_at(heard, at, file);
    EXPECT_GT(c, 0.98) << "pass " << passes << " at " << at / double(kCaptureRate) << " s";
    if (c <= 0.98) break;
  }
  EXPECT_GE(passes * period, 60u * kCaptureRate - period);
}
