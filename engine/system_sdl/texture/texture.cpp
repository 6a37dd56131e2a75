// The texture pool: image files decoded by stb_image into OpenGL textures, shared by path;
// textures made from a program's pixels, never shared; and the window's white texture beside the
// pool's slots.
//
// The decoder is stb_image 2.27, from libstb-dev 0.0~git20220908.8b5f1f3+ds-1, compiled here.
// Besides the checks of their own files (png_chunks.cpp, jpeg_tables.cpp, pnm_header.cpp,
// hdr_scanlines.cpp), three guards against its faults sit here: its allocations are zero-filled
// (it leaves the rows a cut uncompressed TGA lacks as the heap held them), an image with a side
// of 0 is refused (it hands one back for a PNM of height 0), and its failure reason is cleared
// before each decode (some failures set none and leave the previous image's).
// DecoderFaults.TextureDecoder (tests/system_sdl/decoder_faults_test.cpp) shows each fault on the
// bare decoder; the case that fails once a packaged decoder has mended its fault tells which guard
// can go.
#include <GL/gl.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// stb_image allocates its buffers without clearing them, and some of its readers leave parts
// unwritten in a damaged file (a cut uncompressed TGA's missing rows; TGA has no signature by
// which a check could know the file first). Its allocations are zero-filled, grown parts
// included, so such parts come out black rather than as whatever the heap held.
void* _stbi_realloc_zeroed(void* block, size_t old_size, size_t new_size) {
  uint8_t* grown = static_cast<uint8_t*>(realloc(block, new_size));
  if (grown && new_size > old_size) std::memset(grown + old_size, 0, new_size - old_size);
  return grown;
}

}  // namespace

#define STB_IMAGE_IMPLEMENTATION
#define STBI_NO_STDIO  // files are read through the engine's file functions
#define STBI_MALLOC(size) calloc(1, (size))
#define STBI_REALLOC_SIZED(block, old_size, new_size) \
  _stbi_realloc_zeroed((block), (old_size), (new_size))
#define STBI_FREE(block) free(block)
#include <stb_image.h>

#include <quarn/memory.h>
#include <quarn/system_sdl.h>
#include "system_sdl/checks_internal.h"
#include "system_sdl/texture/texture_internal.h"
#include <quarn/utils.h>
#include "utils/log_internal.h"

namespace quarn {

using namespace system_sdl_internal;

namespace {

// The pool's entries.
struct TextureSlot {
  char* file;  // the path exactly as passed to tex_load; null for a texture made by tex_create
  uint32_t refs;
  uint32_t width;
  uint32_t height;
  uint32_t gl_id;
  uint32_t serial;  // the load's number (see _tex_serial)
  uint32_t queued;  // rectangles queued for the next video_present
  bool used;
  bool held;  // freed with rectangles queued: not taken by a load before the next present
};

// The pool, the window's white texture, and the longest side tex_decode accepts.
struct TexturePool {
  TextureSlot textures[TEX_POOL_SIZE];
  uint32_t texture_count;  // fresh loads and creations since the reset; never lowered by tex_free
  // TEX_WHITE, while a window is open. Outside the slots, so that it changes neither what a
  // program can load nor which handle its first texture gets.
  TextureSlot white;
  uint32_t max_texture_side = TEX_MAX_SIDE;  // the longest side tex_decode accepts
  uint32_t last_serial;  // of the latest fresh load of the process
};
TexturePool g_tex_pool;

// The one check of a texture handle, for every function that takes one (the draw calls too):
// a handle that does not name a loaded texture is ignored with a warning, rather than allowed
// to wrap a reference count, read a stale slot or index past the pool.
TextureSlot* _loaded_slot(TexHandle handle, const char* call) {
  if (handle >= TEX_POOL_SIZE || !g_tex_pool.textures[handle].used) {
    utils_internal::_misuse(call, "invalid texture handle %u", handle);
    return nullptr;
  }
  return &g_tex_pool.textures[handle];
}

void _release(TextureSlot* slot) {
  GLuint gl_id = slot->gl_id;
  glDeleteTextures(1, &gl_id);
  mem_free(slot->file);
  slot->file = nullptr;
  slot->used = false;
  slot->refs = 0;
}

// The texture a draw call or a query may name: a loaded one, or the window's white one.
TextureSlot* _drawable_slot(TexHandle handle, const char* call) {
  if (handle == TEX_WHITE && g_tex_pool.white.used) return &g_tex_pool.white;
  return _loaded_slot(handle, call);
}

// The GL filter of each TexFilter.
GLint _gl_filter(TexFilter filter) { return filter == TEX_FILTER_NEAREST ? GL_NEAREST : GL_LINEAR; }

// A new GL texture of the pixels (null: left undefined), sampled linearly; it stays bound. An
// error the GL reports is fatal.
GLuint _upload(uint32_t width, uint32_t height, const uint8_t* pixels) {
  GLuint gl_id = 0;
  glGenTextures(1, &gl_id);
  glBindTexture(GL_TEXTURE_2D, gl_id);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, static_cast<GLsizei>(width), static_cast<GLsizei>(height),
               0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  const GLenum error = glGetError();
  if (error != GL_NO_ERROR) {
    LOG_ERROR("OpenGl error while loading texture, id %u", static_cast<unsigned>(error));
  }
  return gl_id;
}

// The first free slot, after counting one more fresh load or creation: the pool's overflow is
// fatal when no slot is free or when the count passes the pool's size.
uint32_t _take_free_slot() {
  uint32_t free_slot = TEX_POOL_SIZE;
  for (uint32_t i = 0; i < TEX_POOL_SIZE && free_slot == TEX_POOL_SIZE; ++i) {
    // A slot held for rectangles queued before its texture was freed waits for the present.
    if (!g_tex_pool.textures[i].used && !g_tex_pool.textures[i].held) free_slot = i;
  }
  g_tex_pool.texture_count += 1;
  if (g_tex_pool.texture_count > TEX_POOL_SIZE || free_slot == TEX_POOL_SIZE) {
    LOG_ERROR("Texture pool overflow");
  }
  return free_slot;
}

// Transparent black pixels for a texture within the limits (at most TEX_MAX_PIXELS); release with
// mem_free.
uint8_t* _transparent_pixels(uint32_t width, uint32_t height) {
  return static_cast<uint8_t*>(mem_calloc(width * height, 4, __FILE__, __LINE__));
}

// Fills a slot with a texture now in the GL.
void _fill_slot(uint32_t index, uint32_t width, uint32_t height, GLuint gl_id, const char* file) {
  TextureSlot& slot = g_tex_pool.textures[index];
  slot.width = width;
  slot.height = height;
  slot.gl_id = gl_id;
  slot.file = file ? strclone(file) : nullptr;
  slot.refs = 1;
  slot.serial = ++g_tex_pool.last_serial;
  slot.queued = 0;
  slot.held = false;
  slot.used = true;
}

// What stb_image is handed: the file's bytes, or a mended copy of them (tracked, owned here), and
// the size the header gives, when stb_image can measure it.
struct DecoderInput {
  const uint8_t* bytes;
  int size;
  uint8_t* mended;
  bool measured;
  int width;
  int height;
};

// The checks and mends that come before stb_image reads a byte of the file (even measuring a
// JPEG builds its Huffman tables, measuring a PNM sums its header's numbers, and a PNG's chunks
// are mended as a whole), then the header's measure.
bool _prepare(const uint8_t* bytes, size_t size, DecoderInput* in, Refusal* why) {
  *in = DecoderInput{bytes, 0, nullptr, false, 0, 0};
  // stb_image counts the input in an int; a mended PNG grows by at most one palette.
  if (size > static_cast<size_t>(INT_MAX) - 1024) {
    return refusal_set(why, REFUSAL_TOO_LARGE, "file too large");
  }
  if (!_tex_jpeg_check(bytes, size, why) || !_tex_pnm_check(bytes, size, why)) return false;
  size_t mended_size = 0;
  if (!_tex_png_mend(bytes, size, &in->mended, &mended_size, why)) return false;
  if (in->mended) {
    in->bytes = in->mended;
    size = mended_size;
  }
  in->size = static_cast<int>(size);
  int components = 0;
  in->measured = stbi_info_from_memory(in->bytes, in->size, &in->width, &in->height, &components);
  return true;
}

// Whether an image of w x h pixels may be decoded or made; the refusal gives its size and the
// limits.
bool _within_limits(uint32_t w, uint32_t h, Refusal* why) {
  const uint64_t pixels = static_cast<uint64_t>(w) * static_cast<uint64_t>(h);
  if (w <= g_tex_pool.max_texture_side && h <= g_tex_pool.max_texture_side &&
      pixels <= TEX_MAX_PIXELS) {
    return true;
  }
  return refusal_set(why, REFUSAL_TOO_LARGE,
                     "image of %u x %u pixels is too large (at most %u a side and %llu in all)", w,
                     h, g_tex_pool.max_texture_side,
                     static_cast<unsigned long long>(TEX_MAX_PIXELS));
}
bool _within_limits(int w, int h, Refusal* why) {
  return _within_limits(static_cast<uint32_t>(w), static_cast<uint32_t>(h), why);
}

// The decoder on a prepared input, whose mended copy it releases. The header's size is judged
// against the limits before anything is decoded; a file whose header stb_image cannot measure is
// judged after decoding.
uint8_t* _decode(DecoderInput* in, int* width, int* height, Refusal* why) {
  stbi_uc* pixels = nullptr;
  int components = 0;
  if (in->measured && !_within_limits(in->width, in->height, why)) {
    mem_free(in->mended);
    return nullptr;
  }
  // An HDR image's scanlines are walked only now, once its size from the header has passed.
  if (_tex_hdr_check(in->bytes, static_cast<size_t>(in->size), why)) {
    // stb_image keeps its last reason for good, and some of its failures set none (or an empty
    // one): a reason from an earlier image must not be given for this one.
    stbi__g_failure_reason = nullptr;
    pixels = stbi_load_from_memory(in->bytes, in->size, width, height, &components, 4);
    if (!pixels) {
      const char* said = stbi_failure_reason();
      refusal_set(why, REFUSAL_MALFORMED, "%s", said && *said ? said : "undecodable image");
    }
  }
  mem_free(in->mended);
  if (!pixels) return nullptr;
  // stb_image hands back an image with a side of 0 from some headers (a PNM of height 0).
  if (*width < 1 || *height < 1) {
    stbi_image_free(pixels);
    refusal_set(why, REFUSAL_MALFORMED, "image without pixels");
    return nullptr;
  }
  if (!_within_limits(*width, *height, why)) {
    stbi_image_free(pixels);
    return nullptr;
  }
  return pixels;
}

}  // namespace

namespace system_sdl_internal {

void _tex_pool_reset() {
  g_tex_pool.texture_count = 0;
  for (TextureSlot& slot : g_tex_pool.textures) {
    slot.used = false;
    slot.held = false;
    slot.queued = 0;
  }
  // The window's GL context is current here.
  GLint gl_max = 0;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &gl_max);
  g_tex_pool.max_texture_side = TEX_MAX_SIDE;
  if (gl_max > 0 && static_cast<uint32_t>(gl_max) < g_tex_pool.max_texture_side) {
    g_tex_pool.max_texture_side = static_cast<uint32_t>(gl_max);
  }
  // The white pixel: the same colour wherever and however it is sampled.
  static const uint8_t kWhitePixel[4] = {255, 255, 255, 255};
  TextureSlot& white = g_tex_pool.white;
  white = TextureSlot{};
  white.refs = 1;
  white.width = 1;
  white.height = 1;
  white.gl_id = _upload(1, 1, kWhitePixel);
  white.used = true;
}

void _tex_pool_close() {
  if (!g_tex_pool.white.used) return;
  GLuint gl_id = g_tex_pool.white.gl_id;
  glDeleteTextures(1, &gl_id);
  g_tex_pool.white.used = false;
}

uint32_t _tex_loaded_count() {
  uint32_t count = 0;
  for (const TextureSlot& slot : g_tex_pool.textures) count += slot.used ? 1 : 0;
  return count;
}

void _tex_pool_release_all() {
  for (TextureSlot& slot : g_tex_pool.textures) {
    if (slot.used) _release(&slot);
    slot.held = false;
    slot.queued = 0;
  }
}

bool _tex_lookup(TexHandle handle, const char* call, uint32_t* width, uint32_t* height) {
  const TextureSlot* slot = _drawable_slot(handle, call);
  *width = slot ? slot->width : 0;
  *height = slot ? slot->height : 0;
  return slot != nullptr;
}

uint32_t _tex_load_count() { return g_tex_pool.texture_count; }

void _tex_note_queued(TexHandle handle) {
  if (handle < TEX_POOL_SIZE) g_tex_pool.textures[handle].queued += 1;
}

uint32_t _tex_gl_name(TexHandle handle) {
  if (handle == TEX_WHITE && g_tex_pool.white.used) return g_tex_pool.white.gl_id;
  if (handle >= TEX_POOL_SIZE || !g_tex_pool.textures[handle].used) return 0;
  return g_tex_pool.textures[handle].gl_id;
}

void _tex_frame_presented() {
  for (TextureSlot& slot : g_tex_pool.textures) {
    slot.queued = 0;
    slot.held = false;
  }
}

uint32_t _tex_serial(TexHandle handle) {
  if (handle >= TEX_POOL_SIZE || !g_tex_pool.textures[handle].used) return 0;
  return g_tex_pool.textures[handle].serial;
}

bool _is_pow2(uint32_t x) { return x != 0 && (x & (x - 1)) == 0; }

}  // namespace system_sdl_internal

uint8_t* tex_decode(const uint8_t* bytes, size_t size, int* width, int* height, Refusal* why) {
  *width = *height = 0;
  DecoderInput in{};
  if (!_prepare(bytes, size, &in, why)) return nullptr;
  return _decode(&in, width, height, why);
}

void tex_decode_free(uint8_t* pixels) { stbi_image_free(pixels); }

bool tex_size_check(int width, int height, Refusal* why) {
  // The pool neither enlarges nor rescales: the sides go to OpenGL 1.x as they are.
  if (width < 1 || height < 1 || !_is_pow2(static_cast<uint32_t>(width)) ||
      !_is_pow2(static_cast<uint32_t>(height))) {
    return refusal_set(why, REFUSAL_UNSUPPORTED,
                       "image of %d x %d pixels: its sides must be powers of 2", width, height);
  }
  return true;
}

TexHandle tex_load(const char* path) {
  // A load has no answer but a texture: a call that cannot have one ends the process, as a file
  // that cannot be loaded does.
  if (!path) LOG_ERROR("tex_load: null path");
  if (!_video_window_open()) LOG_ERROR("tex_load: no window is open (call video_init_ex first)");
  // Textures made from pixels have no path and are never shared.
  for (uint32_t i = 0; i < TEX_POOL_SIZE; ++i) {
    TextureSlot& slot = g_tex_pool.textures[i];
    if (slot.used && slot.file && strcmp(slot.file, path) == 0) {
      slot.refs += 1;
      return i;
    }
  }

  LOG_INFO("Loading texture from file %s", path);
  const uint32_t free_slot = _take_free_slot();

  uint32_t size = 0;
  uint8_t* bytes = file_read_all(path, &size);
  int width = 0, height = 0;
  Refusal why{};
  DecoderInput in{};
  uint8_t* pixels = nullptr;
  if (_prepare(bytes, size, &in, &why)) {
    // The loader's own size rule comes first, from the header, before the limits and before
    // anything is decoded.
    if (in.measured && !tex_size_check(in.width, in.height, nullptr)) {
      mem_free(in.mended);
      mem_free(bytes);
      LOG_ERROR("Texture dimensions is not power of 2");
    }
    pixels = _decode(&in, &width, &height, &why);
  }
  mem_free(bytes);
  if (pixels == nullptr) LOG_ERROR("Unable to decode image %s: %s", path, why.text);
  if (!tex_size_check(width, height, nullptr)) {
    tex_decode_free(pixels);
    LOG_ERROR("Texture dimensions is not power of 2");
  }

  const uint32_t w = static_cast<uint32_t>(width), h = static_cast<uint32_t>(height);
  const GLuint gl_id = _upload(w, h, pixels);
  tex_decode_free(pixels);
  _fill_slot(free_slot, w, h, gl_id, path);
  return free_slot;
}

TexHandle tex_create(uint32_t width, uint32_t height, const uint8_t* rgba, const char* name) {
  if (!_video_window_open()) LOG_ERROR("tex_create: no window is open (call video_init_ex first)");
  const char* shown = name ? name : "(unnamed)";
  LOG_INFO("Creating texture %s from memory, %u x %u pixels", shown, width, height);
  const uint32_t free_slot = _take_free_slot();
  // The loader's rules, in its order: the sides before the limits, and both before a pixel is
  // read.
  if (!_is_pow2(width) || !_is_pow2(height)) LOG_ERROR("Texture dimensions is not power of 2");
  Refusal why{};
  if (!_within_limits(width, height, &why)) {
    LOG_ERROR("Unable to create texture %s: %s", shown, why.text);
  }
  // The GL leaves a texture made without pixels undefined: a null picture is cleared first.
  uint8_t* cleared = rgba ? nullptr : _transparent_pixels(width, height);
  const GLuint gl_id = _upload(width, height, rgba ? rgba : cleared);
  mem_free(cleared);
  _fill_slot(free_slot, width, height, gl_id, nullptr);
  return free_slot;
}

void tex_update(TexHandle handle, const uint8_t* rgba) {
  // Only the pool's created textures: a loaded one may be shared by its path, and the white one
  // belongs to the window.
  TextureSlot* slot = _drawable_slot(handle, "tex_update");
  if (!slot) return;
  if (slot == &g_tex_pool.white || slot->file) {
    utils_internal::_misuse("tex_update", "texture %u was not made by tex_create: not updated",
                            handle);
    return;
  }
  uint8_t* cleared = rgba ? nullptr : _transparent_pixels(slot->width, slot->height);
  glBindTexture(GL_TEXTURE_2D, slot->gl_id);
  glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, static_cast<GLsizei>(slot->width),
                  static_cast<GLsizei>(slot->height), GL_RGBA, GL_UNSIGNED_BYTE,
                  rgba ? rgba : cleared);
  mem_free(cleared);
}

void tex_set_filter(TexHandle handle, TexFilter filter) {
  if (filter != TEX_FILTER_LINEAR && filter != TEX_FILTER_NEAREST) {
    utils_internal::_misuse("tex_set_filter", "invalid texture filter %u",
                            static_cast<unsigned>(filter));
    return;
  }
  const TextureSlot* slot = _drawable_slot(handle, "tex_set_filter");
  if (!slot) return;
  glBindTexture(GL_TEXTURE_2D, slot->gl_id);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, _gl_filter(filter));
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, _gl_filter(filter));
}

void tex_free(TexHandle handle) {
  if (handle == TEX_WHITE && g_tex_pool.white.used) {
    utils_internal::_misuse("tex_free", "texture %u belongs to the window: not freed", handle);
    return;
  }
  TextureSlot* slot = _loaded_slot(handle, "tex_free");
  if (!slot) return;
  if (slot->refs > 1) {
    slot->refs -= 1;
    return;
  }
  // Rectangles still queued are dropped by the next present, which says so; until then no load
  // may take the slot, or they would draw the new texture.
  slot->held = slot->queued > 0;
  _release(slot);
}

void tex_size(TexHandle handle, uint32_t* width, uint32_t* height) {
  if (!width || !height) {
    utils_internal::_misuse("tex_size", "null %s", width ? "height" : "width");
    return;
  }
  _tex_lookup(handle, "tex_size", width, height);
}

}  // namespace quarn
