// Playback heard through OpenAL Soft's WAV writer: samples, looping streams, the source limit.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include <quarn/system_sdl.h>
#include <quarn/utils.h>
#include "support/al_capture.h"
#include "support/machine_watch.h"
#include "support/sound_fixtures.h"
#include "support/support.h"

using namespace quarn;

using namespace testing_support;

namespace {

// What the machine did while a test played: every wait and frame below is watched. The timed
// checks of the test are judged by `timed` (natively unless the machine stalled; under an
// emulator never), which ends the test as skipped naming those it set aside.
MachineWatch watch;
TimedChecks timed;

void wait_ms(int ms) {
  watch.frame();
  std::this_thread::sleep_for(std::chrono::milliseconds(ms));
  watch.paused(ms);
}

// Feeds the streams once per 16 ms frame for about `ms` milliseconds, like the game loop.
void run_frames(int ms) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (std::chrono::steady_clock::now() < end) {
    sound_update();
    wait_ms(16);
  }
}

// Sound closes at the end of each case; the watch reads the mixer thread's waits before that.
void close_sound() {
  watch.sample();
  sound_close();
}

class SoundPlay : public ::testing::Test {
 protected:
  void SetUp() override {
    capture_ = al_capture_start();
    ASSERT_FALSE(capture_.empty());
    ASSERT_TRUE(log_init("sound.log", LOG_LEVEL_INFO));
    watch = MachineWatch();
    timed = TimedChecks();
  }
  void TearDown() override { log_close(); }
  // What the device played, read once sound_close has finished the file.
  AudioClip heard() { return read_wav_clip(capture_); }

  ScratchDir dir_;
  std::string capture_;
};

TEST_F(SoundPlay, SampleIsHeardAsRecorded) {
  struct Case {
    const char* format;
    const char* effects;
  };
  // Sweeps have a single sharp correlation peak; the stereo case has different sweeps on the
  // two channels, so uploading it with the wrong layout or sample size would not match.
  const Case cases[] = {
      {"-r 44100 -b 16 -c 1", "synth 0.4 sine 300-3000 vol 0.5"},
      {"-r 44100 -b 8 -c 2", "synth 0.4 sine 300-3000 sine 2500-400 vol 0.5"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.format);
    ASSERT_TRUE(make_sound("sample.wav", c.format, c.effects));
    const std::vector<float> expected = read_wav_clip("sample.wav").mono();

    watch = MachineWatch();
    sound_init();
    const SoundHandle h = sound_load_sample("sample.wav");
    sound_play(h);
    wait_ms(900);
    sound_free(h);
    close_sound();

    const AudioClip out = heard();
    ASSERT_EQ(out.rate, kCaptureRate);
    const std::vector<float> mono = out.mono();
    // The mixer writes in real time: a mixer kept from the CPU for most of the wait has not
    // written the whole sample when the device closes.
    timed.check(std::string("the sample heard in ") + c.format, watch.stalled(300, 300),
                watch.figures(), [&] {
                  const size_t onset = first_above(mono, 0.01f);
                  ASSERT_LT(onset, mono.size()) << "nothing was heard";
                  double score = 0;
                  const size_t at =
                      find_clip(mono, expected, onset > 500 ? onset - 500 : 0, onset + 500, &score);
                  EXPECT_GT(score, 0.98) << "at " << at << " onset " << onset;
                  // Nothing before the sample and nothing after it.
                  EXPECT_LT(rms(mono, 0, at), 0.001);
                  EXPECT_LT(rms(mono, at + expected.size() + 10, mono.size()), 0.001);
                });
  }
  timed.finish();
}

// Loops of a stream, as the player hears them: the decoded file, silence up to the end of the
// buffer it ended in, then the file again from its first sample.
struct LoopCase {
  const char* format;
  const char* effects;
  size_t frames_per_buffer;
  int play_ms;
  size_t passes;  // whole passes the capture must hold
};

void expect_loops(const std::vector<float>& heard, const LoopCase& c,
                  const std::vector<float>& file) {
  const size_t n = file.size();
  // Every pass fills whole buffers: the last one is padded, and a file that ends exactly on a
  // buffer boundary is followed by one buffer of silence.
  const size_t period = (n / c.frames_per_buffer + 1) * c.frames_per_buffer;

  const size_t onset = first_above(heard, 0.01f);
  ASSERT_LT(onset, heard.size()) << "nothing was heard";
  double score = 0;
  const size_t start = find_clip(heard, file, onset > 500 ? onset - 500 : 0, onset + 500, &score);
  EXPECT_GT(score, 0.98) << "first pass does not sound like the file";
  const double loud = rms(heard, start, start + n);
  EXPECT_GT(loud, 0.05);
  for (size_t k = 0; k < c.passes; ++k) {
    SCOPED_TRACE("pass " + std::to_string(k));
    const size_t at = start + k * period;
    ASSERT_LE(at + period, heard.size()) << "capture too short";
    // The pass begins exactly one period after the previous one...
    const size_t found = find_clip(heard, file, at > 200 ? at - 200 : 0, at + 200, &score);
    EXPECT_EQ(found, at);
    EXPECT_GT(score, 0.98);
    // ...and the rest of its last buffer is silence.
    EXPECT_LT(rms(heard, at + n + 20, at + period - 20), loud / 100);
  }
}

TEST_F(SoundPlay, StreamsLoopWithSilenceToTheEndOfTheBuffer) {
  const LoopCase cases[] = {
      // About 4.8 buffers of stereo; a second sound_play while it plays must change nothing.
      // Kept short: the less time it streams, the less a stalled machine can disturb it.
      {"-r 44100 -b 16 -c 2", "synth 0.45 sine 200-2000 sine 2000-200 vol 0.5", 4096, 1900, 3},
      // Shorter than one buffer of mono: every buffer holds the whole file and silence.
      {"-r 44100 -b 16 -c 1", "synth 0.05 sine 600-4000 vol 0.5", 8192, 1200, 5},
  };
  for (const LoopCase& c : cases) {
    SCOPED_TRACE(c.format);
    ASSERT_TRUE(make_ogg("music.ogg", c.format, c.effects));
    watch = MachineWatch();
    sound_init();
    const SoundHandle h = sound_load_stream("music.ogg");
    sound_play(h);
    run_frames(300);
    sound_play(h);
    run_frames(c.play_ms - 300);
    sound_free(h);
    close_sound();
    const AudioClip out = heard();
    if (c.frames_per_buffer == 4096) {
      write_file(binary_dir() + "/tests/system_sdl/stream_loop_capture.wav", read_file(capture_));
    }
    // Two buffers of stereo last 186 ms: a longer stall of the frames lets the stream run dry.
    // An independent decoder (sox uses libvorbis) gives the reference.
    ASSERT_TRUE(shell("sox music.ogg -b 16 reference.wav"));
    const std::vector<float> file = read_wav_clip("reference.wav").mono();
    timed.check(std::string("the loops of ") + c.format + ", " + c.effects, watch.stalled(150, 90),
                watch.figures(), [&] { expect_loops(out.mono(), c, file); });
  }
  timed.finish();
}

// A chained file (two Ogg Vorbis files one after the other, as `cat` makes it) plays its links in
// order, the second right after the first, and then starts again with the first.
TEST_F(SoundPlay, ChainedFilePlaysItsLinksInOrder) {
  ASSERT_TRUE(make_ogg("rise.ogg", "-r 44100 -b 16 -c 2", "synth 0.3 sine 200-2000 vol 0.5"));
  ASSERT_TRUE(make_ogg("fall.ogg", "-r 44100 -b 16 -c 2", "synth 0.2 sine 3000-300 vol 0.5"));
  write_file("music.ogg", read_file("rise.ogg") + read_file("fall.ogg"));
  // Each link decoded on its own by an independent decoder (sox uses libvorbis, which drops the
  // first link of such a chain of one-page links).
  ASSERT_TRUE(shell("sox rise.ogg -b 16 rise.wav && sox fall.ogg -b 16 fall.wav"));
  const std::vector<float> rise = read_wav_clip("rise.wav").mono();
  const std::vector<float> fall = read_wav_clip("fall.wav").mono();
  std::vector<float> chain = rise;
  chain.insert(chain.end(), fall.begin(), fall.end());
  // 0.5 s of stereo: five and a bit buffers a pass.
  const LoopCase c = {"-r 44100 -b 16 -c 2", "", 4096, 2100, 3};
  sound_init();
  const SoundHandle h = sound_load_stream("music.ogg");
  sound_play(h);
  run_frames(c.play_ms);
  sound_free(h);
  close_sound();
  const std::vector<float> mono = heard().mono();
  timed.check("the links and their loops", watch.stalled(150, 90), watch.figures(), [&] {
    // The links one after the other loop as one file does...
    expect_loops(mono, c, chain);
    // ...and each link sounds like itself: the rise where the music starts, the fall right
    // behind it.
    const size_t onset = first_above(mono, 0.01f);
    ASSERT_LT(onset, mono.size()) << "nothing was heard";
    double score = 0;
    const size_t start = find_clip(mono, rise, onset > 500 ? onset - 500 : 0, onset + 500, &score);
    EXPECT_GT(score, 0.98) << "the first link";
    EXPECT_GT(correlation_at(mono, start + rise.size(), fall), 0.98) << "the second link";
  });
  timed.finish();
}

// A stream with a damaged page plays around it as the reference decoder does (sox decodes with
// libvorbis), pass after pass, while the warning that names the page is logged once, at load.
TEST_F(SoundPlay, DamagedPageIsSkippedOnEveryPassAndNamedOnce) {
  // Noise at a high quality fills a page every few hundredths of a second: a middle page of a
  // file shorter than half a second can be damaged. Noise also shows any frame out of place.
  ASSERT_TRUE(make_sound("noise.wav", "-R -r 44100 -b 16 -c 2",
                         "synth 0.4 whitenoise sine 300-3000 vol 0.3"));
  ASSERT_TRUE(shell("oggenc -Q -q 10 -o clean.ogg noise.wav"));
  std::vector<std::string> pages = ogg_split_pages(read_file("clean.ogg"));
  ASSERT_GE(pages.size(), 6u);
  const size_t index = pages.size() / 2;
  size_t at = 0;
  for (size_t i = 0; i < index; ++i) at += pages[i].size();
  pages[index][pages[index].size() / 2] ^= 0x5A;
  std::string file;
  for (const std::string& page : pages) file += page;
  write_file("music.ogg", file);
  const std::string warning = "WARNING: Skipping damaged page " + std::to_string(index + 1) +
                              " (byte " + std::to_string(at) + ") of music.ogg: its checksum fails";

  const LoopCase c = {"-r 44100 -b 16 -c 2", "", 4096, 1700, 3};
  sound_init();
  const SoundHandle h = sound_load_stream("music.ogg");
  sound_play(h);
  run_frames(c.play_ms);
  sound_free(h);
  close_sound();
  EXPECT_EQ(count_lines("sound.log", warning), 1u);
  EXPECT_EQ(log_warnings("sound.log"), std::vector<std::string>{warning});
  ASSERT_TRUE(shell("sox music.ogg -b 16 reference.wav"));
  const std::vector<float> reference = read_wav_clip("reference.wav").mono();
  ASSERT_TRUE(shell("sox clean.ogg -b 16 clean.wav"));
  EXPECT_LT(reference.size(), read_wav_clip("clean.wav").mono().size()) << "nothing was lost";
  timed.check("the passes around the hole", watch.stalled(150, 90), watch.figures(),
              [&] { expect_loops(heard().mono(), c, reference); });
  timed.finish();
}

// Stretches of music: runs of 10 ms windows whose loudness is clearly above silence.
std::vector<std::pair<size_t, size_t>> loud_runs_ms(const std::vector<float>& heard) {
  const size_t window = kCaptureRate / 100;
  std::vector<std::pair<size_t, size_t>> runs;  // (start ms, length ms)
  for (size_t w = 0; (w + 1) * window <= heard.size(); ++w) {
    if (rms(heard, w * window, (w + 1) * window) <= 0.05) continue;
    if (!runs.empty() && runs.back().first + runs.back().second == w * 10) {
      runs.back().second += 10;
    } else {
      runs.emplace_back(w * 10, 10);
    }
  }
  return runs;
}

// Two buffers of stereo at 44100 Hz last 186 ms. Without updates for longer, the source runs
// dry and stops; the next update (or a sound_play) refills and restarts it.
TEST_F(SoundPlay, StarvedStreamStopsAndIsRestarted) {
  ASSERT_TRUE(make_ogg("music.ogg", "-r 44100 -b 16 -c 2", "synth 5 sine 500 vol 0.3"));
  sound_init();
  const SoundHandle h = sound_load_stream("music.ogg");
  sound_play(h);
  run_frames(500);
  wait_ms(700);     // starved: the source plays what is queued, then stops
  run_frames(500);  // the first update refills and restarts it
  wait_ms(700);     // starved again
  sound_play(h);    // playing it restarts it too: two fresh buffers, then it runs dry again
  wait_ms(500);
  sound_free(h);
  close_sound();

  const std::vector<float> mono = heard().mono();
  std::vector<std::pair<size_t, size_t>> loud;  // (start ms, length ms)
  for (const auto& run : loud_runs_ms(mono)) {
    if (run.second >= 100) loud.push_back(run);
  }
  timed.check("the stretches of music and the gaps", watch.stalled(150, 90), watch.figures(), [&] {
    ASSERT_EQ(loud.size(), 3u) << "expected three stretches of music";
    EXPECT_GE(loud[0].second, 500u);
    EXPECT_GE(loud[1].second, 500u);
    // Without updates after the restart, exactly the two refilled buffers play (2 x 92.9
    // ms).
    EXPECT_GE(loud[2].second, 160u);
    EXPECT_LE(loud[2].second, 210u);
    for (size_t i = 0; i + 1 < loud.size(); ++i) {
      const size_t gap = loud[i + 1].first - (loud[i].first + loud[i].second);
      // 700 ms without feeding minus the ~186 ms still queued.
      EXPECT_GT(gap, 300u);
      EXPECT_LT(gap, 700u);
    }
  });
  timed.finish();
}

// Freeing a sample takes its buffer off the sources that hold it, but not off the source a
// stream holds (OpenAL reports 0 as the buffer of a queueing source): the music goes on.
TEST_F(SoundPlay, FreeingASampleLeavesTheMusicPlaying) {
  ASSERT_TRUE(make_ogg("music.ogg", "-r 44100 -b 16 -c 2", "synth 5 sine 500 vol 0.3"));
  ASSERT_TRUE(make_sound("beep.wav", "-r 44100 -b 16 -c 1", "synth 0.1 sine 900 vol 0.3"));
  sound_init();
  const SoundHandle music = sound_load_stream("music.ogg");
  const SoundHandle beep = sound_load_sample("beep.wav");
  sound_play(music);
  run_frames(300);
  sound_free(beep);
  run_frames(1000);
  sound_free(music);
  close_sound();

  // 1.3 s of music were fed; had the free stopped it, about 0.3 s would be heard. Frames that
  // came later than the two buffers last let the stream run dry meanwhile.
  size_t loud_ms = 0;
  for (const auto& run : loud_runs_ms(heard().mono())) loud_ms += run.second;
  timed.check("the music heard", watch.stalled(150, 90), watch.figures(),
              [&] { EXPECT_GT(loud_ms, 900u); });
  timed.finish();
}

// Eight sources in all: the ninth sound is dropped with "Skipping sound"; a stream keeps its
// source for good, even while it has run dry. The log is read at the end: markers between the
// steps show after which step each "Skipping sound" came.
TEST_F(SoundPlay, EightSourcesAndAStreamHoldsItsOwn) {
  ASSERT_TRUE(make_sound("tone.wav", "-r 44100 -b 16 -c 1", "synth 0.6 sine 440 vol 0.05"));
  ASSERT_TRUE(make_ogg("music.ogg", "-r 44100 -b 16 -c 2", "synth 4 sine 300 vol 0.05"));
  sound_init();
  const SoundHandle s = sound_load_sample("tone.wav");
  for (int i = 0; i < 8; ++i) sound_play(s);
  LOG_INFO("mark: eight samples");
  sound_update();
  EXPECT_EQ(sound_stats()->samples, 1u);
  EXPECT_EQ(sound_stats()->playing_samples, 8u);
  sound_play(s);
  LOG_INFO("mark: ninth sample");
  sound_update();
  EXPECT_EQ(sound_stats()->playing_samples, 8u);

  wait_ms(900);  // all eight have finished: their sources are free again
  sound_update();
  const uint32_t playing_after_wait = sound_stats()->playing_samples;  // judged at the end
  sound_play(s);
  LOG_INFO("mark: after they ended");
  wait_ms(900);

  // The stream takes a source a sample has just used.
  const SoundHandle m = sound_load_stream("music.ogg");
  sound_play(m);
  for (int i = 0; i < 8; ++i) sound_play(s);
  LOG_INFO("mark: stream and eight samples");
  sound_update();
  EXPECT_EQ(sound_stats()->streams, 1u);
  EXPECT_EQ(sound_stats()->playing_streams, 1u);
  EXPECT_EQ(sound_stats()->playing_samples, 7u);

  wait_ms(900);  // no updates: the samples end and the stream runs dry, yet keeps its source
  for (int i = 0; i < 8; ++i) sound_play(s);
  LOG_INFO("mark: dry stream and eight samples");
  sound_update();
  EXPECT_EQ(sound_stats()->playing_streams, 1u);
  const uint32_t playing_beside_dry_stream = sound_stats()->playing_samples;

  sound_free(m);
  sound_free(s);
  sound_update();
  EXPECT_EQ(sound_stats()->streams + sound_stats()->samples, 0u);
  close_sound();
  log_close();

  std::vector<std::string> steps;
  for (const std::string& line : read_lines("sound.log")) {
    if (line.find("mark: ") != std::string::npos || line.find("Skipping") != std::string::npos) {
      steps.push_back(line);
    }
  }
  // The waits let 0.6 s samples end only if the mixer got to play them meanwhile.
  timed.check(
      "the sources freed by the waits", watch.stalled(200, 200), watch.figures(), [&] {
        EXPECT_EQ(playing_after_wait, 0u);
        EXPECT_EQ(playing_beside_dry_stream, 7u);
        EXPECT_EQ(steps, (std::vector<std::string>{
                             "INFO: mark: eight samples",
                             "INFO: Skipping sound",
                             "INFO: mark: ninth sample",
                             "INFO: mark: after they ended",
                             "INFO: Skipping sound",
                             "INFO: mark: stream and eight samples",
                             "INFO: Skipping sound",
                             "INFO: mark: dry stream and eight samples",
                         }));
      });
  timed.finish();
}

}  // namespace
