// minigame — a small game from scratch: catch the falling apples with the snake. The frame
// loop does what every game on this engine does, in this order: read the input, update the
// world by one step, draw it, present it.
// Written on the façade: <zel/...> only.
//
//   build/examples/minigame [--seed N]  (from the repository root; Left and Right move, z starts
//                                       a new round, Escape quits)
//
// The engine's frame step is fixed (16 ms), so the world moves a fixed amount per frame. The
// seed of the random numbers comes from the clock, or from --seed for a repeatable game.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include <zel/zel.h>

#include "example_run.h"

namespace {

const zel::RectF kHead(0, 0, 24, 24), kBody(24, 0, 48, 24), kTail(48, 0, 72, 24);
const zel::RectF kApple(96, 0, 120, 24), kTile(1, 25, 23, 47);
constexpr float kWidth = 480, kHeight = 320, kGround = 280;
constexpr int kMaxApples = 8, kLives = 5;

struct Apple {
  bool falling = false;
  zel::Vector2 at;  // top-left corner
  float speed = 0;  // pixels per frame
};

struct World {
  float snake_x = kWidth / 2;  // centre of the four-piece snake
  Apple apples[kMaxApples];
  unsigned next_apple = 0;  // frame of the next drop
  int caught = 0, missed = 0;
};

void update(World& world, const zel::Input& input, unsigned frame) {
  if (world.missed >= kLives) return;  // the round is over
  if (input.keyPressed(zel::Input::KEY_LEFT)) world.snake_x -= 5;
  if (input.keyPressed(zel::Input::KEY_RIGHT)) world.snake_x += 5;
  if (world.snake_x < 48) world.snake_x = 48;
  if (world.snake_x > kWidth - 48) world.snake_x = kWidth - 48;

  if (frame >= world.next_apple) {
    for (Apple& apple : world.apples) {
      if (apple.falling) continue;
      apple = {true, zel::Vector2(zel::Random::_float(8, kWidth - 32), -24),
               zel::Random::_float(1.5f, 3.5f)};
      break;
    }
    world.next_apple = frame + static_cast<unsigned>(zel::Random::_int(20, 60));
  }
  for (Apple& apple : world.apples) {
    if (!apple.falling) continue;
    apple.at.y += apple.speed;
    const float centre = apple.at.x + 12;
    if (apple.at.y + 24 >= kGround && apple.at.y < kGround &&
        centre > world.snake_x - 48 && centre < world.snake_x + 48) {
      apple.falling = false;
      ++world.caught;
    } else if (apple.at.y > kHeight) {
      apple.falling = false;
      ++world.missed;
    }
  }
}

void draw(zel::Video* video, const zel::Texture* sheet, const zel::Font* font,
          const World& world) {
  video->drawRect(sheet, 0, kTile, zel::RectF(0, 0, kWidth, kHeight), 0.0f, zel::Color::white);
  video->drawLine(1, zel::Vector2(0, kGround + 24), zel::Vector2(kWidth, kGround + 24),
                  zel::Color(0.5f, 0.7f, 0.4f, 1.0f));
  // Tail, two body pieces and the head, lying head right.
  const float left = world.snake_x - 48;
  video->drawRect(sheet, 1, kTail, zel::Vector2(left, kGround), zel::pi, zel::Color::white);
  video->drawRect(sheet, 1, kBody, zel::Vector2(left + 24, kGround), 0.0f, zel::Color::white);
  video->drawRect(sheet, 1, kBody, zel::Vector2(left + 48, kGround), 0.0f, zel::Color::white);
  video->drawRect(sheet, 1, kHead, zel::Vector2(left + 72, kGround), zel::pi, zel::Color::white);
  for (const Apple& apple : world.apples) {
    if (apple.falling) video->drawRect(sheet, 1, kApple, apple.at, 0.0f, zel::Color::white);
  }
  char text[64];
  std::snprintf(text, sizeof text, "caught %d   missed %d of %d", world.caught, world.missed,
                kLives);
  font->draw(text, 2, zel::Vector2(12, 8), zel::Color::white, 1.0f);
  if (world.missed >= kLives) {
    const std::string over = "Round over: z plays again";
    font->draw(over, 2, zel::Vector2((kWidth - 1.5f * font->width(over)) / 2, 140),
               zel::Color(1.0f, 0.9f, 0.4f, 1.0f), 1.5f);
  }
}

}  // namespace

int quarn_main(int argc, char** argv) {
  ExampleRun run(argc, argv);
  uint32_t seed = static_cast<uint32_t>(std::time(nullptr));
  for (int i = 1; i + 1 < argc; ++i) {
    if (std::strcmp(argv[i], "--seed") == 0) seed = static_cast<uint32_t>(std::atoi(argv[i + 1]));
  }
  zel::Random::init(seed);

  zel::Log::init("minigame.log");
  zel::Video* video = zel::Video::init(480, 320, "minigame", 0, 0, false);
  zel::Input* input = zel::Input::init();
  zel::Texture* sheet = video->loadTexture("zarnel_assets/snake128.png");
  zel::Font* font = video->loadFont(std::string(QUARN_GUI_STYLE_DIR) + "nova.bft", 1.0f);

  World world;
  while (!run.finished(video->getFrame()) && input->process() &&
         !input->keyUp(zel::Input::KEY_QUIT)) {
    const unsigned frame = video->getFrame();
    if (world.missed >= kLives && input->keyDown(zel::Input::KEY_A)) world = World{};
    update(world, *input, frame);
    draw(video, sheet, font, world);
    video->present();
  }

  run.save_screenshot();
  delete font;
  delete sheet;
  delete input;
  delete video;
  zel::Log::close();
  return 0;
}
