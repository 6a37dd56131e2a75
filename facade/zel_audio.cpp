// The façade's sound engine and sounds.
#include <zel/zel_audio.h>

#include <quarn/system_sdl.h>

#include <type_traits>

using namespace quarn;

static_assert(std::is_same<zel::SoundHandle, quarn::SoundHandle>::value,
              "zel::Sound holds the engine's sound handle");

namespace zel {

Audio* Audio::init() {
  sound_init();
  return new Audio();
}

Audio::~Audio() { sound_close(); }

// The engine's load comes first, so that a load that ends the process leaves no half-made
// object behind.
Sound* Audio::loadSample(const std::string& path) {
  const SoundHandle handle = sound_load_sample(path.c_str());
  Sound* sound = new Sound();
  sound->handle = handle;
  return sound;
}

Sound* Audio::loadStream(const std::string& path) {
  const SoundHandle handle = sound_load_stream(path.c_str());
  Sound* sound = new Sound();
  sound->handle = handle;
  return sound;
}

void Audio::update() { sound_update(); }

Sound::~Sound() { sound_free(handle); }

void Sound::play() { sound_play(handle); }

}  // namespace zel
