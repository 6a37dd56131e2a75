/*
 * Points OpenAL Soft at a generated configuration, then reads recorded WAV files back and measures
 * them. The first call that picks an output creates a temporary folder, writes the configuration
 * there and names it in the environment, so it must come before OpenAL Soft loads its settings.
 * Recordings become float samples, which the correlation, level and threshold functions examine
 * without touching the shared state.
 */
#include "support/al_capture.h"

#include "support/bytes.h"

#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "support/support.h"
#include "wav/wav_internal.h"

using namespace quarn;

namespace testing_support {

namespace {

// The configuration folder of this process; removed when the process that made it ends (a
// forked child leaving through exit() must not take it away from its parent).
struct CaptureDir {
  // Stays empty until the folder exists, which also marks the configuration as not yet written.
  std::string path;
  pid_t owner = 0;
  ~CaptureDir() {
    if (!path.empty() && owner == getpid()) {
      std::error_code ec;
      std::filesystem::remove_all(path, ec);
    }
  }
};
CaptureDir g_capture;
// Remains empty if the null backend was chosen first, and al_capture_start then returns an empty
// string.
std::string g_capture_file;

// Writes the configuration once per process: the first caller decides the backend.
void _configure(bool to_wave_file) {
  if (!g_capture.path.empty()) return;
  // mkdtemp replaces the X characters in place, so this has to be a writable array.
  char name[] = "/tmp/zarnel-al-XXXXXX";
  if (!mkdtemp(name)) throw std::runtime_error("mkdtemp failed");
  g_capture.path = name;
  g_capture.owner = getpid();
  std::string conf = "[general]\n";
  conf += std::string("drivers = ") + (to_wave_file ? "wave" : "null") + "\n";
  conf += "frequency = " + std::to_string(kCaptureRate) + "\n";
  conf += "channels = stereo\n";
  conf += "sample-type = int16\n";
  conf += "stereo-mode = speakers\n";
  conf += "hrtf = false\n";
  conf += "dither = false\n";
  conf += "output-limiter = false\n";
  if (to_wave_file) {
    g_capture_file = g_capture.path + "/out.wav";
    conf += "\n[wave]\nfile = " + g_capture_file + "\n";
  }
  const std::string conf_path = g_capture.path + "/alsoft.conf";
  write_file(conf_path, conf);
  // The final 1 replaces a value inherited from the user's environment.
  setenv("ALSOFT_CONF", conf_path.c_str(), 1);
  // Keep a user's own driver choice and chatter out of the way.
  unsetenv("ALSOFT_DRIVERS");
  setenv("ALSOFT_LOGLEVEL", "0", 1);
}

}  // namespace

std::string al_capture_start() {
  _configure(true);
  return g_capture_file;
}

void al_null_output() { _configure(false); }

std::vector<float> AudioClip::mono() const {
  // With zero channels frames() is 0, so the division below is never reached.
  std::vector<float> out(frames());
  for (size_t f = 0; f < out.size(); ++f) {
    float sum = 0;
    for (uint32_t c = 0; c < channels; ++c) sum += samples[f * channels + c];
    out[f] = sum / static_cast<float>(channels);
  }
  return out;
}

AudioClip read_wav_clip(const std::string& path) {
  const std::string b = read_file(path);
  // The engine's own chunk walk; a capture whose writer never filled in its final sizes is read
  // to the end of what it holds.
  wav_internal::WavLayout layout{};
  Refusal why{};
  if (!wav_internal::_read_layout(reinterpret_cast<const uint8_t*>(b.data()), b.size(),
                                  wav_internal::WAV_DATA_TO_END, &layout, &why)) {
    throw std::runtime_error("cannot read " + path + ": " + why.text);
  }
  AudioClip clip;
  clip.channels = layout.channels;
  clip.rate = layout.sample_rate;
  clip.bits = layout.bits_per_sample;
  // Leaves 8, 16, 24 and 32 bits, and keeps zero out of the divisions that follow.
  if (clip.channels == 0 || clip.bits % 8 != 0 || clip.bits == 0 || clip.bits > 32) {
    throw std::runtime_error("unsupported sample size or channel count in " + path);
  }
  const size_t width = clip.bits / 8;
  // Drops a partial sample and then a partial frame: 11 bytes of 16-bit stereo give 5 samples, cut
  // to 4.
  const size_t count = layout.data_size / width / clip.channels * clip.channels;
  clip.samples.resize(count);
  for (size_t i = 0; i < count; ++i) {
    const size_t p = layout.data_offset + i * width;
    float v = 0;
    if (clip.bits == 8) {
      // 8-bit WAV samples are unsigned around 128, so 0 becomes -1 and 128 becomes 0.
      v = (static_cast<uint8_t>(b[p]) - 128) / 128.0f;
    } else if (clip.bits == 16) {
      v = static_cast<int16_t>(get16(b, p)) / 32768.0f;
    } else if (clip.bits == 24) {
      int32_t s = static_cast<int32_t>(get16(b, p) | static_cast<uint8_t>(b[p + 2]) << 16);
      // Extends the sign of the 24-bit value by hand: 0x800000 turns into -8388608, which scales
      // to -1.
      if (s & 0x800000) s -= 0x1000000;
      v = s / 8388608.0f;
    } else {
      // Dividing as double leaves one rounding, the final step to float.
      v = static_cast<float>(static_cast<int32_t>(get32(b, p)) / 2147483648.0);
    }
    clip.samples[i] = v;
  }
  return clip;
}

double correlation_at(const std::vector<float>& hay, size_t offset,
                      const std::vector<float>& needle) {
  // The needle must fit completely; a partial overlap scores 0.
  if (offset + needle.size() > hay.size()) return 0;
  double ab = 0, aa = 0, bb = 0;
  for (size_t i = 0; i < needle.size(); ++i) {
    const double a = hay[offset + i], n = needle[i];
    ab += a * n;
    aa += a * a;
    bb += n * n;
  }
  if (aa <= 0 || bb <= 0) return 0;
  // Dividing by both energies cancels gain: a copy at twice the level gives 2S / sqrt(4S * S) = 1.
  // An inverted copy gives -1.
  return ab / std::sqrt(aa * bb);
}

size_t find_clip(const std::vector<float>& hay, const std::vector<float>& needle, size_t from,
                 size_t to, double* score) {
  size_t best_at = from;
  // Lies below any real correlation, so the first offset tried is accepted. If the needle fits
  // nowhere it survives the loop, and the score is reported as 0 with `from` as the position.
  double best = -2;
  for (size_t at = from; at <= to && at + needle.size() <= hay.size(); ++at) {
    const double c = correlation_at(hay, at, needle);
    // A strict comparison keeps the earliest of equal scores.
    if (c > best) {
      best = c;
      best_at = at;
    }
  }
  if (score) *score = best < -1 ? 0 : best;
  return best_at;
}

double rms(const std::vector<float>& hay, size_t begin, size_t end) {
  // An end past the data is cut back, so the mean covers existing samples only.
  if (end > hay.size()) end = hay.size();
  if (begin >= end) return 0;
  double sum = 0;
  for (size_t i = begin; i < end; ++i) sum += static_cast<double>(hay[i]) * hay[i];
  return std::sqrt(sum / static_cast<double>(end - begin));
}

size_t first_above(const std::vector<float>& hay, float threshold, size_t from) {
  // A start at or past the end skips the loop and returns hay.size(), the same answer as finding
  // nothing.
  for (size_t i = from; i < hay.size(); ++i) {
    if (std::fabs(hay[i]) > threshold) return i;
  }
  return hay.size();
}

}  // namespace testing_support
