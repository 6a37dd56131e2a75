// The façade's window and drawing: each call converts its arguments to engine records and makes
// one engine call; the engine copies the records before returning.
#include <zel/zel_video.h>

#include <quarn/font.h>
#include <quarn/gfx_utils.h>
#include <quarn/system_sdl.h>
#include <quarn/utils.h>

#include <type_traits>

#include "internal/engine_records.h"
#include <zel/zel_font.h>

using namespace quarn;

static_assert(std::is_same<zel::TexHandle, quarn::TexHandle>::value,
              "zel::Texture holds the engine's texture handle");
// setFilter casts the façade's filter directly to the engine's, which is valid only while these
// values agree.
static_assert(static_cast<uint32_t>(zel::Texture::LINEAR) == TEX_FILTER_LINEAR &&
                  static_cast<uint32_t>(zel::Texture::NEAREST) == TEX_FILTER_NEAREST,
              "zel::Texture::Filter passes the engine's filter values");

namespace zel {

using engine_records::rect;
using engine_records::vec;

namespace {
// Lets the drawing calls accept a null texture, which becomes handle 0, without each of them
// repeating the test.
TexHandle _handle_of(const Texture* texture) { return texture ? texture->handle : 0; }
}  // namespace

// ---- The window -------------------------------------------------------------------------------

Video* Video::init(unsigned width, unsigned height, const std::string& caption,
                   unsigned virtual_width, unsigned virtual_height, bool fullscreen) {
  // Both virtual values must be zero for the window size to be used. A single zero is passed on
  // unchanged, so 1280 by 720 with 0 and 0 gives a virtual size of 1280 by 720.
  if (virtual_width == 0 && virtual_height == 0) {
    virtual_width = width;
    virtual_height = height;
  }
  video_init_ex(width, height, virtual_width, virtual_height, caption.c_str(), fullscreen);
  return new Video();
}

// The engine keeps the window state and this object holds no handle to it, so fonts and textures
// should be deleted first, while the engine is still open.
Video::~Video() { video_close(); }

unsigned Video::getFrame() const { return video_get_frame(); }

// ---- Textures and fonts -----------------------------------------------------------------------

Texture::~Texture() { tex_free(handle); }

void Texture::setFilter(Filter filter) { tex_set_filter(handle, static_cast<TexFilter>(filter)); }

// No size is passed, so the pixels must cover the whole texture at the dimensions it was made
// with.
void Texture::update(const uint8_t* rgba) { tex_update(handle, rgba); }

// The engine's load comes first in each of these, so that a load that ends the process leaves no
// half-made object behind.
Texture* Video::loadTexture(const std::string& path) {
  const TexHandle handle = tex_load(path.c_str());
  Texture* texture = new Texture();
  texture->handle = handle;
  // The dimensions are known only once the file is loaded, so they are read back from the engine
  // and kept in the object.
  tex_size(handle, &texture->pixel_width, &texture->pixel_height);
  return texture;
}

Texture* Video::createTexture(uint32_t width, uint32_t height, const uint8_t* rgba,
                              const std::string& name) {
  Texture* texture = new Texture();
  // An empty name is turned into a null pointer, so the engine is told that there is no name
  // instead of being given an empty one.
  texture->handle = tex_create(width, height, rgba, name.empty() ? nullptr : name.c_str());
  // The caller chose the size, so it is stored directly, with no need to ask the engine as
  // loadTexture does.
  texture->pixel_width = width;
  texture->pixel_height = height;
  return texture;
}

Font* Video::loadFont(const std::string& path, float scale) {
  // The scale is fixed into the font at load; the scale given to Font::draw multiplies it.
  FontHandle handle = font_load_ex(path.c_str(), scale);
  Font* font = new Font();
  font->handle = handle;
  return font;
}

// ---- Drawing ----------------------------------------------------------------------------------

void Video::drawRect(const Texture* texture, unsigned layer, const RectF& source, const RectF& dest,
                     float rotation, const Color& tint) {
  quarn::RectF src = rect(source);
  quarn::RectF dst = rect(dest);
  // Both rectangles are locals passed by address. That is enough because the engine copies them
  // before the call returns, so nothing has to outlive this function.
  video_draw_rect_rotated(_handle_of(texture), layer, &src, &dst, rotation, tint.value);
}

void Video::drawRect(const Texture* texture, unsigned layer, const RectF& source,
                     const Vector2& point, float rotation, const Color& tint) {
  // A destination of zero width and height takes the source's size.
  const RectF at(point.x, point.y, 0.0f, 0.0f);
  quarn::RectF src = rect(source);
  quarn::RectF dst = rect(at);
  video_draw_rect_rotated(_handle_of(texture), layer, &src, &dst, rotation, tint.value);
}

void Video::drawRect(const Texture* texture, unsigned layer, const Vector2& point) {
  const RectF at(point.x, point.y, 0.0f, 0.0f);
  quarn::RectF dst = rect(at);
  // The null source means no part of the texture is singled out. The tint has all four components
  // at 255, the same value as Color::white, so it leaves the texture's colours as they are.
  video_draw_rect(_handle_of(texture), layer, nullptr, &dst, 0xFFFFFFFFu);
}

void Video::drawCenteredRect(const Texture* texture, unsigned layer, const RectF& source,
                             const Vector2& center, float rotation, float scale,
                             const Color& tint) {
  quarn::RectF src = rect(source);
  quarn::Vector2 c = vec(center);
  // Unlike drawRect, this gives no destination rectangle: the engine works out the drawn area from
  // the source, the centre and the scale.
  gfx_draw_textured_rect(_handle_of(texture), layer, &src, &c, rotation, scale, tint.value);
}

void Video::fillRect(unsigned layer, const RectF& dest, const Color& color) {
  quarn::RectF dst = rect(dest);
  video_fill_rect(layer, &dst, color.value);
}

void Video::fillRect(unsigned layer, const RectF& dest, float rotation, const Color& color) {
  quarn::RectF dst = rect(dest);
  // The plain fill call has no rotation parameter, so a rotated fill is drawn as a textured
  // rectangle instead. The texture is the engine's white one, and tinting white with a colour
  // gives that colour.
  video_draw_rect_rotated(TEX_WHITE, layer, nullptr, &dst, rotation, color.value);
}

void Video::drawLine(unsigned layer, const Vector2& start, const Vector2& end, const Color& color) {
  quarn::Vector2 a = vec(start);
  quarn::Vector2 b = vec(end);
  video_draw_line(layer, &a, &b, color.value);
}

// Ends the frame, so the drawing and GUI calls meant for it have to come before this one.
void Video::present() { video_present(); }

}  // namespace zel
