// The two sound effects, "beat.wav" (eating) and "death.wav", as 16-bit mono PCM at 44100 Hz.
#include <cmath>
#include <cstdio>

#include "gen_assets.h"
#include "wav/wav_write.h"

using namespace quarn;

namespace gen {

namespace {

constexpr uint32_t kRate = 44100;

// Scales the peak to the given level; keeps silence silent.
void normalize(std::vector<double>& s, double level) {
  double peak = 0.0;
  for (double v : s) peak = std::fmax(peak, std::fabs(v));
  if (peak > 0.0)
    for (double& v : s) v *= level / peak;
}

}  // namespace

bool write_wav_mono16(const std::string& path, const std::vector<double>& samples,
                      uint32_t sample_rate) {
  std::vector<int16_t> pcm;
  pcm.reserve(samples.size());
  for (double v : samples) {
    double q = std::floor(clamp01(v * 0.5 + 0.5) * 65535.0 + 0.5) - 32768.0;
    pcm.push_back(static_cast<int16_t>(q));
  }
  const std::string out = wav_encode_pcm16(1, sample_rate, pcm.data(), pcm.size());
  FILE* f = std::fopen(path.c_str(), "wb");
  bool ok = f && std::fwrite(out.data(), 1, out.size(), f) == out.size();
  if (f && std::fclose(f) != 0) ok = false;
  if (!ok) std::fprintf(stderr, "gen_assets: cannot write %s\n", path.c_str());
  return ok;
}

// A bright, short pluck: a bell-like pair of partials whose pitch flicks up at the attack, over
// a tiny noise click. 130 ms.
bool write_beat_wav(const std::string& path) {
  const int n = static_cast<int>(kRate * 0.13);
  std::vector<double> s(n);
  Noise noise(0xbea7u);
  double phase1 = 0, phase2 = 0, phase3 = 0;
  for (int i = 0; i < n; ++i) {
    double t = static_cast<double>(i) / kRate;
    double f = 1046.5 * (1.0 + 0.5 * det_exp(-t * 90.0));  // C6, starting a fifth higher
    phase1 += 2.0 * kPi * f / kRate;
    phase2 += 2.0 * kPi * f * 2.01 / kRate;
    phase3 += 2.0 * kPi * f * 3.98 / kRate;
    double env = (1.0 - det_exp(-t * 2500.0)) * det_exp(-t * 28.0);
    double tone = det_sin(phase1) + 0.45 * det_sin(phase2) * det_exp(-t * 40.0) +
                  0.2 * det_sin(phase3) * det_exp(-t * 70.0);
    double click = noise.signed_unit() * det_exp(-t * 600.0) * 0.5;
    // The last 10 ms fade to silence so the sample never ends on a step.
    double tail = clamp01((n - 1 - i) / (kRate * 0.01));
    s[i] = (tone * env + click) * tail;
  }
  normalize(s, 0.8);
  return write_wav_mono16(path, s, kRate);
}

// A falling, wobbling tone that sinks two and a half octaves and dies away over one second,
// with a little rumble underneath.
bool write_death_wav(const std::string& path) {
  const int n = static_cast<int>(kRate * 1.0);
  std::vector<double> s(n);
  Noise noise(0xdeadu);
  double phase = 0, lp = 0;
  for (int i = 0; i < n; ++i) {
    double t = static_cast<double>(i) / kRate;
    double wobble = 1.0 + 0.035 * det_sin(2.0 * kPi * 7.5 * t);
    double f = 560.0 * det_exp2(-2.5 * t) * wobble;
    phase += 2.0 * kPi * f / kRate;
    // A soft square: odd harmonics, the upper ones fading as the pitch falls.
    double bright = 0.4 + 0.6 * det_exp(-t * 2.0);
    double tone = det_sin(phase) +
                  bright * (det_sin(3.0 * phase) / 3.0 + det_sin(5.0 * phase) / 5.0 * bright +
                            det_sin(7.0 * phase) / 7.0 * bright * bright);
    lp += (noise.signed_unit() - lp) * 0.02;  // low rumble
    double env =
        (1.0 - det_exp(-t * 400.0)) * (1.0 - t) * (1.0 - t) * (0.6 + 0.4 * det_exp(-t * 3));
    s[i] = (tone + 2.5 * lp * det_exp(-t * 2.5)) * env;
  }
  normalize(s, 0.8);
  return write_wav_mono16(path, s, kRate);
}

}  // namespace gen
