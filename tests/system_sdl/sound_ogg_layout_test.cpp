// Ogg Vorbis files in the layouts the world writes beyond the simplest one: chained files (one
// stream after another, as `cat a.ogg b.ogg` and some recorders make them), the end-of-stream
// flag on an empty page of its own, and pages damaged after they were written. Decoded through
// the memory and the file core, they must give what the reference decoder (oggdec) gives, a
// damaged page skipped as it skips it, or be refused with a reason that names the place.
#include <gtest/gtest.h>
#include <quarn/system_sdl.h>
#include <quarn/utils.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "support/al_capture.h"
#include "support/sound_fixtures.h"
#include "support/support.h"

using namespace quarn;

using namespace testing_support;

namespace {

// Everything one pass of a file gives: pieces are decoded until one comes back short (the end
// of the file), then the next pass is counted too, which must start again at the beginning.
struct Decoded {
  bool opened = false;
  Refusal why{};
  int channels = 0;
  std::vector<int16_t> values;  // the first pass, channels interleaved
  uint64_t second_pass_frames = 0;
  std::vector<SoundOggDamage> damage;  // the pages skipped
};

// A file of a few seconds fits in this many pieces many times over; more means the decoder never
// reported the end.
constexpr int kMostPieces = 2000;

uint64_t _pass(SoundOgg* ogg, int channels, std::vector<int16_t>* values) {
  const uint32_t full = SOUND_STREAM_BUFFER_VALUES / static_cast<uint32_t>(channels);
  int16_t buffer[SOUND_STREAM_BUFFER_VALUES];
  uint64_t frames = 0;
  for (int piece = 0; piece < kMostPieces; ++piece) {
    const uint32_t n = sound_ogg_decode_piece(ogg, buffer);
    frames += n;
    if (values) values->insert(values->end(), buffer, buffer + n * static_cast<uint32_t>(channels));
    if (n < full) return frames;
  }
  ADD_FAILURE() << "no end after " << kMostPieces << " pieces";
  return frames;
}

Decoded decode(SoundOgg* ogg, int channels, const Refusal& why) {
  Decoded d;
  d.opened = ogg != nullptr;
  d.why = why;
  d.channels = channels;
  if (!ogg) return d;
  uint32_t damaged = 0;
  const SoundOggDamage* damage = sound_ogg_damage(ogg, &damaged);
  d.damage.assign(damage, damage + damaged);
  _pass(ogg, channels, &d.values);
  d.second_pass_frames = _pass(ogg, channels, nullptr);
  sound_ogg_close(ogg);
  return d;
}

Decoded decode_memory(const std::string& bytes) {
  int channels = 0;
  Refusal why{};
  SoundOgg* ogg = sound_ogg_open_memory(reinterpret_cast<const uint8_t*>(bytes.data()),
                                        bytes.size(), &channels, &why);
  return decode(ogg, channels, why);
}

Decoded decode_file(const std::string& path) {
  int channels = 0;
  Refusal why{};
  SoundOgg* ogg = sound_ogg_open_file(path.c_str(), &channels, &why);
  return decode(ogg, channels, why);
}

// What oggdec makes of the file: 16-bit little-endian values, channels interleaved.
std::vector<int16_t> reference_values(const std::string& path) {
  std::vector<int16_t> values;
  if (!shell("oggdec -Q -R -o reference.raw '" + path + "'")) return values;
  const std::string raw = read_file("reference.raw");
  for (size_t i = 0; i + 1 < raw.size(); i += 2)
    values.push_back(static_cast<int16_t>(get16(raw, i)));
  return values;
}

std::string joined(const std::vector<std::string>& pages) {
  std::string out;
  for (const std::string& page : pages) out += page;
  return out;
}

class OggLayout : public ::testing::Test {
 protected:
  void SetUp() override {
    al_null_output();
    // Two links that sound unlike each other: a rising and a falling sweep.
    ASSERT_TRUE(make_ogg("rise.ogg", "-r 44100 -b 16 -c 2", "synth 3 sine 200-2000 vol 0.4"));
    ASSERT_TRUE(make_ogg("fall.ogg", "-r 44100 -b 16 -c 2", "synth 2 sine 3000-300 vol 0.4"));
    ASSERT_TRUE(make_ogg("tone.ogg", "-r 44100 -b 16 -c 2", "synth 1 sine 660 vol 0.4"));
    rise_ = read_file("rise.ogg");
    fall_ = read_file("fall.ogg");
    tone_ = read_file("tone.ogg");
  }
  ScratchDir dir_;
  std::string rise_;
  std::string fall_;
  std::string tone_;
};

TEST_F(OggLayout, EveryLayoutDecodesAsTheReferenceDecoderDecodesIt) {
  struct Case {
    const char* what;
    std::string file;
  };
  const std::vector<Case> cases = {
      {"one link", rise_},
      {"two links", rise_ + fall_},
      // Each link has a serial number of its own, as it must.
      {"three links", fall_ + rise_ + tone_},
      {"end flag on an empty last page", ogg_with_empty_last_page(rise_)},
      {"two links, the first ending on an empty page", ogg_with_empty_last_page(rise_) + fall_},
      // What follows the last whole page is left alone when no page follows it.
      {"cut off inside its last page", rise_.substr(0, rise_.size() - 300)},
      {"a tag behind the last page", rise_ + "TAG" + std::string(125, 'x')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    write_file("music.ogg", c.file);
    const std::vector<int16_t> reference = reference_values("music.ogg");
    ASSERT_FALSE(reference.empty());
    const uint64_t reference_frames = reference.size() / 2;
    for (bool from_memory : {true, false}) {
      SCOPED_TRACE(from_memory ? "from memory" : "from the file");
      const Decoded d = from_memory ? decode_memory(c.file) : decode_file("music.ogg");
      ASSERT_TRUE(d.opened) << d.why.text;
      ASSERT_EQ(d.channels, 2);
      EXPECT_EQ(d.values.size() / 2, reference_frames);
      EXPECT_EQ(d.second_pass_frames, reference_frames) << "the loop does not start over";
      // The decoders round differently, by a few steps at most; a link decoded with another
      // link's set-up, or not at all, is off by far more.
      int worst = 0;
      const size_t common = std::min(d.values.size(), reference.size());
      for (size_t i = 0; i < common; ++i)
        worst = std::max(worst, std::abs(d.values[i] - reference[i]));
      EXPECT_LE(worst, 8) << "largest difference from the reference decoder's samples";
    }
  }
}

// Byte offset of page `index` of a file split into pages.
size_t page_offset(const std::vector<std::string>& pages, size_t index) {
  size_t at = 0;
  for (size_t i = 0; i < index; ++i) at += pages[i].size();
  return at;
}

// The file with some data bytes of each page in `indices` changed and their stale checksums left
// in place, as a bad disk or a broken download leaves them.
std::string damaged(const std::string& file, const std::set<size_t>& indices) {
  std::vector<std::string> pages = ogg_split_pages(file);
  for (size_t index : indices) {
    std::string& page = pages.at(index);
    const size_t data = 27 + static_cast<uint8_t>(page[26]);
    for (size_t i = data + (page.size() - data) / 2;
         i < page.size() && i < data + (page.size() - data) / 2 + 16; ++i) {
      page[i] = static_cast<char>(page[i] ^ 0x5A);
    }
  }
  return joined(pages);
}

// The file with `bytes` put in before page `index`.
std::string inserted(const std::string& file, size_t index, const std::string& bytes) {
  std::vector<std::string> pages = ogg_split_pages(file);
  pages.insert(pages.begin() + static_cast<long>(index), bytes);
  return joined(pages);
}

// The file with page `index` moved into another logical stream (its checksum made right).
std::string foreign_page(const std::string& file, size_t index) {
  std::vector<std::string> pages = ogg_split_pages(file);
  set32(&pages.at(index), 14, get32(pages[index], 14) ^ 1);
  ogg_fix_crc(&pages[index], 0);
  return joined(pages);
}

// Where the reference decoder's output for a damaged file differs from its output for the
// undamaged one: frames [begin, end) of the damaged output. Before `begin` the two agree from
// the start, from `end` on they agree counted back from the end.
struct Hole {
  size_t begin;
  size_t end;
};

Hole hole_of(const std::vector<int16_t>& damaged_values, const std::vector<int16_t>& clean_values) {
  const size_t frames = damaged_values.size() / 2;
  const size_t clean_frames = clean_values.size() / 2;
  size_t begin = 0;
  while (begin < std::min(frames, clean_frames) &&
         damaged_values[2 * begin] == clean_values[2 * begin] &&
         damaged_values[2 * begin + 1] == clean_values[2 * begin + 1]) {
    ++begin;
  }
  size_t tail = 0;
  while (tail < std::min(frames, clean_frames) - begin &&
         damaged_values[2 * (frames - 1 - tail)] == clean_values[2 * (clean_frames - 1 - tail)] &&
         damaged_values[2 * (frames - 1 - tail) + 1] ==
             clean_values[2 * (clean_frames - 1 - tail) + 1]) {
    ++tail;
  }
  return {begin, frames - tail};
}

// Largest difference between two decodings over frames [begin, end).
int worst_between(const std::vector<int16_t>& a, const std::vector<int16_t>& b, size_t begin,
                  size_t end) {
  int worst = 0;
  for (size_t i = 2 * begin; i < 2 * end && i < a.size() && i < b.size(); ++i)
    worst = std::max(worst, std::abs(a[i] - b[i]));
  return worst;
}

// Damaged pages are skipped as the reference decoder skips them: the same frames are lost, and
// around the hole the same samples come out (the decoders round differently by one step at
// most); the stream loops over the hole again. Files from oggenc end their pages with whole
// packets; ffmpeg, asked for long pages, lets packets go on over the next page, which is where
// a damaged page takes packets of its neighbours with it. The table goes to the output.
TEST_F(OggLayout, DamagedPagesAreSkippedAsTheReferenceDecoderSkipsThem) {
  // Repeatable noise (sox -R), so that the table comes out the same on every run.
  ASSERT_TRUE(
      make_ogg("long.ogg", "-R -r 44100 -b 16 -c 2", "synth 10 sine 200-2000 pinknoise vol 0.4"));
  ASSERT_TRUE(
      shell("ffmpeg -v error -y -i long.ogg.source.wav -c:a libvorbis -q:a 6 "
            "-page_duration 20000000 long_pages.ogg"));
  const std::string plain = read_file("long.ogg");
  const std::string long_pages = read_file("long_pages.ogg");
  const size_t n = ogg_split_pages(plain).size();
  ASSERT_GE(n, 20u);
  // In the long pages: one that continues a packet from the page before it (`completes`), and a
  // later one whose last packet the page after it continues (`begins`).
  const std::vector<std::string> pages = ogg_split_pages(long_pages);
  size_t completes = 0, begins = 0;
  for (size_t i = 3; i + 1 < pages.size(); ++i) {
    if (!completes && (pages[i][5] & OGG_CONTINUED)) completes = i;
    if (completes && i > completes && !(pages[i][5] & OGG_CONTINUED) &&
        (pages[i + 1][5] & OGG_CONTINUED)) {
      begins = i;
    }
  }
  ASSERT_TRUE(completes && begins) << "ffmpeg wrote no packet over a page boundary";
  const size_t rise_pages = ogg_split_pages(rise_).size();
  struct Case {
    const char* what;
    std::string clean;
    std::set<size_t> pages;
  };
  const std::vector<Case> cases = {
      {"the first audio page", plain, {2}},
      {"a page in the middle", plain, {n / 2}},
      {"the last page", plain, {n - 1}},
      {"two pages apart", plain, {4, 2 * n / 3}},
      {"a page of the second link", rise_ + plain, {rise_pages + n / 2}},
      {"a page that ends a packet begun before it", long_pages, {completes}},
      {"a page whose last packet goes on after it", long_pages, {begins}},
  };
  std::printf("%-42s %-8s %12s %12s %22s %9s %9s\n", "damaged", "pages", "frames lost",
              "oggdec lost", "hole (frames)", "outside", "inside");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string file = damaged(c.clean, c.pages);
    write_file("clean.ogg", c.clean);
    write_file("music.ogg", file);
    const std::vector<int16_t> clean_reference = reference_values("clean.ogg");
    const std::vector<int16_t> reference = reference_values("music.ogg");
    ASSERT_FALSE(reference.empty());
    const size_t frames = reference.size() / 2;
    const size_t clean_frames = clean_reference.size() / 2;
    const Hole hole = hole_of(reference, clean_reference);
    std::vector<SoundOggDamage> expected;
    const std::vector<std::string> file_pages = ogg_split_pages(c.clean);
    for (size_t index : c.pages) {
      expected.push_back({static_cast<uint32_t>(index + 1),
                          static_cast<uint32_t>(page_offset(file_pages, index))});
    }
    std::string numbers;
    for (const SoundOggDamage& page : expected)
      numbers += (numbers.empty() ? "" : ",") + std::to_string(page.page);
    for (bool from_memory : {true, false}) {
      SCOPED_TRACE(from_memory ? "from memory" : "from the file");
      const Decoded d = from_memory ? decode_memory(file) : decode_file("music.ogg");
      ASSERT_TRUE(d.opened) << d.why.text;
      ASSERT_EQ(d.damage.size(), expected.size());
      for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(d.damage[i].page, expected[i].page);
        EXPECT_EQ(d.damage[i].byte, expected[i].byte);
      }
      const size_t ours = d.values.size() / 2;
      EXPECT_EQ(ours, frames) << "frames lost differ from the reference decoder's";
      EXPECT_EQ(d.second_pass_frames, ours) << "the loop does not skip the same pages";
      const int outside = std::max(worst_between(d.values, reference, 0, hole.begin),
                                   worst_between(d.values, reference, hole.end, frames));
      const int inside = worst_between(d.values, reference, hole.begin, hole.end);
      EXPECT_LE(outside, 1) << "around the hole, frames " << hole.begin << " to " << hole.end;
      std::printf("%-42s %-8s %12lld %12lld %10zu to %9zu %9d %9d  %s\n", c.what, numbers.c_str(),
                  static_cast<long long>(clean_frames) - static_cast<long long>(ours),
                  static_cast<long long>(clean_frames) - static_cast<long long>(frames), hole.begin,
                  hole.end, outside, inside, from_memory ? "memory" : "file");
    }
  }
}

// A long block's packet says whether the blocks before and after it are long or short; next to a
// hole those flags name lost packets. Clicks make the encoder switch to short blocks around each
// one, so some page of this file is a hole with a long block on one side whose flag names a
// lost block of the other size (counted below, so the file keeps such a page). Every audio page
// is damaged in turn, and each time the reference decoder's samples come out, all of them, frame
// for frame.
TEST_F(OggLayout, DamagedPagesBetweenLongAndShortBlocks) {
  ASSERT_TRUE(make_ogg("clicks.ogg", "-R -r 22050 -b 16 -c 1",
                       "synth 0.03 square 1500 pad 0 0.11 repeat 40 vol 0.5"));
  const std::string clicks = read_file("clicks.ogg");
  const std::vector<std::string> pages = ogg_split_pages(clicks);
  // oggenc ends every page with a whole packet. The packets' first bytes, page by page: the type
  // bit, the mode (0 short, 1 long, as oggenc sets them up), then a long block's flags for the
  // block before it and the one after it.
  std::vector<std::vector<uint8_t>> first_bytes(pages.size());
  for (size_t i = 2; i < pages.size(); ++i) {
    const std::string& page = pages[i];
    ASSERT_FALSE(page[5] & OGG_CONTINUED);
    size_t at = 27 + static_cast<uint8_t>(page[26]);
    bool starts = true;
    for (size_t k = 0; k < static_cast<uint8_t>(page[26]); ++k) {
      const uint8_t segment = static_cast<uint8_t>(page[27 + k]);
      if (starts && segment > 0) first_bytes[i].push_back(static_cast<uint8_t>(page[at]));
      starts = segment < 255;
      at += segment;
    }
  }
  auto is_long = [](uint8_t b) { return (b >> 1 & 1) != 0; };
  size_t mismatched = 0;
  for (size_t i = 3; i + 1 < pages.size(); ++i) {
    const uint8_t before = first_bytes[i - 1].back(), after = first_bytes[i + 1].front();
    mismatched += (is_long(before) && (before >> 3 & 1) != is_long(after)) ||
                  (is_long(after) && (after >> 2 & 1) != is_long(before));
  }
  ASSERT_GT(mismatched, 0u) << "no page between blocks whose flags name lost ones";
  for (size_t index = 2; index < pages.size(); ++index) {
    SCOPED_TRACE("page " + std::to_string(index + 1));
    const std::string file = damaged(clicks, {index});
    write_file("music.ogg", file);
    const std::vector<int16_t> reference = reference_values("music.ogg");
    for (bool from_memory : {true, false}) {
      SCOPED_TRACE(from_memory ? "from memory" : "from the file");
      const Decoded d = from_memory ? decode_memory(file) : decode_file("music.ogg");
      ASSERT_TRUE(d.opened) << d.why.text;
      ASSERT_EQ(d.channels, 1);
      EXPECT_EQ(d.values.size(), reference.size());
      int worst = 0;
      for (size_t i = 0; i < std::min(d.values.size(), reference.size()); ++i)
        worst = std::max(worst, std::abs(d.values[i] - reference[i]));
      EXPECT_LE(worst, 1);
    }
  }
}

// When a link's first audio pages are lost and the first packet left is a long block that short
// ones follow, this decoder starts later than the reference decoder: it drops that block's
// second quarter and then as many frames again (its own start-of-stream rule, 896 frames with
// this encoder's block sizes), and hands out frames without samples meanwhile, which once ended
// the link there: the stream played nothing. The rest follows the reference decoder frame for
// frame.
TEST_F(OggLayout, LostStartBeforeALongBlockThatShortOnesFollow) {
  ASSERT_TRUE(make_ogg("bursts.ogg", "-R -r 44100 -b 16 -c 2",
                       "synth 0.02 pinknoise pad 0 0.07 repeat 60 vol 0.6"));
  const std::string bursts = read_file("bursts.ogg");
  const std::vector<std::string> pages = ogg_split_pages(bursts);
  // The first audio page after the first that starts with a long block (mode bit) whose flag
  // says a short one follows (next-block bit clear).
  size_t first_kept = 0;
  for (size_t i = 3; i < pages.size() && !first_kept; ++i) {
    const uint8_t b = static_cast<uint8_t>(pages[i][27 + static_cast<uint8_t>(pages[i][26])]);
    if (!(pages[i][5] & OGG_CONTINUED) && (b >> 1 & 1) && !(b >> 3 & 1)) first_kept = i;
  }
  ASSERT_NE(first_kept, 0u) << "no page starts with a long block before short ones";
  std::set<size_t> lost;
  for (size_t i = 2; i < first_kept; ++i) lost.insert(i);
  const std::string file = damaged(bursts, lost);
  write_file("music.ogg", file);
  const std::vector<int16_t> reference = reference_values("music.ogg");
  constexpr size_t kLaterStart = 896;
  for (bool from_memory : {true, false}) {
    SCOPED_TRACE(from_memory ? "from memory" : "from the file");
    const Decoded d = from_memory ? decode_memory(file) : decode_file("music.ogg");
    ASSERT_TRUE(d.opened) << d.why.text;
    ASSERT_EQ(d.values.size() + 2 * kLaterStart, reference.size());
    // Counted back from the end, past the first block's overlap.
    int worst = 0;
    for (size_t i = 1; i + 2 * 1024 <= d.values.size(); ++i)
      worst = std::max(worst, std::abs(d.values[d.values.size() - i] -
                                       reference[reference.size() - i]));
    EXPECT_LE(worst, 1);
    EXPECT_EQ(d.second_pass_frames, d.values.size() / 2);
  }
}

// Files that cannot be played as they are: refused when opened, from memory and from the file,
// and by the stream loader with a fatal line that names the file and says why. Pages and links
// are counted from 1, bytes from 0.
TEST_F(OggLayout, DamagedAndUnplayableLayoutsAreRefusedAtOpen) {
  ASSERT_TRUE(make_ogg("slow.ogg", "-r 22050 -b 16 -c 2", "synth 1 sine 500 vol 0.4"));
  ASSERT_TRUE(make_ogg("mono.ogg", "-r 44100 -b 16 -c 1", "synth 1 sine 500 vol 0.4"));
  // A comment longer than a page holds (255 segments of 255 bytes): the headers go on over the
  // third page.
  ASSERT_TRUE(shell("oggenc -Q -c \"COMMENT=$(head -c 70000 /dev/zero | tr '\\0' x)\" "
                    "-o tagged.ogg rise.ogg.source.wav"));
  const std::string tagged = read_file("tagged.ogg");
  const std::vector<std::string> tagged_pages = ogg_split_pages(tagged);
  ASSERT_EQ(static_cast<uint8_t>(tagged_pages.at(1)[26]), 255);
  const std::vector<std::string> rise_pages = ogg_split_pages(rise_);
  const size_t rise_pages_count = rise_pages.size();
  const size_t late = rise_pages_count - 2;  // an audio page near the end
  const std::string chain = rise_ + fall_;
  const std::vector<std::string> chain_pages = ogg_split_pages(chain);
  std::set<size_t> audio_pages;
  for (size_t i = 2; i < rise_pages_count; ++i) audio_pages.insert(i);
  std::set<size_t> second_audio_pages;
  for (size_t i = rise_pages_count + 2; i < chain_pages.size(); ++i) second_audio_pages.insert(i);
  struct Case {
    const char* what;
    std::string file;
    RefusalKind kind;
    std::string reason;
  };
  const std::vector<Case> cases = {
      // Without its headers a link cannot be decoded at all.
      {"the first page damaged", damaged(rise_, {0}), REFUSAL_MALFORMED,
       "page 1 (byte 0) fails its checksum"},
      {"the page of the comment and setup headers damaged", damaged(rise_, {1}), REFUSAL_MALFORMED,
       "page 2 (byte 58) fails its checksum"},
      {"the third page of headers damaged", damaged(tagged, {2}), REFUSAL_MALFORMED,
       "page 3 (byte " + std::to_string(page_offset(tagged_pages, 2)) + ") fails its checksum"},
      {"the second link's header page damaged", damaged(chain, {rise_pages_count + 1}),
       REFUSAL_MALFORMED,
       "page " + std::to_string(rise_pages_count + 2) + " (byte " +
           std::to_string(page_offset(chain_pages, rise_pages_count + 1)) + ") fails its checksum"},
      // A damaged first page of a link cannot be told from an audio page of the link before it;
      // the page after it, of another stream, shows what it was.
      {"the second link's first page damaged", damaged(chain, {rise_pages_count}),
       REFUSAL_MALFORMED,
       "page " + std::to_string(rise_pages_count + 1) + " (byte " + std::to_string(rise_.size()) +
           ") fails its checksum"},
      {"every audio page damaged", damaged(rise_, audio_pages), REFUSAL_MALFORMED,
       "no audio left after skipping its damaged pages"},
      {"every audio page of the second link damaged", damaged(chain, second_audio_pages),
       REFUSAL_MALFORMED,
       "link 2 (byte " + std::to_string(rise_.size()) +
           "): no audio left after skipping its damaged pages"},
      {"bytes that are no page between two pages", inserted(rise_, late, "junk"), REFUSAL_MALFORMED,
       "page " + std::to_string(late + 1) + " (byte " +
           std::to_string(page_offset(rise_pages, late)) + ") is not a whole Ogg page"},
      {"a page of another stream in between", foreign_page(rise_, late), REFUSAL_UNSUPPORTED,
       "page " + std::to_string(late + 1) + " (byte " +
           std::to_string(page_offset(rise_pages, late)) + ") belongs to another logical stream"},
      {"an empty page inside the stream",
       inserted(rise_, late, ogg_page(0, 0, 99, "", "", get32(rise_, 14))), REFUSAL_UNSUPPORTED,
       "page " + std::to_string(late + 2) + " (byte " +
           std::to_string(page_offset(rise_pages, late) + 27) +
           ") follows an empty page inside its stream"},
      {"a second link at another rate", rise_ + read_file("slow.ogg"), REFUSAL_UNSUPPORTED,
       "link 2 (byte " + std::to_string(rise_.size()) +
           ") changes the sample rate from 44100 to 22050"},
      {"a second link in mono", rise_ + read_file("mono.ogg"), REFUSAL_UNSUPPORTED,
       "link 2 (byte " + std::to_string(rise_.size()) + ") changes the channels from 2 to 1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    write_file("music.ogg", c.file);
    for (bool from_memory : {true, false}) {
      SCOPED_TRACE(from_memory ? "from memory" : "from the file");
      const Decoded d = from_memory ? decode_memory(c.file) : decode_file("music.ogg");
      EXPECT_FALSE(d.opened);
      EXPECT_EQ(d.why.kind, c.kind);
      EXPECT_EQ(std::string(d.why.text), c.reason);
    }
    const FatalOutcome o = expect_fatal(
        [] {
          sound_init();
          sound_load_stream("music.ogg");
        },
        "Unable to open ogg vorbis file music.ogg: " + c.reason);
    ASSERT_GE(o.log.size(), 3u);
    EXPECT_EQ(o.log[o.log.size() - 3], "INFO: Loading sound stream music.ogg");
  }
}

}  // namespace
