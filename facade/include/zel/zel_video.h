/// @defgroup zel_video zel_video
/// @ingroup zel
/// @brief The window and its drawing: Video (the window, the frame's sprites and lines,
/// texture and font loading) and Texture (one image of the engine's texture pool).
///
/// @code
/// zel::Video* video = zel::Video::init(480, 264, "game", 0, 0, false);
/// zel::Texture* sheet = video->loadTexture("assets/sheet.png");
/// video->drawRect(sheet, 2, zel::RectF(0, 0, 24, 24), zel::Vector2(10, 10), 0.0f,
///                 zel::Color::white);
/// video->present();
/// delete sheet; delete video;
/// @endcode
///
/// Ownership: Video, Texture and Font objects are heap objects owned by the caller, used through
/// their pointers and never copied; deleting one releases the window or the texture or font
/// behind it. Textures and fonts go before the Video object. Failure: nothing here checks or
/// reports; a window that cannot open, a missing image, a full pool or an overfull layer end
/// the process inside the engine.
/// @{
#pragma once

#include <cstdint>
#include <string>

#include <zel/zel_types.h>

namespace zel {

/// A texture of the engine's pool, 0 to 63.
using TexHandle = uint32_t;

/// One texture of the engine's pool, released when deleted.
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

/// The window. Deleting it closes the window and the graphics library.
class Video {
 public:
  /// Virtual sizes of 0 and 0 mean: draw in window pixels.
  static Video* init(unsigned width, unsigned height, const std::string& caption,
                     unsigned virtual_width, unsigned virtual_height, bool fullscreen);
  Video() {}
  ~Video();
  Video(const Video&) = delete;
  Video& operator=(const Video&) = delete;

  unsigned getFrame() const;

  Texture* loadTexture(const std::string& path);
  /// A bitmap font (zel_font.h) drawn at `scale` times its own size.
  Font* loadFont(const std::string& path, float scale);

  /// Drawing queues a sprite or a line on a layer (0 first, 15 last); present() draws the frame.
  /// A null texture draws from texture handle 0. Rotation in radians, clockwise, about the
  /// destination's centre.
  void drawRect(const Texture* texture, unsigned layer, const RectF& source, const RectF& dest,
                float rotation, const Color& tint);
  /// The sprite at the source's own size with its top-left corner at `point`.
  void drawRect(const Texture* texture, unsigned layer, const RectF& source, const Vector2& point,
                float rotation, const Color& tint);
  /// The whole texture at its own size, untinted.
  void drawRect(const Texture* texture, unsigned layer, const Vector2& point);
  /// The sprite centred on `center` at the source's size times `scale`.
  void drawCenteredRect(const Texture* texture, unsigned layer, const RectF& source,
                        const Vector2& center, float rotation, float scale, const Color& tint);
  void drawLine(unsigned layer, const Vector2& start, const Vector2& end, const Color& color);
  void present();
};

}  // namespace zel
/// @}
