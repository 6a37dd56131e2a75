// "Feather Waltz.ogg": a 32-bar waltz in G major at 150 beats per minute (38.4 s), stereo,
// 44100 Hz, Ogg Vorbis.
//
// Form: A (bars 1-8), A' (9-16), B (17-24), A'' (25-32); the last two bars sit on the dominant
// and the melody steps down to the first note of bar 1, so the loop reads as one phrase leading
// into the next. Instruments: a flute-like melody, an oom-pah-pah accompaniment (plucked bass
// on beat 1, soft electric-piano chords on beats 2 and 3, the second one a touch early as in a
// Viennese waltz), a string pad in the second half and a glockenspiel doubling the last eight
// bars. Everything is rendered on a circular timeline: whatever rings past the end of bar 32
// (note releases, the reverb tail) is folded back onto the start, so the file loops without a
// seam and needs neither a fade-in nor a fade-out.
#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "gen_assets.h"

namespace gen {

namespace {

constexpr int kRate = 44100;
constexpr int kBeat = 17640;  // samples per beat at 150 bpm
constexpr int kBars = 32;
constexpr int kLoop = kBars * 3 * kBeat;
constexpr int kPre = kRate / 10;  // room for notes that start a little before the downbeat
constexpr int kPost = 4 * kRate;  // room for releases and the reverb tail past bar 32
constexpr int kTotal = kPre + kLoop + kPost;
constexpr long kSerial = 0x7A61726E;  // fixed so that the output is reproducible

struct Stereo {
  std::vector<double> l, r;
  Stereo() : l(kTotal, 0.0), r(kTotal, 0.0) {}
};

double midi_freq(double m) { return 440.0 * det_exp2((m - 69.0) / 12.0); }

// Parses a note name such as "F#5" or "Bb3" to its MIDI number.
int note_number(const std::string& name) {
  static const int kSemitone[7] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
  int n = kSemitone[name[0] - 'A'];
  size_t k = 1;
  if (name[k] == '#') n += 1, ++k;
  if (name[k] == 'b') n -= 1, ++k;
  return 12 * (name[k] - '0' + 1) + n;
}

struct Note {
  double beat;  // start, in beats from the top of the loop
  double length;
  int pitch;
};

// Turns "B4:1 D5:1 G5:1" (name:beats, "r" for a rest) per bar into notes.
std::vector<Note> parse_melody(const std::vector<std::string>& bars) {
  std::vector<Note> notes;
  for (size_t b = 0; b < bars.size(); ++b) {
    double beat = 3.0 * b;
    size_t pos = 0;
    const std::string& s = bars[b];
    while (pos < s.size()) {
      size_t end = s.find(' ', pos);
      if (end == std::string::npos) end = s.size();
      std::string tok = s.substr(pos, end - pos);
      size_t colon = tok.find(':');
      std::string name = tok.substr(0, colon);
      double len = std::stod(tok.substr(colon + 1));
      if (name != "r") notes.push_back({beat, len, note_number(name)});
      beat += len;
      pos = end + 1;
    }
  }
  return notes;
}

struct Chord {
  const char* name;
  int root;      // bass root, MIDI
  int fifth;     // bass alternative, MIDI
  int tones[3];  // accompaniment voicing
};

const Chord kChords[] = {
    {"G", 43, 38, {55, 59, 62}},  {"Em", 40, 47, {55, 59, 64}}, {"Am", 45, 40, {57, 60, 64}},
    {"D7", 50, 45, {54, 57, 60}}, {"D", 50, 45, {54, 57, 62}},  {"C", 48, 43, {55, 60, 64}},
    {"A7", 45, 40, {55, 61, 64}}, {"Bm", 47, 42, {54, 59, 62}}, {"E7", 40, 47, {56, 59, 62}},
};

const Chord& chord(const std::string& name) {
  for (const Chord& c : kChords)
    if (name == c.name) return c;
  return kChords[0];
}

const char* const kProgression[kBars] = {
    "G", "Em", "Am", "D7", "G",  "Em", "A7", "D7",  // A
    "G", "Em", "Am", "D7", "Bm", "E7", "Am", "D7",  // A'
    "C", "C",  "G",  "G",  "A7", "A7", "D",  "D7",  // B
    "G", "Em", "Am", "D7", "G",  "C",  "D7", "D7",  // A''
};

const std::vector<std::string> kMelody = {
    // A
    "B4:1 D5:1 G5:1",
    "G5:2 F#5:0.5 E5:0.5",
    "E5:2 C5:1",
    "D5:2 C5:1",
    "B4:1 D5:1 G5:1",
    "B5:2 A5:0.5 G5:0.5",
    "G5:1 E5:1 C#5:1",
    "D5:2 A4:1",
    // A'
    "B4:1 D5:1 G5:1",
    "G5:2 F#5:0.5 E5:0.5",
    "E5:1 A5:1 G5:1",
    "F#5:2 D5:1",
    "D5:1 F#5:1 B5:1",
    "B5:2 G#5:1",
    "A5:1 E5:1 C5:1",
    "A4:1 C5:1 D5:1",
    // B
    "E5:3",
    "G5:1 E5:1 C5:1",
    "D5:3",
    "B4:1 D5:1 G5:1",
    "A5:2 G5:1",
    "E5:1 C#5:1 A4:1",
    "D5:1 F#5:1 A5:1",
    "F#5:1 E5:1 D5:1",
    // A'', ending on the dominant; C5 steps down to B4 at the top of the loop
    "B4:1 D5:1 G5:1",
    "G5:2 F#5:0.5 E5:0.5",
    "E5:2 C5:1",
    "D5:1 F#5:1 A5:1",
    "B5:2 G5:1",
    "E5:2 C5:1",
    "A4:1 D5:1 F#5:1",
    "A5:1 F#5:0.5 D5:0.5 C5:1",
};

// Equal-power pan: 0 left, 1 right.
void pan_gains(double pan, double* gl, double* gr) {
  *gl = det_cos(pan * kPi / 2.0);
  *gr = det_sin(pan * kPi / 2.0);
}

// Sum of harmonics 1..count with amplitudes amp[], from sin(p) and cos(p) by the Chebyshev
// recurrence sin((k+1)p) = 2 cos(p) sin(kp) - sin((k-1)p).
double harmonics(double p, const double* amp, int count) {
  double s1 = det_sin(p), c1 = det_cos(p);
  double prev = 0.0, cur = s1, sum = 0.0;
  for (int k = 0; k < count; ++k) {
    sum += amp[k] * cur;
    double next = 2.0 * c1 * cur - prev;
    prev = cur;
    cur = next;
  }
  return sum;
}

enum class Voice { kFlute, kPiano, kBass, kPad, kBell };

// Renders one note into the buffer. start: seconds from the top of the loop (may be slightly
// negative); gate: seconds the note is held; vel: peak amplitude.
void play(Stereo& out, Voice voice, double start, double gate, int pitch, double vel, double pan) {
  double gl, gr;
  pan_gains(pan, &gl, &gr);
  double f = midi_freq(pitch);
  double release = 0.08;
  switch (voice) {
    case Voice::kFlute: release = 0.09; break;
    case Voice::kPiano: release = 0.07; break;
    case Voice::kBass: release = 0.10; break;
    case Voice::kPad: release = 0.45; break;
    case Voice::kBell: release = 0.9; break;
  }
  long first = kPre + static_cast<long>(std::floor(start * kRate + 0.5));
  long count = static_cast<long>((gate + release * 6.0) * kRate);
  double phase = 0.0, phase2 = 0.0;
  for (long i = 0; i < count; ++i) {
    long idx = first + i;
    if (idx < 0 || idx >= kTotal) continue;
    double t = static_cast<double>(i) / kRate;
    double rel = t < gate ? 1.0 : det_exp(-(t - gate) / release);
    double s = 0.0;
    switch (voice) {
      case Voice::kFlute: {
        double vib = 1.0 + 0.005 * smooth(0.12, 0.4, t) * det_sin(2.0 * kPi * 5.3 * t);
        phase += 2.0 * kPi * f * vib / kRate;
        static const double kAmp[5] = {1.0, 0.30, 0.13, 0.05, 0.02};
        double env = smooth(0.0, 0.035, t) * (0.78 + 0.22 * det_exp(-t / 0.25));
        s = harmonics(phase, kAmp, 5) * env;
        break;
      }
      case Voice::kPiano: {
        // Two-operator FM with a 1:1 ratio and a fast-decaying index: a soft tine.
        phase += 2.0 * kPi * f / kRate;
        double index = 1.3 * det_exp(-t * 7.0) + 0.15;
        double env = smooth(0.0, 0.004, t) * det_exp(-t / 0.38);
        s = det_sin(phase + index * det_sin(phase)) * env;
        break;
      }
      case Voice::kBass: {
        phase += 2.0 * kPi * f / kRate;
        static const double kAmp[3] = {1.0, 0.38, 0.12};
        double env = smooth(0.0, 0.006, t) * det_exp(-t / 0.55);
        s = harmonics(phase, kAmp, 3) * env;
        break;
      }
      case Voice::kPad: {
        // Two slightly detuned soft saws, one per side, for width.
        phase += 2.0 * kPi * f * 1.0023 / kRate;
        phase2 += 2.0 * kPi * f * 0.9977 / kRate;
        static const double kAmp[6] = {1.0, 0.5, 0.33, 0.22, 0.12, 0.06};
        double env = smooth(0.0, 0.3, t);
        double a = harmonics(phase, kAmp, 6) * env, b = harmonics(phase2, kAmp, 6) * env;
        long j = idx;
        out.l[j] += vel * rel * (0.8 * a + 0.2 * b);
        out.r[j] += vel * rel * (0.2 * a + 0.8 * b);
        continue;
      }
      case Voice::kBell: {
        phase += 2.0 * kPi * f / kRate;
        double env = smooth(0.0, 0.002, t);
        s = env * (det_sin(phase) * det_exp(-t / 0.6) +
                   0.35 * det_sin(phase * 2.76) * det_exp(-t / 0.18) +
                   0.15 * det_sin(phase * 5.40) * det_exp(-t / 0.07));
        break;
      }
    }
    out.l[idx] += s * vel * rel * gl;
    out.r[idx] += s * vel * rel * gr;
  }
}

// A small Schroeder/Freeverb-style room: four damped feedback combs and two all-passes per side.
class Reverb {
 public:
  explicit Reverb(int spread) {
    const int kComb[4] = {1116, 1188, 1277, 1356};
    const int kAll[2] = {556, 441};
    for (int i = 0; i < 4; ++i) combs_[i].buf.assign(kComb[i] + spread, 0.0);
    for (int i = 0; i < 2; ++i) alls_[i].buf.assign(kAll[i] + spread, 0.0);
  }
  double process(double in) {
    double out = 0.0;
    for (Comb& c : combs_) {
      double y = c.buf[c.pos];
      c.store = y * (1.0 - kDamp) + c.store * kDamp;
      c.buf[c.pos] = in + c.store * kFeedback;
      c.pos = (c.pos + 1) % c.buf.size();
      out += y;
    }
    for (AllPass& a : alls_) {
      double y = a.buf[a.pos];
      double o = -out + y;
      a.buf[a.pos] = out + y * 0.5;
      a.pos = (a.pos + 1) % a.buf.size();
      out = o;
    }
    return out;
  }

 private:
  static constexpr double kFeedback = 0.8, kDamp = 0.3;
  struct Comb {
    std::vector<double> buf;
    size_t pos = 0;
    double store = 0.0;
  };
  struct AllPass {
    std::vector<double> buf;
    size_t pos = 0;
  };
  Comb combs_[4];
  AllPass alls_[2];
};

void compose(Stereo& out) {
  Noise human(0xfea7e4u);
  const double beat_s = static_cast<double>(kBeat) / kRate;

  // Accompaniment: oom on beat 1, pah-pah on beats 2 and 3.
  for (int bar = 0; bar < kBars; ++bar) {
    const Chord& c = chord(kProgression[bar]);
    bool repeat = bar > 0 && std::strcmp(kProgression[bar], kProgression[bar - 1]) == 0;
    double t0 = bar * 3 * beat_s;
    play(out, Voice::kBass, t0, beat_s * 1.6, repeat ? c.fifth : c.root, 0.34, 0.5);
    for (int b = 1; b <= 2; ++b) {
      double early = b == 1 ? 0.022 : 0.0;
      double vel = (b == 1 ? 0.085 : 0.07) * (1.0 + 0.06 * human.signed_unit());
      for (int k = 0; k < 3; ++k) {
        double jitter = 0.004 * human.signed_unit();
        play(out, Voice::kPiano, t0 + b * beat_s - early + jitter, beat_s * 0.55, c.tones[k], vel,
             0.34 + 0.04 * k);
      }
    }
    // Sustained strings through the second half.
    if (bar >= 16) {
      for (int k = 0; k < 3; ++k)
        play(out, Voice::kPad, t0, 3 * beat_s * 0.98, c.tones[k] + 12, 0.018, 0.5);
    }
  }

  // Melody, with slightly stronger downbeats and a little timing life.
  for (const Note& n : parse_melody(kMelody)) {
    bool downbeat = std::fmod(n.beat, 3.0) == 0.0;
    double vel = 0.30 * (downbeat ? 1.1 : 1.0) * (1.0 + 0.05 * human.signed_unit());
    double start = n.beat * beat_s + 0.005 * human.signed_unit();
    play(out, Voice::kFlute, start, n.length * beat_s * 0.93, n.pitch, vel, 0.56);
    if (n.beat >= 24 * 3) play(out, Voice::kBell, start, 0.05, n.pitch + 12, 0.075, 0.68);
  }
}

// Renders the loop as interleaved floats in [-1, 1].
void render(std::vector<float>& left, std::vector<float>& right) {
  Stereo dry;
  compose(dry);

  // Room: the reverb sees the mono sum; its level is set relative to the dry signal's energy.
  Reverb rl(0), rr(23);
  std::vector<double> wl(kTotal), wr(kTotal);
  double dry_energy = 0.0, wet_energy = 0.0;
  for (int i = 0; i < kTotal; ++i) {
    double in = (dry.l[i] + dry.r[i]) * 0.5;
    wl[i] = rl.process(in);
    wr[i] = rr.process(in);
    dry_energy += dry.l[i] * dry.l[i] + dry.r[i] * dry.r[i];
    wet_energy += wl[i] * wl[i] + wr[i] * wr[i];
  }
  double wet = wet_energy > 0.0 ? 0.32 * std::sqrt(dry_energy / wet_energy) : 0.0;

  // Fold the timeline onto one loop: sample j of the buffer belongs at (j - kPre) mod kLoop.
  std::vector<double> l(kLoop, 0.0), r(kLoop, 0.0);
  for (int j = 0; j < kTotal; ++j) {
    int k = ((j - kPre) % kLoop + kLoop) % kLoop;
    l[k] += dry.l[j] + wet * wl[j];
    r[k] += dry.r[j] + wet * wr[j];
  }
  double peak = 0.0;
  for (int i = 0; i < kLoop; ++i)
    peak = std::fmax(peak, std::fmax(std::fabs(l[i]), std::fabs(r[i])));
  double gain = peak > 0.0 ? 0.85 / peak : 0.0;
  left.resize(kLoop);
  right.resize(kLoop);
  for (int i = 0; i < kLoop; ++i) {
    left[i] = static_cast<float>(l[i] * gain);
    right[i] = static_cast<float>(r[i] * gain);
  }
}

bool write_pages(FILE* f, ogg_stream_state* os, bool flush) {
  ogg_page og;
  while (flush ? ogg_stream_flush(os, &og) : ogg_stream_pageout(os, &og)) {
    if (std::fwrite(og.header, 1, og.header_len, f) != static_cast<size_t>(og.header_len) ||
        std::fwrite(og.body, 1, og.body_len, f) != static_cast<size_t>(og.body_len))
      return false;
  }
  return true;
}

}  // namespace

bool write_waltz_ogg(const std::string& path) {
  std::vector<float> left, right;
  render(left, right);

  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) {
    std::fprintf(stderr, "gen_assets: cannot write %s\n", path.c_str());
    return false;
  }
  vorbis_info vi;
  vorbis_info_init(&vi);
  if (vorbis_encode_init_vbr(&vi, 2, kRate, 0.3f) != 0) {
    std::fprintf(stderr, "gen_assets: the Vorbis encoder refused its settings\n");
    vorbis_info_clear(&vi);
    std::fclose(f);
    return false;
  }
  vorbis_comment vc;
  vorbis_comment_init(&vc);
  vorbis_comment_add_tag(&vc, "TITLE", "Feather Waltz");
  vorbis_dsp_state vd;
  vorbis_analysis_init(&vd, &vi);
  vorbis_block vb;
  vorbis_block_init(&vd, &vb);
  ogg_stream_state os;
  ogg_stream_init(&os, kSerial);

  bool ok = true;
  ogg_packet header, header_comm, header_code;
  vorbis_analysis_headerout(&vd, &vc, &header, &header_comm, &header_code);
  ogg_stream_packetin(&os, &header);
  ogg_stream_packetin(&os, &header_comm);
  ogg_stream_packetin(&os, &header_code);
  ok = write_pages(f, &os, true);

  constexpr int kChunk = 4096;
  size_t pos = 0;
  bool eos = false;
  while (ok && !eos) {
    int n = static_cast<int>(std::min<size_t>(kChunk, left.size() - pos));
    if (n == 0) {
      vorbis_analysis_wrote(&vd, 0);
    } else {
      float** buf = vorbis_analysis_buffer(&vd, n);
      std::memcpy(buf[0], left.data() + pos, n * sizeof(float));
      std::memcpy(buf[1], right.data() + pos, n * sizeof(float));
      vorbis_analysis_wrote(&vd, n);
      pos += n;
    }
    while (ok && vorbis_analysis_blockout(&vd, &vb) == 1) {
      vorbis_analysis(&vb, nullptr);
      vorbis_bitrate_addblock(&vb);
      ogg_packet op;
      while (ok && vorbis_bitrate_flushpacket(&vd, &op)) {
        ogg_stream_packetin(&os, &op);
        ok = write_pages(f, &os, false);
        if (op.e_o_s) eos = true;
      }
    }
    if (n == 0) eos = true;
  }
  ok = ok && write_pages(f, &os, true);

  ogg_stream_clear(&os);
  vorbis_block_clear(&vb);
  vorbis_dsp_clear(&vd);
  vorbis_comment_clear(&vc);
  vorbis_info_clear(&vi);
  if (std::fclose(f) != 0) ok = false;
  if (!ok) std::fprintf(stderr, "gen_assets: cannot write %s\n", path.c_str());
  return ok;
}

}  // namespace gen
