// The WAV reader on files made by sox, and on damaged copies of them.
#include <quarn/wav.h>

#include <gtest/gtest.h>

#include <cstring>

#include <quarn/memory.h>
#include <quarn/utils.h>
#include "support/sound_fixtures.h"
#include "support/support.h"

using namespace testing_support;

namespace {

class WavReader : public ::testing::Test {
 protected:
  ScratchDir dir_;
};

TEST_F(WavReader, ReadsFieldsAndDataOfSoxFiles) {
  struct Case {
    const char* format;
    uint32_t rate, bits, channels;
    const char* effects;
  };
  const Case cases[] = {
      {"-r 22050 -b 8 -c 1", 22050, 8, 1, "synth 0.1 sine 440"},
      {"-r 44100 -b 16 -c 1", 44100, 16, 1, "synth 0.05 sine 1000"},
      {"-r 11025 -b 8 -c 2", 11025, 8, 2, "synth 0.2 sine 300 sine 900"},
      {"-r 48000 -b 16 -c 2", 48000, 16, 2, "synth 0.1 square 200 sine 3000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.format);
    ASSERT_TRUE(make_sound("a.wav", c.format, c.effects));
    const std::string file = read_file("a.wav");
    ASSERT_EQ(file.compare(36, 4, "data"), 0) << "sox wrote a non-canonical header";
    const uint32_t data_size = get32(file, 40);

    WavData* wav = wav_load("a.wav");
    EXPECT_EQ(wav->sample_rate, c.rate);
    EXPECT_EQ(wav->bits_per_sample, c.bits);
    EXPECT_EQ(wav->channels, c.channels);
    EXPECT_EQ(wav->size, data_size);
    // sox makes exactly rate x seconds frames; the data holds them all.
    const uint32_t frames = wav->size / (c.bits / 8 * c.channels);
    EXPECT_EQ(wav->size % (c.bits / 8 * c.channels), 0u);
    EXPECT_NEAR(frames, c.rate * std::stod(std::string(c.effects).substr(6)), 1);
    ASSERT_LE(44 + wav->size, file.size());
    EXPECT_EQ(std::memcmp(wav->data, file.data() + 44, wav->size), 0);
    wav_free(wav);
  }
}

TEST_F(WavReader, FormatTagIsNotExamined) {
  ASSERT_TRUE(make_sound("a.wav", "-r 8000 -b 16 -c 1", "synth 0.01 sine 100"));
  std::string file = read_file("a.wav");
  file[20] = 3;  // "IEEE float": still read as it stands
  write_file("tagged.wav", file);
  WavData* wav = wav_load("tagged.wav");
  EXPECT_EQ(wav->bits_per_sample, 16u);
  EXPECT_EQ(wav->size, get32(file, 40));
  wav_free(wav);
}

TEST_F(WavReader, LoadAndFreeLeavesMemoryCountersUnchanged) {
  ASSERT_TRUE(make_sound("a.wav", "-r 22050 -b 16 -c 2", "synth 0.1 sine 440"));
  MemStats before, loaded, after;
  mem_stats(&before);
  WavData* wav = wav_load("a.wav");
  mem_stats(&loaded);
  EXPECT_EQ(loaded.bytes_allocated, before.bytes_allocated + wav->size + sizeof(WavData));
  wav_free(wav);
  mem_stats(&after);
  EXPECT_EQ(after.bytes_allocated, before.bytes_allocated);
  EXPECT_EQ(after.n_allocations - after.n_deallocations,
            before.n_allocations - before.n_deallocations);
}

// Each damaged file ends the process with status 1; the error is the last line before the log
// is closed and is also written to standard error.
TEST_F(WavReader, DamagedFilesAreFatal) {
  ASSERT_TRUE(make_sound("good.wav", "-r 22050 -b 16 -c 1", "synth 0.1 sine 440"));
  ASSERT_TRUE(
      make_sound("float.wav", "-r 22050 -e floating-point -b 32 -c 1", "synth 0.1 sine 440"));
  ASSERT_TRUE(make_sound("extensible.wav", "-r 22050 -b 24 -c 2", "synth 0.1 sine 440"));
  const std::string good = read_file("good.wav");
  ASSERT_EQ(read_file("float.wav").substr(16, 4), std::string("\x12\0\0\0", 4));
  ASSERT_EQ(read_file("extensible.wav").substr(16, 4), std::string("\x28\0\0\0", 4));

  std::string riff = good;
  riff.replace(0, 4, "RIFX");
  write_file("riff.wav", riff);
  std::string wave = good;
  wave.replace(8, 4, "AVI ");
  write_file("wave.wav", wave);
  std::string fmt = good;
  fmt.replace(12, 4, "fmt_");
  write_file("fmt.wav", fmt);
  // A LIST/INFO chunk between the format and the data, as many editors write it.
  const std::string info("LIST\x16\0\0\0INFOISFT\x0a\0\0\0zarnel-t\0\0", 30);
  std::string list = good;
  list.insert(36, info);
  set32(&list, 4, get32(list, 4) + static_cast<uint32_t>(info.size()));
  write_file("list.wav", list);
  write_file("short_data.wav", good.substr(0, good.size() - 1));
  write_file("short_header.wav", good.substr(0, 30));
  std::string huge = good;
  set32(&huge, 40, 0x7FFFFFF0);
  write_file("huge.wav", huge);

  struct Case {
    const char* file;
    const char* error;
  };
  const Case cases[] = {
      {"riff.wav", "Bad file type"},
      {"wave.wav", "Bad wave id"},
      {"fmt.wav", "Not format chunk"},
      {"float.wav", "Bad data id"},       // 18-byte format chunk
      {"extensible.wav", "Bad data id"},  // 40-byte extensible format chunk
      {"list.wav", "Bad data id"},
      {"short_data.wav", "File reading error. Unexpected EOF?"},
      {"short_header.wav", "File reading error. Unexpected EOF?"},
      {"huge.wav", "File reading error. Unexpected EOF?"},
      {"missing.wav", "Unable to open file missing.wav"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const FatalOutcome o = expect_fatal([&] { wav_load(c.file); }, c.error);
    EXPECT_EQ(o.child.err, std::string("ERROR: ") + c.error + "\n");
    // The core gives the same answer for the bytes, without ending anything.
    if (!file_exists(c.file)) continue;
    const std::string bytes = read_file(c.file);
    Refusal why{};
    EXPECT_EQ(wav_parse(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), &why),
              nullptr);
    EXPECT_STREQ(why.text, c.error);
  }
}

// A header that claims far more data than the file holds is refused before anything that size
// is allocated, and the failed load leaves nothing behind (the file is closed, no block stays).
TEST_F(WavReader, OversizedDataClaimAllocatesNothing) {
  ASSERT_TRUE(make_sound("good.wav", "-r 22050 -b 16 -c 1", "synth 0.1 sine 440"));
  std::string huge = read_file("good.wav");
  set32(&huge, 40, 0x7FFFFFF0);
  write_file("huge.wav", huge);

  MemStats before, after;
  mem_stats(&before);
  Refusal why{};
  EXPECT_EQ(wav_parse(reinterpret_cast<const uint8_t*>(huge.data()), huge.size(), &why),
            nullptr);
  EXPECT_STREQ(why.text, "File reading error. Unexpected EOF?");
  mem_stats(&after);
  EXPECT_LT(after.peak_bytes_allocated, 1u << 20);
  EXPECT_EQ(after.bytes_allocated, before.bytes_allocated);
  EXPECT_EQ(after.n_allocations - after.n_deallocations,
            before.n_allocations - before.n_deallocations);
}

}  // namespace
