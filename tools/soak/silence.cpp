// Longest silence in a sound capture, compared with the longest silence the music track itself
// holds when it is looped (its end joined to its start).
//
//   silence CAPTURE.wav TRACK.raw
//
// CAPTURE.wav: what the game played (16-bit PCM WAV, any channel count; the data chunk is read
// to the end of the file, since a capture cut short has no final sizes). TRACK.raw: the music
// decoded to raw signed 16-bit stereo at the capture's rate. Silence is a run of frames whose
// samples all lie within +-kQuiet. The capture is judged between its first and last sound.
// Prints the figures; exits 0 when the capture's longest silence is no longer than the
// track's own plus kToleranceMs, 1 when it is, 2 on unreadable input.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

constexpr int kQuiet = 8;
constexpr double kToleranceMs = 10.0;

struct Runs {
  uint64_t frames = 0;
  uint64_t first_sound = UINT64_MAX;  // frame index
  uint64_t last_sound = 0;
  uint64_t leading = 0;   // silent frames before the first sound
  uint64_t longest = 0;   // longest silent run between two sounds
  uint64_t longest_at = 0;
  uint64_t current = 0;   // silent frames since the last sound
};

void _feed(Runs* runs, const int16_t* frame, int channels) {
  bool quiet = true;
  for (int c = 0; c < channels; ++c) {
    if (frame[c] > kQuiet || frame[c] < -kQuiet) quiet = false;
  }
  if (quiet) {
    ++runs->current;
  } else {
    if (runs->first_sound == UINT64_MAX) {
      runs->first_sound = runs->frames;
      runs->leading = runs->current;
    } else if (runs->current > runs->longest) {
      runs->longest = runs->current;
      runs->longest_at = runs->frames - runs->current;
    }
    runs->last_sound = runs->frames;
    runs->current = 0;
  }
  ++runs->frames;
}

uint32_t _u32(const unsigned char* p) {
  return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

// Reads the WAV header up to the data chunk: channel count, rate; false if not 16-bit PCM.
bool _open_wav(FILE* in, int* channels, uint32_t* rate) {
  unsigned char head[12];
  if (std::fread(head, 1, 12, in) != 12 || std::memcmp(head, "RIFF", 4) != 0 ||
      std::memcmp(head + 8, "WAVE", 4) != 0) {
    return false;
  }
  bool have_format = false;
  for (;;) {
    unsigned char chunk[8];
    if (std::fread(chunk, 1, 8, in) != 8) return false;
    const uint32_t size = _u32(chunk + 4);
    if (std::memcmp(chunk, "data", 4) == 0) return have_format;
    std::vector<unsigned char> body(size + (size & 1));
    if (!body.empty() && std::fread(body.data(), 1, body.size(), in) != body.size()) return false;
    if (std::memcmp(chunk, "fmt ", 4) == 0 && size >= 16) {
      *channels = body[2] | (body[3] << 8);
      *rate = _u32(&body[4]);
      const int bits = body[14] | (body[15] << 8);
      if (bits != 16 || *channels < 1 || *channels > 8) return false;
      have_format = true;
    }
  }
}

Runs _scan(FILE* in, int channels) {
  Runs runs;
  std::vector<int16_t> block(4096 * static_cast<size_t>(channels));
  size_t got;
  while ((got = std::fread(block.data(), sizeof(int16_t) * channels, 4096, in)) > 0) {
    for (size_t i = 0; i < got; ++i) _feed(&runs, &block[i * channels], channels);
  }
  return runs;
}

double _ms(uint64_t frames, uint32_t rate) { return frames * 1000.0 / rate; }

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s CAPTURE.wav TRACK.raw\n", argv[0]);
    return 2;
  }
  FILE* capture = std::fopen(argv[1], "rb");
  FILE* track = std::fopen(argv[2], "rb");
  int channels = 0;
  uint32_t rate = 0;
  if (!capture || !track || !_open_wav(capture, &channels, &rate) || rate == 0) {
    std::fprintf(stderr, "silence: cannot read %s or %s\n", argv[1], argv[2]);
    return 2;
  }
  const Runs played = _scan(capture, channels);
  const Runs music = _scan(track, 2);
  if (played.first_sound == UINT64_MAX || music.first_sound == UINT64_MAX) {
    std::fprintf(stderr, "silence: no sound at all\n");
    return 1;
  }
  // Looped, the track's trailing silence runs straight into its leading one.
  uint64_t music_longest = music.longest;
  if (music.current + music.leading > music_longest) music_longest = music.current + music.leading;

  const double played_ms = _ms(played.last_sound - played.first_sound, rate);
  const double longest_ms = _ms(played.longest, rate);
  const double allowed_ms = _ms(music_longest, rate);
  std::printf("sound played: %.1f s (from %.2f s to %.2f s of the capture)\n", played_ms / 1000.0,
              _ms(played.first_sound, rate) / 1000.0, _ms(played.last_sound, rate) / 1000.0);
  std::printf("longest silence: %.1f ms at %.2f s; the looped track's own: %.1f ms\n", longest_ms,
              _ms(played.longest_at, rate) / 1000.0, allowed_ms);
  return longest_ms <= allowed_ms + kToleranceMs ? 0 : 1;
}
