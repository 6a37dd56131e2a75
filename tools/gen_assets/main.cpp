// Entry point of the asset generator: writes the four game assets into the given folder.
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <string>

#include "gen_assets.h"

// Turns the arguments into a path prefix and a font path, then runs the generators in turn; exits
// with 2 on wrong usage, 1 on a failed step.
int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) {
    std::fprintf(stderr, "usage: gen_assets <output folder> [font.ttf]\n");
    return 2;
  }
  std::string dir = argv[1];
  // An existing folder is accepted, so reruns work; parent folders must already exist.
  if (mkdir(dir.c_str(), 0755) != 0 && errno != EEXIST) {
    std::fprintf(stderr, "gen_assets: cannot create %s\n", dir.c_str());
    return 1;
  }
  if (!dir.empty() && dir.back() != '/') dir += '/';
  std::string font = argc == 3 ? argv[2] : "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
  // The && chain stops at the first failure, leaving files already written in place.
  bool ok = gen::write_sprite_sheet(dir + "snake128.png", font) &&
            gen::write_beat_wav(dir + "beat.wav") && gen::write_death_wav(dir + "death.wav") &&
            gen::write_waltz_ogg(dir + "Feather Waltz.ogg");
  return ok ? 0 : 1;
}
