// The two implementations of gfx_blur's passes. Not part of the public interface: gfx_blur picks
// one at build time (SSE2 wherever the compiler targets it, as on every x86-64), and the tests
// run both against the plain definition of the blur.
#pragma once

#include <cstdint>

#include <quarn/utils.h>

namespace quarn {

namespace gfx_utils_internal {

// Both blur `img` (width x height, both positive) in place through `scratch`, an image of the
// same size, exactly as gfx_blur does.
void _blur_portable(Color* img, Color* scratch, int32_t width, int32_t height);
#if defined(__SSE2__)
constexpr bool kBlurHasSse2 = true;
void _blur_sse2(Color* img, Color* scratch, int32_t width, int32_t height);
#else
constexpr bool kBlurHasSse2 = false;
#endif

}  // namespace gfx_utils_internal

}  // namespace quarn
