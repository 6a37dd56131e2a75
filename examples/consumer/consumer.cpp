// consumer — a program built against the installed quarn engine: it opens a window, draws the
// default GUI style's picture and text in its font, and plays a short tone it writes itself.
//
//   consumer [--frames N] [--screenshot FILE.ppm] [--fatal]
//
// Escape or closing the window quits; with --frames it stops by itself after N frames, and
// --screenshot then saves the last frame as a binary PPM. --fatal shows how a program sees a
// fatal error: once the window and the sound are up it loads a sound that is not there, and its
// fatal hook prints the engine's message ("fatal hook: ...") before the engine ends the process
// with status 1.
// The style comes from the folder the installed package names in QUARN_GUI_STYLE_DIR, so the
// program runs from any folder. It writes "consumer.log" and "consumer_tone.wav" where it runs.
#include <GL/gl.h>
#include <quarn/font.h>
#include <quarn/gui.h>
#include <quarn/system_sdl.h>
#include <quarn/utils.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

// The engine's names all live in namespace quarn; this program opts in to spell them
// unqualified (quarn::video_present works as well).
using namespace quarn;

#ifndef QUARN_GUI_STYLE_DIR
#error "QUARN_GUI_STYLE_DIR must name the installed GUI style folder (see README.md)"
#endif

namespace {

// A 0.4 s tone of 440 Hz, 16-bit mono at 22050 Hz, as a canonical WAV file. The installed engine
// reads WAV files but writes none, so a program of its own that makes its sounds writes them
// itself, with nothing but the standard library: that is what this shows.
bool write_tone(const char* path) {
  const uint32_t rate = 22050;
  const uint32_t count = rate * 2 / 5;
  std::vector<int16_t> samples(count);
  for (uint32_t i = 0; i < count; ++i) {
    const double fade = 1.0 - static_cast<double>(i) / count;
    samples[i] = static_cast<int16_t>(12000.0 * fade * std::sin(2.0 * M_PI * 440.0 * i / rate));
  }
  const uint32_t data_size = count * 2;
  auto u32 = [](std::FILE* f, uint32_t v) {
    const unsigned char b[4] = {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8),
                                static_cast<unsigned char>(v >> 16),
                                static_cast<unsigned char>(v >> 24)};
    std::fwrite(b, 1, 4, f);
  };
  auto u16 = [](std::FILE* f, uint32_t v) {
    const unsigned char b[2] = {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8)};
    std::fwrite(b, 1, 2, f);
  };
  std::FILE* f = std::fopen(path, "wb");
  if (!f) return false;
  std::fwrite("RIFF", 1, 4, f);
  u32(f, 36 + data_size);
  std::fwrite("WAVEfmt ", 1, 8, f);
  u32(f, 16);
  u16(f, 1);  // PCM
  u16(f, 1);  // mono
  u32(f, rate);
  u32(f, rate * 2);
  u16(f, 2);
  u16(f, 16);
  std::fwrite("data", 1, 4, f);
  u32(f, data_size);
  for (int16_t s : samples) u16(f, static_cast<uint16_t>(s));
  return std::fclose(f) == 0;
}

// A program would show the message in a dialog; here it goes to standard output. The engine
// then shuts the sound and the window down, closes the log and exits with status 1.
void show_fatal(const char* message, void*) {
  std::printf("fatal hook: %s\n", message);
  std::fflush(stdout);
}

// The last presented frame: software GL copies the back buffer on a swap, so it still holds it.
bool save_ppm(const char* path, int width, int height) {
  std::vector<unsigned char> rgb(static_cast<size_t>(width) * height * 3);
  glReadBuffer(GL_BACK);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
  std::FILE* f = std::fopen(path, "wb");
  if (!f) return false;
  std::fprintf(f, "P6\n%d %d\n255\n", width, height);
  for (int y = height - 1; y >= 0; --y) std::fwrite(&rgb[static_cast<size_t>(y) * width * 3], 1, width * 3, f);
  return std::fclose(f) == 0;
}

}  // namespace

int quarn_main(int argc, char** argv) {
  uint32_t frames = 0;
  const char* screenshot = nullptr;
  bool fatal = false;
  for (int i = 1; i < argc; ++i) {
    const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
    if (value && std::strcmp(argv[i], "--frames") == 0) frames = static_cast<uint32_t>(std::atoi(value));
    if (value && std::strcmp(argv[i], "--screenshot") == 0) screenshot = value;
    if (std::strcmp(argv[i], "--fatal") == 0) fatal = true;
  }

  log_set_fatal_hook(show_fatal, nullptr);
  log_init("consumer.log", LOG_LEVEL_INFO);
  video_init(320, 200, "quarn consumer");
  sound_init();
  if (fatal) sound_load_sample("consumer_missing.wav");  // never returns
  GuiDesc style = gui_default_style(QUARN_GUI_STYLE_DIR);
  gui_init(&style);
  if (!write_tone("consumer_tone.wav")) LOG_WARNING("Could not write consumer_tone.wav");
  const SoundHandle tone = sound_load_sample("consumer_tone.wav");
  sound_play(tone);

  for (uint32_t frame = 1; system_update() && !key_up(KEY_QUIT); ++frame) {
    sound_update();
    // The whole style picture, scaled to fill the left half of the window.
    const RectF picture = rectf(8, 40, 152, 184);
    video_draw_rect(style.texture, 1, nullptr, &picture, 0xFFFFFFFF);
    font_draw_ex(style.font, "Hello from quarn", 3, vec2(160, 20), 1.25f, 0xFFFFFFFF);
    const Vector2 label_at = vec2(168, 100);
    gui_label(&label_at, "nova.bft");
    video_present();
    if (frames != 0 && frame >= frames) break;
  }

  if (screenshot && !save_ppm(screenshot, 320, 200)) LOG_WARNING("Could not save %s", screenshot);
  sound_free(tone);
  gui_close();
  font_free(style.font);
  tex_free(style.texture);
  sound_close();
  video_close();
  log_close();
  return 0;
}
