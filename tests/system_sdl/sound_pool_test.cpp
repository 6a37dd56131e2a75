// The sound pool against OpenAL Soft's silent backend: buffer formats, the load limit, handles
// that name nothing, fatal loads, and memory.
#include <AL/al.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <set>

#include <quarn/memory.h>
#include <quarn/system_sdl.h>
#include <quarn/utils.h>
#include "support/al_capture.h"
#include "support/sound_fixtures.h"
#include "support/support.h"

using namespace quarn;

using namespace testing_support;

namespace {

// Buffer names OpenAL has handed out so far (they are small numbers in OpenAL Soft).
std::set<ALuint> live_buffers() {
  std::set<ALuint> names;
  // Name 0 is left out because OpenAL treats it as the null buffer, not one that was generated. A
  // name of 4096 or above would go unseen, and alIsBuffer needs a current context, so call this
  // between sound_init and sound_close.
  for (ALuint id = 1; id < 4096; ++id) {
    if (alIsBuffer(id)) names.insert(id);
  }
  return names;
}

// The directory is a member, so it exists before SetUp opens the log and is removed only after
// TearDown has closed it.
class SoundPool : public ::testing::Test {
 protected:
  void SetUp() override {
    // The silent output is chosen here because each test calls sound_init itself, later.
    al_null_output();
    ASSERT_TRUE(log_init("pool.log", LOG_LEVEL_INFO));
  }
  // HandlesOfNoSoundAreIgnored closes the log in its body too, so log_close has to accept a second
  // call.
  void TearDown() override { log_close(); }
  ScratchDir dir_;
};

TEST_F(SoundPool, SamplesAreUploadedInTheirOwnFormat) {
  struct Case {
    const char* format;
    ALint bits, channels, rate;
  };
  const Case cases[] = {
      {"-r 44100 -b 16 -c 1", 16, 1, 44100},
      {"-r 22050 -b 8 -c 2", 8, 2, 22050},
      {"-r 11025 -b 8 -c 1", 8, 1, 11025},
      {"-r 48000 -b 16 -c 2", 16, 2, 48000},
  };
  sound_init();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.format);
    ASSERT_TRUE(make_sound("a.wav", c.format, "synth 0.1 sine 440"));
    const std::string file = read_file("a.wav");
    // The loader returns a pool handle, not an OpenAL name, so the new buffer is found by
    // comparing the names alive before and after the load.
    const std::set<ALuint> before = live_buffers();
    const SoundHandle h = sound_load_sample("a.wav");
    std::set<ALuint> added = live_buffers();
    for (ALuint id : before) added.erase(id);
    // This must stop the test on failure, since the next line dereferences the first element of
    // the set.
    ASSERT_EQ(added.size(), 1u);
    const ALuint buffer = *added.begin();
    ALint bits = 0, channels = 0, rate = 0, size = 0;
    alGetBufferi(buffer, AL_BITS, &bits);
    alGetBufferi(buffer, AL_CHANNELS, &channels);
    alGetBufferi(buffer, AL_FREQUENCY, &rate);
    alGetBufferi(buffer, AL_SIZE, &size);
    EXPECT_EQ(bits, c.bits);
    EXPECT_EQ(channels, c.channels);
    EXPECT_EQ(rate, c.rate);
    // In a plain WAV header the data size sits at byte 40: 12 bytes of RIFF header, 24 of format
    // chunk, then the 4-byte "data" tag. In the first case, 0.1 s at 44100 Hz is 4410 frames of 2
    // bytes, so 8820.
    const uint32_t data_size = get32(file, 40);
    EXPECT_EQ(static_cast<uint32_t>(size), data_size);
    sound_free(h);
    // No sound_update comes in between: freeing has to delete the OpenAL buffer at once.
    EXPECT_FALSE(alIsBuffer(buffer));
  }
  sound_close();
}

TEST_F(SoundPool, FreedRecordsAreReusedAndMemoryComesBack) {
  ASSERT_TRUE(make_sound("a.wav", "-r 22050 -b 16 -c 1", "synth 0.1 sine 440"));
  ASSERT_TRUE(make_ogg("m.ogg", "-r 44100 -b 16 -c 2", "synth 0.5 sine 440"));
  sound_init();
  MemStats before, after;
  // The baseline is taken after sound_init, so whatever the pool itself holds counts on both
  // sides.
  mem_stats(&before);
  const SoundHandle a = sound_load_sample("a.wav");
  const SoundHandle m = sound_load_stream("m.ogg");
  // Samples and streams draw their handles from one numbering, so the stream gets 1, not a 0 of
  // its own.
  EXPECT_EQ(a, 0u);
  EXPECT_EQ(m, 1u);
  sound_update();
  EXPECT_EQ(sound_stats()->samples, 1u);
  EXPECT_EQ(sound_stats()->streams, 1u);
  EXPECT_EQ(sound_stats()->playing_streams, 0u);  // loaded, not played
  sound_play(m);
  sound_update();
  EXPECT_EQ(sound_stats()->playing_streams, 1u);
  sound_free(a);
  EXPECT_EQ(sound_load_sample("a.wav"), 0u);  // the lowest free record again
  sound_free(0);
  sound_free(m);
  sound_update();
  const SoundStats zero{};
  // Comparing the whole struct also covers counters this test does not name.
  EXPECT_EQ(std::memcmp(sound_stats(), &zero, sizeof zero), 0);
  mem_stats(&after);
  EXPECT_EQ(after.bytes_allocated, before.bytes_allocated);
  // Both totals only grow, so their difference, the number of live blocks, is compared. For
  // example, 10 made and 4 freed before matches 15 made and 9 freed after.
  EXPECT_EQ(after.n_allocations - after.n_deallocations,
            before.n_allocations - before.n_deallocations);
  sound_close();
}

// A handle that names no loaded sound is ignored with a warning; the sound that is loaded is
// left alone.
TEST_F(SoundPool, HandlesOfNoSoundAreIgnored) {
  // Half a second is long enough for the sound to be still playing when sound_update counts it
  // below.
  ASSERT_TRUE(make_sound("a.wav", "-r 22050 -b 16 -c 1", "synth 0.5 sine 440"));
  sound_init();
  const SoundHandle gone = sound_load_sample("a.wav");
  const SoundHandle kept = sound_load_sample("a.wav");
  sound_free(gone);
  MemStats before, after;
  mem_stats(&before);
  // Handle 0 is within range but its record is empty, a different case from the out-of-range
  // handles below.
  sound_free(gone);  // twice
  sound_play(gone);
  // The limit is 64, so valid handles run from 0 to 63 and this is the first one past the end.
  sound_play(SOUND_MAX_SOUNDS);
  sound_free(SOUND_MAX_SOUNDS);
  sound_play(0xFFFFFFFFu);
  sound_update();
  EXPECT_EQ(sound_stats()->samples, 1u);
  // A zero here shows that none of the bad plays started the sound that is still loaded.
  EXPECT_EQ(sound_stats()->playing_samples, 0u);
  mem_stats(&after);
  EXPECT_EQ(after.bytes_allocated, before.bytes_allocated);
  sound_play(kept);
  sound_update();
  EXPECT_EQ(sound_stats()->playing_samples, 1u);
  sound_free(kept);
  sound_close();
  log_close();
  // The whole list is compared, in call order, so a warning about the valid handle would fail the
  // test too.
  EXPECT_EQ(log_warnings("pool.log"), (std::vector<std::string>{
                                          "WARNING: sound_free: invalid sound handle 0",
                                          "WARNING: sound_play: invalid sound handle 0",
                                          "WARNING: sound_play: invalid sound handle 64",
                                          "WARNING: sound_free: invalid sound handle 64",
                                          "WARNING: sound_play: invalid sound handle 4294967295",
                                      }));
}

// Loads that end the process: status 1, the error as the last line before the log closes.
TEST_F(SoundPool, FatalLoads) {
  ASSERT_TRUE(make_sound("a.wav", "-r 22050 -b 16 -c 1", "synth 0.05 sine 440"));
  // -t wavpcm keeps the plain 16-byte format chunk; without it sox writes the extensible form.
  ASSERT_TRUE(make_sound("deep.wav", "-r 22050 -b 24 -c 1 -t wavpcm", "synth 0.05 sine 440"));
  ASSERT_TRUE(make_sound("deep_ext.wav", "-r 22050 -b 24 -c 2", "synth 0.05 sine 440"));
  ASSERT_TRUE(make_sound("quad.wav", "-r 22050 -b 16 -c 4 -t wavpcm", "synth 0.05 sine 440"));
  ASSERT_TRUE(make_ogg("three.ogg", "-r 22050 -b 16 -c 3", "synth 0.2 sine 440"));

  struct Case {
    const char* name;
    // Each load runs inside expect_fatal, after a sound_init of its own, so the loads of one case
    // do not count towards the next.
    std::function<void()> load;
    const char* error;
  };
  const Case cases[] = {
      {"24-bit", [] { sound_load_sample("deep.wav"); }, "Bad sound format"},
      {"24-bit extensible", [] { sound_load_sample("deep_ext.wav"); }, "Bad sound format"},
      {"four channels", [] { sound_load_sample("quad.wav"); }, "Bad sound format"},
      {"three-channel ogg", [] { sound_load_stream("three.ogg"); },
       "Unsupported channel count 3 in ogg vorbis file three.ogg"},
      {"missing ogg", [] { sound_load_stream("missing.ogg"); },
       "Unable to open ogg vorbis file missing.ogg: cannot read the file"},
      {"not an ogg", [] { sound_load_stream("a.wav"); },
       "Unable to open ogg vorbis file a.wav: not an Ogg Vorbis file"},
      {"missing wav", [] { sound_load_sample("missing.wav"); }, "Unable to open file missing.wav"},
      // Freeing does not give loads back: the 65th load fails, each returning record 0.
      {"65 loads",
       [] {
         for (int i = 0; i < 65; ++i) {
           const SoundHandle h = sound_load_sample("a.wav");
           // Status 3 keeps a wrong handle apart from the expected fatal exit with status 1.
           if (h != 0) std::exit(3);
           sound_free(h);
         }
       },
       "Sound pool overflow"},
      {"65 loaded",
       [] {
         // Nothing is freed here, so the handles climb from 0 to 63 and the load at i = 64 finds
         // the pool full.
         for (int i = 0; i < 65; ++i) {
           if (sound_load_sample("a.wav") != static_cast<SoundHandle>(i)) std::exit(3);
         }
       },
       "Sound pool overflow"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const FatalOutcome o = expect_fatal(
        [&] {
          sound_init();
          c.load();
        },
        c.error);
    // The match is exact: the error must be the only thing written to stderr.
    EXPECT_EQ(o.child.err, std::string("ERROR: ") + c.error + "\n");
  }
  // The last case: 64 loads logged, the 65th failed before it was logged.
  EXPECT_EQ(count_lines(testing_support::kFatalLog, "INFO: Loading sound from file a.wav"), 64u);
}

// The checks of sound_load_stream without its fatal end, from a file and from memory.
TEST_F(SoundPool, OggOpenCoresRefuseWithAReason) {
  ASSERT_TRUE(make_sound("a.wav", "-r 22050 -b 16 -c 1", "synth 0.05 sine 440"));
  ASSERT_TRUE(make_ogg("stereo.ogg", "-r 22050 -b 16 -c 2", "synth 0.2 sine 440"));
  ASSERT_TRUE(make_ogg("three.ogg", "-r 22050 -b 16 -c 3", "synth 0.2 sine 440"));
  struct Case {
    const char* file;
    bool opens;
    // The count is reported even on refusal: 3 for the file with too many channels, 0 when the
    // data is not Ogg Vorbis at all.
    int channels;
  };
  const Case cases[] = {
      {"stereo.ogg", true, 2},
      {"three.ogg", false, 3},
      {"a.wav", false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const std::string bytes = read_file(c.file);
    for (bool from_memory : {false, true}) {
      // Starting from -1, which no case expects, reveals an open that leaves the count unset.
      int channels = -1;
      Refusal why{};
      SoundOgg* ogg =
          from_memory ? sound_ogg_open_memory(reinterpret_cast<const uint8_t*>(bytes.data()),
                                              bytes.size(), &channels, &why)
                      : sound_ogg_open_file(c.file, &channels, &why);
      EXPECT_EQ(ogg != nullptr, c.opens);
      EXPECT_EQ(channels, c.channels);
      if (ogg) {
        sound_ogg_close(ogg);
      } else {
        EXPECT_NE(why.kind, REFUSAL_NONE);
      }
    }
  }
  int channels = -1;
  // The refusal pointer is optional, and the channel count is still set to 0 when the file cannot
  // be read.
  EXPECT_EQ(sound_ogg_open_file("missing.ogg", &channels, nullptr), nullptr);
  EXPECT_EQ(channels, 0);
}

}  // namespace
