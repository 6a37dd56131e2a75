// The texture pool: image files decoded by stb_image into OpenGL textures, shared by path.
#include <GL/gl.h>

#include <climits>
#include <cstdio>
#include <cstring>

#define STB_IMAGE_IMPLEMENTATION
#define STBI_NO_STDIO  // files are read through the engine's file functions
#include <stb_image.h>

#include <quarn/memory.h>
#include <quarn/system_sdl.h>
#include "system_sdl/video_internal.h"
#include <quarn/utils.h>

using namespace system_sdl_internal;

namespace {

// A few hundred kilobytes of PNG can stand for gigabytes of pixels. Images are measured from
// their header and refused before decoding beyond the longest side a texture may have
// (kMaxTextureSide, or the GL's own limit once a window is open, if lower) and a budget of
// pixels in all.
constexpr uint64_t kMaxTexturePixels = 4096 * 4096;
// The longest side tex_decode accepts while no window has told the GL's own limit.
constexpr uint32_t kMaxTextureSide = 16384;

// The pool's entries.
struct TextureSlot {
  char* file;  // the path exactly as passed to tex_load
  uint32_t refs;
  uint32_t width;
  uint32_t height;
  uint32_t gl_id;
  bool used;
};

// The pool, and the longest side tex_decode accepts.
struct TexturePool {
  TextureSlot textures[TEX_POOL_SIZE];
  uint32_t texture_count;  // fresh loads since the reset; never lowered by tex_free
  uint32_t max_texture_side = kMaxTextureSide;  // the longest side tex_decode accepts
};
TexturePool g_tex_pool;

// The one check of a texture handle, for every function that takes one (the draw calls too):
// a handle that does not name a loaded texture is ignored with a warning, rather than allowed
// to wrap a reference count, read a stale slot or index past the pool.
TextureSlot* _loaded_slot(TexHandle handle) {
  if (handle >= TEX_POOL_SIZE || !g_tex_pool.textures[handle].used) {
    LOG_WARNING("Invalid texture handle %u", handle);
    return nullptr;
  }
  return &g_tex_pool.textures[handle];
}

}  // namespace

namespace system_sdl_internal {

void _tex_pool_reset() {
  g_tex_pool.texture_count = 0;
  for (TextureSlot& slot : g_tex_pool.textures) slot.used = false;
  // The window's GL context is current here.
  GLint gl_max = 0;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &gl_max);
  g_tex_pool.max_texture_side = kMaxTextureSide;
  if (gl_max > 0 && static_cast<uint32_t>(gl_max) < g_tex_pool.max_texture_side) {
    g_tex_pool.max_texture_side = static_cast<uint32_t>(gl_max);
  }
}

bool _tex_lookup(TexHandle handle, uint32_t* width, uint32_t* height) {
  const TextureSlot* slot = _loaded_slot(handle);
  *width = slot ? slot->width : 0;
  *height = slot ? slot->height : 0;
  return slot != nullptr;
}

uint32_t _tex_load_count() { return g_tex_pool.texture_count; }

// A texture freed while its rectangles were queued binds no texture at all.
uint32_t _get_gl_id(TexHandle handle) {
  const TextureSlot* slot = _loaded_slot(handle);
  return slot ? slot->gl_id : 0;
}

bool _is_pow2(uint32_t x) { return x != 0 && (x & (x - 1)) == 0; }

}  // namespace system_sdl_internal

uint8_t* tex_decode(const uint8_t* bytes, size_t size, int* width, int* height, Refusal* why) {
  // stb_image counts the input in an int.
  if (size > static_cast<size_t>(INT_MAX)) {
    refusal_set(why, REFUSAL_TOO_LARGE, "file too large");
    return nullptr;
  }
  // Before stb_image reads any of it: even measuring a JPEG builds its Huffman tables.
  if (!_tex_jpeg_tables_check(bytes, size, why)) return nullptr;
  int components = 0;
  int w = 0, h = 0;
  if (stbi_info_from_memory(bytes, static_cast<int>(size), &w, &h, &components)) {
    const uint64_t pixels = static_cast<uint64_t>(w) * static_cast<uint64_t>(h);
    if (static_cast<uint32_t>(w) > g_tex_pool.max_texture_side ||
        static_cast<uint32_t>(h) > g_tex_pool.max_texture_side || pixels > kMaxTexturePixels) {
      refusal_set(why, REFUSAL_TOO_LARGE,
                  "image of %d x %d pixels is too large (at most %u a side and %llu in all)", w, h,
                  g_tex_pool.max_texture_side, static_cast<unsigned long long>(kMaxTexturePixels));
      return nullptr;
    }
  }
  // This stb_image turns a 16-bit PNM into four channels with its 8-bit converter and reads
  // past the end of its own buffer: such images are refused before decoding.
  const bool pnm = size >= 2 && bytes[0] == 'P' && (bytes[1] == '5' || bytes[1] == '6');
  if (pnm && stbi_is_16_bit_from_memory(bytes, static_cast<int>(size))) {
    refusal_set(why, REFUSAL_UNSUPPORTED, "16-bit PNM images are not supported");
    return nullptr;
  }
  // This stb_image's run-length decoder for Radiance HDR never advances on a zero count, so a
  // truncated HDR file hangs the decoder: such images are refused before decoding.
  if (stbi_is_hdr_from_memory(bytes, static_cast<int>(size))) {
    refusal_set(why, REFUSAL_UNSUPPORTED, "HDR images are not supported");
    return nullptr;
  }
  // stb_image keeps its last reason for good, and some of its failures set none (or an empty
  // one): a reason from an earlier image must not be given for this one.
  stbi__g_failure_reason = nullptr;
  stbi_uc* pixels =
      stbi_load_from_memory(bytes, static_cast<int>(size), width, height, &components, 4);
  if (!pixels) {
    const char* said = stbi_failure_reason();
    refusal_set(why, REFUSAL_MALFORMED, "%s", said && *said ? said : "undecodable image");
  }
  // stb_image hands back an image with a side of 0 from some headers (a PNM of height 0).
  if (pixels && (*width < 1 || *height < 1)) {
    stbi_image_free(pixels);
    refusal_set(why, REFUSAL_MALFORMED, "image without pixels");
    return nullptr;
  }
  return pixels;
}

void tex_decode_free(uint8_t* pixels) { stbi_image_free(pixels); }

TexHandle tex_load(const char* path) {
  uint32_t free_slot = TEX_POOL_SIZE;
  for (uint32_t i = 0; i < TEX_POOL_SIZE; ++i) {
    TextureSlot& slot = g_tex_pool.textures[i];
    if (slot.used) {
      if (strcmp(slot.file, path) == 0) {
        slot.refs += 1;
        return i;
      }
    } else if (free_slot == TEX_POOL_SIZE) {
      free_slot = i;
    }
  }

  LOG_INFO("Loading texture from file %s", path);
  g_tex_pool.texture_count += 1;
  if (g_tex_pool.texture_count > TEX_POOL_SIZE || free_slot == TEX_POOL_SIZE) {
    LOG_ERROR("Texture pool overflow");
  }

  uint32_t size = 0;
  uint8_t* bytes = file_read_all(path, &size);
  int width = 0, height = 0;
  Refusal why{};
  uint8_t* pixels = tex_decode(bytes, size, &width, &height, &why);
  mem_free(bytes);
  if (pixels == nullptr) LOG_ERROR("Unable to decode image %s: %s", path, why.text);
  if (!_is_pow2(static_cast<uint32_t>(width)) || !_is_pow2(static_cast<uint32_t>(height))) {
    tex_decode_free(pixels);
    LOG_ERROR("Texture dimensions is not power of 2");
  }

  GLuint gl_id = 0;
  glGenTextures(1, &gl_id);
  glBindTexture(GL_TEXTURE_2D, gl_id);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  tex_decode_free(pixels);
  const GLenum error = glGetError();
  if (error != GL_NO_ERROR) {
    LOG_ERROR("OpenGl error while loading texture, id %u", static_cast<unsigned>(error));
  }

  TextureSlot& slot = g_tex_pool.textures[free_slot];
  slot.width = static_cast<uint32_t>(width);
  slot.height = static_cast<uint32_t>(height);
  slot.gl_id = gl_id;
  slot.file = strclone(path);
  slot.refs = 1;
  slot.used = true;
  return free_slot;
}

void tex_free(TexHandle handle) {
  TextureSlot* slot = _loaded_slot(handle);
  if (!slot) return;
  slot->refs -= 1;
  if (slot->refs == 0) {
    GLuint gl_id = slot->gl_id;
    glDeleteTextures(1, &gl_id);
    mem_free(slot->file);
    slot->file = nullptr;
    slot->used = false;
  }
}

void tex_size(TexHandle handle, uint32_t* width, uint32_t* height) {
  _tex_lookup(handle, width, height);
}
