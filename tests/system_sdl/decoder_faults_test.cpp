// The faults of the packaged decoders that the engine's checks and mends stand in front of, shown
// on the bare decoders: stb_image 2.27 and stb_vorbis 1.22 as Debian's libstb-dev
// 0.0~git20220908.8b5f1f3+ds-1 ships them, run by decoder_probe on each fixture without the
// engine (decoder_probe/probe.h). Every case expects its fault to be there. The day the packaged
// decoder mends one, its case fails, and the message names the engine's file whose guard can go.
//
// Each probe runs in a process of its own and is observed from outside: a read or write past the
// end of a block stops it on the guard page behind the block (SIGSEGV), bytes it never wrote show
// by changing with the byte its heap or stack was filled with, undefined arithmetic and array
// indices stop it with the undefined-behaviour checker's report, a loop that never ends runs out
// of its processor time (SIGXCPU).
#include <gtest/gtest.h>
#include <signal.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "decoder_probe/probe.h"
#include "support/bytes.h"
#include "support/sound_fixtures.h"
#include "support/support.h"

using namespace testing_support;

namespace {

// What a probe run gave: its lines (joined by " | ") when it came back, else how it ended.
std::string run_probe(const std::vector<std::string>& args) {
  const ChildResult r = run_in_child([&args] { exec_program(DECODER_PROBE, args); });
  if (!r.exited) {
    switch (r.status) {
      case SIGSEGV: return "killed by SIGSEGV";
      case SIGXCPU: return "killed by SIGXCPU";
      default: return "killed by signal " + std::to_string(r.status);
    }
  }
  if (r.status == probe::kWildFree) return "freed a pointer its heap never handed out";
  const size_t report = r.err.find("runtime error: ");
  if (report != std::string::npos) return r.err.substr(report, r.err.find('\n', report) - report);
  if (r.status != 0) return "exit " + std::to_string(r.status) + ": " + r.err;
  std::string lines = r.out;
  while (!lines.empty() && lines.back() == '\n') lines.pop_back();
  for (size_t at = lines.find('\n'); at != std::string::npos; at = lines.find('\n', at))
    lines.replace(at, 1, " | ");
  return lines;
}

// Whether the fault was seen, and what the probe gave.
struct Seen {
  bool fault;
  std::string what;
};

struct Fault {
  const char* fault;  // what the bare decoder does, as the failure message says it
  std::function<Seen()> observe;
};

// The probe's outcome starts with `expected`.
std::function<Seen()> gives(const std::vector<std::string>& args, const std::string& expected) {
  return [=] {
    const std::string what = run_probe(args);
    return Seen{what.compare(0, expected.size(), expected) == 0, what};
  };
}

// The outcome changes with the byte the probe's heap (`option` "--fill=") or stack ("--paint=")
// holds before the decoder runs: it handed back, or went by, bytes it never wrote.
std::function<Seen()> changes_with(const std::string& option,
                                   const std::vector<std::string>& args) {
  return [=] {
    std::vector<std::string> zeros = args, ones = args;
    zeros.insert(zeros.begin() + 1, option + "0x00");
    ones.insert(ones.begin() + 1, option + "0xFF");
    const std::string with_zeros = run_probe(zeros), with_ones = run_probe(ones);
    return Seen{with_zeros != with_ones, with_zeros + " / " + with_ones};
  };
}

void expect_faults(const char* decoder, const char* guard, const std::vector<Fault>& faults) {
  for (const Fault& f : faults) {
    SCOPED_TRACE(f.fault);
    const Seen seen = f.observe();
    EXPECT_TRUE(seen.fault) << "the packaged " << decoder << " no longer " << f.fault
                            << " (the bare decoder gave: " << seen.what << "): the guard against it"
                            << " in " << guard << " can go";
  }
}

std::string corpus(const std::string& name) { return source_dir() + "/fuzz/corpus/" + name; }

// Frames decoded, from a vorbis probe's "decoded C channels R Hz N frames D" line; -1 otherwise.
long frames_of(const std::string& outcome) {
  const size_t hz = outcome.find(" Hz ");
  if (outcome.rfind("decoded ", 0) != 0 || hz == std::string::npos) return -1;
  return std::strtol(outcome.c_str() + hz + 4, nullptr, 10);
}

// The file with bytes in the middle of page `index`'s data changed and its checksum left stale.
std::string damaged(const std::string& file, size_t index) {
  std::vector<std::string> pages = ogg_split_pages(file);
  std::string& page = pages.at(index);
  const size_t data = 27 + static_cast<uint8_t>(page[26]);
  const size_t middle = data + (page.size() - data) / 2;
  for (size_t i = middle; i < page.size() && i < middle + 16; ++i)
    page[i] = static_cast<char>(page[i] ^ 0x5A);
  std::string out;
  for (const std::string& p : pages) out += p;
  return out;
}

TEST(DecoderFaults, PngChunks) {
  expect_faults(
      "stb_image", "engine/system_sdl/texture/png_chunks.cpp",
      {
          {"reads palette entries past a short PLTE chunk from stack memory it never wrote",
           changes_with("--paint=", {"image", corpus("tex/palette_indices_past_end.png")})},
          {"copies an empty first IDAT chunk to a null pointer",
           gives({"image", corpus("tex/empty_first_idat.png")},
                 "runtime error: null pointer passed as argument 1")},
          // The probe's heap refuses a block of more than 64 MB, as an exhausted heap would.
          {"sizes its image-data buffer by the length an IDAT chunk claims, past the end of the "
           "file (more than 64 MB for 84 bytes)",
           gives({"image", corpus("tex/idat_length_past_end.png")}, "refused: outofmem")},
      });
}

TEST(DecoderFaults, JpegTables) {
  expect_faults(
      "stb_image", "engine/system_sdl/texture/jpeg_tables.cpp",
      {
          {"writes a Huffman table of more than 256 symbols past the end of its arrays",
           gives({"image", corpus("tex/jpeg_table_2040_codes.jpg")},
                 "runtime error: index 257 out of bounds")},
          {"decodes a scan with a Huffman table that was never defined",
           changes_with("--fill=", {"image", corpus("tex/jpeg_scan_undefined_table.jpg")})},
          {"dequantizes with a quantization table that was never defined",
           changes_with("--fill=", {"image", corpus("tex/jpeg_undefined_quantization_table.jpg")})},
          {"makes pixels of a frame component that no scan codes",
           changes_with("--fill=", {"image", corpus("tex/jpeg_component_not_coded.jpg")})},
          {"calls an arithmetic-coded JPEG corrupt instead of unsupported",
           gives({"image", corpus("tex/arithmetic.jpg")}, "refused: unknown marker")},
      });
}

TEST(DecoderFaults, PnmHeader) {
  expect_faults("stb_image", "engine/system_sdl/texture/pnm_header.cpp",
                {
                    {"sums a header number too long for an int beyond the int's range",
                     gives({"image", corpus("tex/pnm_number_overflow.pgm")},
                           "runtime error: signed integer overflow")},
                    {"hands back the samples a cut file lacks as they were in its buffer",
                     changes_with("--fill=", {"image", corpus("tex/pnm_truncated.ppm")})},
                    {"reads past the end of its own buffer turning 16-bit samples into 8-bit ones",
                     gives({"image", corpus("tex/rgb16.ppm")}, "killed by SIGSEGV")},
                });
}

// The guards in texture.cpp itself, around the decoder's call.
TEST(DecoderFaults, TextureDecoder) {
  ScratchDir dir;
  write_file("not_an_image", "no image here");
  // A PNG whose first deflate block has the reserved type 3: the decoder gives up on it without
  // a reason of its own.
  std::string reserved = read_file(corpus("tex/palette.png"));
  const size_t idat = reserved.find("IDAT");
  ASSERT_NE(idat, std::string::npos);
  reserved[idat + 4 + 2] = static_cast<char>(reserved[idat + 4 + 2] | 0x06);
  write_file("reserved_block.png", reserved);
  expect_faults(
      "stb_image", "engine/system_sdl/texture/texture.cpp",
      {
          {"leaves the rows a cut uncompressed TGA lacks as they were in its buffer (the guard: "
           "zero-filled allocations)",
           changes_with("--fill=", {"image", corpus("tex/tga_cut_rows.tga")})},
          {"hands back an image with a side of 0 (the guard: \"image without pixels\")",
           gives({"image", corpus("tex/pnm_height_zero.ppm")}, "decoded 16 x 0 ")},
          {"fails a file without a reason of its own, leaving the previous image's (the guard: the "
           "reason cleared before each decode)",
           gives({"image", "not_an_image", "reserved_block.png"},
                 "refused: unknown image type | refused: unknown image type")},
      });
}

TEST(DecoderFaults, HdrScanlines) {
  expect_faults("stb_image", "engine/system_sdl/texture/hdr_scanlines.cpp",
                {
                    {"never ends on a truncated run-length HDR file",
                     gives({"image", "--cpu=1", corpus("tex/truncated_rle.hdr")},
                           "killed by SIGXCPU")},
                });
}

TEST(DecoderFaults, OggPages) {
  ScratchDir dir;
  ASSERT_TRUE(make_ogg("rise.ogg", "-r 44100 -b 16 -c 2", "synth 3 sine 200-2000 vol 0.4"));
  ASSERT_TRUE(make_ogg("fall.ogg", "-r 44100 -b 16 -c 2", "synth 2 sine 3000-300 vol 0.4"));
  const std::string rise = read_file("rise.ogg");
  write_file("chained.ogg", rise + read_file("fall.ogg"));
  write_file("damaged.ogg", damaged(rise, ogg_split_pages(rise).size() - 2));
  write_file("empty_last_page.ogg", ogg_with_empty_last_page(rise));
  ASSERT_TRUE(shell("oggdec -Q -R -o empty_last_page.raw empty_last_page.ogg"));
  // 16-bit stereo frames as the reference decoder gives them.
  const long reference_frames = static_cast<long>(read_file("empty_last_page.raw").size() / 4);
  const std::string whole = run_probe({"vorbis", "rise.ogg"});
  ASSERT_GT(frames_of(whole), 0) << whole;
  expect_faults("stb_vorbis", "engine/system_sdl/audio/ogg_pages.cpp",
                {
                    {"decodes a page whose checksum fails as if it were whole",
                     [&] {
                       const std::string what = run_probe({"vorbis", "damaged.ogg"});
                       return Seen{frames_of(what) == frames_of(whole) && what != whole,
                                   what + " (undamaged: " + whole + ")"};
                     }},
                    {"ends a chained file with its first link, never playing the next one",
                     [&] {
                       const std::string what = run_probe({"vorbis", "chained.ogg"});
                       return Seen{what == whole, what + " (the first link alone: " + whole + ")"};
                     }},
                    {"decodes frames from the page before an empty end-of-stream page again",
                     [&] {
                       const std::string what = run_probe({"vorbis", "empty_last_page.ogg"});
                       return Seen{
                           frames_of(what) > reference_frames,
                           what + " (oggdec: " + std::to_string(reference_frames) + " frames)"};
                     }},
                });
}

TEST(DecoderFaults, OggHeaders) {
  // --fill=0 as the engine's own allocations are zero-filled: these faults are there even so.
  expect_faults(
      "stb_vorbis", "engine/system_sdl/audio/ogg_headers.cpp",
      {
          {"walks a comment list it failed to allocate (a count of 2^30 sizes it at 0 bytes)",
           gives({"vorbis", "--fill=0", corpus("ogg/comment_count_null.ogg")},
                 "killed by SIGSEGV")},
          {"walks a comment list past its end (a count of 2^29 + 1 sizes it at 8 bytes)",
           gives({"vorbis", "--fill=0", corpus("ogg/comment_count_wraps_list.ogg")},
                 "killed by SIGSEGV")},
          {"counts a codebook's values (65536 entries of 65535 dimensions) in an int",
           gives({"vorbis", corpus("ogg/codebook_values_overflow.ogg")},
                 "runtime error: signed integer overflow")},
          {"turns a lookup table's power beyond the int range into an int",
           gives({"vorbis", corpus("ogg/lookup1_values_beyond_int.ogg")},
                 "runtime error: inf is outside the range of representable values of type 'int'")},
      });
}

TEST(DecoderFaults, VorbisGlue) {
  expect_faults("stb_vorbis", "engine/system_sdl/audio/vorbis.cpp",
                {
                    {"frees comment entries it never set when an allocation fails part-way",
                     gives({"vorbis", "--fill=0xA5", corpus("ogg/comment_wild_free.ogg")},
                           "freed a pointer its heap never handed out")},
                });
}

}  // namespace
