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
  /// The sound's record in the engine's pool.
  SoundHandle handle;

  Sound() : handle(0) {}
  ~Sound();
  Sound(const Sound&) = delete;
  Sound& operator=(const Sound&) = delete;

  /// Plays the sound once from its start on a free source; a stream plays on and loops by
  /// itself. With every source busy it does nothing.
  void play();
  /// Does nothing: the engine has no stop control.
  void stop() {}
  /// Does nothing: the engine has no volume control.
  void setVolume(float /*volume*/) {}
  /// Always 1: the engine plays every sound at full volume.
  float getVolume() const { return 1.0f; }
};

/// The sound engine. Deleting it closes the audio device; delete every Sound first.
class Audio {
 public:
  /// Opens the default audio device and the sound engine; delete the result to close them.
  static Audio* init();
  Audio() {}
  ~Audio();
  Audio(const Audio&) = delete;
  Audio& operator=(const Audio&) = delete;

  /// Loads a WAV file whole into memory as a short sample.
  Sound* loadSample(const std::string& path);
  /// Opens an Ogg Vorbis file as music, decoded piece by piece while it plays.
  Sound* loadStream(const std::string& path);
  /// Feeds the streams; once per frame.
  void update();
};

}  // namespace zel
/// @}
