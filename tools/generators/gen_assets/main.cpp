// Entry point of the asset generator: writes the four game assets into the given folder, or
// with --icons the desktop icons made from a sprite sheet.
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <string>

#include "gen_assets.h"

namespace {

bool make_folder(std::string& dir) {
  if (mkdir(dir.c_str(), 0755) != 0 && errno != EEXIST) {
    std::fprintf(stderr, "gen_assets: cannot create %s\n", dir.c_str());
    return false;
  }
  if (!dir.empty() && dir.back() != '/') dir += '/';
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::string(argv[1]) == "--icons") {
    std::string dir = argv[3];
    if (!make_folder(dir)) return 1;
    return gen::write_icons(argv[2], dir) ? 0 : 1;
  }
  if (argc < 2 || argc > 3) {
    std::fprintf(stderr,
                 "usage: gen_assets <output folder> [font.ttf]\n"
                 "       gen_assets --icons <sprite sheet> <output folder>\n");
    return 2;
  }
  std::string dir = argv[1];
  if (!make_folder(dir)) return 1;
  std::string font = argc == 3 ? argv[2] : "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
  bool ok = gen::write_sprite_sheet(dir + "snake128.png", font) &&
            gen::write_beat_wav(dir + "beat.wav") && gen::write_death_wav(dir + "death.wav") &&
            gen::write_waltz_ogg(dir + "Feather Waltz.ogg");
  return ok ? 0 : 1;
}
