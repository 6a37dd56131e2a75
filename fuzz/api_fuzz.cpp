// Fuzzes the public calls of the engine and of its façade in orders nobody wrote. Each input is
// a sequence of calls with arguments drawn from it: handles that are loaded, freed, never loaded
// or past their pool, layers and sizes in and out of range, null pointers, façade objects made
// and deleted in any order. The calls run on a real window (the display of $DISPLAY, an Xvfb
// server in the runs) and on OpenAL's null device.
//
// After every call the harness reads the log: a call may write at most one warning, and that
// warning names the call (a façade call, the engine call it makes). A fatal error must be one of
// the documented fatal lines, shown once to the fatal hook and followed by "Log closed"; it ends
// the sequence, not the run: the fatal end's trap jumps back here, and the harness closes what
// the sequence left with the ordinary calls. Every sequence starts from the same state: the log
// freshly opened, a 64 x 64 window open (kept from the sequence before when that one left it
// so, as windows are slow to open), nothing loaded, no sound, no GUI. Anything else - a
// sanitizer report, two warnings from one call, a warning that names another call, an error
// line from a call that returned, an undocumented fatal line, tracked memory left behind - is a
// finding, and the harness aborts with the sequence's record on standard error.
#include <setjmp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include <quarn/font.h>
#include <quarn/gfx_utils.h>
#include <quarn/gui.h>
#include <quarn/memory.h>
#include <quarn/system_sdl.h>
#include <quarn/utils.h>
#include <zel/zel.h>

#include "font/bft_write.h"
#include "gfx_utils/png_write.h"
#include "system_sdl/checks_internal.h"
#include "system_sdl/texture/texture_internal.h"
#include "system_sdl/video/video_internal.h"
#include "utils/log_internal.h"
#include "wav/wav_write.h"

using namespace quarn;

namespace {

// ---- Limits of one sequence -------------------------------------------------------------------

constexpr int kMaxCalls = 48;
// Opening a window, pumping a frame (the frame clock waits up to 16 ms) and opening the audio
// device are slow; a sequence gets a few of each, which is enough to reach every state.
constexpr int kMaxWindowCalls = 2;
constexpr int kMaxFrames = 1;
constexpr int kMaxAudioStarts = 2;

constexpr uint32_t kWindowSide = 64;  // the window every sequence starts with
constexpr const char* kCaption = "api fuzz";

// ---- The input --------------------------------------------------------------------------------

// The sequence's bytes, read front to back; past the end every read gives 0.
class Bytes {
 public:
  Bytes(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  bool empty() const { return pos_ >= size_; }
  uint8_t u8() { return pos_ < size_ ? data_[pos_++] : 0; }
  uint16_t u16() {
    const uint16_t low = u8();
    return static_cast<uint16_t>(low | (u8() << 8));
  }
  uint32_t u32() {
    const uint32_t low = u16();
    return low | (static_cast<uint32_t>(u16()) << 16);
  }
  bool flag() { return (u8() & 1) != 0; }
  // One of n choices.
  uint32_t pick(uint32_t n) { return u8() % n; }
  // A coordinate on or near the 64 x 64 window.
  float coord() { return static_cast<float>(static_cast<int8_t>(u8())) * 1.5f; }
  // A float as a program might pass one, specials included.
  float value() {
    switch (u8() % 10) {
      case 0: return std::numeric_limits<float>::quiet_NaN();
      case 1: return std::numeric_limits<float>::infinity();
      case 2: return -std::numeric_limits<float>::infinity();
      case 3: return 1e30f;
      case 4: return 0.0f;
      case 5: return 1.0f;
      default: return static_cast<float>(static_cast<int8_t>(u8())) / 16.0f;
    }
  }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t pos_ = 0;
};

// ---- Files the calls load -----------------------------------------------------------------------

// Every path lives here for the whole run: a fatal error jumps over the frames of the call it ends,
// so nothing those frames own on the heap could be released.
// The files of one kind: `good` of them load, the rest end the process (missing, malformed). The
// fatal ones are drawn rarely: a fatal error costs a new window, and most sequences should run on.
struct Paths {
  std::vector<std::string> all;
  size_t good;
};
struct Files {
  std::string dir;
  Paths textures;
  Paths fonts;
  Paths samples;
  Paths streams;
  Paths styles;  // GUI style folders (with their slash)
  Paths reads;   // files to open for reading
  Paths writes;  // files to create
  std::string log;
  std::string text;  // a text file for txtfile_read
};
Files g_files;

const char* const kTexts[] = {"", "AB", "A B", "Hello, world", "\xff\x01", nullptr};
const char* const kCaptions[] = {kCaption, "", "other", nullptr};
const char* const kParamNames[] = {"-a", "b", "", nullptr};
const char* const kArgv[] = {"api_fuzz", "-a", "b", nullptr};

struct Size {
  uint32_t w, h;
};
// Window and virtual sizes; the last ones are out of range.
const Size kWindowSizes[] = {{64, 64}, {32, 48}, {96, 64}, {0, 64}, {64, 0}, {20000, 64}};
const Size kVirtualSizes[] = {{64, 64}, {480, 264}, {16, 16}, {0, 0}, {64, 20000}};

void _write(const std::string& path, const std::string& bytes) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f || std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size() || std::fclose(f) != 0) {
    std::fprintf(stderr, "api_fuzz: cannot write %s\n", path.c_str());
    std::abort();
  }
}

void _png(const std::string& path, int w, int h, uint32_t rgba) {
  std::vector<uint8_t> px(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
  for (size_t i = 0; i < px.size(); i += 4) std::memcpy(&px[i], &rgba, 4);
  if (!png_write_rgba(path, w, h, px.data())) {
    std::fprintf(stderr, "api_fuzz: cannot write %s\n", path.c_str());
    std::abort();
  }
}

std::string _slurp(const char* path) {
  std::string bytes;
  FILE* f = std::fopen(path, "rb");
  if (!f) return bytes;
  char buffer[4096];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) bytes.append(buffer, n);
  std::fclose(f);
  return bytes;
}

void _make_files() {
  char name[] = "/tmp/quarn-apifuzz-XXXXXX";
  if (!mkdtemp(name)) {
    std::perror("api_fuzz: mkdtemp");
    std::abort();
  }
  const std::string d = name;
  g_files.dir = d;
  mkdir((d + "/style").c_str(), 0700);
  g_files.log = d + "/api.log";

  _png(d + "/a.png", 4, 4, 0xFF0000FFu);
  _png(d + "/b.png", 8, 8, 0xFF00FF00u);
  _png(d + "/sheet.png", 16, 16, 0xFFFFFFFFu);
  _png(d + "/odd.png", 3, 5, 0xFFFFFFFFu);
  _write(d + "/bad.png", "\x89PNG\r\n\x1a\nnot really");
  g_files.textures = {{d + "/a.png", d + "/b.png", d + "/sheet.png", d + "/style/gui.png",
                       d + "/odd.png", d + "/bad.png", d + "/missing.png"},
                      4};

  const std::vector<BftRecord> glyphs = {{'A', 0, 0, 6, 8, 0, 0, 7}, {'B', 6, 0, 6, 8, 0, 1, 7},
                                         {' ', 0, 0, 0, 0, 0, 0, 4}, {0xFF, 12, 0, 4, 8, 0, 0, 5}};
  _write(d + "/f.bft", bft_encode(10, d + "/sheet.png", glyphs));
  _write(d + "/g.bft", bft_encode(12, d + "/a.png", glyphs));
  _write(d + "/nosheet.bft", bft_encode(10, d + "/gone.png", glyphs));
  _write(d + "/bad.bft", "TNOF and more");
  _write(d + "/short.bft", bft_encode_header(10, d + "/sheet.png"));
  g_files.fonts = {{d + "/f.bft", d + "/g.bft", d + "/nosheet.bft", d + "/bad.bft",
                    d + "/short.bft", d + "/missing.bft"},
                   2};

  std::string s8(400, '\x80');
  for (size_t i = 0; i < s8.size(); i += 8) s8[i] = '\xF0';
  WavFormat mono8;
  mono8.bits_per_sample = 8;
  _write(d + "/s8.wav", wav_encode(mono8, s8));
  std::vector<int16_t> s16(800);
  for (size_t i = 0; i < s16.size(); ++i) s16[i] = static_cast<int16_t>((i % 40) * 800 - 16000);
  _write(d + "/s16.wav", wav_encode_pcm16(2, 22050, s16.data(), s16.size()));
  WavFormat deep;
  deep.bits_per_sample = 24;
  _write(d + "/s24.wav", wav_encode(deep, std::string(300, '\0')));
  g_files.samples = {{d + "/s8.wav", d + "/s16.wav", d + "/s24.wav", d + "/missing.wav"}, 2};

  const std::string ogg = _slurp(ZARNEL_SOURCE_DIR "/fuzz/corpus/ogg/chained_two_links.ogg");
  if (ogg.empty()) {
    std::fprintf(stderr, "api_fuzz: no Ogg Vorbis file to stream\n");
    std::abort();
  }
  _write(d + "/music.ogg", ogg);
  _write(d + "/bad.ogg", "OggS but nothing more");
  g_files.streams = {{d + "/music.ogg", d + "/bad.ogg", d + "/missing.ogg"}, 1};

  // A style folder of the default style's two files: any picture serves, and a font whose sheet
  // is named by absolute path, so that the style loads from any working directory.
  _png(d + "/style/gui.png", 16, 16, 0xFF808080u);
  _write(d + "/style/nova.bft", bft_encode(10, d + "/sheet.png", glyphs));
  g_files.styles = {{d + "/style/", d + "/nostyle/"}, 1};

  _write(d + "/data.bin", std::string("0123456789abcdef"));
  g_files.text = d + "/text.txt";
  _write(g_files.text, "some text\n");
  g_files.reads = {{d + "/data.bin", g_files.text, d + "/missing.bin"}, 2};
  g_files.writes = {{d + "/out.bin", d + "/out2.bin", d + "/nodir/out.bin"}, 2};
}

// ---- What a sequence holds ----------------------------------------------------------------------

// Kept at file scope: a fatal error returns here by longjmp, which leaves the values of the
// entry function's own variables unspecified.
struct Held {
  // Every handle a load returned, freed ones included: they make stale handles.
  std::vector<TexHandle> textures;
  std::vector<FontHandle> fonts;
  std::vector<SoundHandle> sounds;
  std::vector<GuiDesc> styles;
  std::vector<FileHandle> files;  // open ones only: a closed FILE* cannot be told from an open one
  std::vector<zel::Video*> videos;
  std::vector<zel::Texture*> zel_textures;
  std::vector<zel::Font*> zel_fonts;
  std::vector<zel::Audio*> audios;
  std::vector<zel::Sound*> zel_sounds;
  std::vector<zel::Input*> inputs;
  std::vector<zel::GUI*> guis;
  std::vector<zel::IFile*> ifiles;
  std::vector<zel::OFile*> ofiles;
  int window_calls = 0;
  int frames = 0;
  int audio_starts = 0;
  // Whether the window that is open is the one every sequence starts with.
  bool window_standard = true;
};
Held g_held;

// The state the next sequence starts from.
struct Run {
  jmp_buf jump;
  int hook_calls = 0;
  std::string hook_message;
  uint32_t tracked_bytes = 0;  // with the standard window open and nothing loaded
  bool window_standard = false;
  // The record of the current sequence, printed with a finding.
  std::string trace;
  FILE* log_reader = nullptr;
  std::string pending;  // a line of the log not yet ended
};
Run g_run;

// ---- Findings -----------------------------------------------------------------------------------

[[noreturn]] void _finding(const std::string& what) {
  std::fprintf(stderr, "\napi_fuzz finding: %s\nthe sequence:\n%s\n", what.c_str(),
               g_run.trace.c_str());
  std::fflush(stderr);
  std::abort();
}

// The log lines written since the last read.
std::vector<std::string> _new_log_lines() {
  std::vector<std::string> lines;
  if (!g_run.log_reader) return lines;
  char buffer[1024];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, g_run.log_reader)) > 0) {
    g_run.pending.append(buffer, n);
  }
  std::clearerr(g_run.log_reader);
  size_t start = 0, end;
  while ((end = g_run.pending.find('\n', start)) != std::string::npos) {
    lines.push_back(g_run.pending.substr(start, end - start));
    start = end + 1;
  }
  g_run.pending.erase(0, start);
  return lines;
}

bool _starts(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

// `names`: the calls whose name a warning may carry, separated by blanks.
bool _names_a_call(const std::string& message, const char* names) {
  const char* p = names;
  while (*p) {
    const char* end = std::strchr(p, ' ');
    const size_t n = end ? static_cast<size_t>(end - p) : std::strlen(p);
    if (message.size() > n + 2 && message.compare(0, n, p, n) == 0 && message[n] == ':' &&
        message[n + 1] == ' ') {
      return true;
    }
    p += n;
    while (*p == ' ') ++p;
  }
  return false;
}

// The rule of every call that returned: at most one warning, naming one of `names`, and no error.
void _check_call(const char* names) {
  if (g_run.hook_calls != 0) _finding("the fatal hook ran for a call that returned");
  int warnings = 0;
  for (const std::string& line : _new_log_lines()) {
    if (_starts(line, "ERROR: ")) _finding("an error line from a call that returned: " + line);
    if (!_starts(line, "WARNING: ")) continue;
    if (++warnings > 1) _finding("a second warning from one call: " + line);
    const std::string message = line.substr(9);
    if (!_names_a_call(message, names)) {
      _finding("a warning that does not name the call (" + std::string(names) + "): " + line);
    }
  }
}

// A glob of the documented fatal lines: '*' stands for any text.
bool _glob(const char* pattern, const char* text) {
  if (*pattern == '\0') return *text == '\0';
  if (*pattern == '*') {
    for (const char* t = text;; ++t) {
      if (_glob(pattern + 1, t)) return true;
      if (*t == '\0') return false;
    }
  }
  return *pattern == *text && _glob(pattern + 1, text + 1);
}

constexpr const char* kZelErrorText = "the sequence gives up";

// The fatal lines of the headers that these calls can reach.
const char* const kDocumentedFatal[] = {
    "Texture pool overflow",
    "Texture dimensions is not power of 2",
    "Unable to decode image *: *",
    "Unable to open file *",
    "Invalid layer *",
    "Rect bucket * overflow",
    "Line bucket * overflow",
    "Sound pool overflow",
    "Bad sound format",
    "Unable to open ogg vorbis file *",
    "Font pool overflow",
    "Trying to load invalid font file",
    "File reading error. Unexpected EOF?",
    "File writing error",
    "GUI hash map overflow",
    "Too many shutdown steps",
    "Memory allocation table overflow",
    "tex_load: null path",
    "tex_load: no window is open (call video_init_ex first)",
    "tex_create: no window is open (call video_init_ex first)",
    "Unable to create texture *: *",
    "font_load_ex: null path",
    "font_load_ex: no window is open (call video_init_ex first)",
    "gui_default_style: no window is open (call video_init_ex first)",
    "sound_load_sample: null path",
    "sound_load_sample: the sound engine is not started (call sound_init first)",
    "sound_load_stream: null path",
    "sound_load_stream: the sound engine is not started (call sound_init first)",
    "file_open: null path",
    "file_create: null path",
    "file_read_all: null path",
    "txtfile_read: null path",
    kZelErrorText,
};

// The rule of a fatal error: its line documented, the hook shown it once, then "Log closed" as the
// log's last line.
void _check_fatal() {
  std::vector<std::string> lines = _new_log_lines();
  if (!g_run.pending.empty()) lines.push_back(g_run.pending);
  if (g_run.hook_calls != 1) {
    _finding("the fatal hook ran " + std::to_string(g_run.hook_calls) + " times");
  }
  if (lines.size() < 2 || lines.back() != "INFO: Log closed") {
    _finding("the log does not end with \"Log closed\"");
  }
  const std::string& error = lines[lines.size() - 2];
  if (error != "ERROR: " + g_run.hook_message) {
    _finding("the hook was shown \"" + g_run.hook_message + "\", the log says " + error);
  }
  bool documented = false;
  for (const char* pattern : kDocumentedFatal) {
    documented = documented || _glob(pattern, g_run.hook_message.c_str());
  }
  if (!documented) _finding("an undocumented fatal error: " + error);
  int warnings = 0;
  for (const std::string& line : lines) warnings += _starts(line, "WARNING: ") ? 1 : 0;
  if (warnings > 1) _finding("warnings before the fatal error: " + std::to_string(warnings));
}

void _on_fatal(const char* message, void*) {
  g_run.hook_calls += 1;
  g_run.hook_message = message;
}

[[noreturn]] void _trap(void*) { longjmp(g_run.jump, 1); }

// ---- Arguments ----------------------------------------------------------------------------------
// Every read of the input is a statement of its own: the order in which a call's arguments are
// evaluated is the compiler's, and a saved input must replay the same calls in every build.

// A handle from those the sequence got (loaded or freed), one never loaded, or one past the pool.
uint32_t _handle(Bytes& in, const std::vector<uint32_t>& got, uint32_t pool) {
  const uint32_t choice = in.pick(8);
  if (choice < 5 && !got.empty()) return got[in.u8() % got.size()];
  switch (choice) {
    case 5: return pool - 1;
    case 6: return pool;
    case 7: return in.flag() ? 5000 : 0xFFFFFFFFu;
    default: return in.pick(pool);
  }
}

// Layers 0..15 mostly; rarely one past them (a documented fatal error, which costs a new window).
uint32_t _layer(Bytes& in) {
  const uint8_t b = in.u8();
  return b < 254 ? b % VIDEO_LAYERS : VIDEO_LAYERS + b % 3;
}

const char* _text(Bytes& in) { return kTexts[in.pick(sizeof kTexts / sizeof *kTexts)]; }

// A file that loads 31 times in 32, else one that ends the process. The bad ones sit at
// the top of the byte's range: the 0 that every read past the input's end gives picks a good one,
// so short inputs do not end in a fatal error (and a new window) almost every time.
const std::string& _from(Bytes& in, const Paths& paths) {
  const uint8_t b = in.u8();
  const size_t bad = paths.all.size() - paths.good;
  if (b >= 248 && bad > 0) return paths.all[paths.good + (b - 248u) % bad];
  return paths.all[b % paths.good];
}

// Null now and then (not for a 0, as above).
template <typename T>
T* _maybe(Bytes& in, T* p) {
  return in.pick(16) == 15 ? nullptr : p;
}

Vector2 _vec(Bytes& in) {
  const float x = in.coord();
  const float y = in.coord();
  return vec2(x, y);
}

RectF _rect(Bytes& in) {
  const float l = in.coord();
  const float t = in.coord();
  if (in.pick(4) == 0) return rectf(l, t, 0, 0);  // the source's own size
  const float w = in.coord();
  const float h = in.coord();
  return rectf(l, t, l + w, t + h);
}

// A style the sequence loaded, or one with a handle or layer changed.
GuiDesc _style(Bytes& in) {
  GuiDesc d{};
  if (!g_held.styles.empty()) d = g_held.styles[in.u8() % g_held.styles.size()];
  switch (in.pick(6)) {
    case 0: d.texture = _handle(in, g_held.textures, TEX_POOL_SIZE); break;
    case 1: d.font = _handle(in, g_held.fonts, FONT_POOL_SIZE); break;
    case 2: d.text_layer = _layer(in); break;
    default: break;
  }
  return d;
}

template <typename T>
T* _one_of(Bytes& in, const std::vector<T*>& objects) {
  return objects.empty() ? nullptr : objects[in.u8() % objects.size()];
}

// Removes and returns one of the objects (null when there is none).
template <typename T>
T* _take(Bytes& in, std::vector<T*>& objects) {
  if (objects.empty()) return nullptr;
  const size_t i = in.u8() % objects.size();
  T* object = objects[i];
  objects.erase(objects.begin() + static_cast<long>(i));
  return object;
}

int g_draw_hook_calls = 0;
void _count_draw(const VideoDrawCall*, void*) { g_draw_hook_calls += 1; }
int g_steps_run = 0;
void _step_a(void*) { g_steps_run += 1; }
void _step_b(void*) { g_steps_run += 2; }

Vector2 g_points[8];
uint8_t g_frame[96 * 64 * 4];  // the largest window the sequences open
uint8_t g_io[64];

zel::Vector2 _zvec(Bytes& in) {
  const Vector2 v = _vec(in);
  return zel::Vector2(v.x, v.y);
}
zel::RectF _zrect(Bytes& in) {
  const RectF r = _rect(in);
  return zel::RectF(r.left, r.top, r.right, r.bottom);
}

// The façade's text arguments, made once (see Files).
std::vector<std::string> g_strings;
const std::string& _string(Bytes& in) {
  return g_strings[in.pick(static_cast<uint32_t>(g_strings.size()))];
}

Size _window_size(Bytes& in) { return kWindowSizes[in.pick(sizeof kWindowSizes / sizeof *kWindowSizes)]; }
Size _virtual_size(Bytes& in) {
  return kVirtualSizes[in.pick(sizeof kVirtualSizes / sizeof *kVirtualSizes)];
}
const char* _caption(Bytes& in) { return kCaptions[in.pick(sizeof kCaptions / sizeof *kCaptions)]; }

// Whether the sequence may still open or close a window (slow), pump a frame (up to 16 ms) or
// open the audio device.
bool _window_call() { return g_held.window_calls++ < kMaxWindowCalls; }

// Opens a window through `open` and notes whether the window then open is the standard one.
template <typename Open>
void _open_window(Size window, Size units, Open open) {
  const bool was_open = system_sdl_internal::_video_window_open();
  open();
  if (!was_open && system_sdl_internal::_video_window_open()) {
    g_held.window_standard = window.w == kWindowSide && window.h == kWindowSide &&
                             units.w == kWindowSide && units.h == kWindowSide;
  }
}
bool _frame_call() { return g_held.frames++ < kMaxFrames; }
bool _audio_call() { return g_held.audio_starts++ < kMaxAudioStarts; }

template <typename T>
void _sink(T value) {
  volatile T sink = value;
  (void)sink;
}

// ---- The calls ----------------------------------------------------------------------------------

// One call of the sequence: makes it with arguments from the input and returns the names that a
// warning it writes may carry (separated by blanks).
using Call = const char* (*)(Bytes& in);

// -- window and frame
const char* c_video_init_ex(Bytes& in) {
  if (!_window_call()) return "";
  const Size w = _window_size(in);
  const Size v = _virtual_size(in);
  const char* caption = _caption(in);
  _open_window(w, v, [&] { video_init_ex(w.w, w.h, v.w, v.h, caption, false); });
  return "video_init_ex";
}
const char* c_video_init(Bytes& in) {
  if (!_window_call()) return "";
  const Size w = _window_size(in);
  const char* caption = _caption(in);
  _open_window(w, w, [&] { video_init(w.w, w.h, caption); });
  return "video_init_ex";
}
const char* c_video_close(Bytes&) {
  if (!_window_call()) return "";
  video_close();
  return "video_close";
}
const char* c_system_update(Bytes&) {
  if (!_frame_call()) return "";
  system_update();
  return "system_update";
}
const char* c_clock(Bytes&) {
  _sink(time_ms() + time_delta() > 0.0f);
  _sink(time_fps() + video_get_frame());
  return "";
}
const char* c_draw_rect(Bytes& in) {
  const TexHandle t = _handle(in, g_held.textures, TEX_POOL_SIZE);
  const uint32_t layer = _layer(in);
  RectF src = _rect(in);
  RectF dst = _rect(in);
  const RectF* source = in.flag() ? nullptr : &src;
  const RectF* dest = _maybe(in, &dst);
  const Color tint = in.u32();
  if (in.flag()) {
    const float rotation = in.value();
    video_draw_rect_rotated(t, layer, source, dest, rotation, tint);
    return "video_draw_rect_rotated";
  }
  video_draw_rect(t, layer, source, dest, tint);
  return "video_draw_rect";
}
const char* c_draw_line(Bytes& in) {
  const uint32_t layer = _layer(in);
  Vector2 a = _vec(in);
  Vector2 b = _vec(in);
  const Vector2* start = _maybe(in, &a);
  const Vector2* end = _maybe(in, &b);
  video_draw_line(layer, start, end, in.u32());
  return "video_draw_line";
}
const char* c_present(Bytes&) {
  video_present();
  return "video_present";
}
const char* c_stats(Bytes& in) {
  const VideoStats* s = video_stats();
  const uint32_t layer = in.pick(VIDEO_LAYERS);
  _sink(s->rects + s->lines + s->batches);
  // The per-layer counts live only while a window is open.
  if (s->layer_rects) _sink(s->layer_rects[layer] + s->layer_lines[layer]);
  return "";
}
const char* c_read_frame(Bytes& in) {
  uint32_t w = 0, h = 0;
  uint32_t* width = _maybe(in, &w);
  uint8_t* rgba = _maybe(in, g_frame);
  if (in.flag()) {
    video_frame_size(width, &h);
    return "video_frame_size";
  }
  video_frame_size(&w, &h);
  if (static_cast<size_t>(w) * h * 4 > sizeof g_frame) _finding("a window larger than asked for");
  video_read_frame(rgba);
  return "video_read_frame";
}
const char* c_draw_hook(Bytes& in) {
  video_set_draw_hook(in.flag() ? _count_draw : nullptr, nullptr);
  draw_gfx_debug = in.flag();
  return "";
}

// -- textures
const char* c_tex_load(Bytes& in) {
  const std::string& path = _from(in, g_files.textures);
  const char* p = _maybe(in, path.c_str());
  g_held.textures.push_back(tex_load(p));
  return "tex_load";
}
const char* c_tex_free(Bytes& in) {
  tex_free(_handle(in, g_held.textures, TEX_POOL_SIZE));
  return "tex_free";
}
const char* c_tex_size(Bytes& in) {
  uint32_t w = 0, h = 0;
  const TexHandle t = _handle(in, g_held.textures, TEX_POOL_SIZE);
  uint32_t* width = _maybe(in, &w);
  uint32_t* height = _maybe(in, &h);
  tex_size(t, width, height);
  return "tex_size";
}

// Sides of a texture made from pixels: powers of two up to 64 (so that g_pixels always holds one),
// rarely one that is not (a documented fatal error).
uint32_t _side(Bytes& in) {
  const uint8_t b = in.u8();
  return b < 252 ? 1u << (b % 7) : 3u + (b % 2) * 2;
}
uint8_t g_pixels[64 * 64 * 4];

const char* c_tex_create(Bytes& in) {
  const uint32_t w = _side(in), h = _side(in);
  for (uint32_t i = 0; i < 16; ++i) g_pixels[in.pick(sizeof g_pixels)] = in.u8();
  const uint8_t* rgba = _maybe(in, static_cast<const uint8_t*>(g_pixels));
  const char* name = _maybe(in, _text(in));
  g_held.textures.push_back(tex_create(w, h, rgba, name));
  return "tex_create";
}
// A handle of the pool's, or now and then the window's white texture.
TexHandle _tex_or_white(Bytes& in) {
  return in.pick(8) == 0 ? TEX_WHITE : _handle(in, g_held.textures, TEX_POOL_SIZE);
}
const char* c_tex_update(Bytes& in) {
  const TexHandle t = _tex_or_white(in);
  tex_update(t, _maybe(in, static_cast<const uint8_t*>(g_pixels)));
  return "tex_update";
}
const char* c_tex_filter(Bytes& in) {
  const TexHandle t = _tex_or_white(in);
  tex_set_filter(t, static_cast<TexFilter>(in.pick(3)));
  return "tex_set_filter";
}
const char* c_fill_rect(Bytes& in) {
  const uint32_t layer = _layer(in);
  RectF d = _rect(in);
  const RectF* dest = _maybe(in, &d);
  video_fill_rect(layer, dest, in.u32());
  return "video_fill_rect";
}
const char* c_frame_wait(Bytes& in) {
  time_set_frame_wait(static_cast<FrameWait>(in.pick(3)));
  _sink(time_get_frame_wait() == FRAME_WAIT_SLEEP);
  return "time_set_frame_wait";
}

// -- input
const char* c_input(Bytes& in) {
  const Key key = static_cast<Key>(in.u8() % 12);
  const MouseButton button = static_cast<MouseButton>(in.u8() % 6);
  const char c = static_cast<char>(in.u8());
  _sink(key_pressed(key) || key_down(key) || key_up(key));
  _sink(char_pressed(c) || char_down(c) || char_up(c));
  _sink(mouse_pressed(button) || mouse_down(button) || mouse_up(button));
  uint32_t x = 0, y = 0;
  uint32_t* px = _maybe(in, &x);
  uint32_t* py = _maybe(in, &y);
  mouse_pos(px, py);
  return "mouse_pos";
}

// -- sound
const char* c_sound_init(Bytes&) {
  if (!_audio_call()) return "";
  sound_init();
  return "sound_init";
}
const char* c_sound_close(Bytes&) {
  sound_close();
  return "sound_close";
}
const char* c_sound_load(Bytes& in) {
  const bool sample = in.flag();
  const std::string& path = _from(in, sample ? g_files.samples : g_files.streams);
  const char* p = _maybe(in, path.c_str());
  if (sample) {
    g_held.sounds.push_back(sound_load_sample(p));
    return "sound_load_sample";
  }
  g_held.sounds.push_back(sound_load_stream(p));
  return "sound_load_stream";
}
const char* c_sound_play(Bytes& in) {
  sound_play(_handle(in, g_held.sounds, SOUND_MAX_SOUNDS));
  return "sound_play";
}
const char* c_sound_update(Bytes&) {
  sound_update();
  _sink(sound_stats()->playing_streams);
  return "sound_update";
}
const char* c_sound_free(Bytes& in) {
  sound_free(_handle(in, g_held.sounds, SOUND_MAX_SOUNDS));
  return "sound_free";
}

// -- fonts
const char* c_font_load(Bytes& in) {
  const std::string& path = _from(in, g_files.fonts);
  const char* p = _maybe(in, path.c_str());
  if (in.flag()) {
    g_held.fonts.push_back(font_load(p));
  } else {
    const float scale = in.value();
    g_held.fonts.push_back(font_load_ex(p, scale));
  }
  return "font_load_ex";
}
const char* c_font_free(Bytes& in) {
  font_free(_handle(in, g_held.fonts, FONT_POOL_SIZE));
  return "font_free";
}
const char* c_font_measure(Bytes& in) {
  const FontHandle f = _handle(in, g_held.fonts, FONT_POOL_SIZE);
  const char* text = _text(in);
  const Vector2 center = _vec(in);
  const float scale = in.value();
  switch (in.pick(3)) {
    case 0: _sink(font_width(f, text) > 0.0f); return "font_width";
    case 1: _sink(font_height(f) > 0.0f); return "font_height";
    default: _sink(font_rect_ex(f, text, center, scale).left > 0.0f); return "font_rect_ex";
  }
}
const char* c_font_draw(Bytes& in) {
  const FontHandle f = _handle(in, g_held.fonts, FONT_POOL_SIZE);
  const char* text = _text(in);
  const uint32_t layer = _layer(in);
  const Vector2 at = _vec(in);
  const float scale = in.value();
  const Color tint = in.u32();
  if (in.flag()) {
    font_draw(f, text, layer, at, tint);
    return "font_draw";
  }
  font_draw_ex(f, text, layer, at, scale, tint);
  return "font_draw_ex";
}

// -- GUI
const char* c_gui_style(Bytes& in) {
  const char* prefix = nullptr;
  if (in.pick(32) != 31) prefix = _from(in, g_files.styles).c_str();
  g_held.styles.push_back(gui_default_style(prefix));
  return "gui_default_style";
}
const char* c_gui_desc(Bytes& in) {
  GuiDesc d = _style(in);
  const uint32_t which = in.pick(4);
  const GuiDesc* desc = _maybe(in, &d);
  switch (which) {
    case 0: gui_validate_desc(desc); return "gui_validate_desc";
    case 1: gui_init(desc); return "gui_init";
    case 2: gui_set_style(desc); return "gui_set_style";
    default: gui_close(); return "gui_close";
  }
}
// Positions of a few widgets, so that states meet their widgets; now and then a new one.
Vector2 _widget_pos(Bytes& in) {
  if (in.pick(4) == 0) return _vec(in);
  const float x = static_cast<float>(in.pick(4)) * 16.0f;
  const float y = static_cast<float>(in.pick(4)) * 16.0f;
  return vec2(x, y);
}
const char* c_gui_widget(Bytes& in) {
  Vector2 pos = _widget_pos(in);
  const Vector2* p = _maybe(in, &pos);
  const char* text = _text(in);
  switch (in.pick(4)) {
    case 0: gui_label(p, text); return "gui_label";
    case 1: gui_button(p, text); return "gui_button";
    case 2: gui_switch(p, text); return "gui_switch";
    default: gui_slider(p); return "gui_slider";
  }
}
const char* c_gui_state(Bytes& in) {
  Vector2 pos = _widget_pos(in);
  const Vector2* p = _maybe(in, &pos);
  const bool on = in.flag();
  const float value = in.value();
  switch (in.pick(4)) {
    case 0: gui_getstate_switch(p); return "gui_getstate_switch";
    case 1: gui_getstate_slider(p); return "gui_getstate_slider";
    case 2: gui_setstate_switch(p, on); return "gui_setstate_switch";
    default: gui_setstate_slider(p, value); return "gui_setstate_slider";
  }
}

// -- shapes
const char* c_gfx(Bytes& in) {
  const uint32_t layer = _layer(in);
  Vector2 c = _vec(in);
  const Vector2* center = _maybe(in, &c);
  const Color color = in.u32();
  const float a = in.value();
  const float b = in.value();
  switch (in.pick(7)) {
    case 0: {
      const TexHandle t = _handle(in, g_held.textures, TEX_POOL_SIZE);
      RectF src = _rect(in);
      const RectF* source = in.flag() ? nullptr : &src;
      gfx_draw_textured_rect(t, layer, source, center, a, b, color);
      return "gfx_draw_textured_rect";
    }
    case 1: gfx_draw_circle(layer, center, a, color); return "gfx_draw_circle";
    case 2: gfx_draw_circle_ex(layer, center, a, color, in.u16() % 1100); return "gfx_draw_circle_ex";
    case 3: {
      const uint32_t count = in.pick(9);
      for (uint32_t i = 0; i < count; ++i) g_points[i] = _vec(in);
      gfx_draw_poly(layer, _maybe(in, g_points), count, color);
      return "gfx_draw_poly";
    }
    case 4: {
      Triangle t{c, _vec(in), _vec(in)};
      gfx_draw_tri(layer, _maybe(in, &t), color);
      return "gfx_draw_tri";
    }
    case 5: {
      RectF r = _rect(in);
      gfx_draw_rect(layer, _maybe(in, &r), color);
      return "gfx_draw_rect";
    }
    default: gfx_draw_point(layer, center, color); return "gfx_draw_point";
  }
}
const char* c_transform(Bytes& in) {
  const uint32_t count = in.pick(9);
  for (uint32_t i = 0; i < count; ++i) g_points[i] = _vec(in);
  Vector2 t = _vec(in);
  Vector2* points = _maybe(in, g_points);
  const Vector2* translation = _maybe(in, &t);
  const float angle = in.value();
  const float scale = in.value();
  gfx_transform(points, count, translation, angle, scale);
  return "gfx_transform";
}

// -- files
const char* c_file_open(Bytes& in) {
  const bool reading = in.flag();
  const std::string& path = _from(in, reading ? g_files.reads : g_files.writes);
  const char* p = _maybe(in, path.c_str());
  if (reading) {
    g_held.files.push_back(file_open(p));
    return "file_open";
  }
  g_held.files.push_back(file_create(p));
  return "file_create";
}
FileHandle _file(Bytes& in) {
  if (g_held.files.empty() || in.pick(8) == 0) return nullptr;
  return g_held.files[in.u8() % g_held.files.size()];
}
const char* c_file_close(Bytes& in) {
  if (g_held.files.empty() || in.pick(8) == 0) {
    file_close(nullptr);
    return "file_close";
  }
  const size_t i = in.u8() % g_held.files.size();
  FileHandle f = g_held.files[i];
  g_held.files.erase(g_held.files.begin() + static_cast<long>(i));
  file_close(f);
  return "file_close";
}
const char* c_file_io(Bytes& in) {
  FileHandle f = _file(in);
  const uint32_t n = in.pick(sizeof g_io + 1);
  uint8_t* buffer = _maybe(in, g_io);
  switch (in.pick(12)) {
    case 0: file_seek(f, in.pick(24)); return "file_seek";
    case 1: file_size(f); return "file_size";
    case 2: file_read(f, buffer, n); return "file_read";
    case 3: file_read_byte(f); return "file_read_byte";
    case 4: file_read_uint16(f); return "file_read_uint16";
    case 5: file_read_uint32(f); return "file_read_uint32";
    case 6: file_read_float(f); return "file_read_float";
    case 7: file_write(f, buffer, n); return "file_write";
    case 8: file_write_byte(f, in.u8()); return "file_write_byte";
    case 9: file_write_uint16(f, in.u16()); return "file_write_uint16";
    case 10: file_write_uint32(f, in.u32()); return "file_write_uint32";
    default: file_write_float(f, in.value()); return "file_write_float";
  }
}
const char* c_file_whole(Bytes& in) {
  const uint32_t which = in.pick(4);
  const std::string& path = _from(in, which == 3 ? g_files.writes : g_files.reads);
  const char* p = _maybe(in, path.c_str());
  switch (which) {
    case 0: file_exists(p); return "file_exists";
    case 1: mem_free(txtfile_read(p)); return "";
    case 2: {
      uint32_t size = 0;
      uint32_t* out = _maybe(in, &size);
      mem_free(file_read_all(p, out));
      return "";
    }
    default: {
      const char* text = _text(in);
      txtfile_write(p, text);
      return "txtfile_write";
    }
  }
}

// -- the rest of utils
const char* c_params(Bytes& in) {
  switch (in.pick(4)) {
    case 0: params_init(in.pick(4), kArgv); return "";
    case 1: params_get(in.pick(5)); return "params_get";
    case 2: params_find(kParamNames[in.pick(4)]); return "params_find";
    default: params_count(); return "";
  }
}
const char* c_steps(Bytes& in) {
  LogShutdownStep step = in.flag() ? _step_a : _step_b;
  if (in.pick(8) == 0) step = nullptr;
  if (in.flag()) {
    log_add_shutdown_step(step, nullptr);
    return "log_add_shutdown_step";
  }
  log_remove_shutdown_step(step, nullptr);
  return "";
}
// The pure helpers, with floats a program might pass (specials included).
const char* c_values(Bytes& in) {
  const float a = in.value();
  const float b = in.value();
  const float t = in.value();
  const float d = in.value();
  const uint32_t c1 = in.u32();
  const uint32_t c2 = in.u32();
  switch (in.pick(6)) {
    case 0: _sink(hsv_to_rgb(a, b, t, d)); break;
    case 1: _sink(color_lerp(c1, c2, t)); break;
    case 2: _sink(rgb_to_hsv(c1).s > 0.0f); break;
    case 3:
      _sink(rand_int(static_cast<int32_t>(c1), static_cast<int32_t>(c2)));
      _sink(rand_float_range(a, b) > 0.0f);
      break;
    case 4: {
      const RectF r = _rect(in);
      const Vector2 p = _vec(in);
      const Vector2 q = _vec(in);
      const Vector2 s = _vec(in);
      Vector2 out;
      _sink(rectf_contains_point(&r, &p) || rectf_circle_collision(&r, &p, t));
      _sink(segment_intersect(segment(p, q), segment(s, q), &out));
      _sink(segment_point_dist(segment(p, p), q) > 0.0f);
      _sink(vec2_dir(vec2_normalize(p)) > 0.0f);
      break;
    }
    default: {
      const zel::Color c(a, b, t, d);
      zel::Vector2 v = _zvec(in);
      v.normalize();
      float r, g, bl, al;
      zel::Color::hsv(a, b, t, 1.0f).toRgba(r, g, bl, al);
      c.toHsva(r, g, bl, al);
      _sink(c.value + zel::Color::lerp(c, zel::Color::white, t).value);
      _sink(v.x > 0.0f);
      break;
    }
  }
  return "";
}

// -- the façade
zel::Video* _video() {
  // Video's calls use nothing of the object: any one serves, one that owns no window too.
  static zel::Video* spare = new zel::Video();
  return g_held.videos.empty() ? spare : g_held.videos.back();
}
const char* c_zel_video(Bytes& in) {
  switch (in.pick(5)) {
    case 0: {
      if (!_window_call()) return "";
      const Size w = _window_size(in);
      const Size v = _virtual_size(in);
      const std::string& caption = _string(in);
      // The façade reads virtual sizes of 0 and 0 as the window's own.
      const Size units = v.w == 0 && v.h == 0 ? w : v;
      zel::Video* video = nullptr;
      _open_window(w, units, [&] { video = zel::Video::init(w.w, w.h, caption, v.w, v.h, false); });
      g_held.videos.push_back(video);
      return "video_init_ex";
    }
    case 1: g_held.videos.push_back(new zel::Video()); return "";
    case 2:
      if (!_window_call()) return "";
      delete _take(in, g_held.videos);
      return "video_close";
    case 3: _video()->present(); return "video_present";
    default: _sink(_video()->getFrame()); return "";
  }
}
const char* c_zel_texture(Bytes& in) {
  switch (in.pick(8)) {
    case 0: {
      const std::string& path = _from(in, g_files.textures);
      g_held.zel_textures.push_back(_video()->loadTexture(path));
      return "tex_load";
    }
    case 1: g_held.zel_textures.push_back(new zel::Texture()); return "";
    case 2: delete _take(in, g_held.zel_textures); return "tex_free";
    case 3: {
      const uint32_t w = _side(in), h = _side(in);
      const uint8_t* rgba = _maybe(in, static_cast<const uint8_t*>(g_pixels));
      const char* name = _text(in);  // may be null: the façade takes a string
      g_held.zel_textures.push_back(_video()->createTexture(w, h, rgba, name ? name : ""));
      return "tex_create";
    }
    case 4: {
      zel::Texture* t = _one_of(in, g_held.zel_textures);
      if (!t) return "";
      if (in.flag()) {
        t->setFilter(static_cast<zel::Texture::Filter>(in.pick(3)));
        return "tex_set_filter";
      }
      t->update(_maybe(in, static_cast<const uint8_t*>(g_pixels)));
      return "tex_update";
    }
    case 5: {
      const zel::RectF dest = _zrect(in);
      const zel::Color color(in.u32());
      const unsigned layer = _layer(in);
      if (in.flag()) {
        _video()->fillRect(layer, dest, color);
        return "video_fill_rect";
      }
      _video()->fillRect(layer, dest, in.value(), color);
      return "video_draw_rect_rotated";  // the turned fill is a turned rectangle of TEX_WHITE
    }
    case 6:
      zel::Time::setFrameWait(static_cast<zel::Time::FrameWait>(in.pick(3)));
      return "time_set_frame_wait";
    default: {
      const zel::Texture* t = _one_of(in, g_held.zel_textures);
      if (t) _sink(t->width() + t->height());
      return "";
    }
  }
}
const char* c_zel_draw(Bytes& in) {
  const zel::Texture* t = nullptr;
  if (in.pick(6) != 0) t = _one_of(in, g_held.zel_textures);
  const unsigned layer = _layer(in);
  const zel::RectF source = _zrect(in);
  const zel::RectF dest = _zrect(in);
  const zel::Vector2 at = _zvec(in);
  const float rotation = in.value();
  const float scale = in.value();
  const zel::Color tint(in.u32());
  switch (in.pick(5)) {
    case 0:
      _video()->drawRect(t, layer, source, dest, rotation, tint);
      return "video_draw_rect_rotated";
    case 1:
      _video()->drawRect(t, layer, source, at, rotation, tint);
      return "video_draw_rect_rotated";
    case 2: _video()->drawRect(t, layer, at); return "video_draw_rect";
    case 3:
      _video()->drawCenteredRect(t, layer, source, at, rotation, scale, tint);
      return "gfx_draw_textured_rect";
    default:
      _video()->drawLine(layer, at, zel::Vector2(dest.left, dest.top), tint);
      return "video_draw_line";
  }
}
const char* c_zel_font(Bytes& in) {
  const zel::Font* f = _one_of(in, g_held.zel_fonts);
  const std::string& text = _string(in);
  const zel::Vector2 at = _zvec(in);
  const float scale = in.value();
  const unsigned layer = _layer(in);
  const zel::Color color(in.u32());
  switch (in.pick(7)) {
    case 0: {
      const std::string& path = _from(in, g_files.fonts);
      g_held.zel_fonts.push_back(_video()->loadFont(path, scale));
      return "font_load_ex";
    }
    case 1: g_held.zel_fonts.push_back(new zel::Font()); return "";
    case 2: delete _take(in, g_held.zel_fonts); return "font_free";
    case 3:
      if (f) _sink(f->height() > 0.0f);
      return "font_height";
    case 4:
      if (f) _sink(f->width(text) > 0.0f);
      return "font_width";
    case 5:
      if (f) _sink(f->bbox(text, at, scale).left > 0.0f);
      return "font_rect_ex";
    default:
      if (f) f->draw(text, layer, at, color, scale);
      return "font_rect_ex font_draw_ex";
  }
}
const char* c_zel_audio(Bytes& in) {
  zel::Audio* audio = _one_of(in, g_held.audios);
  switch (in.pick(8)) {
    case 0:
      if (!_audio_call()) return "";
      g_held.audios.push_back(zel::Audio::init());
      return "sound_init";
    case 1: g_held.audios.push_back(new zel::Audio()); return "";
    case 2: delete _take(in, g_held.audios); return "sound_close";
    case 3: {
      const std::string& path = _from(in, g_files.samples);
      if (audio) g_held.zel_sounds.push_back(audio->loadSample(path));
      return "sound_load_sample";
    }
    case 4: {
      const std::string& path = _from(in, g_files.streams);
      if (audio) g_held.zel_sounds.push_back(audio->loadStream(path));
      return "sound_load_stream";
    }
    case 5:
      if (audio) audio->update();
      return "sound_update";
    case 6: delete _take(in, g_held.zel_sounds); return "sound_free";
    default: {
      zel::Sound* s = _one_of(in, g_held.zel_sounds);
      const uint32_t what = in.pick(4);
      const float volume = in.value();
      if (what == 0) {
        g_held.zel_sounds.push_back(new zel::Sound());
      } else if (s) {
        s->setVolume(volume);
        s->stop();
        if (s->getVolume() == 1.0f) s->play();
      }
      return "sound_play";
    }
  }
}
const char* c_zel_input(Bytes& in) {
  zel::Input* input = _one_of(in, g_held.inputs);
  switch (in.pick(4)) {
    case 0: g_held.inputs.push_back(in.flag() ? zel::Input::init() : new zel::Input()); return "";
    case 1: delete _take(in, g_held.inputs); return "";
    case 2:
      if (!input || !_frame_call()) return "";
      input->process();
      return "system_update";
    default: {
      const auto key = static_cast<zel::Input::Key>(in.u8() % 10);
      const auto button = static_cast<zel::Input::MouseButton>(in.u8() % 6);
      if (!input) return "";
      int x = 0, y = 0;
      input->mousePos(x, y);
      _sink(input->keyDown(key) || input->mousePressed(button) || input->mousePos().x > 0.0f);
      return "";
    }
  }
}
const char* c_zel_gui(Bytes& in) {
  zel::GUI* gui = _one_of(in, g_held.guis);
  const Vector2 p = _widget_pos(in);
  const zel::Vector2 pos(p.x, p.y);
  const std::string& text = _string(in);
  const bool on = in.flag();
  const float value = in.value();
  switch (in.pick(10)) {
    case 0: {
      const std::string& folder = _from(in, g_files.styles);
      g_held.guis.push_back(zel::GUI::init(folder));
      return "gui_default_style gui_init gui_set_style";
    }
    case 1: g_held.guis.push_back(new zel::GUI()); return "";
    case 2: delete _take(in, g_held.guis); return "font_free tex_free gui_close";
    case 3:
      if (gui) gui->label(pos, text);
      return "gui_set_style gui_label";
    case 4:
      if (gui) gui->button(pos, text);
      return "gui_set_style gui_button";
    case 5:
      if (gui) gui->_switch(pos, text);
      return "gui_set_style gui_switch";
    case 6:
      if (gui) gui->slider(pos);
      return "gui_set_style gui_slider";
    case 7:
      if (gui) gui->setSwitchState(pos, on);
      return "gui_setstate_switch";
    case 8:
      if (gui) gui->setSliderState(pos, value);
      return "gui_setstate_slider";
    default:
      // One façade call per step: each makes one engine call, which may warn once.
      if (!gui) return "";
      if (on) {
        _sink(gui->getSwitchState(pos));
        return "gui_getstate_switch";
      }
      _sink(gui->getSliderState(pos) > 0.5f);
      return "gui_getstate_slider";
  }
}
const char* c_zel_files(Bytes& in) {
  zel::IFile* rf = _one_of(in, g_held.ifiles);
  zel::OFile* wf = _one_of(in, g_held.ofiles);
  const std::string& read_path = _from(in, g_files.reads);
  const std::string& write_path = _from(in, g_files.writes);
  const uint32_t n = in.pick(sizeof g_io + 1);
  const uint32_t what = in.pick(6);
  switch (in.pick(12)) {
    case 0: _sink(zel::Filesystem::exists(read_path)); return "";
    case 1: g_held.ifiles.push_back(zel::Filesystem::open(read_path)); return "";
    case 2: g_held.ofiles.push_back(zel::Filesystem::create(write_path)); return "";
    case 3: _sink(zel::Filesystem::readText(read_path).size()); return "";
    case 4: zel::Filesystem::writeText(write_path, _string(in)); return "";
    case 5:
      if (what < 3) {
        g_held.ifiles.push_back(new zel::IFile());
      } else {
        g_held.ofiles.push_back(new zel::OFile());
      }
      return "";
    case 6: delete _take(in, g_held.ifiles); return "file_close";
    case 7: delete _take(in, g_held.ofiles); return "file_close";
    case 8:
      if (rf) rf->read(g_io, n);
      return "file_read";
    case 9:
      if (!rf) return "";
      switch (what) {
        case 0: rf->readByte(); return "file_read_byte";
        case 1: rf->readUint16(); return "file_read_uint16";
        case 2: rf->readUint32(); return "file_read_uint32";
        case 3: rf->readFloat(); return "file_read_float";
        case 4: rf->seek(n); return "file_seek";
        default: rf->size(); return "file_size";
      }
    case 10:
      if (wf) wf->write(g_io, n);
      return "file_write";
    default: {
      const uint32_t value = in.u32();
      if (!wf) return "";
      switch (what % 4) {
        case 0: wf->writeByte(static_cast<uint8_t>(value)); return "file_write_byte";
        case 1: wf->writeUint16(static_cast<uint16_t>(value)); return "file_write_uint16";
        case 2: wf->writeUint32(value); return "file_write_uint32";
        default: wf->writeFloat(static_cast<float>(value & 0xFFFF)); return "file_write_float";
      }
    }
  }
}
const char* c_zel_log(Bytes& in) {
  const zel::Log log;
  const float a = in.value();
  const float b = in.value();
  const int32_t lo = static_cast<int32_t>(in.u32());
  const std::string& text = _string(in);
  if (in.pick(16) == 15) log.error(kZelErrorText);
  _sink(zel::Time::ms() + zel::Time::delta() > 0.0f);
  _sink(zel::Time::fps() + zel::Random::_uint());
  _sink(zel::Random::_float() + zel::Random::_float(a, b) > 0.0f);
  _sink(zel::Random::_int(lo, 0));
  log.info(text);
  return "";
}

const Call kCalls[] = {
    c_video_init_ex, c_video_init,   c_video_close, c_system_update, c_clock,       c_draw_rect,
    c_draw_rect,     c_draw_line,    c_present,     c_present,       c_stats,       c_read_frame,
    c_draw_hook,     c_tex_load,     c_tex_load,    c_tex_free,      c_tex_size,    c_input,
    c_sound_init,    c_sound_close,  c_sound_load,  c_sound_play,    c_sound_update, c_sound_free,
    c_font_load,     c_font_free,    c_font_measure, c_font_draw,    c_gui_style,   c_gui_desc,
    c_gui_widget,    c_gui_widget,   c_gui_state,   c_gfx,           c_transform,   c_file_open,
    c_file_close,    c_file_io,      c_file_whole,  c_params,        c_steps,       c_values,
    c_zel_video,     c_zel_texture,  c_zel_draw,    c_zel_font,      c_zel_audio,   c_zel_input,
    c_zel_gui,       c_zel_files,    c_zel_log,     c_tex_create,    c_tex_update,  c_tex_filter,
    c_fill_rect,     c_frame_wait,
};
constexpr uint32_t kCallCount = sizeof kCalls / sizeof *kCalls;

// ---- Between sequences --------------------------------------------------------------------------

template <typename T>
void _delete_all(std::vector<T*>& objects) {
  for (T* object : objects) delete object;
  objects.clear();
}

void _open_log() {
  log_init(g_files.log.c_str(), LOG_LEVEL_INFO);
  if (g_run.log_reader) std::fclose(g_run.log_reader);
  g_run.log_reader = std::fopen(g_files.log.c_str(), "r");
  g_run.pending.clear();
  _new_log_lines();
}

// Closes what the sequence left, through the calls a program would make (the log is closed
// first, so what they say is not the sequence's), and brings back the starting state.
void _reset() {
  log_close();
  g_run.hook_calls = 0;
  g_run.hook_message.clear();
  // The façade's objects first, in the order they were made: their destructors call the engine,
  // which must take that whatever the sequence did before.
  _delete_all(g_held.zel_textures);
  _delete_all(g_held.zel_fonts);
  _delete_all(g_held.zel_sounds);
  _delete_all(g_held.guis);
  _delete_all(g_held.ifiles);
  _delete_all(g_held.ofiles);
  _delete_all(g_held.inputs);
  _delete_all(g_held.audios);
  _delete_all(g_held.videos);
  for (FileHandle f : g_held.files) file_close(f);
  g_held.files.clear();
  for (FontHandle f = 0; f < FONT_POOL_SIZE; ++f) font_free(f);
  gui_close();
  sound_close();
  log_remove_shutdown_step(_step_a, nullptr);
  log_remove_shutdown_step(_step_b, nullptr);
  video_set_draw_hook(nullptr, nullptr);
  draw_gfx_debug = false;
  params_init(0, nullptr);
  const bool open = system_sdl_internal::_video_window_open();
  if (open && g_run.window_standard) {
    // The window stays: what it holds goes as video_close would let it go, and its pool starts
    // counting loads afresh, as with a new window.
    system_sdl_internal::_batcher_clear();
    system_sdl_internal::_tex_pool_release_all();
    system_sdl_internal::_tex_pool_reset();
  } else {
    if (open) video_close();
    video_init_ex(kWindowSide, kWindowSide, kWindowSide, kWindowSide, kCaption, false);
  }
  g_held = Held{};
}

void _setup() {
  if (!std::getenv("DISPLAY")) {
    std::fprintf(stderr, "api_fuzz: needs a display (run it under tests/support/with-xvfb.sh)\n");
    std::abort();
  }
  _make_files();
  // OpenAL reads its configuration once, when the first device opens: the null backend.
  const std::string conf = g_files.dir + "/alsoft.conf";
  _write(conf, "[general]\ndrivers = null\n");
  setenv("ALSOFT_CONF", conf.c_str(), 1);
  unsetenv("ALSOFT_DRIVERS");
  setenv("ALSOFT_LOGLEVEL", "0", 1);
  // Misuses warn here, whatever the build's default: the harness checks the warnings.
  setenv("QUARN_STRICT", "0", 1);
  g_strings = {"", "AB", g_files.dir + "/missing.png",
               "a text longer than a string keeps in its own object", "%s %n %99999d"};
  log_set_fatal_hook(_on_fatal, nullptr);
  _open_log();
  video_init_ex(kWindowSide, kWindowSide, kWindowSide, kWindowSide, kCaption, false);
  if (!system_sdl_internal::_video_window_open()) {
    std::fprintf(stderr, "api_fuzz: the window does not open\n");
    std::abort();
  }
  g_run.window_standard = true;
  log_close();
  MemStats stats;
  mem_stats(&stats);
  g_run.tracked_bytes = stats.bytes_allocated;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool ready = false;
  if (!ready) {
    _setup();
    ready = true;
  }
  static Bytes* in = nullptr;  // static: the trap returns here by longjmp
  Bytes bytes(data, size);
  in = &bytes;
  g_run.trace.clear();
  _open_log();
  // The trap is set only while a sequence runs: a fatal error anywhere else (in the harness's own
  // clean-up) ends the process, as it would a program.
  utils_internal::_log_set_fatal_trap(_trap, nullptr);
  if (setjmp(g_run.jump) == 0) {
    for (int i = 0; i < kMaxCalls && !in->empty(); ++i) {
      const uint32_t which = in->u8() % kCallCount;
      g_run.trace += "  call " + std::to_string(which);
      const char* names = kCalls[which](*in);
      g_run.trace += std::string(": ") + (*names ? names : "(no warning expected)") + "\n";
      _check_call(names);
    }
    g_run.window_standard = g_held.window_standard;
  } else {
    _check_fatal();
    g_run.window_standard = false;
  }
  utils_internal::_log_set_fatal_trap(nullptr, nullptr);
  _reset();
  MemStats stats;
  mem_stats(&stats);
  if (stats.bytes_allocated != g_run.tracked_bytes) {
    _finding("tracked memory left behind: " + std::to_string(stats.bytes_allocated) +
             " bytes live, " + std::to_string(g_run.tracked_bytes) + " at the start");
  }
  return 0;
}
