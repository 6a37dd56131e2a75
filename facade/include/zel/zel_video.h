/// @defgroup zel_video zel_video
/// @ingroup zel
/// @brief The window and its drawing: Video (the window, the frame's sprites, filled rectangles
/// and lines, texture and font loading, textures made from pixels) and Texture (one image of the
/// engine's texture pool).
///
/// @code
/// zel::Video* video = zel::Video::init(480, 264, "game", 0, 0, false);
/// zel::Texture* sheet = video->loadTexture("assets/sheet.png");
/// video->drawRect(sheet, 2, zel::RectF(0, 0, 24, 24), zel::Vector2(10, 10), 0.0f,
///                 zel::Color::white);
/// video->fillRect(1, zel::RectF(0, 0, 480, 30), zel::Color(0.0f, 0.0f, 0.0f, 0.5f));
/// video->present();
/// delete sheet; delete video;
/// @endcode
///
/// Textures are sampled linearly: drawn larger or smaller than their pixels they come out smooth,
/// unless Texture::setFilter sets one to Texture::NEAREST (hard-edged pixels, for pixel art).
///
/// Ownership: Video, Texture and Font objects are heap objects owned by the caller, used through
/// their pointers and never copied; deleting one releases the window or the texture or font
/// behind it. Textures and fonts go before the Video object. Failure: nothing here checks or
/// reports; a window that cannot open, a missing image, a full pool, a picture whose sides are no
/// powers of two or an overfull layer end the process inside the engine.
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
  TexHandle handle;       ///< the texture in the engine's pool
  uint32_t pixel_width;   ///< width in pixels, a power of two
  uint32_t pixel_height;  ///< height in pixels, a power of two

  /// A Texture of handle 0 and size 0 x 0 that owns nothing yet; Video::loadTexture makes the
  /// ones to use (deleting this one would still release texture 0).
  Texture() : handle(0), pixel_width(0), pixel_height(0) {}
  /// Drops this object's reference to the texture; the last one unloads it.
  ~Texture();
  /// Not copied: a copy would release the texture a second time.
  Texture(const Texture&) = delete;
  /// Not assigned, for the same reason.
  Texture& operator=(const Texture&) = delete;

  /// pixel_width.
  uint32_t width() const { return pixel_width; }
  /// pixel_height.
  uint32_t height() const { return pixel_height; }

  /// How a texture is sampled where it is drawn larger or smaller than its pixels.
  enum Filter : uint32_t {
    LINEAR = 0,   ///< the four nearest texels blended: smooth (every texture's default)
    NEAREST = 1,  ///< the nearest texel: hard-edged pixels, for pixel art
  };
  /// Sets how the texture is sampled from the next present() on. A texture loaded from a file is
  /// shared by its path: the filter holds for every Texture of that path.
  ///
  /// @code
  /// zel::Texture* hero = video->loadTexture("assets/hero16.png");
  /// hero->setFilter(zel::Texture::NEAREST);
  /// video->drawRect(hero, 2, zel::RectF(0, 0, 16, 16), zel::RectF(100, 100, 164, 164), 0.0f,
  ///                 zel::Color::white);   // four times as large, every pixel a hard square
  /// @endcode
  void setFilter(Filter filter);
  /// Replaces every pixel of a texture made by Video::createTexture, laid out as there (null:
  /// transparent black); shown from the next present() on. A texture loaded from a file is left
  /// as it is (the engine logs a warning), as others may share it by its path.
  ///
  /// @code
  /// std::vector<uint8_t> noise(64 * 64 * 4);
  /// zel::Texture* screen = video->createTexture(64, 64, noise.data(), "noise");
  /// for (uint8_t& byte : noise) byte = static_cast<uint8_t>(std::rand());   // every frame
  /// screen->update(noise.data());
  /// @endcode
  void update(const uint8_t* rgba);
};

class Font;

/// The window. Deleting it closes the window and the graphics library.
class Video {
 public:
  /// Opens the window, width x height pixels with its caption (the whole screen when
  /// `fullscreen`), in which everything is drawn in virtual units: virtual_width x
  /// virtual_height of them, (0, 0) top-left, y down. Virtual sizes of 0 and 0 mean: draw in
  /// window pixels. One window per process; one that cannot open ends the process.
  static Video* init(unsigned width, unsigned height, const std::string& caption,
                     unsigned virtual_width, unsigned virtual_height, bool fullscreen);
  /// An object that owns no window yet; init makes the one to use (deleting this one would
  /// still close the window).
  Video() {}
  /// Closes the window and the graphics library. Delete every Texture and Font first.
  ~Video();
  /// Not copied: a copy would close the window a second time.
  Video(const Video&) = delete;
  /// Not assigned, for the same reason.
  Video& operator=(const Video&) = delete;

  /// Frames presented since the window opened.
  unsigned getFrame() const;

  /// Loads an image file (PNG and the other common formats; both sides powers of two), or
  /// shares the texture already loaded from the same path. A missing or unusable file or a
  /// full pool (64 textures) ends the process.
  Texture* loadTexture(const std::string& path);
  /// A texture made from pixels in memory: `rgba` holds width x height pixels of 4 bytes (red,
  /// green, blue, alpha), rows top to bottom, and is copied (null: transparent black). Both sides
  /// must be powers of two, as for loaded images. It takes a slot of the pool like a loaded
  /// texture and is never shared; `name` only names it in the log. Texture::update replaces its
  /// pixels. Sides that are no powers of two, a picture too large or a full pool end the process.
  ///
  /// @code
  /// std::vector<uint8_t> pixels(16 * 16 * 4);
  /// for (size_t i = 0; i < pixels.size(); i += 4) {   // a red to blue ramp, left to right
  ///   pixels[i] = 255 - (i / 4 % 16) * 17; pixels[i + 2] = (i / 4 % 16) * 17; pixels[i + 3] = 255;
  /// }
  /// zel::Texture* ramp = video->createTexture(16, 16, pixels.data(), "ramp");
  /// @endcode
  Texture* createTexture(uint32_t width, uint32_t height, const uint8_t* rgba,
                         const std::string& name = "");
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
  /// Queues a rectangle filled with `color`, its alpha blended over what lies below. Within a
  /// layer the fills come out over the layer's sprites (a layer sorts its rectangles by texture,
  /// and fills share the window's own white texture, which sorts last); a fill meant to lie
  /// behind sprites goes on a lower layer.
  ///
  /// @code
  /// video->fillRect(4, zel::RectF(10, 10, 10 + 100 * health, 18), zel::Color(1, 0, 0, 0.75f));
  /// @endcode
  void fillRect(unsigned layer, const RectF& dest, const Color& color);
  /// The filled rectangle turned by `rotation` radians, clockwise, about its centre.
  void fillRect(unsigned layer, const RectF& dest, float rotation, const Color& color);
  /// Queues a line from `start` to `end`, drawn over the layer's sprites.
  void drawLine(unsigned layer, const Vector2& start, const Vector2& end, const Color& color);
  /// Draws every queued sprite and line, layer 0 first, shows the frame and empties the layers.
  void present();
};

}  // namespace zel
/// @}
