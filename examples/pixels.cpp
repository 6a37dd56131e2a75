// pixels — textures made from pixels in memory and filled rectangles: a small sprite written as
// text in this file, stretched eight times with hard-edged pixels and with smooth ones; a pattern
// computed anew every frame; bars and panels filled with a plain colour.
// Written on the façade: <zel/...> only.
//
//   build/examples/pixels           (from the repository root; Escape quits)
//
// Video::createTexture makes a texture of RGBA bytes (4 a pixel, rows top to bottom, sides
// powers of two) and copies them; Texture::update replaces them. Textures are sampled linearly,
// which blends neighbouring pixels where a texture is stretched; Texture::setFilter(NEAREST)
// keeps each pixel a hard square, as pixel art wants. Video::fillRect needs no texture of the
// program's: within a layer fills come out over the sprites, so backgrounds go on a lower layer.
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include <zel/zel.h>

#include "example_run.h"

namespace {

// The sprite, one character a pixel; the palette below gives each character its colour.
constexpr int kSprite = 16;
const char* const kSlime[kSprite] = {
    "................", "................", "......kkkk......", "....kkllllkk....",
    "...kllllllllk...", "..kllggggggllk..", "..klgggggggglk..", ".klggwwggwwgglk.",
    ".kgggwbggwbgggk.", ".kgggwbggwbgggk.", "kggggggggggggggk", "kggggggggggggggk",
    "kgggggkkkkgggggk", "kggggggggggggggk", ".kkggggggggggkk.", "...kkkkkkkkkk...",
};

struct PaletteEntry {
  char key;
  uint8_t rgba[4];
};
const PaletteEntry kPalette[] = {
    {'.', {0, 0, 0, 0}},          // transparent
    {'k', {20, 40, 20, 255}},     // outline
    {'l', {150, 230, 120, 255}},  // light green
    {'g', {70, 170, 60, 255}},    // green
    {'w', {255, 255, 255, 255}},  // eye white
    {'b', {10, 10, 40, 255}},     // pupil
};

std::vector<uint8_t> slime_pixels() {
  std::vector<uint8_t> rgba;
  for (int y = 0; y < kSprite; ++y) {
    for (int x = 0; x < kSprite; ++x) {
      for (const PaletteEntry& entry : kPalette) {
        if (entry.key == kSlime[y][x]) rgba.insert(rgba.end(), entry.rgba, entry.rgba + 4);
      }
    }
  }
  return rgba;
}

// A pattern of interfering waves that moves with the frame number, as RGBA bytes.
constexpr int kPattern = 32;
void pattern_pixels(unsigned frame, std::vector<uint8_t>& rgba) {
  const float t = 0.08f * static_cast<float>(frame);
  rgba.resize(kPattern * kPattern * 4);
  for (int y = 0; y < kPattern; ++y) {
    for (int x = 0; x < kPattern; ++x) {
      const float wave = std::sin(0.4f * x + t) + std::sin(0.3f * y - 1.3f * t) +
                         std::sin(0.25f * (x + y) + 0.7f * t);  // -3 to 3
      const uint32_t packed = zel::Color::hsv((wave + 3.0f) / 6.0f * 0.8f, 0.7f, 1.0f, 1.0f).value;
      uint8_t* p = &rgba[4 * (y * kPattern + x)];
      for (int c = 0; c < 4; ++c) p[c] = static_cast<uint8_t>(packed >> (8 * c));  // 0xAABBGGRR
    }
  }
}

// Layers: panels at the back, pictures and bars on them, a see-through cover, then the text.
constexpr unsigned kPanels = 0, kPictures = 1, kCover = 2, kText = 3;

}  // namespace

int quarn_main(int argc, char** argv) {
  ExampleRun run(argc, argv);
  zel::Log::init("pixels.log");
  zel::Video* video = zel::Video::init(480, 320, "pixels", 0, 0, false);
  zel::Input* input = zel::Input::init();
  zel::Font* font = video->loadFont(std::string(QUARN_GUI_STYLE_DIR) + "nova.bft", 1.0f);

  // One picture, two textures: the filter belongs to the texture.
  const std::vector<uint8_t> slime = slime_pixels();
  zel::Texture* sharp = video->createTexture(kSprite, kSprite, slime.data(), "slime");
  zel::Texture* smooth = video->createTexture(kSprite, kSprite, slime.data(), "slime");
  sharp->setFilter(zel::Texture::NEAREST);
  std::vector<uint8_t> pattern;
  pattern_pixels(0, pattern);
  zel::Texture* waves = video->createTexture(kPattern, kPattern, pattern.data(), "waves");
  waves->setFilter(zel::Texture::NEAREST);

  const zel::Color panel(0.14f, 0.16f, 0.22f, 1.0f), caption(0.85f, 0.85f, 0.9f, 1.0f);
  const zel::RectF whole_sprite(0, 0, kSprite, kSprite), whole_pattern(0, 0, kPattern, kPattern);
  while (!run.finished(video->getFrame()) && input->process() &&
         !input->keyUp(zel::Input::KEY_QUIT)) {
    const unsigned frame = video->getFrame();
    const float t = static_cast<float>(frame);

    // Three panels, each with its picture stretched to 128 x 128 pixels.
    const char* captions[] = {"setFilter(NEAREST)", "LINEAR, the default", "update() each frame"};
    for (int i = 0; i < 3; ++i) {
      const float left = 16.0f + 152 * i;
      video->fillRect(kPanels, zel::RectF(left, 36, left + 144, 188), panel);
      font->draw(captions[i], kText, zel::Vector2(left + 8, 14), caption, 1.0f);
    }
    video->drawRect(sharp, kPictures, whole_sprite, zel::RectF(24, 48, 152, 176), 0.0f,
                    zel::Color::white);
    video->drawRect(smooth, kPictures, whole_sprite, zel::RectF(176, 48, 304, 176), 0.0f,
                    zel::Color::white);
    pattern_pixels(frame, pattern);
    waves->update(pattern.data());
    video->drawRect(waves, kPictures, whole_pattern, zel::RectF(328, 48, 456, 176), 0.0f,
                    zel::Color::white);

    // Bars filled to a share of their length, on darker tracks.
    const char* names[] = {"health", "magic", "speed"};
    const zel::Color colours[] = {zel::Color(0.9f, 0.25f, 0.2f, 1.0f),
                                  zel::Color(0.3f, 0.45f, 1.0f, 1.0f),
                                  zel::Color(0.95f, 0.8f, 0.2f, 1.0f)};
    for (int i = 0; i < 3; ++i) {
      const float top = 212.0f + 32 * i;
      const float share = 0.55f + 0.4f * std::sin(0.05f * t + 2.0f * i);
      font->draw(names[i], kText, zel::Vector2(16, top + 2), caption, 1.0f);
      video->fillRect(kPanels, zel::RectF(80, top, 320, top + 18), panel);
      video->fillRect(kPictures, zel::RectF(82, top + 2, 82 + 236 * share, top + 16), colours[i]);
    }
    // A white cover at a third of full strength over the bars' ends: the alpha blends it.
    video->fillRect(kCover, zel::RectF(260, 200, 344, 310), zel::Color(1.0f, 1.0f, 1.0f, 0.3f));
    // A filled square turning about its centre.
    video->fillRect(kPictures, zel::RectF(376, 220, 440, 284), 0.03f * t,
                    zel::Color::hsv(0.5f + 0.002f * t, 0.6f, 0.9f, 1.0f));
    video->present();
  }

  run.save_screenshot();
  delete waves;
  delete smooth;
  delete sharp;
  delete font;
  delete input;
  delete video;
  zel::Log::close();
  return 0;
}
