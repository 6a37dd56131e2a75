// Fuzzes the ".bft" font reader: the input bytes become a font file that font_read_file parses.
// Fatal errors (invalid files, truncation) throw instead of ending the process, so every input
// runs to its end; the reader must stay within its tables and leak nothing on either path.
// A crash found once is replayed by passing its file to the binary.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/font.h"
#include "engine/utils.h"

namespace {

struct FatalError {};

void _throw_fatal(int) { throw FatalError{}; }

const std::string& _input_path() {
  static const std::string path = "/tmp/font_fuzz_" + std::to_string(getpid()) + ".bft";
  return path;
}

void _remove_input() { std::remove(_input_path().c_str()); }

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  log_set_fatal_exit(_throw_fatal);
  std::atexit(_remove_input);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FILE* f = std::fopen(_input_path().c_str(), "wb");
  if (!f) return 0;
  if (size != 0 && std::fwrite(data, 1, size, f) != size) std::abort();
  std::fclose(f);

  static BitmapFont font;
  char sheet[FONT_SHEET_NAME_SIZE];
  std::memset(sheet, 0x7F, sizeof sheet);
  try {
    font_read_file(_input_path().c_str(), &font, sheet);
    // A file that was accepted has a terminated sheet name and whole-number metrics.
    if (!std::memchr(sheet, 0, sizeof sheet)) std::abort();
    for (const Glyph& g : font.glyphs) {
      if (g.advance != static_cast<float>(static_cast<int16_t>(g.advance))) std::abort();
    }
  } catch (const FatalError&) {
  }
  return 0;
}
