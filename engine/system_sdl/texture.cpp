// The texture pool: image files decoded by stb_image into OpenGL textures, shared by path.
#include <GL/gl.h>

#include <cstring>

#define STB_IMAGE_IMPLEMENTATION
#define STBI_NO_STDIO  // files are read through the engine's file functions
#include <stb_image.h>

#include "engine/memory.h"
#include "engine/system_sdl.h"
#include "engine/system_sdl/video_internal.h"
#include "engine/utils.h"

using namespace system_sdl_internal;

namespace {

struct TextureSlot {
  char* file;  // the path exactly as passed to tex_load
  uint32_t refs;
  uint32_t width;
  uint32_t height;
  uint32_t gl_id;
  bool used;
};

struct TexturePool {
  TextureSlot textures[TEX_POOL_SIZE];
  uint32_t texture_count;  // fresh loads since the reset; never lowered by tex_free
};
TexturePool pool;

}  // namespace

namespace system_sdl_internal {

void _tex_pool_reset() {
  pool.texture_count = 0;
  for (TextureSlot& slot : pool.textures) slot.used = false;
}

uint32_t _tex_load_count() { return pool.texture_count; }

uint32_t _get_gl_id(TexHandle handle) { return pool.textures[handle].gl_id; }

bool _is_pow2(uint32_t x) { return x != 0 && (x & (x - 1)) == 0; }

}  // namespace system_sdl_internal

TexHandle tex_load(const char* path) {
  uint32_t free_slot = TEX_POOL_SIZE;
  for (uint32_t i = 0; i < TEX_POOL_SIZE; ++i) {
    TextureSlot& slot = pool.textures[i];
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
  pool.texture_count += 1;
  if (pool.texture_count > TEX_POOL_SIZE || free_slot == TEX_POOL_SIZE) {
    LOG_ERROR("Texture pool overflow");
  }

  FileHandle file = file_open(path);
  const uint32_t size = file_size(file);
  uint8_t* buffer = static_cast<uint8_t*>(mem_alloc(size, __FILE__, __LINE__));
  file_read(file, buffer, size);
  file_close(file);

  int width = 0, height = 0, components = 0;
  stbi_uc* pixels =
      stbi_load_from_memory(buffer, static_cast<int>(size), &width, &height, &components, 4);
  if (pixels == nullptr) {
    mem_free(buffer);
    LOG_ERROR("Unable to decode image %s: %s", path, stbi_failure_reason());
  }
  if (!_is_pow2(static_cast<uint32_t>(width)) || !_is_pow2(static_cast<uint32_t>(height))) {
    stbi_image_free(pixels);
    mem_free(buffer);
    LOG_ERROR("Texture dimensions is not power of 2");
  }

  GLuint gl_id = 0;
  glGenTextures(1, &gl_id);
  glBindTexture(GL_TEXTURE_2D, gl_id);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  const GLenum error = glGetError();
  if (error != GL_NO_ERROR) {
    LOG_ERROR("OpenGl error while loading texture, id %u", static_cast<unsigned>(error));
  }

  TextureSlot& slot = pool.textures[free_slot];
  slot.width = static_cast<uint32_t>(width);
  slot.height = static_cast<uint32_t>(height);
  slot.gl_id = gl_id;
  slot.file = strclone(path);
  slot.refs = 1;
  slot.used = true;

  stbi_image_free(pixels);
  mem_free(buffer);
  return free_slot;
}

void tex_free(TexHandle handle) {
  TextureSlot& slot = pool.textures[handle];
  slot.refs -= 1;
  if (slot.refs == 0) {
    GLuint gl_id = slot.gl_id;
    glDeleteTextures(1, &gl_id);
    mem_free(slot.file);
    slot.file = nullptr;
    slot.used = false;
  }
}

void tex_size(TexHandle handle, uint32_t* width, uint32_t* height) {
  *width = pool.textures[handle].width;
  *height = pool.textures[handle].height;
}
