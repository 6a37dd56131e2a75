// Sound files that parse but that OpenAL cannot play: refused where they are loaded, so the
// error comes right after the line that names the file, not at some later sound.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include <quarn/system_sdl.h>
#include <quarn/utils.h>
#include <quarn/wav.h>
#include "support/al_capture.h"
#include "support/sound_fixtures.h"
#include "support/support.h"

using namespace quarn;

using namespace testing_support;

namespace {

// A canonical 44-byte-header PCM WAV with `data_size` bytes of quiet samples.
std::string quiet_wav(uint16_t channels, uint32_t rate, uint16_t bits, uint32_t data_size) {
  return wav_encode({1, channels, rate, bits}, std::string(data_size, '\0'));
}

// The Ogg Vorbis file with its sample rate replaced (the identification header is the first
// packet of the first page; the page checksum is made again).
std::string with_ogg_rate(std::string ogg, uint32_t rate) {
  const size_t segments = static_cast<unsigned char>(ogg[26]);
  const size_t packet = 27 + segments;  // 0x01 "vorbis", version (4), channels (1), rate (4)
  for (int i = 0; i < 4; ++i) ogg[packet + 12 + i] = static_cast<char>(rate >> (8 * i));
  ogg_fix_crc(&ogg, 0);
  return ogg;
}

TEST(SoundUnplayable, BadBeatIsBlamedRightAfterItsOwnLoadingLine) {
  al_null_output();
  struct Case {
    const char* what;
    std::string beat;
    std::string error;
  };
  const std::vector<Case> cases = {
      {"16-bit data of odd length", quiet_wav(1, 44100, 16, 1001),
       "Sound data of 1001 bytes in beat.wav is not a whole number of 2-byte frames"},
      {"rate 0", quiet_wav(1, 0, 16, 1000), "Unsupported sample rate 0 in sound file beat.wav"},
      {"rate 0xFFFFFFFF", quiet_wav(2, 0xFFFFFFFFu, 8, 1000),
       "Unsupported sample rate 4294967295 in sound file beat.wav"},
      {"rate 2^31", quiet_wav(1, 0x80000000u, 8, 1000),
       "Unsupported sample rate 2147483648 in sound file beat.wav"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchDir dir;
    write_file("beat.wav", c.beat);
    write_file("death.wav", quiet_wav(1, 22050, 16, 2000));
    const FatalOutcome o = expect_fatal(
        [] {
          sound_init();
          sound_load_sample("beat.wav");
          sound_load_sample("death.wav");
        },
        c.error);
    ASSERT_GE(o.log.size(), 3u);
    EXPECT_EQ(o.log[o.log.size() - 3], "INFO: Loading sound from file beat.wav");
  }
}

// The loader's checks without OpenAL: the first fault in the order channels, sample size, rate,
// whole frames, size decides the kind, and the kinds that speak of a number carry it.
TEST(SoundUnplayable, SampleCheckNamesTheFirstFault) {
  struct Case {
    uint32_t channels, bits, rate, size;
    RefusalKind kind;  // REFUSAL_NONE: playable
    uint32_t value;
    const char* text;
  };
  const Case cases[] = {
      {1, 16, 22050, 2000, REFUSAL_NONE, 0, ""},
      {2, 8, 1, 0, REFUSAL_NONE, 0, ""},
      {2, 16, 0x7FFFFFFFu, 8, REFUSAL_NONE, 0, ""},
      {4, 16, 22050, 2000, REFUSAL_CHANNELS, 4, "unsupported channel count 4"},
      {0, 16, 22050, 2000, REFUSAL_CHANNELS, 0, "unsupported channel count 0"},
      {3, 24, 0, 1001, REFUSAL_CHANNELS, 3, "unsupported channel count 3"},
      {2, 24, 0, 1001, REFUSAL_UNSUPPORTED, 0, "unsupported sample size of 24 bits"},
      {1, 16, 0, 1001, REFUSAL_SAMPLE_RATE, 0, "unsupported sample rate 0"},
      {2, 8, 0x80000000u, 2, REFUSAL_SAMPLE_RATE, 0x80000000u,
       "unsupported sample rate 2147483648"},
      {2, 16, 44100, 1002, REFUSAL_MALFORMED, 0,
       "sound data of 1002 bytes is not a whole number of 4-byte frames"},
      {1, 8, 44100, 0x80000000u, REFUSAL_TOO_LARGE, 0,
       "sound data of 2147483648 bytes is too large (at most 2147483647)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.channels << " channels, " << c.bits << " bits, rate "
                                    << c.rate << ", " << c.size << " bytes");
    // The check reads the header fields only, never the samples.
    const WavData wav{c.rate, c.bits, c.channels, c.size, nullptr};
    Refusal why{};
    EXPECT_EQ(sound_sample_check(&wav, &why), c.kind == REFUSAL_NONE);
    EXPECT_EQ(why.kind, c.kind);
    EXPECT_EQ(why.value, c.value);
    EXPECT_STREQ(why.text, c.text);
    EXPECT_EQ(sound_sample_check(&wav, nullptr), c.kind == REFUSAL_NONE);
  }
}

// Rates at the edges of what OpenAL takes still load and play.
TEST(SoundUnplayable, EdgeRatesLoad) {
  al_null_output();
  ScratchDir dir;
  write_file("slow.wav", quiet_wav(1, 1, 16, 4));
  write_file("fast.wav", quiet_wav(2, 0x7FFFFFFFu, 16, 8));
  const ChildResult r = run_in_child([] {
    log_init("edge.log", LOG_LEVEL_INFO);
    sound_init();
    const SoundHandle slow = sound_load_sample("slow.wav");
    const SoundHandle fast = sound_load_sample("fast.wav");
    sound_free(slow);
    sound_free(fast);
    sound_close();
    log_close();
  });
  EXPECT_TRUE(r.exited);
  EXPECT_EQ(r.status, 0) << r.err;
}

TEST(SoundUnplayable, OggRateOpenALCannotTakeIsRefusedAtLoad) {
  al_null_output();
  ScratchDir dir;
  ASSERT_TRUE(make_ogg("good.ogg", "-r 44100 -b 16 -c 2", "synth 0.3 sine 440 vol 0.3"));
  const std::string good = read_file("good.ogg");
  struct Case {
    uint32_t rate;
    std::string error;  // empty: it loads
  };
  const Case cases[] = {
      {0x80000000u, "Unsupported sample rate 2147483648 in ogg vorbis file music.ogg"},
      {0xFFFFFFFFu, "Unsupported sample rate 4294967295 in ogg vorbis file music.ogg"},
      {96000, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rate);
    write_file("music.ogg", with_ogg_rate(good, c.rate));
    // The memory core gives the same verdict.
    const std::string bytes = read_file("music.ogg");
    int channels = 0;
    Refusal why{};
    SoundOgg* ogg = sound_ogg_open_memory(reinterpret_cast<const uint8_t*>(bytes.data()),
                                                bytes.size(), &channels, &why);
    EXPECT_EQ(ogg == nullptr, !c.error.empty()) << why.text;
    sound_ogg_close(ogg);
    if (c.error.empty()) {
      const ChildResult r = play_stream_in_child("music.ogg");
      EXPECT_EQ(r.status, 0) << r.err;
      continue;
    }
    const FatalOutcome o = expect_fatal(
        [] {
          sound_init();
          const SoundHandle h = sound_load_stream("music.ogg");
          sound_play(h);
          sound_update();
        },
        c.error);
    ASSERT_GE(o.log.size(), 3u);
    EXPECT_EQ(o.log[o.log.size() - 3], "INFO: Loading sound stream music.ogg");
  }
}

}  // namespace
