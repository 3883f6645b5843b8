#include "platform/sdl/SoftBlit.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <numbers>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
// Eight pixels at a time where the processor has AVX2, chosen as the program runs.
#if defined(__SSE2__) && defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
#define MARBLECHAIN_AVX2 1
#include <immintrin.h>
#endif

#if defined(__GNUC__)
#define MARBLECHAIN_INLINE inline __attribute__((always_inline))
#else
#define MARBLECHAIN_INLINE inline
#endif

namespace platform::sdl::soft {

namespace {
// x / 255 rounded down, exact for x up to 255 * 256.
inline uint32_t Div255(uint32_t x) { return (x + 1 + (x >> 8)) >> 8; }

// SDL's untinted per-pixel blend: each product shifted down by 8 on its own, with clear
// and opaque pixels taken as they are.
inline uint32_t BlendPlain(uint32_t dst, uint32_t src) {
    const uint32_t a = src >> 24;
    if (a == 0) return dst;
    if (a == 255) return src;
    const uint32_t ia = 255 - a;
    auto mix = [&](int shift, uint32_t weight) {
        return (((src >> shift) & 255) * weight >> 8) + (((dst >> shift) & 255) * ia >> 8);
    };
    return mix(24, 255) << 24 | mix(16, a) << 16 | mix(8, a) << 8 | mix(0, a);
}

// SDL's tinted blend: the source tinted and premultiplied, each step divided by 255
// and rounded down.
inline uint32_t BlendTinted(uint32_t dst, uint32_t src, Tint t) {
    const uint32_t a = Div255((src >> 24) * t.a), ia = 255 - a;
    auto mix = [&](int shift, uint32_t tint) {
        const uint32_t c = Div255(Div255(((src >> shift) & 255) * tint) * a);
        return c + Div255(((dst >> shift) & 255) * ia);
    };
    return (a + Div255((dst >> 24) * ia)) << 24 | mix(16, t.r) << 16 | mix(8, t.g) << 8 | mix(0, t.b);
}

#if defined(__SSE2__)
inline __m128i Div255x8(__m128i x) {
    return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(x, _mm_set1_epi16(1)), _mm_srli_epi16(x, 8)), 8);
}

// Each pixel's alpha in all four of its lanes (pixels widened to 16 bits a channel).
inline __m128i SpreadAlpha(__m128i p) {
    return _mm_shufflehi_epi16(_mm_shufflelo_epi16(p, _MM_SHUFFLE(3, 3, 3, 3)), _MM_SHUFFLE(3, 3, 3, 3));
}

// 255 in each pixel's alpha lane.
inline __m128i FullAlpha() { return _mm_set_epi16(255, 0, 0, 0, 255, 0, 0, 0); }

// Two widened pixels each of src and dst, as BlendPlain.
MARBLECHAIN_INLINE __m128i Plain2(__m128i s, __m128i d) {
    const __m128i a = SpreadAlpha(s);
    // The alpha lane weighs the source by 255 (a is at most 255, so or-ing it in is exact).
    const __m128i weight = _mm_or_si128(a, FullAlpha());
    const __m128i inverse = _mm_xor_si128(a, _mm_set1_epi16(255));
    return _mm_add_epi16(_mm_srli_epi16(_mm_mullo_epi16(s, weight), 8), _mm_srli_epi16(_mm_mullo_epi16(d, inverse), 8));
}

// Two widened pixels each of src and dst, as BlendTinted.
MARBLECHAIN_INLINE __m128i Tinted2(__m128i s, __m128i d, __m128i tint) {
    s = Div255x8(_mm_mullo_epi16(s, tint));
    const __m128i a = SpreadAlpha(s);
    // Colour lanes premultiplied; the alpha lane stays a.
    const __m128i weight = _mm_or_si128(a, FullAlpha());
    const __m128i inverse = _mm_xor_si128(a, _mm_set1_epi16(255));
    return _mm_add_epi16(Div255x8(_mm_mullo_epi16(s, weight)), Div255x8(_mm_mullo_epi16(d, inverse)));
}

inline __m128i TintLanes(Tint t) { return _mm_set_epi16(t.a, t.r, t.g, t.b, t.a, t.r, t.g, t.b); }

// Four pixels of src over four of dst. `solid`: the tint leaves opaque pixels opaque.
MARBLECHAIN_INLINE void Blend4(uint32_t* dst, __m128i s, bool plain, bool solid, __m128i tint) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i alpha = _mm_set1_epi32(static_cast<int>(0xff000000u));
    const __m128i sa = _mm_and_si128(s, alpha);
    const __m128i clear = _mm_cmpeq_epi32(sa, zero);
    // Clear pixels leave dst as it is, tinted or not: most of a round picture's box.
    if (_mm_movemask_epi8(clear) == 0xffff) return;
    const __m128i opaque = _mm_cmpeq_epi32(sa, alpha);
    if (solid && _mm_movemask_epi8(opaque) == 0xffff) {  // most of a panel: dst is not read
        if (!plain)
            s = _mm_packus_epi16(Div255x8(_mm_mullo_epi16(_mm_unpacklo_epi8(s, zero), tint)),
                                 Div255x8(_mm_mullo_epi16(_mm_unpackhi_epi8(s, zero), tint)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst), s);
        return;
    }
    const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst));
    const __m128i sl = _mm_unpacklo_epi8(s, zero), sh = _mm_unpackhi_epi8(s, zero);
    const __m128i dl = _mm_unpacklo_epi8(d, zero), dh = _mm_unpackhi_epi8(d, zero);
    __m128i out;
    if (plain) {
        out = _mm_packus_epi16(Plain2(sl, dl), Plain2(sh, dh));
        // Clear pixels leave dst, opaque ones take src, as SDL's loop does.
        out = _mm_or_si128(_mm_and_si128(opaque, s), _mm_andnot_si128(opaque, out));
        out = _mm_or_si128(_mm_and_si128(clear, d), _mm_andnot_si128(clear, out));
    } else {
        out = _mm_packus_epi16(Tinted2(sl, dl, tint), Tinted2(sh, dh, tint));
    }
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst), out);
}
#endif

#if defined(MARBLECHAIN_AVX2)
#define MARBLECHAIN_WIDE inline __attribute__((always_inline, target("avx2")))

MARBLECHAIN_WIDE __m256i Div255x16(__m256i x) {
    return _mm256_srli_epi16(_mm256_add_epi16(_mm256_add_epi16(x, _mm256_set1_epi16(1)), _mm256_srli_epi16(x, 8)), 8);
}

MARBLECHAIN_WIDE __m256i SpreadAlpha16(__m256i p) {
    return _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(p, _MM_SHUFFLE(3, 3, 3, 3)), _MM_SHUFFLE(3, 3, 3, 3));
}

MARBLECHAIN_WIDE __m256i FullAlpha16() { return _mm256_set_epi16(255, 0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0); }

// As Plain2 and Tinted2, four pixels a register. Unpacking and packing both work within
// each 128-bit half, so the pixels come back in their order.
MARBLECHAIN_WIDE __m256i Plain4(__m256i s, __m256i d) {
    const __m256i a = SpreadAlpha16(s);
    const __m256i weight = _mm256_or_si256(a, FullAlpha16());
    const __m256i inverse = _mm256_xor_si256(a, _mm256_set1_epi16(255));
    return _mm256_add_epi16(_mm256_srli_epi16(_mm256_mullo_epi16(s, weight), 8),
                            _mm256_srli_epi16(_mm256_mullo_epi16(d, inverse), 8));
}

MARBLECHAIN_WIDE __m256i Tinted4(__m256i s, __m256i d, __m256i tint) {
    s = Div255x16(_mm256_mullo_epi16(s, tint));
    const __m256i a = SpreadAlpha16(s);
    const __m256i weight = _mm256_or_si256(a, FullAlpha16());
    const __m256i inverse = _mm256_xor_si256(a, _mm256_set1_epi16(255));
    return _mm256_add_epi16(Div255x16(_mm256_mullo_epi16(s, weight)), Div255x16(_mm256_mullo_epi16(d, inverse)));
}

MARBLECHAIN_WIDE void Blend8(uint32_t* dst, __m256i s, bool plain, bool solid, __m256i tint) {
    const __m256i zero = _mm256_setzero_si256();
    const __m256i alpha = _mm256_set1_epi32(static_cast<int>(0xff000000u));
    const __m256i sa = _mm256_and_si256(s, alpha);
    const __m256i clear = _mm256_cmpeq_epi32(sa, zero);
    if (_mm256_movemask_epi8(clear) == -1) return;
    const __m256i opaque = _mm256_cmpeq_epi32(sa, alpha);
    if (solid && _mm256_movemask_epi8(opaque) == -1) {
        if (!plain)
            s = _mm256_packus_epi16(Div255x16(_mm256_mullo_epi16(_mm256_unpacklo_epi8(s, zero), tint)),
                                    Div255x16(_mm256_mullo_epi16(_mm256_unpackhi_epi8(s, zero), tint)));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst), s);
        return;
    }
    const __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(dst));
    const __m256i sl = _mm256_unpacklo_epi8(s, zero), sh = _mm256_unpackhi_epi8(s, zero);
    const __m256i dl = _mm256_unpacklo_epi8(d, zero), dh = _mm256_unpackhi_epi8(d, zero);
    __m256i out;
    if (plain) {
        out = _mm256_packus_epi16(Plain4(sl, dl), Plain4(sh, dh));
        out = _mm256_or_si256(_mm256_and_si256(opaque, s), _mm256_andnot_si256(opaque, out));
        out = _mm256_or_si256(_mm256_and_si256(clear, d), _mm256_andnot_si256(clear, out));
    } else {
        out = _mm256_packus_epi16(Tinted4(sl, dl, tint), Tinted4(sh, dh, tint));
    }
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst), out);
}

// The first n - n % 8 pixels of a row; `reversed` reads src right to left from srcLast.
__attribute__((target("avx2"))) int BlendWide(uint32_t* dst, const uint32_t* src, int n, Tint t, bool reversed) {
    const bool plain = t.Plain(), solid = t.a == 255;
    const __m256i tint = _mm256_set_epi16(t.a, t.r, t.g, t.b, t.a, t.r, t.g, t.b, t.a, t.r, t.g, t.b, t.a, t.r, t.g, t.b);
    const __m256i backwards = _mm256_set_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        __m256i s;
        if (reversed)
            s = _mm256_permutevar8x32_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(src - i - 7)), backwards);
        else
            s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + i));
        Blend8(dst + i, s, plain, solid, tint);
    }
    return i;
}

__attribute__((target("avx2"))) int FillWide(uint32_t* dst, int n, __m128i source, __m128i inverse) {
    const __m256i zero = _mm256_setzero_si256();
    const __m256i s = _mm256_broadcastsi128_si256(source), inv = _mm256_broadcastsi128_si256(inverse);
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        const __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(dst + i));
        const __m256i lo = _mm256_add_epi16(s, Div255x16(_mm256_mullo_epi16(_mm256_unpacklo_epi8(d, zero), inv)));
        const __m256i hi = _mm256_add_epi16(s, Div255x16(_mm256_mullo_epi16(_mm256_unpackhi_epi8(d, zero), inv)));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i), _mm256_packus_epi16(lo, hi));
    }
    return i;
}

bool Wide() {
    static const bool wide = __builtin_cpu_supports("avx2");
    return wide;
}
#endif
}  // namespace

uint32_t BlendPixel(uint32_t dst, uint32_t src, Tint tint) {
    return tint.Plain() ? BlendPlain(dst, src) : BlendTinted(dst, src, tint);
}

void BlendRow(uint32_t* dst, const uint32_t* src, int n, Tint tint) {
    int i = 0;
    const bool plain = tint.Plain();
#if defined(MARBLECHAIN_AVX2)
    if (n >= 8 && Wide()) i = BlendWide(dst, src, n, tint, false);
#endif
#if defined(__SSE2__)
    const __m128i lanes = TintLanes(tint);
    const bool solid = tint.a == 255;
    for (; i + 4 <= n; i += 4) Blend4(dst + i, _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i)), plain, solid, lanes);
#endif
    for (; i < n; ++i) dst[i] = plain ? BlendPlain(dst[i], src[i]) : BlendTinted(dst[i], src[i], tint);
}

void BlendRowMirrored(uint32_t* dst, const uint32_t* srcLast, int n, Tint tint) {
    int i = 0;
    const bool plain = tint.Plain();
#if defined(MARBLECHAIN_AVX2)
    if (n >= 8 && Wide()) i = BlendWide(dst, srcLast, n, tint, true);
#endif
#if defined(__SSE2__)
    const __m128i lanes = TintLanes(tint);
    const bool solid = tint.a == 255;
    for (; i + 4 <= n; i += 4) {
        const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(srcLast - i - 3));
        Blend4(dst + i, _mm_shuffle_epi32(s, _MM_SHUFFLE(0, 1, 2, 3)), plain, solid, lanes);
    }
#endif
    for (; i < n; ++i) dst[i] = plain ? BlendPlain(dst[i], *(srcLast - i)) : BlendTinted(dst[i], *(srcLast - i), tint);
}

void FillRow(uint32_t* dst, int n, Tint c) {
    if (c.a == 0) return;
    if (c.a == 255) {
        std::fill_n(dst, n, 0xff000000u | uint32_t(c.r) << 16 | uint32_t(c.g) << 8 | c.b);
        return;
    }
    // A white source tinted by the colour: the same sums as BlendTinted, the source's
    // share worked out once.
    int i = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    auto share = [&](uint8_t v) { return static_cast<short>(Div255(uint32_t(v) * c.a)); };
    const __m128i source = _mm_set_epi16(c.a, share(c.r), share(c.g), share(c.b), c.a, share(c.r), share(c.g), share(c.b));
    const __m128i inverse = _mm_set1_epi16(static_cast<short>(255 - c.a));
#if defined(MARBLECHAIN_AVX2)
    if (n >= 8 && Wide()) i = FillWide(dst, n, source, inverse);
#endif
    for (; i + 4 <= n; i += 4) {
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + i));
        const __m128i lo = _mm_add_epi16(source, Div255x8(_mm_mullo_epi16(_mm_unpacklo_epi8(d, zero), inverse)));
        const __m128i hi = _mm_add_epi16(source, Div255x8(_mm_mullo_epi16(_mm_unpackhi_epi8(d, zero), inverse)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), _mm_packus_epi16(lo, hi));
    }
#endif
    for (; i < n; ++i) dst[i] = BlendTinted(dst[i], 0xffffffffu, c);
}

bool MakeTurn(int w, int h, double angle, float centerX, float centerY, bool flipX, bool flipY, bool smooth, Turn& t) {
    if (w <= 0 || h <= 0) return false;
    const int quarter = static_cast<int>(angle / 90);
    if (quarter == angle / 90) return false;
    // The box round the turned middles of the corner pixels, in doubles as SDL has them.
    const double rad = angle * (std::numbers::pi / 180.0), s = std::sin(rad), c = std::cos(rad);
    double minX = 1e300, maxX = -1e300, minY = 1e300, maxY = -1e300;
    for (const double x : {0.5, w - 0.5})
        for (const double y : {0.5, h - 0.5}) {
            const double dx = x - centerX, dy = y - centerY;
            const double tx = c * dx - s * dy + centerX, ty = s * dx + c * dy + centerY;
            minX = std::min(minX, tx);
            maxX = std::max(maxX, tx);
            minY = std::min(minY, ty);
            maxY = std::max(maxY, ty);
        }
    t.w = w;
    t.h = h;
    t.boxX = static_cast<int>(std::floor(minX));
    t.boxY = static_cast<int>(std::floor(minY));
    t.boxW = static_cast<int>(std::ceil(maxX)) - t.boxX;
    t.boxH = static_cast<int>(std::ceil(maxY)) - t.boxY;
    // Turned back: the sine's sign flips.
    t.isin = static_cast<int>(-s * 65536.0);
    t.icos = static_cast<int>(c * 65536.0);
    t.centerX = centerX;
    t.centerY = centerY;
    t.flipX = flipX;
    t.flipY = flipY;
    t.smooth = smooth;
    return t.boxW > 0 && t.boxH > 0;
}

namespace {
// The four source pixels round a turned pixel's middle, mirrored as SDL mirrors them; false
// when they are not all inside (SDL leaves that pixel clear).
MARBLECHAIN_INLINE bool Around(const Turn& t, const uint32_t* src, int pitch, int sx, int sy, uint32_t c[4]) {
    int px = sx >> 16, py = sy >> 16;
    if (t.flipX) px = t.w - 1 - px;
    if (t.flipY) py = t.h - 1 - py;
    if (px < 0 || py < 0 || px >= t.w - 1 || py >= t.h - 1) return false;
    const uint32_t* p = src + static_cast<std::ptrdiff_t>(py) * pitch + px;
    c[0] = p[0];
    c[1] = p[1];
    c[2] = p[pitch];
    c[3] = p[pitch + 1];
    if (t.flipX) {
        std::swap(c[0], c[1]);
        std::swap(c[2], c[3]);
    }
    if (t.flipY) {
        std::swap(c[0], c[2]);
        std::swap(c[1], c[3]);
    }
    return true;
}

// Between four pixels as SDL's turning weighs them: across by ex, then down by ey (16.16),
// each step shifted down arithmetically, so a falling one rounds toward minus infinity.
MARBLECHAIN_INLINE uint32_t Between(const uint32_t c[4], int ex, int ey) {
    uint32_t v = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const int a = static_cast<int>((c[0] >> shift) & 255), b = static_cast<int>((c[1] >> shift) & 255);
        const int k = static_cast<int>((c[2] >> shift) & 255), d = static_cast<int>((c[3] >> shift) & 255);
        const int top = (((b - a) * ex >> 16) + a) & 255, bottom = (((d - k) * ex >> 16) + k) & 255;
        v |= static_cast<uint32_t>((((bottom - top) * ey >> 16) + top) & 255) << shift;
    }
    return v;
}

#if defined(__SSE2__)
// floor(d * e / 65536) in each lane, e taken as unsigned: the signed high half, plus d where
// e's top bit stood for 65536 more.
MARBLECHAIN_INLINE __m128i MulFix(__m128i d, __m128i e) {
    return _mm_add_epi16(_mm_mulhi_epi16(d, e), _mm_and_si128(_mm_srai_epi16(e, 15), d));
}
MARBLECHAIN_INLINE __m128i Lerp(__m128i a, __m128i b, __m128i e) { return _mm_add_epi16(MulFix(_mm_sub_epi16(b, a), e), a); }
// Two pixels' channels, widened to 16 bits.
MARBLECHAIN_INLINE __m128i Wide2(uint32_t p, uint32_t q) {
    return _mm_unpacklo_epi8(_mm_set_epi32(0, 0, static_cast<int>(q), static_cast<int>(p)), _mm_setzero_si128());
}
MARBLECHAIN_INLINE __m128i Weights2(int p, int q) {
    const auto a = static_cast<short>(p), b = static_cast<short>(q);
    return _mm_set_epi16(b, b, b, b, a, a, a, a);
}
#endif
}  // namespace

void TurnedRow(const Turn& t, const uint32_t* src, int pitch, int row, int x, int n, uint32_t* out) {
    constexpr int kHalf = 1 << 15;
    const int cx = static_cast<int>(t.centerX * 65536.0), cy = static_cast<int>(t.centerY * 65536.0);
    const double fromX = t.boxX + 0.5 - t.centerX, fromY = t.boxY + row + 0.5 - t.centerY;
    // The row's start as SDL computes it; each pixel on is one step, as integers add.
    int sx = static_cast<int>((t.icos * fromX - t.isin * fromY) + cx - kHalf) + x * t.icos;
    int sy = static_cast<int>((t.isin * fromX + t.icos * fromY) + cy - kHalf) + x * t.isin;
    if (!t.smooth) {
        for (int i = 0; i < n; ++i, sx += t.icos, sy += t.isin) {
            int px = sx >> 16, py = sy >> 16;
            const bool in = static_cast<unsigned>(px) < static_cast<unsigned>(t.w) && static_cast<unsigned>(py) < static_cast<unsigned>(t.h);
            if (t.flipX) px = t.w - 1 - px;
            if (t.flipY) py = t.h - 1 - py;
            out[i] = in ? src[static_cast<std::ptrdiff_t>(py) * pitch + px] : 0;
        }
        return;
    }
    int i = 0;
#if defined(__SSE2__)
    // Two pixels at a time while both fall inside.
    for (; i + 1 < n; i += 2, sx += 2 * t.icos, sy += 2 * t.isin) {
        uint32_t c[4], d[4];
        const bool first = Around(t, src, pitch, sx, sy, c), second = Around(t, src, pitch, sx + t.icos, sy + t.isin, d);
        if (!first || !second) {
            out[i] = first ? Between(c, sx & 0xffff, sy & 0xffff) : 0;
            out[i + 1] = second ? Between(d, (sx + t.icos) & 0xffff, (sy + t.isin) & 0xffff) : 0;
            continue;
        }
        const __m128i ex = Weights2(sx & 0xffff, (sx + t.icos) & 0xffff), ey = Weights2(sy & 0xffff, (sy + t.isin) & 0xffff);
        const __m128i top = Lerp(Wide2(c[0], d[0]), Wide2(c[1], d[1]), ex);
        const __m128i bottom = Lerp(Wide2(c[2], d[2]), Wide2(c[3], d[3]), ex);
        const __m128i v = Lerp(top, bottom, ey);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out + i), _mm_packus_epi16(v, v));
    }
#endif
    for (; i < n; ++i, sx += t.icos, sy += t.isin) {
        uint32_t c[4];
        out[i] = Around(t, src, pitch, sx, sy, c) ? Between(c, sx & 0xffff, sy & 0xffff) : 0;
    }
}

}  // namespace platform::sdl::soft
