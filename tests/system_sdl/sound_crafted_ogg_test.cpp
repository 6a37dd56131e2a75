// Ogg Vorbis files with crafted header packets: each is refused (the memory core returns null
// with a reason, the stream loader ends the process with its own line) instead of taking the
// decoder down. The files are a real oggenc file with one header packet replaced.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include <quarn/system_sdl.h>
#include <quarn/utils.h>
#include "support/sound_fixtures.h"
#include "support/al_capture.h"
#include "support/support.h"
#include "system_sdl/audio/audio_internal.h"

using namespace quarn;

using namespace testing_support;

namespace {

// An Ogg file split into its three header packets and the pages after them.
struct OggParts {
  std::vector<std::string> headers;
  std::string audio_pages;
  uint32_t serial = 0;  // of every page: the rebuilt ones belong to the same stream
};

OggParts split_ogg(const std::string& file) {
  OggParts parts;
  parts.serial = get32(file, 14);
  std::string packet;
  size_t pos = 0;
  while (parts.headers.size() < 3 && pos + 27 <= file.size()) {
    const size_t segments = static_cast<unsigned char>(file[pos + 26]);
    size_t data = pos + 27 + segments;
    for (size_t i = 0; i < segments; ++i) {
      const size_t length = static_cast<unsigned char>(file[pos + 27 + i]);
      packet.append(file, data, length);
      data += length;
      if (length < 255) {
        parts.headers.push_back(packet);
        packet.clear();
      }
    }
    pos = data;
  }
  EXPECT_EQ(parts.headers.size(), 3u);
  EXPECT_TRUE(packet.empty()) << "the setup header shares its page with audio";
  parts.audio_pages = file.substr(pos);
  return parts;
}

// The identification packet on a page of its own, then the comment and setup packets laced into
// as many pages as they need (at most 255 segments a page), then the audio pages.
std::string join_ogg(const OggParts& parts) {
  std::string out =
      ogg_page(OGG_FIRST_PAGE, 0, 0, std::string(1, static_cast<char>(parts.headers[0].size())),
               parts.headers[0], parts.serial);
  std::string lacing;
  std::string data;
  uint32_t sequence = 1;
  bool continued = false;
  auto flush = [&](bool next_continues) {
    out += ogg_page(continued ? OGG_CONTINUED : 0, 0, sequence++, lacing, data, parts.serial);
    lacing.clear();
    data.clear();
    continued = next_continues;
  };
  for (size_t p = 1; p < 3; ++p) {
    const std::string& packet = parts.headers[p];
    size_t left = packet.size();
    size_t at = 0;
    while (true) {
      const size_t length = left < 255 ? left : 255;
      lacing.push_back(static_cast<char>(length));
      data.append(packet, at, length);
      at += length;
      left -= length;
      const bool packet_ends = length < 255;
      if (lacing.size() == 255) flush(!packet_ends);
      if (packet_ends) break;
    }
  }
  if (!lacing.empty()) flush(false);
  return out + parts.audio_pages;
}

// A comment packet from raw fields: the vendor length, the vendor, the comment count, then
// each comment as length field and bytes; the framing bit follows.
std::string comment_packet(uint32_t vendor_length, const std::string& vendor, uint32_t count,
                           const std::vector<std::pair<uint32_t, std::string>>& comments) {
  std::string packet = "\x03vorbis";
  put32(&packet, vendor_length);
  packet += vendor;
  put32(&packet, count);
  for (const auto& comment : comments) {
    put32(&packet, comment.first);
    packet += comment.second;
  }
  packet.push_back(1);
  return packet;
}

// Fields packed least significant bit first, as the setup header stores them.
class BitWriter {
 public:
  void put(uint32_t value, int bits) {
    for (int i = 0; i < bits; ++i) {
      if (used_ % 8 == 0) bytes_.push_back(0);
      if ((value >> i) & 1) bytes_.back() = static_cast<char>(bytes_.back() | (1 << (used_ % 8)));
      ++used_;
    }
  }
  const std::string& bytes() const { return bytes_; }

 private:
  std::string bytes_;
  int used_ = 0;
};

// A setup packet whose first codebook has `entries` entries of `dimensions` values each, all
// codes 17 bits long (given as one run), and a lookup table of type 2 (one value per entry and
// dimension) whose 1-bit values are missing. Nothing after that book is needed: the decoder
// sizes the table before reading on.
std::string setup_with_book(uint32_t entries, uint32_t dimensions) {
  BitWriter bits;
  bits.put(0, 8);          // one codebook
  bits.put(0x564342, 24);  // its sync pattern
  bits.put(dimensions, 16);
  bits.put(entries, 24);
  bits.put(1, 1);       // ordered lengths
  bits.put(17 - 1, 5);  // starting at 17 bits
  int run_bits = 0;
  while ((entries >> run_bits) != 0) ++run_bits;
  bits.put(entries, run_bits);  // all entries in one run
  bits.put(2, 4);               // lookup type 2
  bits.put(0, 32);              // minimum
  bits.put(0x60100000, 32);     // delta 1.0
  bits.put(0, 4);               // 1-bit values
  bits.put(0, 1);               // not a sequence
  bits.put(0, 32);
  return std::string("\x05vorbis", 7) + bits.bytes();
}

// A whole setup packet around one codebook of `entries` entries of `dimensions` values, with codes
// of one length (one run) and a lookup table of type 1 holding `values` 8-bit values, all 0xFF.
// After the values comes the smallest rest the decoder takes: one time-domain entry, one floor of
// type 1 without partitions, one residue classified by the book, one mapping and one mode. A
// reader that takes one value more or fewer than written misplaces all of it: the 0xFF bits then
// stand where zeros must be, or the reverse.
std::string setup_with_lookup1(uint32_t entries, uint32_t dimensions, uint32_t values) {
  BitWriter bits;
  bits.put(0, 8);          // one codebook
  bits.put(0x564342, 24);  // its sync pattern
  bits.put(dimensions, 16);
  bits.put(entries, 24);
  int run_bits = 0;
  while ((entries >> run_bits) != 0) ++run_bits;
  bits.put(1, 1);                                    // ordered lengths
  bits.put(static_cast<uint32_t>(run_bits) - 1, 5);  // codes of run_bits bits hold every entry
  bits.put(entries, run_bits);                       // all entries in one run
  bits.put(1, 4);                                    // lookup type 1
  bits.put(0, 32);                                   // minimum
  bits.put(0x60100000, 32);                          // delta 1.0
  bits.put(8 - 1, 4);                                // 8-bit values
  bits.put(0, 1);                                    // not a sequence
  for (uint32_t i = 0; i < values; ++i) bits.put(0xFF, 8);
  bits.put(0, 6);  // one time-domain entry
  bits.put(0, 16);
  bits.put(0, 6);   // one floor
  bits.put(1, 16);  // of type 1
  bits.put(0, 5);   // no partitions
  bits.put(0, 2);   // multiplier
  bits.put(0, 4);   // range bits
  bits.put(0, 6);   // one residue
  bits.put(0, 16);  // of type 0
  bits.put(0, 24);  // begin
  bits.put(0, 24);  // end
  bits.put(0, 24);  // partition size
  bits.put(0, 6);   // one classification
  bits.put(0, 8);   // by book 0
  bits.put(0, 3);   // no cascade
  bits.put(0, 1);
  bits.put(0, 6);   // one mapping
  bits.put(0, 16);  // of type 0
  bits.put(0, 1);   // one submap
  bits.put(0, 1);   // no coupling
  bits.put(0, 2);   // reserved
  bits.put(0, 8);   // the submap's time entry, floor 0 and residue 0
  bits.put(0, 8);
  bits.put(0, 8);
  bits.put(0, 6);   // one mode
  bits.put(0, 1);   // short blocks
  bits.put(0, 16);  // window type
  bits.put(0, 16);  // transform type
  bits.put(0, 8);   // mapping 0
  bits.put(1, 1);   // framing
  return std::string("\x05vorbis", 7) + bits.bytes();
}

struct OpenResult {
  bool opened;
  std::string reason;
};

// Opens the bytes with the memory core and closes them again.
OpenResult open_memory(const std::string& bytes) {
  int channels = 0;
  Refusal why{};
  SoundOgg* ogg = sound_ogg_open_memory(reinterpret_cast<const uint8_t*>(bytes.data()),
                                        bytes.size(), &channels, &why);
  const OpenResult result{ogg != nullptr, ogg ? "" : why.text};
  sound_ogg_close(ogg);
  return result;
}

class CraftedOgg : public ::testing::Test {
 protected:
  void SetUp() override {
    al_null_output();
    ASSERT_TRUE(make_ogg("good.ogg", "-r 22050 -b 16 -c 2", "synth 0.5 sine 440 vol 0.3"));
    parts_ = split_ogg(read_file("good.ogg"));
  }
  ScratchDir dir_;
  OggParts parts_;
};

// Loads music.ogg as a stream and decodes two buffers; the child exits 0 when that worked.
// Counts and lengths that claim more bytes than the comment packet holds. With a count of 2^30
// the decoder's list size wraps to 0 in its int arithmetic, its allocation fails, and its
// clean-up walks the missing list (segmentation fault); with 2^29 + 1 the list is 8 bytes long
// and it writes and later frees entries past it.
TEST_F(CraftedOgg, CommentFieldsBeyondTheirPacketAreRefused) {
  struct Case {
    const char* what;
    std::string packet;
  };
  const std::string vendor = "crafted";
  const std::vector<Case> cases = {
      {"comment count 2^30", comment_packet(7, vendor, 0x40000000u, {})},
      {"comment count 2^29 + 1", comment_packet(7, vendor, 0x20000001u, {{3, "A=b"}})},
      {"comment count 2^32 - 1", comment_packet(7, vendor, 0xFFFFFFFFu, {})},
      {"comment count one more than present", comment_packet(7, vendor, 2, {{3, "A=b"}})},
      {"comment length past the packet", comment_packet(7, vendor, 1, {{0x7FFFFFF0u, "A=b"}})},
      {"vendor length past the packet", comment_packet(0xFFFFFFFFu, vendor, 0, {})},
      {"vendor length one more than present", comment_packet(8, vendor, 0, {})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    OggParts crafted = parts_;
    crafted.headers[1] = c.packet;
    const std::string file = join_ogg(crafted);
    write_file("music.ogg", file);
    // The decoder fails inside the process that opens the file, so the core runs apart too.
    const ChildResult core = run_in_child([&file] {
      const OpenResult r = open_memory(file);
      if (r.opened) std::exit(2);
      if (r.reason != "comment header longer than its packet") std::exit(3);
    });
    EXPECT_TRUE(core.exited) << "signal " << core.status << "\n" << core.err;
    EXPECT_EQ(core.status, 0) << core.err;
    const FatalOutcome o = expect_fatal(
        [] {
          sound_init();
          sound_load_stream("music.ogg");
        },
        "Unable to open ogg vorbis file music.ogg: comment header longer than its packet");
    ASSERT_GE(o.log.size(), 3u);
    EXPECT_EQ(o.log[o.log.size() - 3], "INFO: Loading sound stream music.ogg");
  }
}

// A codebook of 65536 entries of 65535 dimensions: the decoder counts its table's values
// (2^32 - 2^16) in an int, which overflows (under the sanitizers: a fatal runtime error; without
// them the count wraps and an allocation from it fails).
TEST_F(CraftedOgg, CodebookTooLargeForTheDecoderIsRefused) {
  OggParts crafted = parts_;
  crafted.headers[2] = setup_with_book(65536, 65535);
  const std::string file = join_ogg(crafted);
  write_file("music.ogg", file);
  const ChildResult core = run_in_child([&file] {
    const OpenResult r = open_memory(file);
    if (r.opened) std::exit(2);
    if (r.reason != "setup header tables too large") std::exit(3);
  });
  EXPECT_TRUE(core.exited) << "signal " << core.status << "\n" << core.err;
  EXPECT_EQ(core.status, 0) << core.err;
  expect_fatal(
      [] {
        sound_init();
        sound_load_stream("music.ogg");
      },
      "Unable to open ogg vorbis file music.ogg: setup header tables too large");
}

// A lookup-1 codebook has as many values as the largest r with r^dimensions at most its entries.
// The decoder finds r in floats and turns the powers (r + 1)^dimensions and r^dimensions into ints
// on the way. Beyond the int range that turn is undefined, and processors differ: 5 entries of 31
// dimensions give 2 values on x86-64 and 1 on arm64. No real file has a book like that, so it is
// refused, whatever number of values follows. Within the range the check counts what the decoder
// counts, and the decoder opens the files the check passed.
TEST_F(CraftedOgg, LookupOneValueCountsAsTheDecoderCountsThem) {
  struct Case {
    const char* what;
    uint32_t entries, dimensions, values;
    bool sound;
  };
  const Case cases[] = {
      {"81 entries of 4 dimensions: 3 values (3^4 = 81)", 81, 4, 3, true},
      {"80 entries of 4 dimensions: 2 values", 80, 4, 2, true},
      {"5 entries of 30 dimensions: 1 value (2^30 is an int)", 5, 30, 1, true},
      {"16 entries of 2 dimensions: 4 values", 16, 2, 4, true},
      {"5 entries of 31 dimensions (2^31), 1 value", 5, 31, 1, false},
      {"5 entries of 31 dimensions (2^31), 2 values", 5, 31, 2, false},
      {"5 entries of 32 dimensions, 2 values", 5, 32, 2, false},
      {"1000 entries of 40 dimensions, 1 value", 1000, 40, 1, false},
      {"2 entries of 65535 dimensions (2^65535 is infinite), 1 value", 2, 65535, 1, false},
      {"2 entries of 65535 dimensions, 2 values", 2, 65535, 2, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    OggParts crafted = parts_;
    crafted.headers[2] = setup_with_lookup1(c.entries, c.dimensions, c.values);
    crafted.audio_pages.clear();
    const std::string file = join_ogg(crafted);
    Refusal why{};
    const bool passed = system_sdl_internal::_ogg_headers_sound(
        reinterpret_cast<const uint8_t*>(file.data()), file.size(), &why);
    EXPECT_EQ(passed, c.sound) << why.text;
    if (!c.sound) {
      EXPECT_STREQ(why.text, "not an Ogg Vorbis file");
    }
    // What the check passed is what the decoder reads.
    if (passed) {
      EXPECT_TRUE(open_memory(file).opened) << "the decoder refused what the check passed";
    }
  }
}

// Comments that fill their packet exactly still load, also when the packet runs over several
// pages (a 100 000-byte comment takes two), from memory and from the file.
TEST_F(CraftedOgg, CommentsThatFitLoad) {
  struct Case {
    const char* what;
    std::string packet;
  };
  const std::string picture(100000, 'p');
  const std::vector<Case> cases = {
      {"no vendor, no comments", comment_packet(0, "", 0, {})},
      {"three comments", comment_packet(3, "abc", 3, {{5, "A=one"}, {0, ""}, {7, "C=three"}})},
      {"a comment over two pages", comment_packet(3, "abc", 1, {{100000, picture}})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    OggParts crafted = parts_;
    crafted.headers[1] = c.packet;
    const std::string file = join_ogg(crafted);
    const OpenResult r = open_memory(file);
    EXPECT_TRUE(r.opened) << r.reason;
    write_file("music.ogg", file);
    const ChildResult loaded = play_stream_in_child("music.ogg");
    EXPECT_TRUE(loaded.exited);
    EXPECT_EQ(loaded.status, 0) << loaded.err;
  }
  // The rebuilt pages themselves are sound: the file as oggenc wrote it, repaged, loads.
  EXPECT_TRUE(open_memory(join_ogg(parts_)).opened);
}

}  // namespace
