/*
 * Builds audio files by running external encoders through the shell, and reads back logs of what
 * the engine did with them. make_ogg goes through make_sound, and both go through shell, so a
 * failing tool marks the test as failed at that one place.
 */
#include "support/sound_fixtures.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include <quarn/system_sdl.h>
#include <quarn/utils.h>
#include "support/support.h"

using namespace quarn;

bool shell(const std::string& command) {
  const int status = std::system((command + " 2>&1").c_str());
  EXPECT_EQ(status, 0) << command;
  return status == 0;
}

bool make_sound(const std::string& name, const std::string& format, const std::string& effects) {
  return shell("sox -n " + format + " '" + name + "' " + effects);
}

bool make_ogg(const std::string& name, const std::string& format, const std::string& effects) {
  const std::string wav = name + ".source.wav";
  // The encoder runs only if the WAV was made; the intermediate file stays beside the result.
  return make_sound(wav, format, effects) &&
         shell("oggenc -Q -q 6 -o '" + name + "' '" + wav + "'");
}

std::vector<std::string> log_tail(const std::string& path, size_t count) {
  std::vector<std::string> lines = testing_support::read_lines(path);
  // With 5 lines and a count of 2, the first 3 are dropped; a shorter log is returned whole.
  if (lines.size() > count) lines.erase(lines.begin(), lines.end() - static_cast<long>(count));
  return lines;
}

size_t count_lines(const std::string& path, const std::string& line) {
  size_t n = 0;
  for (const std::string& l : testing_support::read_lines(path)) n += l == line;
  return n;
}

testing_support::ChildResult play_stream_in_child(const std::string& path) {
  return testing_support::run_in_child([&path] {
    log_init("music.log", LOG_LEVEL_INFO);
    sound_init();
    const SoundHandle h = sound_load_stream(path.c_str());
    sound_play(h);
    sound_update();
    sound_free(h);
    sound_close();
    log_close();
  });
}
