// gen_assets: builds the game's sprite sheet, sound effects and music from code alone.
//
//   gen_assets <output folder> [font.ttf]
//   gen_assets --icons <sprite sheet> <output folder>
//
// Every generator here is deterministic: the same inputs give byte-identical files. To keep
// that true across compilers and optimisation levels, the synthesis uses only IEEE basic
// arithmetic (+, -, *, /, sqrt, floor), which is exactly rounded everywhere, and the few
// transcendental functions it needs are computed by the series below instead of the C
// library's, whose last bits may differ between versions.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace gen {

constexpr double kPi = 3.14159265358979323846;

double det_sin(double x);
double det_cos(double x);
double det_exp(double x);
double det_exp2(double x);
double det_atan2(double y, double x);

inline double clamp01(double v) { return v < 0.0 ? 0.0 : (v > 1.0 ? 1.0 : v); }
inline double mix(double a, double b, double t) { return a + (b - a) * t; }
inline double smooth(double e0, double e1, double x) {
  double t = clamp01((x - e0) / (e1 - e0));
  return t * t * (3.0 - 2.0 * t);
}

// A small 32-bit generator (xorshift) for noise and humanising; never seeded from outside.
class Noise {
 public:
  explicit Noise(uint32_t seed) : state_(seed ? seed : 1u) {}
  uint32_t next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return state_;
  }
  // Uniform in [-1, 1).
  double signed_unit() { return static_cast<double>(next() >> 8) / 8388608.0 - 1.0; }

 private:
  uint32_t state_;
};

// Each returns false (after printing why) when the file cannot be made or written.
bool write_sprite_sheet(const std::string& path, const std::string& font_path);
bool write_beat_wav(const std::string& path);
bool write_death_wav(const std::string& path);
bool write_waltz_ogg(const std::string& path);
// zarnel-32.png, zarnel-64.png and zarnel-128.png into `dir` (ending in '/'), from the sheet.
bool write_icons(const std::string& sheet_path, const std::string& dir);

// 16-bit mono PCM in the canonical 44-byte-header layout.
bool write_wav_mono16(const std::string& path, const std::vector<double>& samples,
                      uint32_t sample_rate);

}  // namespace gen
