#pragma once
// Pixel loops for drawing straight into an ARGB8888 image (also fine for XRGB8888, whose
// top byte nobody reads), giving what SDL 2's software blitters give for
// SDL_BLENDMODE_BLEND, sum for sum:
//   rgb = src.rgb * src.a + dst.rgb * (1 - src.a),  a = src.a + dst.a * (1 - src.a)
// An untinted source takes SDL's fast loop (products shifted down by 8, clear and opaque
// pixels as they are); a tinted one (colour or alpha modulation) its general loop (tint,
// premultiply and blend, each divided by 255 and rounded down). Four pixels at a time
// with SSE2, one at a time without.
#include <cstdint>

namespace platform::sdl::soft {

struct Tint {
    uint8_t r = 255, g = 255, b = 255, a = 255;
    bool Plain() const { return (r & g & b & a) == 255; }
};

// n pixels of src, tinted, over dst.
void BlendRow(uint32_t* dst, const uint32_t* src, int n, Tint tint);
// The same with src read from right to left: src points at the row's last pixel.
void BlendRowMirrored(uint32_t* dst, const uint32_t* srcLast, int n, Tint tint);
// A colour (with its alpha) over n pixels of dst.
void FillRow(uint32_t* dst, int n, Tint color);

// One pixel, as the row loops do it (their plain fallback, and for tests).
uint32_t BlendPixel(uint32_t dst, uint32_t src, Tint tint);

}  // namespace platform::sdl::soft
