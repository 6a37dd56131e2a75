// images — software image operations on pixels in memory, shown side by side: the picture as
// loaded, blurred, halved twice, and blitted several times into a picture of its own.
// Written on the flat interface: <quarn/...> only.
//
//   build/examples/images           (from the repository root; Escape quits)
//
// The pixels come from tex_decode (the texture pool's decoder, usable without a texture); each
// result becomes a texture straight from memory with tex_create, which copies the pixels.
// Textures need sizes that are powers of two, so the results are 128, 64 and 32 pixels wide.
#include <vector>

#include <quarn/font.h>
#include <quarn/gfx_utils.h>
#include <quarn/memory.h>
#include <quarn/system_sdl.h>
#include <quarn/utils.h>

#include "example_run.h"

// The engine's names all live in namespace quarn; this program opts in to spell them
// unqualified (quarn::video_present works as well).
using namespace quarn;

namespace {

// A texture of the pixels, which it copies; the name is only for the log.
TexHandle to_texture(const char* name, const Color* pixels, int width, int height) {
  return tex_create(static_cast<uint32_t>(width), static_cast<uint32_t>(height),
                    reinterpret_cast<const uint8_t*>(pixels), name);
}

}  // namespace

int quarn_main(int argc, char** argv) {
  ExampleRun run(argc, argv);
  log_init("images.log", LOG_LEVEL_INFO);
  video_init(640, 360, "images");
  const FontHandle font = font_load(QUARN_GUI_STYLE_DIR "nova.bft");

  // The sheet as pixels: 128 x 128 colours, row by row. In memory a pixel is the bytes red,
  // green, blue, alpha, which is a packed Color on this little-endian machine.
  uint32_t file_size = 0;
  uint8_t* file = file_read_all("zarnel_assets/snake128.png", &file_size);
  int width = 0, height = 0;
  Refusal why;  // why a file could not be decoded
  uint8_t* decoded = tex_decode(file, file_size, &width, &height, &why);
  mem_free(file);
  if (!decoded) LOG_ERROR("Cannot decode the sheet: %s", why.text);
  const Color* sheet = reinterpret_cast<const Color*>(decoded);

  // Blur: in place, so on a copy; three passes for a softer picture.
  std::vector<Color> blurred(sheet, sheet + width * height);
  for (int pass = 0; pass < 3; ++pass) gfx_blur(blurred.data(), width, height);

  // Downscale: each pixel of the result is the mean of a 2 x 2 block. The results are new
  // tracked blocks, released with mem_free.
  Color* half = gfx_downscale(sheet, width, height);
  Color* quarter = gfx_downscale(half, width / 2, height / 2);

  // Blit: the quarter-size sheet blended onto a dark picture at a few places, the last ones
  // running over its edges (they are clipped). A blended pixel takes the alpha of the pixel put
  // on top, so the sheet's see-through parts punch holes in the picture; it is made opaque
  // again before it becomes a texture.
  std::vector<Color> canvas(128 * 128, 0xFF402818);
  const int places[][2] = {{8, 8}, {48, 20}, {88, 32}, {8, 72}, {60, 76}, {112, 100}, {-16, 112}};
  for (const auto& at : places) gfx_blit(canvas.data(), 128, 128, quarter, 32, 32, at[0], at[1]);
  for (Color& pixel : canvas) pixel |= 0xFF000000;

  const TexHandle textures[] = {
      to_texture("original", sheet, width, height),
      to_texture("blurred", blurred.data(), width, height),
      to_texture("half", half, width / 2, height / 2),
      to_texture("quarter", quarter, width / 4, height / 4),
      to_texture("blit", canvas.data(), 128, 128),
  };
  mem_free(quarter);
  mem_free(half);
  tex_decode_free(decoded);

  const char* captions[] = {"loaded", "gfx_blur x 3", "gfx_downscale", "", "gfx_blit"};
  while (!run.finished(video_get_frame()) && system_update() && !key_up(KEY_QUIT)) {
    // Each picture at its own size: a destination with right and bottom 0 takes the source's.
    const float columns[] = {24, 176, 328, 400, 480};
    for (int i = 0; i < 5; ++i) {
      const RectF at = rectf(columns[i], 48, 0, 0);
      video_draw_rect(textures[i], 1, nullptr, &at, 0xFFFFFFFF);
      font_draw(font, captions[i], 2, vec2(columns[i], 20), 0xFFFFFFFF);
    }
    // The halved pictures stretched back to 128 pixels: the detail they lost.
    font_draw(font, "the halves stretched back to 128 pixels", 2, vec2(24, 196), 0xFFB0B0B0);
    const RectF half_big = rectf(24, 220, 152, 348), quarter_big = rectf(176, 220, 304, 348);
    video_draw_rect(textures[2], 1, nullptr, &half_big, 0xFFFFFFFF);
    video_draw_rect(textures[3], 1, nullptr, &quarter_big, 0xFFFFFFFF);
    video_present();
  }

  run.save_screenshot();
  for (TexHandle texture : textures) tex_free(texture);
  font_free(font);
  video_close();
  log_close();
  return 0;
}
