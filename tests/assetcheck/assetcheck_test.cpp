// quarn-assetcheck run as its user runs it: the built program in a child process, on a folder of
// good and bad asset files made by sox, oggenc, ImageMagick and the byte builders, with its
// whole output and exit status checked.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "support/bytes.h"
#include "support/sound_fixtures.h"
#include "support/support.h"

using namespace quarn;

using namespace testing_support;

namespace {

// Runs the tool with `args` from the current folder.
ChildResult run_assetcheck(const std::vector<std::string>& args) {
  return run_in_child([&args] {
    // A successful exec never comes back, so the next line runs only when the program could not be
    // started. Its 127 differs from the 0, 1 and 2 the tests expect, and _exit leaves without
    // running the exit handlers copied from the test process.
    exec_program(ASSETCHECK_PATH, args);
    _exit(127);
  });
}

// A canonical WAV holding `bytes` bytes of silence.
std::string quiet_wav(const WavFormat& format, uint32_t bytes) {
  // The byte count is free of the format, so a caller can ask for data that is no whole number of
  // frames.
  return wav_encode(format, std::string(bytes, '\0'));
}

// A game folder: the working folder "game" with its assets under "game/assets", one file for
// each verdict the tool gives.
class AssetFolder : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(shell("mkdir -p game/assets/sprites game/assets/sounds game/assets/fonts"));
    // From here on paths are relative to the game folder, which is why the expected lines start
    // with "assets/".
    ASSERT_EQ(chdir("game"), 0);
    const std::string a = "assets/";
    ASSERT_TRUE(shell("convert -size 16x16 xc:red PNG32:" + a + "sprites/hero.png"));
    ASSERT_TRUE(shell("convert -size 100x64 xc:blue PNG32:" + a + "sprites/odd.png"));
    // Both sides are powers of 2, so only the side over 4096 is remarked on, and as a warning.
    ASSERT_TRUE(shell("convert -size 8192x2 xc:white PNG24:" + a + "sprites/strip.png"));
    // The JPEG: prefix decides what ImageMagick writes whatever the file's extension, so this is a
    // JPEG under a .png name.
    ASSERT_TRUE(shell("convert -size 16x16 xc:green JPEG:" + a + "sprites/photo.png"));
    // 16384 is still an allowed side; 16384 x 8192 = 134217728 pixels against the 67108864 allowed
    // is what refuses it.
    write_file(a + "sprites/huge.png", grey_png(16384, 8192));  // twice the pixel budget
    write_file(a + "sprites/sound.png", quiet_wav({}, 64));
    // The capital extension must still be taken for an image: the file is one of the 9 in the
    // table's image row.
    write_file(a + "sprites/Empty.PNG", "");
    // The link's target does not exist, so the name is listed in the folder but opening it fails.
    ASSERT_EQ(symlink("renamed.png", (a + "sprites/gone.png").c_str()), 0);

    ASSERT_TRUE(make_sound(a + "sounds/beep.wav", "-r 22050 -b 16 -c 1", "synth 0.1 sine 440"));
    ASSERT_TRUE(
        make_sound(a + "sounds/QUAD.WAV", "-r 22050 -b 16 -c 4 -t wavpcm", "synth 0.05 sine 440"));
    // The format's fields are the format tag, channels, sample rate and bits per sample; here only
    // the rate of 0 is at odds.
    write_file(a + "sounds/stopped.wav", quiet_wav({1, 1, 0, 16}, 64));
    // One 16-bit channel makes 2-byte frames, so 1001 bytes are 500 frames and one byte over.
    write_file(a + "sounds/torn.wav", quiet_wav({1, 1, 22050, 16}, 1001));
    write_file(a + "sounds/mulaw.wav", quiet_wav({7, 1, 8000, 8}, 800));
    write_file(a + "sounds/silent.wav", quiet_wav({1, 2, 44100, 16}, 0));
    ASSERT_TRUE(make_ogg(a + "sounds/music.ogg", "-r 44100 -b 16 -c 2", "synth 0.5 sine 330"));
    ASSERT_TRUE(make_ogg(a + "sounds/surround.ogg", "-r 44100 -b 16 -c 6", "synth 0.2 sine 330"));
    // Cutting a file that is accepted whole, as music.ogg is, leaves the missing bytes as the only
    // reason to refuse it.
    write_file(a + "sounds/cut.ogg", read_file(a + "sounds/music.ogg").substr(0, 100));
    // Audio pages, the first with a byte changed and its checksum left as it was.
    ASSERT_TRUE(
        make_ogg(a + "sounds/scratched.ogg", "-r 44100 -b 16 -c 2", "synth 3 sine 200-2000"));
    std::string scratched = read_file(a + "sounds/scratched.ogg");
    const std::vector<std::string> pages = ogg_split_pages(scratched);
    // Guarantees that the damaged page, the third, has at least one page after it, so the sound
    // goes on past the gap.
    ASSERT_GE(pages.size(), 4u);
    // The two pages skipped hold the stream's headers. Their sizes depend on the encoder, so the
    // offset is kept for the expected output instead of being written there as a number.
    scratched_at_ = pages[0].size() + pages[1].size();
    // XOR with a nonzero value changes the byte whatever it was. Being 100 bytes in, it leaves the
    // marker at the page's start whole, so the page is still found and fails by its checksum.
    scratched[scratched_at_ + 100] = static_cast<char>(scratched[scratched_at_ + 100] ^ 0x5A);
    write_file(a + "sounds/scratched.ogg", scratched);
    // The sources left beside the encoded sounds end in .wav too; left in place they would add to
    // the 6 files of the table's wav row.
    ASSERT_TRUE(shell("rm " + a + "sounds/*.source.wav"));

    // Sheets are named from the working folder, as the engine opens them.
    ASSERT_TRUE(shell("convert -size 32x16 xc:white PNG32:" + a + "fonts/sheet.png"));
    // Each record starts with the character and its x, y, width and height on the sheet. These two
    // cover x 0 to 16 and y 0 to 16, inside the 32 x 16 sheet.
    const std::vector<BftRecord> inside = {{'A', 0, 0, 8, 16, 0, 0, 9},
                                           {'B', 8, 0, 8, 16, 0, 0, 9}};
    write_file(a + "fonts/good.bft", bft_file(a + "fonts/sheet.png", inside));
    // The sheet does lie next to this font, but not in the working folder: the refusal must add
    // the hint that lost.bft, with no sheet in either place, does not get.
    write_file(a + "fonts/beside.bft", bft_file("sheet.png", inside));
    write_file(a + "fonts/lost.bft", bft_file("nowhere/sheet.png", inside));
    // This sheet opens, so the font is refused for the image's own fault, its 100-pixel side, with
    // the sheet named in the message.
    write_file(a + "fonts/oddsheet.bft", bft_file(a + "sprites/odd.png", inside));
    // 'W' ends at x 28 + 8 = 36, past 32, and 'y' at y 8 + 16 = 24, past 16. 'A' fits, so the
    // warning counts 2 and names character 87, 'W', first.
    write_file(a + "fonts/spill.bft",
               bft_file(a + "fonts/sheet.png", {{'A', 0, 0, 8, 16, 0, 0, 9},
                                                {'W', 28, 0, 8, 16, 0, 0, 9},
                                                {'y', 0, 8, 8, 16, 0, 0, 9}}));
    // Sheet and glyphs are those of good.bft; only the last two arguments set this font apart.
    write_file(a + "fonts/magic.bft", bft_file(a + "fonts/sheet.png", inside, 12, "FNOT"));
    write_file(a + "readme.txt", "not an asset\n");
  }

  ScratchDir scratch_;
  size_t scratched_at_ = 0;  // where the damaged page of scratched.ogg starts
};

TEST_F(AssetFolder, ReportsEveryFileTheEngineWouldRefuseAndEveryWarning) {
  const ChildResult r = run_assetcheck({"assets"});
  EXPECT_TRUE(r.exited);
  // Refused files give 1; warnings alone would not show here, as the folder holds both. The
  // findings belong to standard output, so the error stream stays empty.
  EXPECT_EQ(r.status, 1) << r.err;
  EXPECT_EQ(r.err, "");
  // One line per finding, sorted by path, then the table (its lines are longer than the code's).
  const std::string expected = R"(
assets/fonts/beside.bft: refused (unreadable): glyph sheet "sheet.png" cannot be opened from the working folder: No such file or directory (there is one beside the font, but the engine does not look there)
assets/fonts/lost.bft: refused (unreadable): glyph sheet "nowhere/sheet.png" cannot be opened from the working folder: No such file or directory
assets/fonts/magic.bft: refused (malformed): Trying to load invalid font file
assets/fonts/oddsheet.bft: refused (unsupported): glyph sheet "assets/sprites/odd.png": image of 100 x 64 pixels: its sides must be powers of 2
assets/fonts/spill.bft: warning: 2 glyphs reach outside the 32 x 16 glyph sheet (the first: character 87)
assets/sounds/QUAD.WAV: refused (channels): unsupported channel count 4
assets/sounds/cut.ogg: refused (malformed): Ogg page cut short
assets/sounds/mulaw.wav: refused (unsupported): Unsupported WAV encoding mu-law (format tag 0x0007): only integer PCM is played
assets/sounds/scratched.ogg: warning: page 3 (byte SCRATCHED) fails its checksum: it is skipped, a short gap in the sound
assets/sounds/silent.wav: warning: no sample data: it plays nothing
assets/sounds/stopped.wav: refused (sample rate): unsupported sample rate 0
assets/sounds/surround.ogg: refused (channels): unsupported channel count 6
assets/sounds/torn.wav: refused (malformed): sound data of 1001 bytes is not a whole number of 2-byte frames
assets/sprites/Empty.PNG: refused (malformed): unknown image type
assets/sprites/gone.png: refused (unreadable): No such file or directory
assets/sprites/huge.png: refused (too large): image of 16384 x 8192 pixels is too large (at most 16384 a side and 67108864 in all)
assets/sprites/odd.png: refused (unsupported): image of 100 x 64 pixels: its sides must be powers of 2
assets/sprites/photo.png: warning: holds a JPEG image, not PNG: the engine reads it, other programs may not
assets/sprites/sound.png: refused (malformed): unknown image type (the file holds WAV data)
assets/sprites/strip.png: warning: 8192 x 2 pixels: a side over 4096 loads only where the GL's texture size limit allows it

kind   checked  accepted  warned  refused  malformed  unsupported  too-large  sample-rate  channels  unreadable
image        9         4       2        5          2            1          1            0         0           1
wav          6         2       1        4          1            1          0            1         1           0
ogg          4         2       1        2          1            0          0            0         1           0
font         6         2       1        4          1            1          0            0         0           2
all         25        10       5       15          5            3          1            1         2           3
other files, not checked: 1
)";
  // Drops the newline that follows the raw string's opening, which is there only to start the text
  // on its own line.
  std::string expected_out = expected.substr(1);
  // The search minds case, so it finds the placeholder and not the "scratched.ogg" before it on
  // the same line; 9 is the placeholder's length.
  expected_out.replace(expected_out.find("SCRATCHED"), 9, std::to_string(scratched_at_));
  EXPECT_EQ(r.out, expected_out);
}

// Files named one by one, from another folder: -C names the folder the game runs in, where the
// font's sheet is found; without it the same font is refused.
TEST_F(AssetFolder, WorkdirOptionLocatesGlyphSheets) {
  // Undoes the change of folder made in SetUp, so the files are now named through "game/".
  ASSERT_EQ(chdir(".."), 0);
  const std::vector<std::string> files = {
      "game/assets/sprites/hero.png", "game/assets/sounds/beep.wav", "game/assets/sounds/music.ogg",
      "game/assets/fonts/good.bft", "game/assets/readme.txt"};
  // The files keep their "game/" prefix although -C names that folder: arguments are found from
  // where the tool was started, and only the font's sheet from the -C folder.
  std::vector<std::string> args = {"-C", "game"};
  args.insert(args.end(), files.begin(), files.end());
  const ChildResult with = run_assetcheck(args);
  EXPECT_EQ(with.status, 0) << with.err;
  const std::string table = R"(
kind   checked  accepted  warned  refused  malformed  unsupported  too-large  sample-rate  channels  unreadable
image        1         1       0        0          0            0          0            0         0           0
wav          1         1       0        0          0            0          0            0         0           0
ogg          1         1       0        0          0            0          0            0         0           0
font         1         1       0        0          0            0          0            0         0           0
all          4         4       0        0          0            0          0            0         0           0
other files, not checked: 1
)";
  EXPECT_EQ(with.out, table.substr(1));

  const ChildResult without = run_assetcheck(files);
  EXPECT_EQ(without.status, 1) << without.err;
  // Accepted files without a warning get no line, so the font's refusal comes first even though
  // three files were named before it.
  EXPECT_EQ(without.out.substr(0, without.out.find('\n')),
            "game/assets/fonts/good.bft: refused (unreadable): glyph sheet "
            "\"assets/fonts/sheet.png\" cannot be opened from the working folder: No such file or "
            "directory");
}

TEST(AssetCheckCommandLine, AnswersAndRefusesArguments) {
  ScratchDir dir;
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string out;  // its first line
    std::string err;
  };
  // Each usage error ends with this hint. The error text is compared whole, so its last newline
  // counts too.
  const std::string again = "\nTry 'quarn-assetcheck --help'.\n";
  // Status 2 marks a command line that cannot be carried out, apart from the 1 given for refused
  // files. The "." case has no findings, so its output opens with the table's heading.
  const Case cases[] = {
      {{"--version"}, 0, "quarn-assetcheck " PROJECT_VERSION_TEXT, ""},
      {{"--help"}, 0, "Usage: quarn-assetcheck [OPTION]... PATH...", ""},
      {{"."},
       0,
       "kind   checked  accepted  warned  refused  malformed  unsupported  too-large  "
       "sample-rate  channels  unreadable",
       ""},
      {{}, 2, "", "quarn-assetcheck: no PATH given" + again},
      {{"--verbose", "."}, 2, "", "quarn-assetcheck: unknown option '--verbose'" + again},
      {{"missing"},
       2,
       "",
       "quarn-assetcheck: cannot read 'missing': no such file or folder" + again},
      {{"-C", "nowhere", "."}, 2, "", "quarn-assetcheck: 'nowhere' is not a folder" + again},
      {{".", "-C"}, 2, "", "quarn-assetcheck: option '-C' needs a folder" + again},
  };
  for (const Case& c : cases) {
    // Names the arguments in a failure's message, as all cases share the same checks.
    SCOPED_TRACE(testing::PrintToString(c.args));
    const ChildResult r = run_assetcheck(c.args);
    EXPECT_TRUE(r.exited);
    EXPECT_EQ(r.status, c.status);
    // With no output find returns npos and substr gives the empty string, which is what the error
    // cases expect.
    EXPECT_EQ(r.out.substr(0, r.out.find('\n')), c.out);
    EXPECT_EQ(r.err, c.err);
  }
}

}  // namespace
