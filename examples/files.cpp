// files — files and LZ compression: write a text file, read it back, compress it, store it in
// a binary file of our own with a hash, read that back, decompress and compare. The sizes are
// shown in the window.
// Written on the flat interface: <quarn/...> only.
//
//   build/examples/files            (from the repository root; Escape quits)
//
// It leaves files-scores.txt and files-scores.lz in the working directory. A file that cannot
// be opened, and a short read or write, end the program with the error in its log: file_exists
// is the one question that never does.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <quarn/font.h>
#include <quarn/memory.h>
#include <quarn/system_sdl.h>
#include <quarn/utils.h>

#include "example_run.h"

// The engine's names all live in namespace quarn; this program opts in to spell them
// unqualified (quarn::video_present works as well).
using namespace quarn;

int quarn_main(int argc, char** argv) {
  ExampleRun run(argc, argv);
  log_init("files.log", LOG_LEVEL_INFO);
  video_init(480, 320, "files");
  const FontHandle font = font_load(QUARN_GUI_STYLE_DIR "nova.bft");

  // A text that repeats itself a lot, as tables do: it compresses well.
  std::string text;
  for (int i = 1; i <= 200; ++i) {
    char line[64];
    std::snprintf(line, sizeof line, "level %3d: score %6d, apples %3d\n", i, i * 1250, i % 37);
    text += line;
  }
  txtfile_write("files-scores.txt", text.c_str());

  // Back from the disk as bytes (file_read_all adds a NUL that `size` does not count).
  uint32_t text_size = 0;
  uint8_t* read_back = file_read_all("files-scores.txt", &text_size);

  // Compressed, and stored behind a 32-bit hash of the original (numbers are little-endian).
  uint32_t packed_size = 0;
  uint8_t* packed = lz_compress(read_back, text_size, &packed_size);
  const uint32_t hash = hash_murmur(read_back, text_size, 0);
  FileHandle out = file_create("files-scores.lz");
  file_write_uint32(out, hash);
  file_write(out, packed, packed_size);
  file_close(out);

  // Read the binary file piece by piece, then decompress.
  FileHandle in = file_open("files-scores.lz");
  const uint32_t stored_size = file_size(in);
  const uint32_t stored_hash = file_read_uint32(in);
  std::vector<uint8_t> stored(stored_size - 4);
  file_read(in, stored.data(), stored_size - 4);
  file_close(in);
  uint32_t unpacked_size = 0;
  uint8_t* unpacked = lz_decompress(stored.data(), stored_size - 4, &unpacked_size);
  const bool same = unpacked && unpacked_size == text_size &&
                    std::memcmp(unpacked, read_back, text_size) == 0 &&
                    hash_murmur(unpacked, unpacked_size, 0) == stored_hash;

  // Noise has nothing to repeat: compressed, it grows a little.
  rand_init(1);
  std::vector<uint8_t> noise(4096);
  for (uint8_t& byte : noise) byte = static_cast<uint8_t>(rand_uint());
  uint32_t noise_packed = 0;
  mem_free(lz_compress(noise.data(), 4096, &noise_packed));

  char lines[7][96];
  std::snprintf(lines[0], 96, "files-scores.txt: %u bytes", text_size);
  std::snprintf(lines[1], 96, "lz_compress: %u bytes, %.1f%% of the text", packed_size,
                100.0 * packed_size / text_size);
  std::snprintf(lines[2], 96, "files-scores.lz: %u bytes (hash + stream)", stored_size);
  std::snprintf(lines[3], 96, "lz_decompress: %u bytes, %s", unpacked_size,
                same ? "the same as the text" : "NOT the same");
  std::snprintf(lines[4], 96, "hash_murmur 0x%08X, stored 0x%08X", hash, stored_hash);
  std::snprintf(lines[5], 96, "4096 bytes of noise compress to %u", noise_packed);
  std::snprintf(lines[6], 96, "files-scores.txt exists: %s", file_exists("files-scores.txt") ? "yes" : "no");
  mem_free(unpacked);
  mem_free(packed);

  while (!run.finished(video_get_frame()) && system_update() && !key_up(KEY_QUIT)) {
    for (int i = 0; i < 7; ++i) {
      font_draw(font, lines[i], 2, vec2(16, 12 + 22.0f * i), i == 3 && !same ? 0xFF4040FF : 0xFFFFFFFF);
    }
    // The first lines of the text as it was read back.
    font_draw(font, "The text begins:", 2, vec2(16, 180), 0xFF90D0FF);
    const char* line = reinterpret_cast<const char*>(read_back);
    for (int i = 0; i < 5; ++i) {
      const char* end = std::strchr(line, '\n');
      const std::string one(line, end - line);
      font_draw(font, one.c_str(), 2, vec2(32, 202 + 20.0f * i), 0xFFB0B0B0);
      line = end + 1;
    }
    video_present();
  }

  run.save_screenshot();
  mem_free(read_back);
  font_free(font);
  video_close();
  log_close();
  return 0;
}
