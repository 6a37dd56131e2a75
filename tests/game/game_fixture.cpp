#include "game_fixture.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <quarn/system_sdl.h>
#include "support/al_capture.h"
#include "support/bytes.h"
#include "support/pixels.h"
#include "support/window.h"

using namespace quarn;

namespace {

using testing_support::write_file;

// A canonical 16-bit mono WAV holding a sine tone.
std::string _tone_wav(float hz, float seconds) {
  const uint32_t rate = 22050;
  uint32_t frames = static_cast<uint32_t>(seconds * rate);
  std::string samples;
  for (uint32_t i = 0; i < frames; ++i) {
    float s = 0.3f * std::sin(2.0f * 3.14159265f * hz * static_cast<float>(i) / rate);
    // The peak is 0.3 * 32767, about 9830, so the cast to 16 bits cannot overflow.
    testing_support::put16(&samples, static_cast<uint16_t>(static_cast<int16_t>(s * 32767.0f)));
  }
  return wav_encode({1, 1, rate, 16}, samples);  // PCM, mono, 16 bits
}

// Stand-ins for the game's assets, made once per test binary. The sounds last long enough to be
// still playing when a test counts the playing sources right after the step that played them.
struct AssetFolder {
  std::string path;
  // The owner is a function-local static, so this runs at program exit; an empty path means no
  // folder was made.
  ~AssetFolder() {
    if (!path.empty()) std::filesystem::remove_all(path);
  }
};

const std::string& _asset_source() {
  static AssetFolder folder;
  std::string& dir = folder.path;
  if (!dir.empty()) return dir;
  // mkdtemp overwrites the X's in place, so this must be a writable array.
  char pattern[] = "/tmp/zarnel-game-assets-XXXXXX";
  dir = mkdtemp(pattern);
  testing_support::Image sheet;
  sheet.width = 128;
  sheet.height = 128;
  sheet.rgba.assign(128 * 128 * 4, 0xFF);
  EXPECT_TRUE(testing_support::save_png(sheet, dir + "/snake128.png"));
  write_file(dir + "/beat.wav", _tone_wav(880.0f, 2.0f));
  write_file(dir + "/death.wav", _tone_wav(220.0f, 2.0f));
  write_file(dir + "/music.wav", _tone_wav(440.0f, 1.0f));
  // The quotes keep the space in the file name from splitting the argument.
  std::string cmd = "oggenc -Q -o '" + dir + "/Feather Waltz.ogg' '" + dir + "/music.wav'";
  EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
  return dir;
}

}  // namespace

void GameTest::SetUp() {
  ASSERT_TRUE(testing_support::keep_x_server_alive()) << "no X display";
  const std::string& assets = _asset_source();
  testing_support::al_null_output();
  scratch = std::make_unique<testing_support::ScratchDir>();
  // The source path is absolute, the target relative to the current directory.
  std::string cmd = "cp -r " + assets + " zarnel_assets";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  game = new Game();
}

void GameTest::TearDown() {
  delete game;
  game = nullptr;
  scratch.reset();
}

void GameTest::frame(float now, std::initializer_list<zel::Input::Key> down) {
  FrameInput input;
  input.now = now;
  // Keys become flags, so their order in the list is lost: {UP, LEFT} equals {LEFT, UP}.
  for (zel::Input::Key key : down) input.went_down[key] = true;
  game->update(input);
}

uint32_t GameTest::playingSamples() {
  globals::audio->update();
  return sound_stats()->playing_samples;
}

void GameTest::setBody(std::initializer_list<Cell> cells, int32_t dir) {
  game->snake->body.assign(cells.begin(), cells.end());
  game->snake->dir = dir;
  // Setting both directions leaves no earlier turn pending.
  game->snake->next_dir = dir;
}

void GameTest::setFood(int32_t x, int32_t y) {
  game->board->food_x = x;
  game->board->food_y = y;
}

std::vector<Cell> GameTest::body() const {
  return std::vector<Cell>(game->snake->body.begin(), game->snake->body.end());
}

::testing::AssertionResult SameCells(const std::vector<Cell>& actual,
                                     std::initializer_list<Cell> expected) {
  std::string a, e;
  for (const Cell& c : actual) a += "(" + std::to_string(c.x) + "," + std::to_string(c.y) + ")";
  for (const Cell& c : expected) e += "(" + std::to_string(c.x) + "," + std::to_string(c.y) + ")";
  // Comparing the texts checks length and order too, and the brackets keep (1,12) distinct from
  // (11,2).
  if (a == e) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "body " << a << ", expected " << e;
}
