// Longest silence in a sound capture, compared with the longest silence the music track itself
// holds when it is looped (its end joined to its start).
//
//   silence CAPTURE.wav TRACK.raw [STALLS [OFFSET_MS]]
//
// CAPTURE.wav: what the game played (16-bit PCM WAV, any channel count, read through the
// engine's WAV reader; the data chunk is read to the end of the file, since a capture cut short
// has no final sizes). TRACK.raw: the music
// decoded to raw signed 16-bit stereo at the capture's rate. Silence is a run of frames whose
// samples all lie within +-kQuiet. The capture is judged between its first and last sound.
// STALLS: the output of the stall watcher (tools/testing/soak/stall.cpp) started OFFSET_MS before the
// capture; a silence around which the game waited for a CPU for kStarvedMs or more in all
// (within a second either side) is put down to the machine, not the game.
// Prints the figures; exits 0 when every silence longer than the track's own (plus
// kToleranceMs) came with a stall of the machine, 1 otherwise, 2 on unreadable input.
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "wav/wav_internal.h"

using namespace quarn;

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

// 16-bit samples, `channels` to a frame, as a capture or a raw track holds them: little-endian.
struct Samples {
  const uint8_t* bytes;
  size_t frames;
  int channels;
};

Runs _scan(const Samples& in, uint64_t report_over) {
  Runs runs;
  runs.report_over = report_over;
  std::vector<int16_t> frame(static_cast<size_t>(in.channels));
  const uint8_t* p = in.bytes;
  for (size_t f = 0; f < in.frames; ++f) {
    for (int16_t& sample : frame) {
      sample = static_cast<int16_t>(p[0] | p[1] << 8);
      p += 2;
    }
    _feed(&runs, frame.data(), in.channels);
  }
  return runs;
}

// A whole file mapped into memory, so that a capture of hours is not copied. `readable` is false
// for a file that cannot be opened or mapped; an empty file is readable and holds no bytes.
struct Mapped {
  bool readable = false;
  const uint8_t* bytes = nullptr;
  size_t size = 0;
  explicit Mapped(const char* path) {
    const int fd = open(path, O_RDONLY);
    struct stat st {};
    if (fd < 0) return;
    if (fstat(fd, &st) == 0) {
      if (st.st_size == 0) {
        readable = true;
      } else {
        void* at = mmap(nullptr, static_cast<size_t>(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
        if (at != MAP_FAILED) {
          readable = true;
          bytes = static_cast<const uint8_t*>(at);
          size = static_cast<size_t>(st.st_size);
        }
      }
    }
    close(fd);
  }
  ~Mapped() {
    if (bytes) munmap(const_cast<uint8_t*>(bytes), size);
  }
  Mapped(const Mapped&) = delete;
  Mapped& operator=(const Mapped&) = delete;
};

// The capture's samples, through the engine's WAV reader; false unless 16-bit PCM of 1 to 8
// channels.
bool _capture_samples(const Mapped& file, Samples* out, uint32_t* rate) {
  wav_internal::WavLayout layout{};
  if (!file.readable ||
      !wav_internal::_read_layout(file.bytes, file.size, wav_internal::WAV_DATA_TO_END, &layout,
                                  nullptr)) {
    return false;
  }
  if (layout.bits_per_sample != 16 || layout.channels < 1 || layout.channels > 8) return false;
  out->bytes = file.bytes + layout.data_offset;
  out->channels = layout.channels;
  out->frames = layout.data_size / (2u * layout.channels);
  *rate = layout.sample_rate;
  return true;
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
  const Mapped capture(argv[1]);
  const Mapped track(argv[2]);
  Samples played_samples{};
  uint32_t rate = 0;
  if (!track.readable || !_capture_samples(capture, &played_samples, &rate) || rate == 0) {
    std::fprintf(stderr, "silence: cannot read %s or %s\n", argv[1], argv[2]);
    return 2;
  }
  const Runs music = _scan({track.bytes, track.size / 4, 2}, UINT64_MAX);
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
  const Runs played = _scan(played_samples, allowed_frames);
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
