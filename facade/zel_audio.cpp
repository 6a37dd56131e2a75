// The façade's sound engine, sounds and random numbers.
#include "facade/zel.h"

namespace zel {

Audio* Audio::init() {
  sound_init();
  return new Audio();
}

Audio::~Audio() { sound_close(); }

Sound* Audio::loadSample(const std::string& path) {
  Sound* sound = new Sound();
  sound->handle = sound_load_sample(path.c_str());
  return sound;
}

Sound* Audio::loadStream(const std::string& path) {
  Sound* sound = new Sound();
  sound->handle = sound_load_stream(path.c_str());
  return sound;
}

void Audio::update() { sound_update(); }

Sound::~Sound() { sound_free(handle); }

void Sound::play() { sound_play(handle); }

void Random::init(uint32_t seed) { rand_init(seed); }
uint32_t Random::_uint() { return rand_uint(); }
int32_t Random::_int(int32_t min, int32_t max) { return rand_int(min, max); }
float Random::_float() { return rand_float(); }
float Random::_float(float min, float max) { return rand_float_range(min, max); }

}  // namespace zel
