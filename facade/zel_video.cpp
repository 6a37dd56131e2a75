// The façade's drawing and textures: each call converts its arguments to engine records and
// queues one sprite or line; the engine copies the records before returning.
#include "facade/zel.h"

namespace zel {

namespace {
TexHandle _handle_of(const Texture* texture) { return texture ? texture->handle : 0; }
}  // namespace

Texture::~Texture() { tex_free(handle); }

Texture* Video::loadTexture(const std::string& path) {
  Texture* texture = new Texture();
  texture->handle = tex_load(path.c_str());
  tex_size(texture->handle, &texture->pixel_width, &texture->pixel_height);
  return texture;
}

void Video::drawRect(const Texture* texture, unsigned layer, const RectF& source, const RectF& dest,
                     float rotation, const Color& tint) {
  ::RectF src = rectf(source.left, source.top, source.right, source.bottom);
  ::RectF dst = rectf(dest.left, dest.top, dest.right, dest.bottom);
  video_draw_rect_rotated(_handle_of(texture), layer, &src, &dst, rotation, tint.value);
}

void Video::drawRect(const Texture* texture, unsigned layer, const RectF& source,
                     const Vector2& point, float rotation, const Color& tint) {
  // A destination of zero width and height takes the source's size.
  ::RectF src = rectf(source.left, source.top, source.right, source.bottom);
  ::RectF dst = rectf(point.x, point.y, 0.0f, 0.0f);
  video_draw_rect_rotated(_handle_of(texture), layer, &src, &dst, rotation, tint.value);
}

void Video::drawRect(const Texture* texture, unsigned layer, const Vector2& point) {
  ::RectF dst = rectf(point.x, point.y, 0.0f, 0.0f);
  video_draw_rect(_handle_of(texture), layer, nullptr, &dst, 0xFFFFFFFFu);
}

void Video::drawLine(unsigned layer, const Vector2& start, const Vector2& end, const Color& color) {
  ::Vector2 a = vec2(start.x, start.y);
  ::Vector2 b = vec2(end.x, end.y);
  video_draw_line(layer, &a, &b, color.value);
}

void Video::present() { video_present(); }

}  // namespace zel
