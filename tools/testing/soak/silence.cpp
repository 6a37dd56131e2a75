// Longest silence in a sound capture, compared with the longest silence the music track itself
// holds when it is looped (its end joined to its start).
//
//   silence CAPTURE.wav TRACK.raw [STALLS [OFFSET_MS]]
//
// CAPTURE.wav: what the game played (16-bit PCM WAV, any channel count; the data chunk is read
// to the end of the file, since a capture cut short has no final sizes). TRACK.raw: the music
// decoded to raw signed 16-bit stereo at the capture's rate. Silence is a run of frames whose
// samples all lie within +-kQuiet. The capture is judged between its first and last sound.
// STALLS: the output of the stall watcher (tools/testing/soak/stall.cpp) started OFFSET_MS before the
// capture; a silence around which the game waited for a CPU for kStarvedMs or more in all
// (within a second either side) is put down to the machine, not the game.
// Prints the figures; exits 0 when every silence longer than the track's own (plus
// kToleranceMs) came with a stall of the machine, 1 otherwise, 2 on unreadable input.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

constexpr int kQuiet = 8;
constexpr double kToleranceMs = 10.0;
// Frames in one buffer of a music stream (the engine's SOUND_STREAM_BUFFER_VALUES, stereo).
constexpr uint64_t kStreamBufferFrames = 8192 / 2;
constexpr double kStallMarginMs = 1000.0;
constexpr double kStarvedMs = 100.0;

struct Span {
  double start_ms, length_ms, waited_ms;
};

struct Runs {
  uint64_t frames = 0;
  uint64_t first_sound = UINT64_MAX;  // frame index
  uint64_t last_sound = 0;
  uint64_t leading = 0;   // silent frames before the first sound
  uint64_t longest = 0;   // longest silent run between two sounds
  uint64_t longest_at = 0;
  uint64_t current = 0;   // silent frames since the last sound
  uint64_t report_over = UINT64_MAX;  // silent runs longer than this go to `long_runs`
  std::vector<std::pair<uint64_t, uint64_t>> long_runs;  // start frame, length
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
    } else {
      if (runs->current > runs->longest) {
        runs->longest = runs->current;
        runs->longest_at = runs->frames - runs->current;
      }
      if (runs->current > runs->report_over) {
        runs->long_runs.push_back({runs->frames - runs->current, runs->current});
      }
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

Runs _scan(FILE* in, int channels, uint64_t report_over) {
  Runs runs;
  runs.report_over = report_over;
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
  if (argc < 3 || argc > 5) {
    std::fprintf(stderr, "usage: %s CAPTURE.wav TRACK.raw [STALLS [OFFSET_MS]]\n", argv[0]);
    return 2;
  }
  std::vector<Span> stalls;
  if (argc >= 4) {
    const double offset = argc == 5 ? std::atof(argv[4]) : 0.0;
    FILE* in = std::fopen(argv[3], "r");
    Span s;
    while (in && std::fscanf(in, "%lf %lf %lf", &s.start_ms, &s.length_ms, &s.waited_ms) == 3) {
      s.start_ms -= offset;
      stalls.push_back(s);
    }
    if (in) std::fclose(in);
  }
  FILE* capture = std::fopen(argv[1], "rb");
  FILE* track = std::fopen(argv[2], "rb");
  int channels = 0;
  uint32_t rate = 0;
  if (!capture || !track || !_open_wav(capture, &channels, &rate) || rate == 0) {
    std::fprintf(stderr, "silence: cannot read %s or %s\n", argv[1], argv[2]);
    return 2;
  }
  const Runs music = _scan(track, 2, UINT64_MAX);
  if (music.first_sound == UINT64_MAX) {
    std::fprintf(stderr, "silence: the track is silent\n");
    return 2;
  }
  // Looped, the track's trailing silence runs straight into its leading one, with the silence
  // that fills the stream's last, partial buffer in between (the loop padding).
  const uint64_t buffer_frames = kStreamBufferFrames;
  const uint64_t padding = (buffer_frames - music.frames % buffer_frames) % buffer_frames;
  uint64_t music_longest = music.longest;
  if (music.current + padding + music.leading > music_longest) {
    music_longest = music.current + padding + music.leading;
  }
  const auto allowed_frames = static_cast<uint64_t>(music_longest + kToleranceMs * rate / 1000.0);
  const Runs played = _scan(capture, channels, allowed_frames);
  if (played.first_sound == UINT64_MAX) {
    std::printf("no sound at all\n");
    return 1;
  }

  const double played_ms = _ms(played.last_sound - played.first_sound, rate);
  const double longest_ms = _ms(played.longest, rate);
  const double allowed_ms = _ms(music_longest, rate);
  std::printf("sound played: %.1f s (from %.2f s to %.2f s of the capture)\n", played_ms / 1000.0,
              _ms(played.first_sound, rate) / 1000.0, _ms(played.last_sound, rate) / 1000.0);
  std::printf("longest silence: %.1f ms at %.2f s; the looped track's own: %.1f ms\n", longest_ms,
              _ms(played.longest_at, rate) / 1000.0, allowed_ms);
  int unexplained = 0;
  for (const auto& run : played.long_runs) {
    const double start = _ms(run.first, rate), length = _ms(run.second, rate);
    double waited = 0;
    for (const Span& s : stalls) {
      if (s.start_ms < start + length + kStallMarginMs &&
          s.start_ms + s.length_ms > start - kStallMarginMs) {
        waited += s.waited_ms;
      }
    }
    const bool stalled = waited >= kStarvedMs;
    if (stalled) continue;
    ++unexplained;
    std::printf("silence of %.1f ms at %.2f s; the game and the X server waited %.0f ms for a CPU "
                "around it\n",
                length, start / 1000.0, waited);
  }
  double total_wait = 0;
  for (const Span& s : stalls) total_wait += s.waited_ms;
  std::printf("stretches in which the machine starved the game or the X server: %zu (%.1f s "
              "waited in all); silences longer than the track's own: %zu, %d of them not "
              "explained by that\n",
              stalls.size(), total_wait / 1000.0, played.long_runs.size(), unexplained);
  return unexplained == 0 ? 0 : 1;
}
