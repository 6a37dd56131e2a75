// Sound: one OpenAL device and context, eight shared sources, a pool of 64 samples and streams.
#include <AL/al.h>
#include <AL/alc.h>

#include <climits>
#include <cstring>

#include <quarn/memory.h>
#include <quarn/system_sdl.h>
#include "system_sdl/audio/audio_internal.h"
#include <quarn/utils.h>
#include <quarn/wav.h>
#include "utils/log_internal.h"

namespace quarn {

namespace {

using system_sdl_internal::_rate_playable;
using utils_internal::_misuse;

// One stream buffer: 8192 signed 16-bit values, i.e. 4096 stereo or 8192 mono frames. Two of
// them in a source's queue carry the music over a gap between updates of up to one buffer.
constexpr uint32_t kStreamBufferBytes = 16384;
constexpr int kStreamBufferValues = kStreamBufferBytes / 2;
static_assert(kStreamBufferValues == SOUND_STREAM_BUFFER_VALUES, "one stream buffer");
constexpr uint32_t kStreamBuffers = 2;

struct SoundSlot {
  bool stream;
  int16_t* decode_buffer;          // stream: kStreamBufferBytes, tracked
  SoundOgg* decoder;               // stream: the open file
  int32_t source;                  // stream: index into `sources` it holds, or -1
  int32_t channels;                // stream: 1 or 2
  uint32_t sample_rate;            // stream
  ALuint buffers[kStreamBuffers];  // sample: its buffer and 0; stream: the two it streams into
  float volume;
  bool used;
  bool loop;
};

struct SoundState {
  bool started;  // from sound_init to sound_close
  ALCdevice* audio_device;
  ALCcontext* audio_context;
  ALuint sources[SOUND_MAX_SOURCES];
  SoundSlot sounds[SOUND_MAX_SOUNDS];
  uint32_t sound_count;  // loads since sound_init; never decreases
  SoundStats s_stats;
};
SoundState g_sound;

// The OpenAL format of a WAV's samples, or 0 when OpenAL has none for it.
ALenum _sound_format(const WavData* wav) {
  if (wav->channels == 1 && wav->bits_per_sample == 8) return AL_FORMAT_MONO8;
  if (wav->channels == 1 && wav->bits_per_sample == 16) return AL_FORMAT_MONO16;
  if (wav->channels == 2 && wav->bits_per_sample == 8) return AL_FORMAT_STEREO8;
  if (wav->channels == 2 && wav->bits_per_sample == 16) return AL_FORMAT_STEREO16;
  return 0;
}

// The lowest free record. Every load counts against the limit, freed or not.
SoundHandle _take_record() {
  SoundHandle handle = SOUND_MAX_SOUNDS;
  for (SoundHandle i = 0; i < SOUND_MAX_SOUNDS; ++i) {
    if (!g_sound.sounds[i].used) {
      handle = i;
      break;
    }
  }
  ++g_sound.sound_count;
  if (g_sound.sound_count > SOUND_MAX_LOADS || handle == SOUND_MAX_SOUNDS) {
    LOG_ERROR("Sound pool overflow");
  }
  return handle;
}

bool _started_ok(const char* call) {
  return g_sound.started || _misuse(call, "the sound engine is not started (call sound_init first)");
}

// A handle that does not name a loaded sound is ignored rather than allowed to touch whatever
// record or memory it happens to point at.
SoundSlot* _loaded_slot(SoundHandle handle, const char* call) {
  if (!_started_ok(call)) return nullptr;
  if (handle >= SOUND_MAX_SOUNDS || !g_sound.sounds[handle].used) {
    _misuse(call, "invalid sound handle %u", handle);
    return nullptr;
  }
  return &g_sound.sounds[handle];
}

// A load has no answer but a sound: a call that cannot have one ends the process, as a file that
// cannot be loaded does.
void _check_load(const char* call, const char* path) {
  if (!path) LOG_ERROR("%s: null path", call);
  if (!g_sound.started) LOG_ERROR("%s: the sound engine is not started (call sound_init first)", call);
}

ALint _source_state(ALuint source) {
  ALint state = AL_INITIAL;
  alGetSourcei(source, AL_SOURCE_STATE, &state);
  return state;
}

// Decodes the next piece of the stream into its decode buffer. At the end of the file the rest
// of the buffer is silence and the decoder goes back to the start, so streams loop by
// themselves.
void _decode_piece(SoundSlot* slot) { sound_ogg_decode_piece(slot->decoder, slot->decode_buffer); }

void _upload_piece(const SoundSlot* slot, ALuint buffer) {
  alBufferData(buffer, slot->channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16,
               slot->decode_buffer, kStreamBufferBytes, static_cast<ALsizei>(slot->sample_rate));
}

// Refills every buffer the stream's source has finished with, then restarts the source if it
// ran dry because the refills came too late.
void _feed_stream(SoundSlot* slot) {
  const ALuint source = g_sound.sources[slot->source];
  ALint processed = 0;
  alGetSourcei(source, AL_BUFFERS_PROCESSED, &processed);
  for (ALint i = 0; i < processed; ++i) {
    _decode_piece(slot);
    ALuint buffer = 0;
    alSourceUnqueueBuffers(source, 1, &buffer);
    _upload_piece(slot, buffer);
    alSourceQueueBuffers(source, 1, &buffer);
    if (alGetError() != AL_NO_ERROR) LOG_ERROR("Error while streaming");
  }
  if (_source_state(source) == AL_STOPPED) alSourcePlay(source);
}

bool _held_by_stream(uint32_t source_index) {
  for (const SoundSlot& slot : g_sound.sounds) {
    if (slot.used && slot.source == static_cast<int32_t>(source_index)) return true;
  }
  return false;
}

// A source is free when nothing plays on it and no stream holds it (a held source that ran dry
// is about to be restarted by its stream).
int32_t _free_source() {
  for (uint32_t i = 0; i < SOUND_MAX_SOURCES; ++i) {
    if (_source_state(g_sound.sources[i]) == AL_PLAYING) continue;
    if (!_held_by_stream(i)) return static_cast<int32_t>(i);
  }
  return -1;
}

void _close_device() {
  if (g_sound.audio_context) {
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(g_sound.audio_context);
    g_sound.audio_context = nullptr;
  }
  if (g_sound.audio_device) {
    alcCloseDevice(g_sound.audio_device);
    g_sound.audio_device = nullptr;
  }
}

// A fatal error ends the process with the device open: it is closed on the way out, so the
// output is finished properly and the audio library has nothing left to complain about. The
// sounds' buffers and sources die with the device: their records go too (what the engine itself
// allocated for streams is released), and the engine counts as not started, so that a program
// that outlives the fatal end (a test's trap) gets a warning from sound_free or sound_close
// rather than an OpenAL error on a device that is gone.
void _close_device_step(void*) {
  _close_device();
  for (SoundSlot& slot : g_sound.sounds) {
    if (slot.used && slot.stream) {
      mem_free(slot.decode_buffer);
      slot.decode_buffer = nullptr;
      sound_ogg_close(slot.decoder);
      slot.decoder = nullptr;
    }
    slot.source = -1;
    slot.used = false;
  }
  g_sound.started = false;
}

}  // namespace

void sound_init() {
  if (g_sound.started) {
    _misuse("sound_init", "the sound engine is already started (call sound_close first)");
    return;
  }
  g_sound.audio_device = alcOpenDevice(nullptr);
  if (!g_sound.audio_device) LOG_ERROR("Unable to open audio device");
  log_add_shutdown_step(_close_device_step, nullptr);
  g_sound.audio_context = alcCreateContext(g_sound.audio_device, nullptr);
  if (!g_sound.audio_context) LOG_ERROR("Unable to create audio context");
  alcMakeContextCurrent(g_sound.audio_context);

  for (SoundSlot& slot : g_sound.sounds) {
    slot.used = false;
    slot.source = -1;
  }
  g_sound.sound_count = 0;

  alGenSources(SOUND_MAX_SOURCES, g_sound.sources);
  if (alGetError() != AL_NO_ERROR) LOG_ERROR("Unable to create sources");
  const ALfloat zero[3] = {0.0f, 0.0f, 0.0f};
  for (ALuint source : g_sound.sources) {
    alSourcef(source, AL_PITCH, 1.0f);
    alSourcef(source, AL_GAIN, 1.0f);
    alSourcefv(source, AL_POSITION, zero);
    alSourcefv(source, AL_VELOCITY, zero);
    alSourcei(source, AL_LOOPING, AL_FALSE);
  }
  const ALfloat orientation[6] = {0.0f, 0.0f, -1.0f, 0.0f, 1.0f, 0.0f};  // facing, then up
  alListenerfv(AL_POSITION, zero);
  alListenerfv(AL_VELOCITY, zero);
  alListenerfv(AL_ORIENTATION, orientation);
  if (alGetError() != AL_NO_ERROR) LOG_ERROR("Unable to set sources params");

  g_sound.s_stats = SoundStats{};
  g_sound.started = true;
  LOG_INFO("Sound initialized");
}

void sound_close() {
  if (!_started_ok("sound_close")) return;
  // Their buffers die with the device: what the program did not free goes now, and a later
  // sound_free finds the handle free instead of a dead buffer.
  uint32_t left = 0;
  for (const SoundSlot& slot : g_sound.sounds) left += slot.used ? 1 : 0;
  if (left > 0) {
    _misuse("sound_close", "%u sound%s still loaded, released with the device", left,
            left == 1 ? " was" : "s were");
  }
  log_remove_shutdown_step(_close_device_step, nullptr);
  // The sources go first: a buffer still attached to one could not be deleted.
  alDeleteSources(SOUND_MAX_SOURCES, g_sound.sources);
  for (SoundSlot& slot : g_sound.sounds) {
    if (!slot.used) continue;
    alDeleteBuffers(slot.stream ? kStreamBuffers : 1, slot.buffers);
    if (slot.stream) {
      mem_free(slot.decode_buffer);
      slot.decode_buffer = nullptr;
      sound_ogg_close(slot.decoder);
      slot.decoder = nullptr;
    }
    slot.source = -1;
    slot.used = false;
  }
  // The device is gone after a fatal error's shutdown step: its errors are not this close's.
  alGetError();
  _close_device();
  g_sound.started = false;
  LOG_INFO("Sound closed");
}

bool sound_sample_check(const WavData* wav, Refusal* why) {
  if (wav->channels != 1 && wav->channels != 2) {
    refusal_set(why, REFUSAL_CHANNELS, "unsupported channel count %u", wav->channels);
    if (why) why->value = wav->channels;
    return false;
  }
  if (_sound_format(wav) == 0) {
    return refusal_set(why, REFUSAL_UNSUPPORTED, "unsupported sample size of %u bits",
                       wav->bits_per_sample);
  }
  if (!_rate_playable(wav->sample_rate)) {
    refusal_set(why, REFUSAL_SAMPLE_RATE, "unsupported sample rate %u", wav->sample_rate);
    if (why) why->value = wav->sample_rate;
    return false;
  }
  const uint32_t frame_bytes = wav->channels * (wav->bits_per_sample / 8);
  if (wav->size % frame_bytes != 0) {
    return refusal_set(why, REFUSAL_MALFORMED,
                       "sound data of %u bytes is not a whole number of %u-byte frames",
                       wav->size, frame_bytes);
  }
  // OpenAL counts the bytes of an upload in an int.
  if (wav->size > static_cast<uint32_t>(INT_MAX)) {
    return refusal_set(why, REFUSAL_TOO_LARGE, "sound data of %u bytes is too large (at most %d)",
                       wav->size, INT_MAX);
  }
  return true;
}

SoundHandle sound_load_sample(const char* path) {
  _check_load("sound_load_sample", path);
  const SoundHandle handle = _take_record();
  LOG_INFO("Loading sound from file %s", path);
  WavData* wav = wav_load(path);

  // What OpenAL would refuse is refused here, where the error can name the file.
  Refusal why{};
  const bool playable = sound_sample_check(wav, &why);
  const uint32_t data_size = wav->size;
  const uint32_t frame_bytes = wav->channels * (wav->bits_per_sample / 8);

  ALuint buffer = 0;
  alGenBuffers(1, &buffer);
  const bool created = alGetError() == AL_NO_ERROR;
  ALenum upload_error = AL_NO_ERROR;
  if (created && playable) {
    alBufferData(buffer, _sound_format(wav), wav->data, static_cast<ALsizei>(data_size),
                 static_cast<ALsizei>(wav->sample_rate));
    upload_error = alGetError();
  }
  wav_free(wav);
  if (!created) LOG_ERROR("Unable to create sound buffer");
  if (!playable || upload_error != AL_NO_ERROR) alDeleteBuffers(1, &buffer);
  switch (why.kind) {
    case REFUSAL_NONE: break;
    case REFUSAL_CHANNELS:
    case REFUSAL_UNSUPPORTED: LOG_ERROR("Bad sound format");
    case REFUSAL_SAMPLE_RATE:
      LOG_ERROR("Unsupported sample rate %u in sound file %s", why.value, path);
    case REFUSAL_MALFORMED:
      LOG_ERROR("Sound data of %u bytes in %s is not a whole number of %u-byte frames", data_size,
                path, frame_bytes);
    case REFUSAL_TOO_LARGE: LOG_ERROR("Sound data of %u bytes in %s is too large", data_size, path);
  }
  if (upload_error != AL_NO_ERROR) {
    LOG_ERROR("Unable to upload sound %s (OpenAL error 0x%x)", path,
              static_cast<unsigned>(upload_error));
  }

  SoundSlot& slot = g_sound.sounds[handle];
  slot.stream = false;
  slot.source = -1;
  slot.buffers[0] = buffer;
  slot.buffers[1] = 0;
  slot.volume = 1.0f;
  slot.used = true;
  slot.loop = false;
  return handle;
}

SoundHandle sound_load_stream(const char* path) {
  _check_load("sound_load_stream", path);
  const SoundHandle handle = _take_record();
  LOG_INFO("Loading sound stream %s", path);

  char* file_path = path_to_resource(path);
  int channels = 0;
  Refusal why{};
  SoundOgg* decoder = sound_ogg_open_file(file_path, &channels, &why);
  mem_free(file_path);
  if (!decoder && why.kind == REFUSAL_SAMPLE_RATE) {
    LOG_ERROR("Unsupported sample rate %u in ogg vorbis file %s", why.value, path);
  }
  // A header without channels is no Ogg Vorbis file to speak of: the general message below.
  if (!decoder && why.kind == REFUSAL_CHANNELS && why.value != 0) {
    LOG_ERROR("Unsupported channel count %u in ogg vorbis file %s", why.value, path);
  }
  if (!decoder) LOG_ERROR("Unable to open ogg vorbis file %s: %s", path, why.text);
  // Said once here, while the stream skips the pages on every pass.
  uint32_t damaged = 0;
  const SoundOggDamage* damage = sound_ogg_damage(decoder, &damaged);
  for (uint32_t i = 0; i < damaged; ++i) {
    LOG_WARNING("Skipping damaged page %u (byte %u) of %s: its checksum fails", damage[i].page,
                damage[i].byte, path);
  }

  SoundSlot& slot = g_sound.sounds[handle];
  alGenBuffers(kStreamBuffers, slot.buffers);
  if (alGetError() != AL_NO_ERROR) {
    sound_ogg_close(decoder);
    LOG_ERROR("Unable to create sound buffer");
  }
  slot.decoder = decoder;
  slot.channels = channels;
  slot.sample_rate = sound_ogg_sample_rate(decoder);
  slot.decode_buffer = static_cast<int16_t*>(mem_alloc(kStreamBufferBytes, __FILE__, __LINE__));
  for (ALuint buffer : slot.buffers) {
    _decode_piece(&slot);
    _upload_piece(&slot, buffer);
  }
  // Checked at once, so an upload OpenAL refuses is blamed on this file, not on a later step.
  const ALenum upload_error = alGetError();
  if (upload_error != AL_NO_ERROR) {
    LOG_ERROR("Unable to upload sound stream %s (OpenAL error 0x%x)", path,
              static_cast<unsigned>(upload_error));
  }

  slot.stream = true;
  slot.source = -1;
  slot.volume = 1.0f;
  slot.used = true;
  slot.loop = true;
  return handle;
}

void sound_play(SoundHandle handle) {
  SoundSlot* slot = _loaded_slot(handle, "sound_play");
  if (!slot) return;

  // Queueing the buffers a second time would play stale data and break the hand-over of
  // processed buffers, so a stream that has its source is only restarted if it stopped.
  if (slot->stream && slot->source >= 0) {
    if (_source_state(g_sound.sources[slot->source]) != AL_PLAYING) _feed_stream(slot);
    return;
  }

  const int32_t index = _free_source();
  if (index < 0) {
    LOG_INFO("Skipping sound");
    return;
  }
  const ALuint source = g_sound.sources[index];
  if (!slot->stream) {
    alSourcei(source, AL_BUFFER, static_cast<ALint>(slot->buffers[0]));
    alSourcePlay(source);
    return;
  }
  // A sample that finished on this source left its buffer attached, which makes the source
  // static and refuses a queue: detach it first.
  alSourcei(source, AL_BUFFER, 0);
  alSourceQueueBuffers(source, kStreamBuffers, slot->buffers);
  alSourcePlay(source);
  slot->source = index;
}

void sound_update() {
  if (!_started_ok("sound_update")) return;
  SoundStats& stats = g_sound.s_stats;
  stats = SoundStats{};
  for (SoundSlot& slot : g_sound.sounds) {
    if (!slot.used) continue;
    if (!slot.stream) {
      ++stats.samples;
      for (ALuint source : g_sound.sources) {
        if (_source_state(source) != AL_PLAYING) continue;
        ALint buffer = 0;
        alGetSourcei(source, AL_BUFFER, &buffer);
        if (static_cast<ALuint>(buffer) == slot.buffers[0]) ++stats.playing_samples;
      }
      continue;
    }
    ++stats.streams;
    if (slot.source < 0) continue;
    ++stats.playing_streams;
    _feed_stream(&slot);
  }
}

void sound_free(SoundHandle handle) {
  SoundSlot* slot = _loaded_slot(handle, "sound_free");
  if (!slot) return;

  if (slot->stream) {
    if (slot->source >= 0) {
      const ALuint source = g_sound.sources[slot->source];
      if (_source_state(source) == AL_PLAYING) alSourceStop(source);
      ALint processed = 0;
      alGetSourcei(source, AL_BUFFERS_PROCESSED, &processed);
      for (ALint i = 0; i < processed; ++i) {
        ALuint buffer = 0;
        alSourceUnqueueBuffers(source, 1, &buffer);
      }
      alSourcei(source, AL_BUFFER, 0);  // detaches whatever is still queued
      slot->source = -1;
    }
    alDeleteBuffers(kStreamBuffers, slot->buffers);
    if (alGetError() != AL_NO_ERROR) LOG_ERROR("Unable to delete sound stream buffers");
    mem_free(slot->decode_buffer);
    slot->decode_buffer = nullptr;
    sound_ogg_close(slot->decoder);
    slot->decoder = nullptr;
    slot->used = false;
    return;
  }

  // A buffer still attached to a source cannot be deleted: take it off every source first. A
  // source a stream holds is left alone: OpenAL reports 0 as its buffer, and detaching its queue
  // would silence the music for good.
  for (uint32_t i = 0; i < SOUND_MAX_SOURCES; ++i) {
    if (_held_by_stream(i)) continue;
    const ALuint source = g_sound.sources[i];
    ALint buffer = 0;
    alGetSourcei(source, AL_BUFFER, &buffer);
    if (static_cast<ALuint>(buffer) != slot->buffers[0] && buffer != 0) continue;
    if (_source_state(source) == AL_PLAYING) alSourceStop(source);
    alSourcei(source, AL_BUFFER, 0);
  }
  alDeleteBuffers(1, &slot->buffers[0]);
  if (alGetError() != AL_NO_ERROR) LOG_ERROR("Unable to delete sound buffer");
  slot->used = false;
}

const SoundStats* sound_stats() { return &g_sound.s_stats; }

}  // namespace quarn
