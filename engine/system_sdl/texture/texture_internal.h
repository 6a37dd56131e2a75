// The texture room of system_sdl: the pool (texture.cpp), which the window resets and the batcher
// looks textures up in, and the checks that run before stb_image sees a file (jpeg_tables.cpp,
// pnm_header.cpp, png_chunks.cpp), each of which says at its top which fault of the decoder it
// guards.
// Not part of the public interface: only engine/system_sdl/ uses it; tests and fuzz harnesses may
// call the checks (they take bytes and touch no state).
#pragma once

#include <cstddef>
#include <cstdint>

#include <quarn/system_sdl.h>

namespace quarn {

namespace system_sdl_internal {

// ---- The pool (texture.cpp) ----

// The reset of video_init_ex (the window's GL context is current), which also makes the window's
// white texture, its release by video_close (before the context goes), the fresh loads and
// creations since the reset (never lowered by tex_free), and the lookups of the batcher.
void _tex_pool_reset();
void _tex_pool_close();
uint32_t _tex_load_count();
// video_close: the textures still loaded, and their release (GL names deleted while the context
// is still current, slots freed).
uint32_t _tex_loaded_count();
void _tex_pool_release_all();
// The texture's pixel size, through the pool's one handle check: false (0 x 0, with the warning
// "<call>: invalid texture handle %u") when the handle names no loaded texture, nor TEX_WHITE
// while a window is open.
bool _tex_lookup(TexHandle handle, const char* call, uint32_t* width, uint32_t* height);
// A rectangle of the texture was queued for the next present. A texture freed while it has
// rectangles queued keeps its slot out of reach of new loads until that present, which drops the
// rectangles, so a queued rectangle never draws with a dead GL name or another texture's.
void _tex_note_queued(TexHandle handle);
// The texture's OpenGL name for video_present, or 0 for a handle whose texture was freed after its
// rectangles were queued (never warns: the present counts them and says so once).
uint32_t _tex_gl_name(TexHandle handle);
// video_present is done: slots held for its dropped rectangles are free again.
void _tex_frame_presented();
bool _is_pow2(uint32_t x);

// ---- The checks in front of the decoder ----

// The markers of a JPEG checked before stb_image decodes it (jpeg_tables.cpp): false, with the
// reason, for a Huffman table of more than 256 symbols, a scan that uses a Huffman or
// quantization table not yet defined, or a frame component that no scan codes
// (REFUSAL_MALFORMED), and for arithmetic coding (REFUSAL_UNSUPPORTED). Anything that is not a
// JPEG passes.
bool _tex_jpeg_check(const uint8_t* bytes, size_t size, Refusal* why);
// The header of a binary PNM (P5, P6) checked before stb_image reads it (pnm_header.cpp):
// false, with the reason, for a number too large for an int or samples the file is too short to
// hold (REFUSAL_MALFORMED), and for 16-bit samples (REFUSAL_UNSUPPORTED). Anything else passes.
bool _tex_pnm_check(const uint8_t* bytes, size_t size, Refusal* why);
// The scanlines of a Radiance HDR image checked before stb_image decodes it (hdr_scanlines.cpp):
// false, with the reason, for a run-length count of zero or data cut short (REFUSAL_MALFORMED).
// Anything else passes, images that are no HDR and those the decoder refuses itself included.
bool _tex_hdr_check(const uint8_t* bytes, size_t size, Refusal* why);
// A PNG's chunks mended before stb_image decodes it (png_chunks.cpp): a palette image's PLTE
// lengthened to 256 entries, the added ones opaque black, and empty IDAT chunks left out. True
// with *mended null when the file goes to the decoder as it stands (anything that is not a PNG
// does), true with a tracked copy of *mended_size bytes (release with mem_free) when it was
// mended, false with the reason when it is refused: a transparency chunk longer than its palette
// ("bad tRNS len"), a palette image with more than one PLTE chunk, or a chunk whose data runs
// past the end of the file ("PNG chunk IDAT at byte 33 claims 1090519055 bytes, past the end of
// the file").
bool _tex_png_mend(const uint8_t* bytes, size_t size, uint8_t** mended, size_t* mended_size,
                   Refusal* why);

}  // namespace system_sdl_internal

}  // namespace quarn
