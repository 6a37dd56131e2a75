// zel — a thin object façade over the quarn engine: value classes (Vector2, RectF, Color), the
// window and drawing (Video, Texture), input (Input), the frame clock (Time), the log (Log),
// sound (Audio, Sound) and random numbers (Random).
//
//   zel::Log::init("game.log");
//   zel::Video* video = zel::Video::init(480, 264, "game", 0, 0, false);
//   zel::Texture* sheet = video->loadTexture("assets/sheet.png");
//   video->drawRect(sheet, 2, zel::RectF(0, 0, 24, 24), zel::Vector2(10, 10), 0.0f,
//                   zel::Color::white);
//   video->present();
//   delete sheet; delete video; zel::Log::close();
//
// Ownership: every object returned by an init or load function is a heap object owned by the
// caller, used through its pointer and never copied; deleting it releases the engine service or
// resource behind it. Textures and sounds go before the Video and Audio objects they came from.
// Failure: nothing here checks or reports; the engine logs fatal errors and ends the process.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <quarn/system_sdl.h>
#include <quarn/utils.h>

namespace zel {

// ---- Value types ------------------------------------------------------------------------------
// Same layouts as the engine's Vector2, RectF and Color, so values pass to it field by field.

class Vector2 {
 public:
  float x, y;

  Vector2() : x(0.0f), y(0.0f) {}
  Vector2(float x_, float y_) : x(x_), y(y_) {}
  Vector2(const Vector2& o) = default;
  Vector2& operator=(const Vector2& o) = default;

  Vector2 operator+(const Vector2& o) const { return Vector2(x + o.x, y + o.y); }
  Vector2& operator+=(const Vector2& o);
  Vector2 operator-(const Vector2& o) const { return Vector2(x - o.x, y - o.y); }
  Vector2& operator-=(const Vector2& o);
  Vector2 operator*(float s) const { return Vector2(x * s, y * s); }
  Vector2& operator*=(float s);
  Vector2 operator/(float s) const;
  Vector2& operator/=(float s);
  Vector2 operator-() const { return Vector2(-x, -y); }

  static float dot(const Vector2& a, const Vector2& b) { return a.x * b.x + a.y * b.y; }
  float lengthSquared() const { return x * x + y * y; }
  float length() const;
  // Scales to length 1; the zero vector has no direction and is left unchanged.
  void normalize();
  Vector2 normalized() const;

  float* getPtr() { return &x; }
  const float* getConstPtr() const { return &x; }
};

class RectF {
 public:
  float left, top, right, bottom;

  RectF() : left(0.0f), top(0.0f), right(0.0f), bottom(0.0f) {}
  RectF(float left_, float top_, float right_, float bottom_)
      : left(left_), top(top_), right(right_), bottom(bottom_) {}
  RectF(const RectF& o) = default;
  RectF& operator=(const RectF& o) = default;

  float width() const { return right - left; }
  float height() const { return bottom - top; }
  // True when the circle reaches the outline (a circle wholly inside touches nothing).
  bool collideCircle(const Vector2& center, float radius) const;
  // Edges inclusive.
  bool collidePoint(const Vector2& point) const;
};

// Packed 0xAABBGGRR: red in bits 0-7, green 8-15, blue 16-23, alpha 24-31.
class Color {
 public:
  uint32_t value;

  static const Color white;  // opaque white, 0xFFFFFFFF
  static const Color black;  // opaque black, 0xFF000000

  Color() : value(0) {}
  Color(const Color& o) = default;
  Color& operator=(const Color& o) = default;
  // Components are clamped to [0, 1] and truncated to bytes: only 1.0 gives 255.
  Color(float r, float g, float b, float a);
  // A packed engine value.
  explicit Color(uint32_t packed) : value(packed) {}

  void toRgba(float& r, float& g, float& b, float& a) const;
  void toHsva(float& h, float& s, float& v, float& a) const;
  static Color hsv(float h, float s, float v, float a);
  // a at t <= 0, b at t >= 1, a per-channel blend between.
  static Color lerp(const Color& a, const Color& b, float t);
};

// ---- Log --------------------------------------------------------------------------------------

class Log {
 public:
  static void init(const std::string& file_name);
  static void close();

  void info(const char* format, ...) const __attribute__((format(printf, 2, 3)));
  void info(const std::string& text) const;
  void warning(const char* format, ...) const __attribute__((format(printf, 2, 3)));
  void warning(const std::string& text) const;
  // Fatal: writes the error line, closes the log and ends the process with a failure status.
  [[noreturn]] void error(const char* format, ...) const __attribute__((format(printf, 2, 3)));
  [[noreturn]] void error(const std::string& text) const;
};

// ---- Frame clock ------------------------------------------------------------------------------

class Time {
 public:
  // The current frame's time in ms; changes only in Input::process.
  static float ms();
  // The fixed frame step, 16 ms.
  static float delta();
  static unsigned fps();
};

// ---- Window, drawing and textures -------------------------------------------------------------

// One texture of the engine's pool, released when deleted.
class Texture {
 public:
  TexHandle handle;
  uint32_t pixel_width;
  uint32_t pixel_height;

  Texture() : handle(0), pixel_width(0), pixel_height(0) {}
  ~Texture();
  Texture(const Texture&) = delete;
  Texture& operator=(const Texture&) = delete;

  uint32_t width() const { return pixel_width; }
  uint32_t height() const { return pixel_height; }
};

class Font;

// The window. Deleting it closes the window and the graphics library.
class Video {
 public:
  // Virtual sizes of 0 and 0 mean: draw in window pixels.
  static Video* init(unsigned width, unsigned height, const std::string& caption,
                     unsigned virtual_width, unsigned virtual_height, bool fullscreen);
  Video() {}
  ~Video();
  Video(const Video&) = delete;
  Video& operator=(const Video&) = delete;

  unsigned getFrame() const;

  Texture* loadTexture(const std::string& path);

  // Drawing queues a sprite or a line on a layer (0 first, 15 last); present() draws the frame.
  // A null texture draws from texture handle 0. Rotation in radians, clockwise, about the
  // destination's centre.
  void drawRect(const Texture* texture, unsigned layer, const RectF& source, const RectF& dest,
                float rotation, const Color& tint);
  // The sprite at the source's own size with its top-left corner at `point`.
  void drawRect(const Texture* texture, unsigned layer, const RectF& source, const Vector2& point,
                float rotation, const Color& tint);
  // The whole texture at its own size, untinted.
  void drawRect(const Texture* texture, unsigned layer, const Vector2& point);
  void drawLine(unsigned layer, const Vector2& start, const Vector2& end, const Color& color);
  void present();

  // Text and GUI services (facade/zel_services.cpp): a sprite centred on a point and scaled,
  // and bitmap fonts.
  void drawCenteredRect(const Texture* texture, unsigned layer, const RectF& source,
                        const Vector2& center, float rotation, float scale, const Color& tint);
  Font* loadFont(const std::string& path, float scale);
};

// ---- Input ------------------------------------------------------------------------------------

class Input {
 public:
  enum Key : uint32_t {
    KEY_UP = ::KEY_UP,
    KEY_DOWN = ::KEY_DOWN,
    KEY_LEFT = ::KEY_LEFT,
    KEY_RIGHT = ::KEY_RIGHT,
    KEY_A = ::KEY_A,
    KEY_B = ::KEY_B,
    KEY_PAUSE = ::KEY_PAUSE,
    KEY_QUIT = ::KEY_QUIT,
  };
  enum MouseButton : uint32_t {
    MBTN_LEFT = ::MBTN_LEFT,
    MBTN_RIGHT = ::MBTN_RIGHT,
    MBTN_MIDDLE = ::MBTN_MIDDLE,
    MBTN_OTHER = ::MBTN_OTHER,
  };

  static Input* init();
  Input() {}
  Input(const Input&) = delete;
  Input& operator=(const Input&) = delete;

  // Once per frame: pumps the window's events, snapshots keys and mouse, paces the frame and
  // advances the frame clock. False when the window system asked the program to quit.
  bool process();

  // Pressed: held now. Down / up: changed since the previous frame.
  bool keyPressed(Key key) const;
  bool keyDown(Key key) const;
  bool keyUp(Key key) const;
  bool mousePressed(MouseButton button) const;
  bool mouseDown(MouseButton button) const;
  bool mouseUp(MouseButton button) const;
  Vector2 mousePos() const;
  void mousePos(int& x, int& y) const;
};

// ---- Sound ------------------------------------------------------------------------------------

// One loaded sample or stream, released when deleted.
class Sound {
 public:
  SoundHandle handle;

  Sound() : handle(0) {}
  ~Sound();
  Sound(const Sound&) = delete;
  Sound& operator=(const Sound&) = delete;

  void play();
  // The engine has no stop or volume control: these change nothing.
  void stop() {}
  void setVolume(float /*volume*/) {}
  float getVolume() const { return 1.0f; }
};

// The sound engine. Deleting it closes the audio device; delete every Sound first.
class Audio {
 public:
  static Audio* init();
  Audio() {}
  ~Audio();
  Audio(const Audio&) = delete;
  Audio& operator=(const Audio&) = delete;

  Sound* loadSample(const std::string& path);
  Sound* loadStream(const std::string& path);
  // Feeds the streams; once per frame.
  void update();
};

// ---- Random numbers ---------------------------------------------------------------------------

class Random {
 public:
  static void init(uint32_t seed);
  static uint32_t _uint();
  // A value in [min, max).
  static int32_t _int(int32_t min, int32_t max);
  static float _float();
  static float _float(float min, float max);
};

}  // namespace zel

// Fonts, GUI, files and centred sprites.
#include "zel_services.h"
