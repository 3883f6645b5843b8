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

// A copy of w x h source pixels turned by `angle` degrees (clockwise on the screen) about
// `center` (in the copy, from its corner), sampled as SDL 2's software renderer samples it:
// every pixel of the turned box takes its middle back into the source in 16.16 fixed
// point and reads it there (between four pixels when smooth), leaving out the source's
// outer half pixel; what falls outside is clear. Pixel for pixel the same as SDL's, so a
// turned copy drawn by our loops is the one SDL drew.
struct Turn {
    int w = 0, h = 0;            // the source
    int boxX = 0, boxY = 0;      // the turned box's corner, from the copy's corner
    int boxW = 0, boxH = 0;
    int isin = 0, icos = 0;      // 16.16
    double centerX = 0, centerY = 0;
    bool flipX = false, flipY = false, smooth = true;
};
// False for a right angle (SDL moves those pixels whole, without sampling) or an empty copy.
bool MakeTurn(int w, int h, double angle, float centerX, float centerY, bool flipX, bool flipY, bool smooth, Turn& turn);
// n pixels of the turned box's row `row`, from its column `x` on, into `out`; `src` is the
// source's first pixel, rows `pitch` pixels apart.
void TurnedRow(const Turn& turn, const uint32_t* src, int pitch, int row, int x, int n, uint32_t* out);

}  // namespace platform::sdl::soft
