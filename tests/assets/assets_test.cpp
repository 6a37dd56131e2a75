// The committed game assets: the generator reproduces them byte for byte, and they have the
// properties the game relies on (sheet size and piece orientation, canonical WAV headers, an Ogg
// stream long enough to loop).
#include <gtest/gtest.h>
#include <unistd.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include <quarn/system_sdl.h>
#include <quarn/wav.h>
#include "support/bytes.h"
#include "support/support.h"

using namespace quarn;

using testing_support::exec_program;
using testing_support::read_file;
using testing_support::run_in_child;
using testing_support::ScratchDir;
using testing_support::source_dir;

using testing_support::get16;
using testing_support::get32;

namespace {

const char* const kAssets[] = {"snake128.png", "beat.wav", "death.wav", "Feather Waltz.ogg"};

std::string committed(const std::string& name) { return source_dir() + "/zarnel_assets/" + name; }

// Interleaved 16-bit samples of an Ogg Vorbis file (empty if it does not decode), with its
// channel count.
std::vector<int16_t> decode_ogg(const std::string& path, int* channels) {
  std::vector<int16_t> pcm;
  OggVorbis_File vf;
  *channels = 0;
  if (ov_fopen(path.c_str(), &vf) != 0) return pcm;
  *channels = ov_info(&vf, -1)->channels;
  char buf[8192];
  int section = 0;
  long got;
  while ((got = ov_read(&vf, buf, sizeof buf, 0, 2, 1, &section)) > 0) {
    const int16_t* p = reinterpret_cast<const int16_t*>(buf);
    pcm.insert(pcm.end(), p, p + got / 2);
  }
  ov_clear(&vf);
  if (got != 0) pcm.clear();
  return pcm;
}

// The music's encoder is the system's libvorbis, whose floating-point code the distribution
// compiles for each processor (for arm64 with fused multiply-adds, which round differently): its
// stream comes out the same byte for byte only on the processor the committed file was made on,
// x86-64. The generator's own samples are exact on every processor; elsewhere the fresh stream
// must decode to as many samples as the committed one and to the same sound within the encoder's
// rounding (on arm64 the difference is 61 dB below the music; a different tune is not).
#if defined(__x86_64__)
constexpr bool kMusicReproducible = true;
#else
constexpr bool kMusicReproducible = false;
#endif

void expect_same_music(const std::string& fresh_path, const std::string& kept_path) {
  int fresh_channels = 0, kept_channels = 0;
  const std::vector<int16_t> fresh = decode_ogg(fresh_path, &fresh_channels);
  const std::vector<int16_t> kept = decode_ogg(kept_path, &kept_channels);
  ASSERT_FALSE(kept.empty());
  ASSERT_EQ(fresh_channels, kept_channels);
  ASSERT_EQ(fresh.size(), kept.size());
  double music = 0, difference = 0;
  for (size_t i = 0; i < kept.size(); ++i) {
    music += double(kept[i]) * kept[i];
    difference += double(fresh[i] - kept[i]) * (fresh[i] - kept[i]);
  }
  const double db = 10 * std::log10(music / std::max(difference, 1.0));
  EXPECT_GT(db, 50) << "the fresh music differs from the committed one";
}

TEST(Assets, GeneratorReproducesCommittedFilesByteForByte) {
  ScratchDir dir;
  auto result = run_in_child([&] {
    exec_program(GEN_ASSETS_PATH, {dir.path()});
    _exit(127);
  });
  ASSERT_TRUE(result.exited);
  ASSERT_EQ(result.status, 0) << result.err;
  for (const char* name : kAssets) {
    if (!kMusicReproducible && std::string(name) == "Feather Waltz.ogg") {
      expect_same_music(dir.file(name), committed(name));
      continue;
    }
    std::string fresh = read_file(dir.file(name));
    std::string kept = read_file(committed(name));
    ASSERT_FALSE(kept.empty()) << name;
    EXPECT_TRUE(fresh == kept) << name << " differs from the committed copy (" << fresh.size()
                               << " vs " << kept.size() << " bytes)";
  }
}

// The desktop icons are made from the committed sheet by the same generator.
TEST(Assets, IconGeneratorReproducesCommittedIconsByteForByte) {
  ScratchDir dir;
  const std::string sheet = committed("snake128.png");
  auto result = run_in_child([&] {
    exec_program(GEN_ASSETS_PATH, {"--icons", sheet, dir.path()});
    _exit(127);
  });
  ASSERT_TRUE(result.exited);
  ASSERT_EQ(result.status, 0) << result.err;
  for (int size : {32, 64, 128}) {
    const std::string name = "zarnel-" + std::to_string(size) + ".png";
    std::string fresh = read_file(dir.file(name));
    std::string kept = read_file(source_dir() + "/packaging/icons/" + name);
    ASSERT_FALSE(kept.empty()) << name;
    EXPECT_TRUE(fresh == kept) << name << " differs from the committed copy";
    int w = 0, h = 0;
    uint8_t* data =
        tex_decode(reinterpret_cast<const uint8_t*>(kept.data()), kept.size(), &w, &h, nullptr);
    ASSERT_NE(data, nullptr) << name;
    EXPECT_EQ(w, size);
    EXPECT_EQ(h, size);
    // Rounded corners: the corner pixel is clear, the centre opaque.
    EXPECT_EQ(data[3], 0) << name;
    EXPECT_EQ(data[((size / 2) * size + size / 2) * 4 + 3], 255) << name;
    tex_decode_free(data);
  }
}

// The sprite sheet, decoded the way the game decodes it (the engine's image reader, four 8-bit
// channels).
class Sheet : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string file = read_file(committed("snake128.png"));
    uint8_t* data =
        tex_decode(reinterpret_cast<const uint8_t*>(file.data()), file.size(), &w, &h, nullptr);
    ASSERT_NE(data, nullptr);
    pixels.assign(data, data + w * h * 4);
    tex_decode_free(data);
  }
  uint32_t px(int x, int y) const {
    const unsigned char* p = &pixels[(y * w + x) * 4];
    return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24;
  }
  int alpha(int x, int y) const { return pixels[(y * w + x) * 4 + 3]; }
  // The 24 pixels of one edge of the 24 x 24 cell at (cx, 0): 'L', 'R', 'T' or 'B'. Fully
  // transparent pixels read as 0 whatever colour they carry, since nothing of them shows.
  std::vector<uint32_t> edge(int cx, char side) const {
    std::vector<uint32_t> e;
    for (int i = 0; i < 24; ++i) {
      uint32_t p;
      switch (side) {
        case 'L': p = px(cx, i); break;
        case 'R': p = px(cx + 23, i); break;
        case 'T': p = px(cx + i, 0); break;
        default: p = px(cx + i, 23); break;
      }
      e.push_back(p >> 24 ? p : 0);
    }
    return e;
  }
  static bool transparent(const std::vector<uint32_t>& e) {
    for (uint32_t p : e)
      if (p >> 24) return false;
    return true;
  }
  int w = 0, h = 0;
  std::vector<unsigned char> pixels;
};

constexpr int kHead = 0, kBody = 24, kTail = 48, kBend = 72, kFood = 96;

TEST_F(Sheet, IsA128SquarePowerOfTwo) {
  EXPECT_EQ(w, 128);
  EXPECT_EQ(h, 128);
  EXPECT_EQ(w & (w - 1), 0);
}

// Every edge where a piece joins a neighbour shows the same cross-section as the straight body's
// edge, and that cross-section is symmetric, so any quarter turn of any piece meets any other
// without a step in width or colour. The edges that lead nowhere are empty.
TEST_F(Sheet, PiecesJoinOnlyWhereTheirRotationZeroOrientationSays) {
  std::vector<uint32_t> ref = edge(kBody, 'L');
  int opaque = 0;
  for (int i = 0; i < 24; ++i) {
    EXPECT_EQ(ref[i], ref[23 - i]) << "cross-section not symmetric at " << i;
    if ((ref[i] >> 24) == 255) ++opaque;
  }
  EXPECT_GE(opaque, 10);
  EXPECT_LE(opaque, 18);
  EXPECT_EQ(ref[0] >> 24, 0u);

  struct Join {
    const char* what;
    int cell;
    char side;
  };
  const Join joins[] = {{"body right", kBody, 'R'},
                        {"head neck (right)", kHead, 'R'},
                        {"tail (left)", kTail, 'L'},
                        {"bend left", kBend, 'L'},
                        {"bend bottom", kBend, 'B'}};
  for (const Join& j : joins) EXPECT_EQ(edge(j.cell, j.side), ref) << j.what;

  const Join open[] = {{"body top", kBody, 'T'},          {"body bottom", kBody, 'B'},
                       {"head snout (left)", kHead, 'L'}, {"head top", kHead, 'T'},
                       {"head bottom", kHead, 'B'},       {"tail tip (right)", kTail, 'R'},
                       {"tail top", kTail, 'T'},          {"tail bottom", kTail, 'B'},
                       {"bend top", kBend, 'T'},          {"bend right", kBend, 'R'}};
  for (const Join& j : open) EXPECT_TRUE(transparent(edge(j.cell, j.side))) << j.what;

  // The head is wider than the neck somewhere to the left of it, and there is an apple.
  int food = 0;
  for (int y = 0; y < 24; ++y)
    for (int x = 0; x < 24; ++x) food += alpha(kFood + x, y) == 255;
  EXPECT_GT(food, 100);
  int head_rows = 0;
  for (int y = 0; y < 24; ++y) head_rows += alpha(10, y) == 255;
  EXPECT_GT(head_rows, opaque);
}

// The background is stretched over the window and, tinted black, fades the screen out: the part
// in use must be opaque everywhere.
TEST_F(Sheet, BackgroundTileIsOpaque) {
  for (int y = 25; y < 47; ++y)
    for (int x = 1; x < 23; ++x) ASSERT_EQ(alpha(x, y), 255) << x << "," << y;
}

// The title is drawn at fractional positions with linear filtering, so its area keeps a clear
// border; inside there is lettering.
TEST_F(Sheet, TitleHasLetteringInsideAClearBorder) {
  int visible = 0;
  for (int y = 54; y < 96; ++y) {
    for (int x = 0; x < 128; ++x) {
      bool border = x == 0 || x == 127 || y == 54 || y == 95;
      if (border) {
        EXPECT_EQ(alpha(x, y), 0) << x << "," << y;
      }
      visible += alpha(x, y) > 128;
    }
  }
  EXPECT_GT(visible, 128 * 42 / 6);
}

struct Wav {
  std::string bytes;
  std::vector<int16_t> samples;
};

Wav load_canonical_wav(const std::string& name) {
  Wav wav;
  wav.bytes = read_file(committed(name));
  const std::string& b = wav.bytes;
  EXPECT_GE(b.size(), 44u);
  if (b.size() < 44) return wav;
  EXPECT_EQ(b.substr(0, 4), "RIFF");
  EXPECT_EQ(get32(b, 4), b.size() - 8);
  EXPECT_EQ(b.substr(8, 4), "WAVE");
  EXPECT_EQ(b.substr(12, 4), "fmt ");
  EXPECT_EQ(get32(b, 16), 16u);
  EXPECT_EQ(get16(b, 20), 1u);  // PCM
  EXPECT_EQ(get16(b, 22), 1u);  // mono
  EXPECT_EQ(get32(b, 24), 44100u);
  EXPECT_EQ(get32(b, 28), 44100u * 2);
  EXPECT_EQ(get16(b, 32), 2u);
  EXPECT_EQ(get16(b, 34), 16u);
  EXPECT_EQ(b.substr(36, 4), "data");
  EXPECT_EQ(get32(b, 40), b.size() - 44);
  // The samples as the engine reads them.
  Refusal why{};
  WavData* data = wav_parse(reinterpret_cast<const uint8_t*>(b.data()), b.size(), &why);
  EXPECT_NE(data, nullptr) << why.text;
  if (!data) return wav;
  wav.samples.resize(data->size / 2);
  std::memcpy(wav.samples.data(), data->data, wav.samples.size() * 2);  // 16-bit, host order
  wav_free(data);
  return wav;
}

int peak(const std::vector<int16_t>& s, size_t from, size_t to) {
  int p = 0;
  for (size_t i = from; i < to && i < s.size(); ++i)
    p = std::max(p, std::abs(static_cast<int>(s[i])));
  return p;
}

// Zero crossings per second over a stretch: a rough pitch measure.
double crossings_per_second(const std::vector<int16_t>& s, size_t from, size_t to) {
  int n = 0;
  for (size_t i = from + 1; i < to; ++i) n += (s[i - 1] < 0) != (s[i] < 0);
  return n * 44100.0 / (to - from);
}

TEST(Assets, BeatIsAShortLoudCanonicalWav) {
  Wav beat = load_canonical_wav("beat.wav");
  double seconds = beat.samples.size() / 44100.0;
  EXPECT_GE(seconds, 0.08);
  EXPECT_LE(seconds, 0.2);
  EXPECT_GT(peak(beat.samples, 0, 2000), 16000);
  // It dies away: the end is near silence.
  EXPECT_LT(peak(beat.samples, beat.samples.size() - 50, beat.samples.size()), 1500);
}

TEST(Assets, DeathIsALongerFallingCanonicalWav) {
  Wav death = load_canonical_wav("death.wav");
  double seconds = death.samples.size() / 44100.0;
  EXPECT_GE(seconds, 0.7);
  EXPECT_LE(seconds, 1.3);
  EXPECT_GT(peak(death.samples, 0, 10000), 16000);
  EXPECT_LT(peak(death.samples, death.samples.size() - 50, death.samples.size()), 500);
  double early = crossings_per_second(death.samples, 0, 8820);
  double late = crossings_per_second(death.samples, 26460, 35280);
  EXPECT_GT(early, 2.0 * late) << early << " vs " << late;
}

TEST(Assets, MusicIsALongLoopableVorbisStream) {
  OggVorbis_File vf;
  ASSERT_EQ(ov_fopen(committed("Feather Waltz.ogg").c_str(), &vf), 0);
  vorbis_info* info = ov_info(&vf, -1);
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(info->rate, 44100);
  const ogg_int64_t total = ov_pcm_total(&vf, -1);
  ov_clear(&vf);
  EXPECT_GE(total, 30 * 44100);

  int channels = 0;
  std::vector<int16_t> pcm = decode_ogg(committed("Feather Waltz.ogg"), &channels);
  ASSERT_FALSE(pcm.empty()) << "decoding failed";
  EXPECT_GE(channels, 1);
  EXPECT_LE(channels, 2);
  ASSERT_EQ(static_cast<ogg_int64_t>(pcm.size()), total * channels);

  // Music from the first moment to the last, no silent start or end.
  EXPECT_GT(peak(pcm, 0, 44100 * channels), 4000);
  EXPECT_GT(peak(pcm, pcm.size() - 44100 * channels, pcm.size()), 4000);

  // The wrap from the last frame to the first is no larger a step than the music takes anyway.
  int max_step = 0;
  for (size_t i = channels; i < pcm.size(); ++i)
    max_step = std::max(max_step, std::abs(pcm[i] - pcm[i - channels]));
  for (int c = 0; c < channels; ++c) {
    int wrap = std::abs(pcm[c] - pcm[pcm.size() - channels + c]);
    EXPECT_LT(wrap, max_step / 2) << "channel " << c;
  }
}

}  // namespace
