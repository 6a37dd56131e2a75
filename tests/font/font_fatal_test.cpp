// Fonts that cannot be loaded end the process: each case runs in a child process that opens
// its own window, and the test checks the exit status and the log's last lines.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include <quarn/font.h>
#include <quarn/system_sdl.h>
#include "support/bytes.h"
#include "support/support.h"
#include "support/window.h"

using namespace quarn;

using namespace testing_support;

namespace {

// A glyph record for `code` with the sizes of no interest here.
BftRecord record(int code) { return {code, 0, 0, 4, 4, 0, 0, 5}; }

// Opens a window in a child, loads each path in turn and closes everything again.
ChildResult load_in_child(const std::vector<std::string>& paths) {
  return run_in_child([&] {
    open_test_window(64, 64, "font fatal test", "fonts.log");
    for (const std::string& p : paths) font_load(p.c_str());
    video_close();
    log_close();
  });
}

// The loading of `paths` ends with `error`.
FatalOutcome expect_load_fatal(const std::vector<std::string>& paths, const std::string& error) {
  return expect_fatal(
      [&] {
        open_test_window(64, 64, "font fatal test", kFatalLog);
        for (const std::string& p : paths) font_load(p.c_str());
      },
      error);
}

// What the two reading cores say of the bytes: empty when both accept them, else the reason.
std::string core_reason(const std::string& file) {
  const uint8_t* bytes = reinterpret_cast<const uint8_t*>(file.data());
  size_t offset = 0;
  float height = 0;
  char sheet[FONT_SHEET_NAME_SIZE];
  static Glyph glyphs[FONT_GLYPHS];
  Refusal why{};
  if (!font_read_header(bytes, file.size(), &offset, &height, sheet, &why)) return why.text;
  if (!font_read_glyphs(bytes, file.size(), &offset, glyphs, &why)) return why.text;
  return "";
}

}  // namespace

class FontFatal : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(std::system("convert -size 16x16 xc:white PNG32:s.png"), 0); }
  ScratchDir scratch_;
};

TEST_F(FontFatal, BrokenFilesEndTheProcess) {
  const std::string good = bft_file("s.png", {record('A'), record(255)});
  struct Case {
    const char* what;
    std::string bytes;
    std::string error;
  } cases[] = {
      {"wrong magic", bft_file("s.png", {record('A')}, 12, "FONS"),
       "Trying to load invalid font file"},
      {"sheet name of 64 bytes", bft_file(std::string(59, '.') + "s.png", {record('A')}),
       "Trying to load invalid font file"},
      {"sheet name length 65535", "FONT" + le16(12) + le16(65535) + "s.png",
       "Trying to load invalid font file"},
      {"glyph code 256", bft_file("s.png", {record('A'), record(256)}),
       "Trying to load invalid font file"},
      {"glyph code -1", bft_file("s.png", {record(-1)}), "Trying to load invalid font file"},
      {"glyph code -32768", bft_file("s.png", {record(-32768)}),
       "Trying to load invalid font file"},
      {"empty file", "", "File reading error. Unexpected EOF?"},
      {"cut in the line height", good.substr(0, 5), "File reading error. Unexpected EOF?"},
      {"cut in the sheet name", good.substr(0, 10), "File reading error. Unexpected EOF?"},
      {"cut in the glyph count", good.substr(0, 14), "File reading error. Unexpected EOF?"},
      {"cut in the last record", good.substr(0, good.size() - 1),
       "File reading error. Unexpected EOF?"},
      {"more records announced than present",
       bft_file("s.png", {record('A')}).replace(13, 2, le16(2)),
       "File reading error. Unexpected EOF?"},
      {"missing sheet", bft_file("gone.png", {record('A')}), "Unable to open file gone.png"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    write_file("bad.bft", c.bytes);
    const FatalOutcome o = expect_load_fatal({"bad.bft"}, c.error);
    EXPECT_NE(std::find(o.log.begin(), o.log.end(), "INFO: Loading font from file bad.bft"),
              o.log.end());
    // The cores find the same fault in the bytes, except the sheet, which only the loader opens.
    const std::string reason = core_reason(c.bytes);
    if (c.what == std::string("missing sheet")) {
      EXPECT_EQ(reason, "");
    } else {
      EXPECT_EQ(reason, c.error);
    }
  }
}

TEST_F(FontFatal, LimitsThemselvesAreAccepted) {
  // A 63-byte sheet name and the codes 0 and 255 are inside the format.
  std::string sheet;
  for (int i = 0; i < 29; ++i) sheet += "./";
  sheet += "s.png";
  ASSERT_EQ(sheet.size(), 63u);
  write_file("edge.bft", bft_file(sheet, {record(0), record(255), record(' ')}));
  const ChildResult r = load_in_child({"edge.bft"});
  EXPECT_TRUE(r.exited);
  EXPECT_EQ(r.status, 0) << r.err;
  const std::vector<std::string> log = read_lines("fonts.log");
  ASSERT_FALSE(log.empty());
  EXPECT_EQ(log.back(), "INFO: Log closed");
}

TEST_F(FontFatal, FifthFontOverflowsThePool) {
  write_file("f.bft", bft_file("s.png", {record('A')}));
  EXPECT_EQ(load_in_child({"f.bft", "f.bft", "f.bft", "f.bft"}).status, 0) << "four fonts fit";
  expect_load_fatal({"f.bft", "f.bft", "f.bft", "f.bft", "f.bft"}, "Font pool overflow");
  // The overflow is found before the file is opened: a fifth missing file gives the same error.
  expect_load_fatal({"f.bft", "f.bft", "f.bft", "f.bft", "nope.bft"}, "Font pool overflow");
}
