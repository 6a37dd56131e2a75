// The façade over the real engine: log lines, the window and its virtual size, drawing read
// back from the framebuffer, input sent through the X server, sounds on OpenAL's silent
// backend, random numbers.
#include <X11/keysym.h>
#include <gtest/gtest.h>
#include <quarn/system_sdl.h>
#include <quarn/utils.h>
#include <zel/zel.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "support/al_capture.h"
#include "support/bytes.h"
#include "support/pixels.h"
#include "support/support.h"
#include "support/window.h"
#include "support/x_input.h"

using namespace quarn;

using testing_support::read_lines;
using testing_support::ScratchDir;

namespace {

// Never closed: a forked child that ends through exit() would otherwise close the connection
// for the parent too.
testing_support::XInput& x_input() {
  static testing_support::XInput* x = new testing_support::XInput();
  return *x;
}

class FacadeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(testing_support::keep_x_server_alive());
    ASSERT_TRUE(x_input().connected());
    testing_support::al_null_output();
    scratch = std::make_unique<ScratchDir>();
    zel::Log::init("facade.log");
  }
  void TearDown() override {
    zel::Log::close();
    scratch.reset();
  }
  // The log is buffered: read it once it is closed.
  std::vector<std::string> closedLog() {
    zel::Log::close();
    return read_lines("facade.log");
  }

  std::unique_ptr<ScratchDir> scratch;
};

// Pumps frames until `done` holds, at most 200 frames (about 3 s).
template <typename Done>
bool PumpUntil(zel::Input* input, Done done) {
  for (int i = 0; i < 200; ++i) {
    input->process();
    if (done()) return true;
  }
  return false;
}

// A 128 x 128 sheet: red above row 54, green from row 54 to 95, blue below; the left half of
// the green band is yellow, so a half turn shows up as the halves swapping.
void WriteSheet(const std::string& path) {
  testing_support::Image img;
  img.width = img.height = 128;
  img.rgba.resize(128 * 128 * 4);
  for (uint32_t y = 0; y < 128; ++y) {
    for (uint32_t x = 0; x < 128; ++x) {
      uint8_t* p = &img.rgba[(y * 128 + x) * 4];
      bool band = y >= 54 && y < 96;
      p[0] = !band ? (y < 54 ? 255 : 0) : (x < 64 ? 255 : 0);
      p[1] = band ? 255 : 0;
      p[2] = y >= 96 ? 255 : 0;
      p[3] = 255;
    }
  }
  ASSERT_TRUE(testing_support::save_png(img, path));
}

constexpr uint32_t kRed = 0x0000FF;
constexpr uint32_t kGreen = 0x00FF00;
constexpr uint32_t kYellow = 0x00FFFF;
constexpr uint32_t kBlack = 0x000000;

}  // namespace

TEST_F(FacadeTest, LogWritesInfoAndWarningLinesTextUnchanged) {
  zel::Log logger;
  logger.info("%d frames", 3);
  logger.info(std::string("100% sure %d"));
  logger.warning("low %s", "fuel");
  logger.warning(std::string("50%"));
  std::vector<std::string> lines = closedLog();
  std::vector<std::string> expected = {"INFO: Log initialized", "INFO: 3 frames",
                                       "INFO: 100% sure %d",    "WARNING: low fuel",
                                       "WARNING: 50%",          "INFO: Log closed"};
  EXPECT_EQ(lines, expected);
}

TEST_F(FacadeTest, LogErrorClosesTheLogAndEndsTheProcessWithStatusOne) {
  // The child's log is opened through the façade, as a game opens it.
  testing_support::expect_fatal(
      [] {
        zel::Log::init(testing_support::kFatalLog);
        zel::Log().error("broken %s at %d%%", "sheet", 7);
      },
      "broken sheet at 7%");
  testing_support::expect_fatal(
      [] {
        zel::Log::init(testing_support::kFatalLog);
        zel::Log().error(std::string("100% gone"));
      },
      "100% gone");
}

// A program on the façade sees a fatal error once before the end, whether the engine raised it
// (a file that is not there) or the program itself; the end is the same as without a hook.
TEST_F(FacadeTest, FatalHookSeesTheMessageOnceBeforeTheEnd) {
  struct Case {
    const char* what;
    void (*raise)();
    const char* message;
  };
  const Case cases[] = {
      {"the engine's", [] { delete zel::Filesystem::open("absent.bin"); },
       "Unable to open file absent.bin"},
      {"the program's", [] { zel::Log().error("broken %s", "sheet"); }, "broken sheet"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const testing_support::FatalOutcome o = testing_support::expect_fatal(
        [&c] {
          zel::Log::init(testing_support::kFatalLog);
          int calls = 0;
          zel::Log::setFatalHook([&calls](const std::string& message) {
            std::printf("hook call %d: %s\n", ++calls, message.c_str());
          });
          c.raise();
        },
        c.message);
    EXPECT_EQ(o.child.out, std::string("hook call 1: ") + c.message + "\n");
  }
  // An empty hook removes it.
  const testing_support::FatalOutcome removed = testing_support::expect_fatal(
      [] {
        zel::Log::init(testing_support::kFatalLog);
        zel::Log::setFatalHook([](const std::string&) { std::puts("hook"); });
        zel::Log::setFatalHook(nullptr);
        zel::Log().error("unseen");
      },
      "unseen");
  EXPECT_EQ(removed.child.out, "");
}

TEST_F(FacadeTest, VirtualSizeZeroMeansWindowPixels) {
  struct Case {
    unsigned width, height, virtual_width, virtual_height;
    int expect_x, expect_y;
  };
  const Case cases[] = {{960, 528, 480, 264, 50, 25}, {960, 528, 0, 0, 101, 51}};
  for (const Case& c : cases) {
    SCOPED_TRACE("virtual " + std::to_string(c.virtual_width));
    zel::Video* video = zel::Video::init(c.width, c.height, "zel virtual", c.virtual_width,
                                         c.virtual_height, false);
    zel::Input* input = zel::Input::init();
    ASSERT_TRUE(x_input().find_window("zel virtual"));
    x_input().pointer_move(101, 51);
    bool seen = PumpUntil(input, [&] {
      zel::Vector2 p = input->mousePos();
      return p.x == static_cast<float>(c.expect_x) && p.y == static_cast<float>(c.expect_y);
    });
    EXPECT_TRUE(seen) << "pointer read as " << input->mousePos().x << ", " << input->mousePos().y;
    int x = -1, y = -1;
    input->mousePos(x, y);
    EXPECT_EQ(x, c.expect_x);
    EXPECT_EQ(y, c.expect_y);
    delete input;
    delete video;
  }
}

TEST_F(FacadeTest, WindowCountsFramesAndClosesWhenDeleted) {
  zel::Video* video = zel::Video::init(480, 264, "zel frames", 0, 0, false);
  EXPECT_EQ(video->getFrame(), 0u);
  video->present();
  video->present();
  EXPECT_EQ(video->getFrame(), 2u);
  EXPECT_EQ(zel::Time::delta(), 16.0f);

  zel::Input* input = zel::Input::init();
  EXPECT_TRUE(input->process());
  float now = zel::Time::ms();
  EXPECT_GT(now, 0.0f);
  zel::Log().info("input deleted next");
  delete input;  // the input object owns nothing in the engine
  EXPECT_EQ(zel::Time::ms(), now);
  zel::Log().info("video deleted next");
  delete video;
  std::vector<std::string> expected = {"INFO: Log initialized",    "INFO: Video initialized",
                                       "INFO: input deleted next", "INFO: video deleted next",
                                       "INFO: Video closed",       "INFO: Log closed"};
  EXPECT_EQ(closedLog(), expected);
}

// The façade's choice of wait is the engine's, and Input::process keeps the period with it.
TEST_F(FacadeTest, FrameWaitIsTheEnginesAndKeepsThePeriod) {
  zel::Video* video = zel::Video::init(160, 120, "zel frame wait", 0, 0, false);
  zel::Input* input = zel::Input::init();
  EXPECT_EQ(zel::Time::frameWait(), zel::Time::FRAME_WAIT_POLL);
  zel::Time::setFrameWait(zel::Time::FRAME_WAIT_SLEEP);
  EXPECT_EQ(time_get_frame_wait(), FRAME_WAIT_SLEEP);
  EXPECT_EQ(zel::Time::frameWait(), zel::Time::FRAME_WAIT_SLEEP);
  ASSERT_TRUE(input->process());
  for (int i = 0; i < 5; ++i) {
    const float before = zel::Time::ms();
    ASSERT_TRUE(input->process());
    EXPECT_GE(zel::Time::ms() - before, 16.0f);
  }
  zel::Time::setFrameWait(zel::Time::FRAME_WAIT_POLL);
  EXPECT_EQ(time_get_frame_wait(), FRAME_WAIT_POLL);
  delete input;
  delete video;
}

TEST_F(FacadeTest, KeysAndButtonsChangeForOneFrameAndStayPressed) {
  zel::Video* video = zel::Video::init(480, 264, "zel keys", 0, 0, false);
  zel::Input* input = zel::Input::init();
  ASSERT_TRUE(x_input().find_window("zel keys"));

  x_input().key_press(XK_Left);
  ASSERT_TRUE(PumpUntil(input, [&] { return input->keyPressed(zel::Input::KEY_LEFT); }));
  EXPECT_TRUE(input->keyDown(zel::Input::KEY_LEFT));
  EXPECT_FALSE(input->keyUp(zel::Input::KEY_LEFT));
  EXPECT_FALSE(input->keyPressed(zel::Input::KEY_RIGHT));
  input->process();
  EXPECT_TRUE(input->keyPressed(zel::Input::KEY_LEFT));
  EXPECT_FALSE(input->keyDown(zel::Input::KEY_LEFT));
  x_input().key_release(XK_Left);
  ASSERT_TRUE(PumpUntil(input, [&] { return !input->keyPressed(zel::Input::KEY_LEFT); }));
  EXPECT_TRUE(input->keyUp(zel::Input::KEY_LEFT));
  input->process();
  EXPECT_FALSE(input->keyUp(zel::Input::KEY_LEFT));

  x_input().pointer_move(10, 10);
  x_input().button_press(3);  // the right button
  ASSERT_TRUE(PumpUntil(input, [&] { return input->mousePressed(zel::Input::MBTN_RIGHT); }));
  EXPECT_TRUE(input->mouseDown(zel::Input::MBTN_RIGHT));
  EXPECT_FALSE(input->mousePressed(zel::Input::MBTN_LEFT));
  x_input().button_release(3);
  ASSERT_TRUE(PumpUntil(input, [&] { return !input->mousePressed(zel::Input::MBTN_RIGHT); }));
  EXPECT_TRUE(input->mouseUp(zel::Input::MBTN_RIGHT));
  delete input;
  delete video;
}

TEST_F(FacadeTest, DrawingReachesTheFramebuffer) {
  WriteSheet("sheet.png");
  zel::Video* video = zel::Video::init(480, 264, "zel draw", 0, 0, false);
  zel::Texture* sheet = video->loadTexture("sheet.png");
  EXPECT_EQ(sheet->width(), 128u);
  EXPECT_EQ(sheet->height(), 128u);

  // A point destination keeps the source's size: (320, 16) to (448, 58).
  video->drawRect(sheet, 3, zel::RectF(0, 54, 128, 96), zel::Vector2(320, 16), 0.0f,
                  zel::Color::white);
  video->present();
  const testing_support::Image& img = testing_support::read_frame();
  EXPECT_EQ(img.rgb(320, 16), kYellow);
  EXPECT_EQ(img.rgb(447, 57), kGreen);
  EXPECT_EQ(img.rgb(319, 30), kBlack);
  EXPECT_EQ(img.rgb(448, 30), kBlack);
  EXPECT_EQ(img.rgb(400, 15), kBlack);
  EXPECT_EQ(img.rgb(400, 58), kBlack);

  // Stretched into a rectangle, turned half way round: the yellow half ends up on the right,
  // and the tint darkens it.
  video->drawRect(sheet, 0, zel::RectF(0, 54, 128, 96), zel::RectF(0, 0, 200, 100), 3.1415927f,
                  zel::Color(0.5f, 1.0f, 1.0f, 1.0f));
  // A null texture is texture handle 0, the sheet; without a source the whole of it.
  video->drawRect(nullptr, 1, zel::Vector2(300, 100));
  video->drawLine(2, zel::Vector2(250.5f, 0), zel::Vector2(250.5f, 50), zel::Color::white);
  video->present();
  const testing_support::Image& second = testing_support::read_frame();
  EXPECT_EQ(second.rgb(20, 50), kGreen);
  EXPECT_EQ(second.rgb(180, 50), 0x00FF7F);  // yellow with red halved
  EXPECT_EQ(second.rgb(350, 110), kRed);
  EXPECT_EQ(second.rgb(400, 180), kGreen);
  EXPECT_EQ(second.rgb(350, 180), kYellow);
  EXPECT_EQ(second.rgb(427, 227), 0xFF0000);  // blue
  EXPECT_EQ(second.rgb(250, 25), 0xFFFFFF);
  EXPECT_EQ(second.rgb(252, 25), kBlack);
  EXPECT_EQ(video->getFrame(), 2u);

  delete sheet;
  delete video;
}

TEST_F(FacadeTest, TexturesLoadedTwiceAreSharedUntilBothAreDeleted) {
  WriteSheet("sheet.png");
  WriteSheet("other.png");
  zel::Video* video = zel::Video::init(480, 264, "zel textures", 0, 0, false);
  zel::Texture* first = video->loadTexture("sheet.png");
  zel::Texture* second = video->loadTexture("sheet.png");
  EXPECT_EQ(first->handle, second->handle);
  delete first;
  // Still loaded: a new path takes another slot.
  zel::Texture* other = video->loadTexture("other.png");
  EXPECT_NE(other->handle, second->handle);
  TexHandle shared = second->handle;
  delete second;
  // Now the slot is free again and the next fresh load takes it.
  zel::Texture* again = video->loadTexture("sheet.png");
  EXPECT_EQ(again->handle, shared);
  delete again;
  delete other;
  delete video;
}

// Textures made from pixels, drawn stretched with nearest filtering, updated, and released;
// filled rectangles, plain, blended and turned.
TEST_F(FacadeTest, TexturesFromPixelsAndFilledRectangles) {
  zel::Video* video = zel::Video::init(480, 264, "zel pixels", 0, 0, false);
  // 2 x 2: red, green above blue, white.
  const uint8_t pixels[16] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
  zel::Texture* quad = video->createTexture(2, 2, pixels, "quad");
  EXPECT_EQ(quad->width(), 2u);
  EXPECT_EQ(quad->height(), 2u);
  quad->setFilter(zel::Texture::NEAREST);
  video->drawRect(quad, 1, zel::RectF(0, 0, 2, 2), zel::RectF(0, 0, 64, 64), 0.0f,
                  zel::Color::white);
  video->fillRect(0, zel::RectF(100, 0, 164, 64), zel::Color(1.0f, 1.0f, 0.0f, 1.0f));
  // Alpha 0.5 is the byte 127.
  video->fillRect(2, zel::RectF(100, 0, 132, 32), zel::Color(0.0f, 0.0f, 1.0f, 0.5f));
  video->fillRect(0, zel::RectF(200, 0, 240, 40), 3.1415927f / 4, zel::Color::white);
  video->present();
  const testing_support::Image& img = testing_support::read_frame();
  // Each texel a hard 32 x 32 square.
  EXPECT_EQ(img.rgb(31, 31), kRed);
  EXPECT_EQ(img.rgb(32, 31), kGreen);
  EXPECT_EQ(img.rgb(31, 32), 0xFF0000u);  // blue
  EXPECT_EQ(img.rgb(32, 32), 0xFFFFFFu);
  EXPECT_EQ(img.rgb(140, 50), kYellow);
  const uint8_t* blended = img.px(110, 10);
  EXPECT_NEAR(blended[0], 255 * 128 / 255, 1);
  EXPECT_NEAR(blended[1], 255 * 128 / 255, 1);
  EXPECT_NEAR(blended[2], 127, 1);
  // Turned by an eighth about (220, 20): a corner of the unturned square is black, and a corner
  // of the turned one reaches out beyond the unturned square's side.
  EXPECT_EQ(img.rgb(220, 20), 0xFFFFFFu);
  EXPECT_EQ(img.rgb(201, 1), kBlack);
  EXPECT_EQ(img.rgb(245, 20), 0xFFFFFFu);

  // New pixels from the next frame on; a deleted texture frees its slot for the next one.
  const uint8_t blue[16] = {0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 255, 255};
  quad->update(blue);
  video->drawRect(quad, 1, zel::RectF(0, 0, 2, 2), zel::RectF(0, 0, 64, 64), 0.0f,
                  zel::Color::white);
  video->present();
  EXPECT_EQ(testing_support::read_frame().rgb(10, 10), 0xFF0000u);
  const TexHandle slot = quad->handle;
  delete quad;
  zel::Texture* next = video->createTexture(4, 4, nullptr);
  EXPECT_EQ(next->handle, slot);
  delete next;
  delete video;
  const std::vector<std::string> log = closedLog();
  EXPECT_NE(
      std::find(log.begin(), log.end(), "INFO: Creating texture quad from memory, 2 x 2 pixels"),
      log.end());
  EXPECT_NE(std::find(log.begin(), log.end(),
                      "INFO: Creating texture (unnamed) from memory, 4 x 4 pixels"),
            log.end());
}

TEST_F(FacadeTest, SoundsLoadPlayAndReleaseTheirRecords) {
  testing_support::write_file("tone.wav", [] {
    // 0.5 s of a 16-bit mono square wave at 8000 Hz.
    std::string data;
    for (int i = 0; i < 4000; ++i) {
      testing_support::put16(&data, static_cast<uint16_t>((i / 20) % 2 ? 8000 : -8000));
    }
    return wav_encode({1, 1, 8000, 16}, data);
  }());
  ASSERT_EQ(std::system("oggenc -Q -o tone.ogg tone.wav"), 0);

  zel::Audio* audio = zel::Audio::init();
  zel::Sound* sample = audio->loadSample("tone.wav");
  zel::Sound* stream = audio->loadStream("tone.ogg");
  stream->play();
  sample->play();
  audio->update();
  EXPECT_EQ(sound_stats()->playing_streams, 1u);
  EXPECT_EQ(sound_stats()->playing_samples, 1u);

  // No volume or stop control in the engine: these change nothing.
  stream->setVolume(0.25f);
  EXPECT_EQ(stream->getVolume(), 1.0f);
  stream->stop();
  audio->update();
  EXPECT_EQ(sound_stats()->playing_streams, 1u);

  SoundHandle handle = sample->handle;
  delete sample;
  audio->update();
  EXPECT_EQ(sound_stats()->samples, 0u);
  zel::Sound* reloaded = audio->loadSample("tone.wav");
  EXPECT_EQ(reloaded->handle, handle);
  delete reloaded;
  delete stream;
  zel::Log().info("audio deleted next");
  delete audio;
  std::vector<std::string> expected = {"INFO: Log initialized",
                                       "INFO: Sound initialized",
                                       "INFO: Loading sound from file tone.wav",
                                       "INFO: Loading sound stream tone.ogg",
                                       "INFO: Loading sound from file tone.wav",
                                       "INFO: audio deleted next",
                                       "INFO: Sound closed",
                                       "INFO: Log closed"};
  EXPECT_EQ(closedLog(), expected);
}

TEST(FacadeRandom, IntegersStayInTheirHalfOpenRangeAndSeedsRepeat) {
  zel::Random::init(12345);
  std::vector<int> seen(20, 0);
  for (int i = 0; i < 4000; ++i) {
    int32_t v = zel::Random::_int(0, 20);
    ASSERT_GE(v, 0);
    ASSERT_LT(v, 20);
    ++seen[v];
  }
  for (int v = 0; v < 20; ++v) EXPECT_GT(seen[v], 0) << v;

  zel::Random::init(99);
  uint32_t a = zel::Random::_uint();
  float f = zel::Random::_float();
  zel::Random::init(99);
  EXPECT_EQ(zel::Random::_uint(), a);
  EXPECT_EQ(zel::Random::_float(), f);
  EXPECT_GE(f, 0.0f);
  EXPECT_LE(f, 1.0f);
  // The engine's own draw, 1 included: the same value for the same place in the sequence.
  rand_init(99);
  rand_uint();
  EXPECT_EQ(rand_float(), f);
  EXPECT_EQ(zel::Random::_float(2.0f, 2.0f), 2.0f);
  float r = zel::Random::_float(-3.0f, 5.0f);
  EXPECT_GE(r, -3.0f);
  EXPECT_LE(r, 5.0f);
}
