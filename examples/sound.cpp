// sound — sound effects and streamed music: a key or a button plays a sample, and the music
// streams from an Ogg Vorbis file, starting over by itself when it ends.
// Written on the façade: <zel/...> only.
//
//   build/examples/sound            (from the repository root; z, x or the buttons; Escape quits)
//
// A sample is a whole WAV file in memory, played fire-and-forget; a stream is decoded piece by
// piece while it plays, which is why Audio::update must run once every frame. The sounds are the
// game's, made by tools/generators/gen_assets.
#include <cstdio>

#include <zel/zel.h>

#include "example_run.h"

namespace {

// A bar that is full on the frame a sound starts and empties over the next half second.
void draw_flash(zel::Video* video, float y, int frames_since, const zel::Color& color) {
  const float left = 1.0f - static_cast<float>(frames_since) / 30.0f;
  if (left <= 0) return;
  for (float dy = 0; dy < 12; dy += 1) {
    video->drawLine(1, zel::Vector2(180, y + dy), zel::Vector2(180 + 260 * left, y + dy), color);
  }
}

}  // namespace

int quarn_main(int argc, char** argv) {
  ExampleRun run(argc, argv);
  zel::Log::init("sound.log");
  zel::Video* video = zel::Video::init(480, 320, "sound", 0, 0, false);
  zel::Input* input = zel::Input::init();
  zel::GUI* gui = zel::GUI::init(QUARN_GUI_STYLE_DIR);
  // The sound engine before any sound; every sound deleted before it.
  zel::Audio* audio = zel::Audio::init();
  zel::Sound* beat = audio->loadSample("zarnel_assets/beat.wav");
  zel::Sound* death = audio->loadSample("zarnel_assets/death.wav");
  zel::Sound* music = audio->loadStream("zarnel_assets/Feather Waltz.ogg");
  music->play();

  // Frame numbers of the latest plays, long ago to begin with, and the counts.
  int beat_at = -100, death_at = -100;
  unsigned beats = 0, deaths = 0;
  while (!run.finished(video->getFrame()) && input->process() &&
         !input->keyUp(zel::Input::KEY_QUIT)) {
    // Refills the stream's buffers; a frame without it lets the music run dry.
    audio->update();
    const int frame = static_cast<int>(video->getFrame());

    gui->label(zel::Vector2(24, 16), "Music: Feather Waltz.ogg, streamed, loops by itself");
    // keyDown is true on the one frame the key goes down, so holding it plays once.
    if (gui->button(zel::Vector2(24, 64), "Beat (z)") || input->keyDown(zel::Input::KEY_A)) {
      beat->play();
      beat_at = frame;
      ++beats;
    }
    if (gui->button(zel::Vector2(24, 112), "Death (x)") || input->keyDown(zel::Input::KEY_B)) {
      death->play();
      death_at = frame;
      ++deaths;
    }
    draw_flash(video, 70, frame - beat_at, zel::Color(0.3f, 0.8f, 1.0f, 1.0f));
    draw_flash(video, 118, frame - death_at, zel::Color(1.0f, 0.4f, 0.3f, 1.0f));

    char text[80];
    std::snprintf(text, sizeof text, "beat played %u times, death %u times", beats, deaths);
    gui->label(zel::Vector2(24, 168), text);
    gui->label(zel::Vector2(24, 200), "Eight sources are shared by all sounds: the music");
    gui->label(zel::Vector2(24, 220), "keeps one, and a sample that finds none free is");
    gui->label(zel::Vector2(24, 240), "skipped. A browser starts sound only after a key");
    gui->label(zel::Vector2(24, 260), "press or a click on the page.");

    video->present();
  }

  run.save_screenshot();
  delete music;
  delete death;
  delete beat;
  delete audio;
  delete gui;
  delete input;
  delete video;
  zel::Log::close();
  return 0;
}
