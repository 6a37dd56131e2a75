// The WAV reader on files made by sox, and on damaged copies of them.
#include <quarn/wav.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include <quarn/memory.h>
#include <quarn/utils.h>
#include "support/bytes.h"
#include "support/sound_fixtures.h"
#include "support/support.h"
#include "wav/wav_internal.h"

using namespace quarn;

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

// Layouts of real files, each the smallest that shows its point: made by sox and ffmpeg at test
// time, or byte by byte. Accepted files give their fields and exactly the samples that sox
// itself reads from them; refused ones give the exact reason and its kind.
TEST_F(WavReader, ChunkLayouts) {
  // Files made by sox and ffmpeg, kept in `made` so that sox can be asked for their samples.
  std::vector<std::string> made;
  const auto tool = [&made](const std::string& command) {
    EXPECT_TRUE(shell(command));
    made.push_back(read_file("in.wav"));
    return made.back();
  };
  const auto by_sox = [&tool](const std::string& options) {
    return tool("sox -n -r 8000 -c 1 " + options + " in.wav synth 0.01 sine 300");
  };
  const auto by_ffmpeg = [&tool](const std::string& rate, const std::string& options) {
    return tool(
        "ffmpeg -y -nostdin -loglevel error -f lavfi -i sine=frequency=300:duration=0.01:"
        "sample_rate=" +
        rate + " " + options + " in.wav");
  };
  const auto unsupported = [](const std::string& encoding) {
    return "Unsupported WAV encoding " + encoding + ": only integer PCM is played";
  };
  const std::string cut = "File reading error. Unexpected EOF?";

  const WavFormat mono8{1, 1, 8000, 8};
  const std::string fmt = wav_chunk("fmt ", wav_format_body(mono8));
  const std::string samples = "\x01\x02\x03";  // three 8-bit frames: an odd-sized data chunk
  const std::string data = wav_chunk("data", samples);
  const std::string list = wav_chunk("LIST", "INFOISFT" + le32(5) + "zarn" + std::string(2, 0));
  const std::string fmt18 = wav_chunk("fmt ", wav_format_body(mono8) + le16(0));
  const std::string fmt_ext = wav_chunk("fmt ", wav_fmt_extensible_body(mono8));
  std::string odd_guid = wav_fmt_extensible_body(mono8);
  odd_guid[30] = 0x11;  // not the standard GUID tail
  const std::string fmt14 = wav_chunk("fmt ", wav_format_body(mono8).substr(0, 14));
  const std::string fmt_ext18 = wav_chunk("fmt ", wav_fmt_extensible_body(mono8).substr(0, 18));
  // The data chunk's header cut in half; the RIFF size still counts the whole file.
  const std::string cut_header = wav_riff({fmt, data}).substr(0, 40);

  struct Row {
    const char* what;
    std::string file;
    RefusalKind kind;    // REFUSAL_NONE: accepted
    std::string reason;  // when refused
    WavFormat fields{};  // when accepted (tag unused)
  };
  const Row rows[] = {
      // Accepted.
      {"ffmpeg's default output: a LIST chunk before the data",
       by_ffmpeg("8000", "-ac 1 -c:a pcm_s16le"),
       REFUSAL_NONE,
       "",
       {1, 1, 8000, 16}},
      {"ffmpeg's extensible PCM (stereo at 96 kHz)",
       by_ffmpeg("96000", "-ac 2 -c:a pcm_s16le"),
       REFUSAL_NONE,
       "",
       {1, 2, 96000, 16}},
      {"sox's extensible PCM of 24 bits: read, the loader judges the depth",
       by_sox("-b 24 -c 2"),
       REFUSAL_NONE,
       "",
       {1, 2, 8000, 24}},
      {"18-byte format chunk", wav_riff({fmt18, data}), REFUSAL_NONE, "", mono8},
      {"fact chunk before the data", wav_riff({fmt, wav_chunk("fact", le32(3)), data}),
       REFUSAL_NONE, "", mono8},
      {"odd-sized chunk and its pad byte before the data",
       wav_riff({fmt, wav_chunk("junk", "abc"), data}), REFUSAL_NONE, "", mono8},
      {"data (odd size, padded) before the format", wav_riff({list, data, fmt}), REFUSAL_NONE, "",
       mono8},
      {"chunks after the data", wav_riff({fmt, data, list, fmt}), REFUSAL_NONE, "", mono8},
      {"bytes after the data that are no chunk", wav_riff({fmt, data}) + "tail", REFUSAL_NONE, "",
       mono8},
      {"extensible PCM", wav_riff({fmt_ext, data}), REFUSAL_NONE, "", mono8},
      // Encodings and containers the engine does not play, named.
      {"sox's IEEE float", by_sox("-e floating-point -b 32"), REFUSAL_UNSUPPORTED,
       unsupported("IEEE float (format tag 0x0003)")},
      {"ffmpeg's IEEE float (extensible)", by_ffmpeg("8000", "-ac 1 -c:a pcm_f32le"),
       REFUSAL_UNSUPPORTED, unsupported("IEEE float (extensible sub-format 0x0003)")},
      {"sox's mu-law", by_sox("-e u-law"), REFUSAL_UNSUPPORTED,
       unsupported("mu-law (format tag 0x0007)")},
      {"sox's A-law", by_sox("-e a-law"), REFUSAL_UNSUPPORTED,
       unsupported("A-law (format tag 0x0006)")},
      {"sox's IMA ADPCM", by_sox("-e ima-adpcm"), REFUSAL_UNSUPPORTED,
       unsupported("IMA ADPCM (format tag 0x0011)")},
      {"sox's Microsoft ADPCM", by_sox("-e ms-adpcm"), REFUSAL_UNSUPPORTED,
       unsupported("Microsoft ADPCM (format tag 0x0002)")},
      {"a canonical file whose tag says IEEE float",
       wav_encode({3, 1, 8000, 32}, std::string(8, '\0')), REFUSAL_UNSUPPORTED,
       unsupported("IEEE float (format tag 0x0003)")},
      {"unknown format tag", wav_riff({wav_chunk("fmt ", wav_format_body({0x1234})), data}),
       REFUSAL_UNSUPPORTED, unsupported("with format tag 0x1234")},
      {"extensible with a GUID of its own", wav_riff({wav_chunk("fmt ", odd_guid), data}),
       REFUSAL_UNSUPPORTED,
       unsupported("with extensible sub-format 00000001-0000-0011-8000-00AA00389B71")},
      {"ffmpeg's RF64", by_ffmpeg("8000", "-ac 1 -c:a pcm_s16le -rf64 always"), REFUSAL_UNSUPPORTED,
       "Unsupported container RF64 (64-bit RIFF): only RIFF WAV files are read"},
      // Broken or ambiguous.
      {"format chunk of 14 bytes", wav_riff({fmt14, data}), REFUSAL_MALFORMED,
       "Format chunk of 14 bytes is too short"},
      {"extensible format chunk of 18 bytes", wav_riff({fmt_ext18, data}), REFUSAL_MALFORMED,
       "Extensible format chunk of 18 bytes is too short"},
      {"two format chunks", wav_riff({fmt, fmt, data}), REFUSAL_MALFORMED,
       "More than one format chunk"},
      {"two data chunks before the format", wav_riff({data, data, fmt}), REFUSAL_MALFORMED,
       "More than one data chunk"},
      {"no data chunk", wav_riff({fmt, list}), REFUSAL_MALFORMED, "Bad data id"},
      {"no format chunk", wav_riff({list, data}), REFUSAL_MALFORMED, "Not format chunk"},
      {"data claiming more than the file holds", wav_riff({fmt, "data" + le32(4) + "ab"}),
       REFUSAL_MALFORMED, cut},
      {"chunk before the data claiming more than the file holds",
       wav_riff({fmt, "LIST" + le32(100) + "INFO"}), REFUSAL_MALFORMED, cut},
      {"cut in the data chunk's header", cut_header, REFUSAL_MALFORMED, cut},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    Refusal why{};
    WavData* wav =
        wav_parse(reinterpret_cast<const uint8_t*>(row.file.data()), row.file.size(), &why);
    if (row.kind != REFUSAL_NONE) {
      EXPECT_EQ(wav, nullptr);
      EXPECT_EQ(why.kind, row.kind);
      EXPECT_EQ(why.text, row.reason);
      continue;
    }
    EXPECT_NE(wav, nullptr) << why.text;
    if (!wav) continue;
    EXPECT_EQ(wav->sample_rate, row.fields.sample_rate);
    EXPECT_EQ(wav->channels, row.fields.channels);
    EXPECT_EQ(wav->bits_per_sample, row.fields.bits_per_sample);
    std::string expected = samples;
    if (std::find(made.begin(), made.end(), row.file) != made.end()) {
      write_file("in.wav", row.file);
      ASSERT_TRUE(shell("sox in.wav -t raw in.raw"));
      expected = read_file("in.raw");
      ASSERT_FALSE(expected.empty());
    }
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(wav->data), wav->size), expected);
    wav_free(wav);
  }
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
  const std::string good = read_file("good.wav");

  std::string riff = good;
  riff.replace(0, 4, "RIFX");
  write_file("riff.wav", riff);
  std::string wave = good;
  wave.replace(8, 4, "AVI ");
  write_file("wave.wav", wave);
  std::string fmt = good;
  fmt.replace(12, 4, "fmt_");
  write_file("fmt.wav", fmt);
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
      {"float.wav",
       "Unsupported WAV encoding IEEE float (format tag 0x0003): only integer PCM is played"},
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
  EXPECT_EQ(wav_parse(reinterpret_cast<const uint8_t*>(huge.data()), huge.size(), &why), nullptr);
  EXPECT_STREQ(why.text, "File reading error. Unexpected EOF?");
  mem_stats(&after);
  EXPECT_LT(after.peak_bytes_allocated, 1u << 20);
  EXPECT_EQ(after.bytes_allocated, before.bytes_allocated);
  EXPECT_EQ(after.n_allocations - after.n_deallocations,
            before.n_allocations - before.n_deallocations);
}

// A streaming writer (OpenAL Soft's WAV output) puts placeholder sizes into the header and the
// real ones only when it is closed. The chunk walk on its own can read such a file to its end,
// for the tools that read captures back; the engine's own reading refuses it as cut short.
TEST_F(WavReader, UnfinishedSizesReadToTheEndOnlyWhenAsked) {
  const std::string samples = "\x10\x20\x30\x40\x50\x60";
  const std::string fmt = wav_chunk("fmt ", wav_fmt_extensible_body({1, 2, 44100, 16}));
  const std::string head = "RIFF" + le32(0xFFFFFFFF) + "WAVE" + fmt + "data";
  const size_t data_offset = head.size() + 4;
  constexpr int64_t kRefused = -1;
  struct Case {
    const char* what;
    std::string file;
    uint32_t to_end_size;  // the data's size read with WAV_DATA_TO_END
    int64_t stated_size;   // as wav_parse reads it
  } cases[] = {
      {"placeholder past the end", head + le32(0xFFFFFFFF) + samples, 6, kRefused},
      {"placeholder 0", head + le32(0) + samples, 6, 0},
      {"final size, more bytes behind", head + le32(4) + samples, 4, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(c.file.data());
    wav_internal::WavLayout layout{};
    Refusal why{};
    ASSERT_TRUE(wav_internal::_read_layout(bytes, c.file.size(), wav_internal::WAV_DATA_TO_END,
                                           &layout, &why))
        << why.text;
    EXPECT_EQ(layout.data_offset, data_offset);
    EXPECT_EQ(layout.data_size, c.to_end_size);
    EXPECT_EQ(layout.channels, 2u);
    EXPECT_EQ(layout.sample_rate, 44100u);
    EXPECT_EQ(layout.bits_per_sample, 16u);

    WavData* wav = wav_parse(bytes, c.file.size(), &why);
    if (c.stated_size == kRefused) {
      EXPECT_EQ(wav, nullptr);
      EXPECT_STREQ(why.text, "File reading error. Unexpected EOF?");
      continue;
    }
    ASSERT_NE(wav, nullptr) << why.text;
    EXPECT_EQ(wav->size, c.stated_size);
    wav_free(wav);
  }
}

}  // namespace
