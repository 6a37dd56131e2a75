/// @defgroup zel_audio zel_audio
/// @ingroup zel
/// @brief The sound engine (Audio) and its sounds (Sound): short samples played from memory
/// and music streamed from an Ogg Vorbis file, looping by itself.
///
/// @code
/// zel::Audio* audio = zel::Audio::init();
/// zel::Sound* music = audio->loadStream("assets/music.ogg");
/// music->play();
/// while (input->process()) audio->update();    // feeds the stream once per frame
/// delete music; delete audio;
/// @endcode
///
/// Ownership: Audio and Sound objects are heap objects owned by the caller, used through their
/// pointers and never copied; deleting a Sound releases its record in the sound pool, deleting
/// the Audio object closes the audio device (delete every Sound first). Failure: a missing
/// device, an unreadable file or a full pool end the process inside the engine; with every
/// source busy, play() does nothing.
/// @{
#pragma once

#include <cstdint>
#include <string>

namespace zel {

/// A sound of the engine's pool, 0 to 63.
using SoundHandle = uint32_t;

/// One loaded sample or stream, released when deleted.
class Sound {
 public:
  SoundHandle handle;

  Sound() : handle(0) {}
  ~Sound();
  Sound(const Sound&) = delete;
  Sound& operator=(const Sound&) = delete;

  void play();
  /// The engine has no stop or volume control: these change nothing.
  void stop() {}
  void setVolume(float /*volume*/) {}
  float getVolume() const { return 1.0f; }
};

/// The sound engine. Deleting it closes the audio device; delete every Sound first.
class Audio {
 public:
  static Audio* init();
  Audio() {}
  ~Audio();
  Audio(const Audio&) = delete;
  Audio& operator=(const Audio&) = delete;

  Sound* loadSample(const std::string& path);
  Sound* loadStream(const std::string& path);
  /// Feeds the streams; once per frame.
  void update();
};

}  // namespace zel
/// @}
