// Listening to what OpenAL Soft actually played: its WAV-writer backend mixes in real time into
// a file, which the test reads back once the device is closed.
//
//   std::string out = al_capture_start();   // before the first audio device of the process
//   sound_init(); ... sound_play(h); std::this_thread::sleep_for(1s); ... sound_close();
//   AudioClip heard = read_wav_clip(out);
//   long at = find_clip(heard.mono(), expected, 0, heard.frames(), &score);
//
// OpenAL Soft reads its configuration once per process, so the output path (or the choice of
// the silent null backend) is fixed by the first call; every device opened later rewrites the
// same file. Time must really pass for sound to reach the file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace testing_support {

// Output settings of the capture device.
constexpr uint32_t kCaptureRate = 44100;
constexpr uint32_t kCaptureChannels = 2;

// Sends the process's OpenAL output to a WAV file (44100 Hz, stereo, 16-bit, no dither and no
// limiter) and returns its path. Later calls return the same path.
std::string al_capture_start();
// Sends the process's OpenAL output nowhere (for tests that do not listen). Has no effect if
// al_capture_start came first, and vice versa.
void al_null_output();

// Decoded audio, samples interleaved and scaled to [-1, 1].
struct AudioClip {
  uint32_t rate = 0;
  uint32_t channels = 0;
  uint32_t bits = 0;
  std::vector<float> samples;
  size_t frames() const { return channels ? samples.size() / channels : 0; }
  // One value per frame: the mean of the channels.
  std::vector<float> mono() const;
};

// Reads integer PCM WAV of 8, 16, 24 or 32 bits through the engine's reader (plain or extensible
// format chunk, other chunks skipped). A data size of 0 or past the end (a file still being
// written) reads to the end of the file. Throws std::runtime_error on a file it cannot read,
// with the reader's reason.
AudioClip read_wav_clip(const std::string& path);

// Normalised cross-correlation of `needle` with `hay` starting at `offset` (1 = same shape up
// to a positive gain; 0 when either part is silent or out of range).
double correlation_at(const std::vector<float>& hay, size_t offset,
                      const std::vector<float>& needle);
// The offset in [from, to] where the correlation is highest; its value goes to *score.
size_t find_clip(const std::vector<float>& hay, const std::vector<float>& needle, size_t from,
                 size_t to, double* score);
// Root mean square of hay[begin, end) (0 for an empty range).
double rms(const std::vector<float>& hay, size_t begin, size_t end);
// Index of the first value whose magnitude exceeds `threshold`, or hay.size().
size_t first_above(const std::vector<float>& hay, float threshold, size_t from = 0);

}  // namespace testing_support
