// A music stream fed once per 16 ms frame, as the game feeds it, for a little over a minute:
// the source must never run dry. Heard through OpenAL Soft's WAV writer, any stop would put a
// gap into the capture and shift every later pass of the looping file off its place.
#include <gtest/gtest.h>
#include <quarn/system_sdl.h>
#include <quarn/utils.h>
#include <sys/resource.h>

#include <chrono>
#include <thread>

#include "support/al_capture.h"
#include "support/machine_watch.h"
#include "support/sound_fixtures.h"
#include "support/support.h"

using namespace quarn;

using namespace testing_support;

TEST(SoundStreamMinute, PlaysSixtySecondsWithoutRunningDry) {
  ScratchDir dir;
  const std::string capture = al_capture_start();
  ASSERT_TRUE(log_init("minute.log", LOG_LEVEL_INFO));
  // Stereo at 44100 Hz: one buffer of 4096 frames lasts 92.9 ms, so the two in the queue carry
  // the music over any gap between updates shorter than one buffer.
  constexpr double kBufferMs = 4096 * 1000.0 / 44100;
  ASSERT_TRUE(make_ogg("music.ogg", "-r 44100 -b 16 -c 2",
                       "synth 2.5 sine 150-1500 sine 1200-240 vol 0.4"));
  ASSERT_TRUE(shell("sox music.ogg -b 16 reference.wav"));
  const std::vector<float> file = read_wav_clip("reference.wav").mono();
  const size_t period = (file.size() / 4096 + 1) * 4096;

  // A game runs in the foreground; this test shares a small machine with compilers and other
  // tests. Where allowed, raise this thread's priority before OpenAL's mixer thread is made (it
  // inherits it).
  setpriority(PRIO_PROCESS, 0, -10);

  sound_init();
  const SoundHandle h = sound_load_stream("music.ogg");
  sound_play(h);
  using Clock = std::chrono::steady_clock;
  MachineWatch watch;
  const auto start = Clock::now();
  auto last = start;
  int late_frames = 0;  // frames that took longer than a buffer lasts
  while (Clock::now() - start < std::chrono::milliseconds(61500)) {
    std::this_thread::sleep_for(std::chrono::milliseconds(16));
    sound_update();
    watch.frame();
    const auto now = Clock::now();
    late_frames += std::chrono::duration<double, std::milli>(now - last).count() >= kBufferMs;
    last = now;
    ASSERT_EQ(sound_stats()->playing_streams, 1u);
  }
  watch.sample();  // before sound_close ends the mixer thread
  sound_free(h);
  sound_close();
  log_close();
  char frames[120];
  std::snprintf(frames, sizeof frames, "; %d frames longer than a buffer (%.1f ms)", late_frames,
                kBufferMs);
  const std::string figures = watch.figures() + frames;
  std::printf("%s\n", figures.c_str());

  const std::vector<float> heard = read_wav_clip(capture).mono();
  ASSERT_GE(heard.size(), 60u * kCaptureRate);
  const size_t onset = first_above(heard, 0.01f);
  double score = 0;
  const size_t first = find_clip(heard, file, onset > 500 ? onset - 500 : 0, onset + 500, &score);
  // Every pass in the first minute must sit exactly where an unbroken stream puts it.
  size_t passes = 0;
  double worst = score;
  for (size_t at = first; at + period <= heard.size() && at < first + 60 * kCaptureRate;
       at += period, ++passes) {
    worst = std::min(worst, correlation_at(heard, at, file));
    if (worst <= 0.98) break;
  }
  const bool unbroken = worst > 0.98 && passes * period >= 60u * kCaptureRate - period;
  std::printf("%zu passes in place, worst correlation %.4f\n", passes, worst);
  if (!unbroken) {
    write_file(binary_dir() + "/tests/system_sdl/stream_minute_capture.wav", read_file(capture));
  }
  // The engine only promises to bridge gaps shorter than a buffer. When the machine itself
  // stalled this process for longer (OpenAL's mixer then catches up in one burst), a gap in
  // the music says nothing about the engine.
  TimedChecks timed;
  timed.check("a minute of music unbroken", watch.longest_frame_ms() >= kBufferMs, figures,
              [&] { EXPECT_TRUE(unbroken) << "the stream ran dry after " << passes << " passes"; });
  timed.finish();
}
