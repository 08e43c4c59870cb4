// DCT picture codec: 8 x 8 blocks of quantised cosine-transform coefficients,
// the 32 lowest frequencies of each channel kept as signed bytes.
//
// Stream, no header: blocks of 8 x 8 pixels, rows of blocks top to bottom,
// each 96 bytes (red, green, blue: 32 coefficients each in zigzag order) or
// 128 with alpha (then the alpha channel's 32).
//
// The transforms are the usual scaled float factorisations of the 8-point
// cosine transform in single precision, applied without a level shift; the forward one leaves its
// scale factors in (its output is 8 s(u) s(v) F(u, v)), the quantiser is eight
// times the usual luminance table, and the inverse takes those scale factors
// back out with its 1/64, so that the two are exact inverses before
// quantisation. The DC term of a block is the truncated half of its mean.
//
// The module's single 64-entry work buffer carries samples and coefficients
// between the steps (not reentrant).
//
// Decisions of this file:
// - The decoder takes the stream length and refuses a stream shorter than the
//   picture's blocks (the picture is then zero-filled, with a console line).
// - Decoded pixels are stored straight into the raw picture (clamped to
//   0..255): the channel write mask does not apply to decoding.
#include "zu_bitmap.h"
#include "zu_bitmap_codec.h"
#include "zu_bitmap_pixel.h"
#include "zu_numeric.h"

const int32_t zu_bitmap_dctsort[64] = {
    0,  1,  8,  16, 9,  2,  3,  10, 17, 24, 32, 25, 18, 11, 4,  5,  12, 19, 26, 33, 40, 48,
    41, 34, 27, 20, 13, 6,  7,  14, 21, 28, 35, 42, 49, 56, 57, 50, 43, 36, 29, 22, 15, 23,
    30, 37, 44, 51, 58, 59, 52, 45, 38, 31, 39, 46, 53, 60, 61, 54, 47, 55, 62, 63,
};

const float zu_bitmap_dctluminancequantizer[64] = {
    128, 88,  80,  128, 192, 320, 408, 488,  //
    96,  96,  112, 152, 208, 464, 480, 440,  //
    112, 104, 128, 192, 320, 456, 552, 448,  //
    112, 136, 176, 232, 408, 696, 640, 496,  //
    144, 176, 296, 448, 544, 872, 824, 616,  //
    192, 280, 440, 512, 648, 832, 904, 736,  //
    392, 512, 624, 696, 824, 968, 960, 808,  //
    576, 736, 760, 784, 896, 800, 824, 792,  //
};

namespace {

constexpr const char* kBitmapDctDecoder = "zu_bitmap_convertfromdct";

// One row or column of the forward transform, in place; step is the distance
// between its eight entries.
void forward8(float* d, int32_t step)
{
    const float tmp0 = d[0] + d[7 * step], tmp7 = d[0] - d[7 * step];
    const float tmp1 = d[step] + d[6 * step], tmp6 = d[step] - d[6 * step];
    const float tmp2 = d[2 * step] + d[5 * step], tmp5 = d[2 * step] - d[5 * step];
    const float tmp3 = d[3 * step] + d[4 * step], tmp4 = d[3 * step] - d[4 * step];

    float tmp10 = tmp0 + tmp3;
    const float tmp13 = tmp0 - tmp3;
    float tmp11 = tmp1 + tmp2;
    float tmp12 = tmp1 - tmp2;
    d[0] = tmp10 + tmp11;
    d[4 * step] = tmp10 - tmp11;
    const float z1 = (tmp12 + tmp13) * 0.707106781f;
    d[2 * step] = tmp13 + z1;
    d[6 * step] = tmp13 - z1;

    tmp10 = tmp4 + tmp5;
    tmp11 = tmp5 + tmp6;
    tmp12 = tmp6 + tmp7;
    const float z5 = (tmp10 - tmp12) * 0.382683433f;
    const float z2 = 0.541196100f * tmp10 + z5;
    const float z4 = 1.306562965f * tmp12 + z5;
    const float z3 = tmp11 * 0.707106781f;
    const float z11 = tmp7 + z3;
    const float z13 = tmp7 - z3;
    d[5 * step] = z13 + z2;
    d[3 * step] = z13 - z2;
    d[step] = z11 + z4;
    d[7 * step] = z11 - z4;
}

// One column or row of the inverse transform: eight inputs at step apart,
// eight outputs at ostep apart.
void inverse8(const float* in, int32_t step, float* out, int32_t ostep)
{
    float tmp0 = in[0], tmp1 = in[2 * step], tmp2 = in[4 * step], tmp3 = in[6 * step];
    float tmp10 = tmp0 + tmp2;
    float tmp11 = tmp0 - tmp2;
    float tmp13 = tmp1 + tmp3;
    float tmp12 = (tmp1 - tmp3) * 1.414213562f - tmp13;
    tmp0 = tmp10 + tmp13;
    tmp3 = tmp10 - tmp13;
    tmp1 = tmp11 + tmp12;
    tmp2 = tmp11 - tmp12;

    float tmp4 = in[step], tmp5 = in[3 * step], tmp6 = in[5 * step], tmp7 = in[7 * step];
    const float z13 = tmp6 + tmp5, z10 = tmp6 - tmp5, z11 = tmp4 + tmp7, z12 = tmp4 - tmp7;
    tmp7 = z11 + z13;
    tmp11 = (z11 - z13) * 1.414213562f;
    const float z5 = (z10 + z12) * 1.847759065f;
    tmp10 = 1.082392200f * z12 - z5;
    tmp12 = -2.613125930f * z10 + z5;
    tmp6 = tmp12 - tmp7;
    tmp5 = tmp11 - tmp6;
    tmp4 = tmp10 + tmp5;

    out[0] = tmp0 + tmp7;
    out[7 * ostep] = tmp0 - tmp7;
    out[ostep] = tmp1 + tmp6;
    out[6 * ostep] = tmp1 - tmp6;
    out[2 * ostep] = tmp2 + tmp5;
    out[5 * ostep] = tmp2 - tmp5;
    out[4 * ostep] = tmp3 + tmp4;
    out[3 * ostep] = tmp3 - tmp4;
}

int64_t bitmap_dct_blockcount(const zu_tbitmap* b)
{
    return ((int64_t(b->sizex) + 7) / 8) * ((int64_t(b->sizey) + 7) / 8);
}

}  // namespace

void zu_bitmap_blockconverttodct()
{
    int32_t* buf = ptr_tglobalbitmap->dctwork;
    float f[64];
    for (int32_t i = 0; i < 64; i++) f[i] = static_cast<float>(buf[i]);
    for (int32_t row = 0; row < 8; row++) forward8(f + row * 8, 1);
    for (int32_t col = 0; col < 8; col++) forward8(f + col, 8);
    for (int32_t k = 0; k < 64; k++) {
        const int32_t m = zu_bitmap_dctsort[k];
        int32_t v = zu_ftoi(f[m] / zu_bitmap_dctluminancequantizer[m]);
        if (v > 127) v = 127;
        if (v < -128) v = -128;
        buf[k] = v;
    }
}

void zu_bitmap_blockconvertfromdct()
{
    int32_t* buf = ptr_tglobalbitmap->dctwork;
    float f[64], w[64];
    for (int32_t k = 0; k < 64; k++) {
        const int32_t m = zu_bitmap_dctsort[k];
        f[m] = static_cast<float>(buf[k]) * zu_bitmap_dctluminancequantizer[m];
    }
    for (int32_t col = 0; col < 8; col++) inverse8(f + col, 8, w + col, 8);
    for (int32_t row = 0; row < 8; row++) inverse8(w + row * 8, 1, f + row * 8, 1);
    for (int32_t i = 0; i < 64; i++) buf[i] = zu_ftoi(f[i] * 0.015625f);
}

int32_t zu_bitmap_readdctblock(int32_t x, int32_t y)
{
    if (x < 0 || x > 7 || y < 0 || y > 7) return 0;
    return ptr_tglobalbitmap->dctwork[8 * y + x];
}

void zu_bitmap_writedctblock(int32_t x, int32_t y, int32_t value)
{
    if (x < 0 || x > 7 || y < 0 || y > 7) return;
    ptr_tglobalbitmap->dctwork[8 * y + x] = value;
}

int32_t* zu_bitmap_getdctbuffer() { return ptr_tglobalbitmap->dctwork; }

int64_t zu_bitmap_getdctsize(zu_tbitmap* b)
{
    if (!b) return 0;
    return bitmap_dct_blockcount(b) * (zu_bitmap_isalphapresent(b) ? 128 : 96);
}

int32_t zu_bitmap_converttodct(zu_tbitmap* b, uint8_t* buffer)
{
    if (!b || !buffer) return 0;
    const int32_t alpha = zu_bitmap_isalphapresent(b);
    const int32_t channels = alpha ? 4 : 3;
    int32_t* buf = ptr_tglobalbitmap->dctwork;
    uint8_t* o = buffer;
    for (int32_t by = 0; by < b->sizey; by += 8)
        for (int32_t bx = 0; bx < b->sizex; bx += 8) {
            int32_t pixels[64][4];  // red, green, blue, alpha
            for (int32_t i = 0; i < 64; i++) {
                int32_t a = 0, r = 0, g = 0, bl = 0;
                zu_bitmap_getpixel(b, bx + (i & 7), by + (i >> 3), &a, &r, &g, &bl);
                pixels[i][0] = r;
                pixels[i][1] = g;
                pixels[i][2] = bl;
                pixels[i][3] = a;
            }
            for (int32_t c = 0; c < channels; c++) {
                for (int32_t i = 0; i < 64; i++) buf[i] = pixels[i][c];
                zu_bitmap_blockconverttodct();
                for (int32_t k = 0; k < 32; k++) *o++ = static_cast<uint8_t>(buf[k]);
            }
        }
    return alpha;
}

int32_t zu_bitmap_convertfromdct(zu_tbitmap* b, const uint8_t* buffer, int32_t alpha, int64_t length)
{
    if (!b) return -1;
    zu_bitmap_crunch(b, 0);
    if (alpha) zu_bitmap_convert32(b);
    else zu_bitmap_convert24(b);
    const int32_t depth = alpha ? 32 : 24;
    if (b->bitpixel != depth || b->crunch != 0 || !b->picture) return -1;
    const int32_t channels = alpha ? 4 : 3;
    if (!zu_bitmap_codecstreamok(b, buffer, length, bitmap_dct_blockcount(b) * channels * 32, kBitmapDctDecoder))
        return -1;
    int32_t* buf = ptr_tglobalbitmap->dctwork;
    const uint8_t* s = buffer;
    const int32_t w = b->sizex, h = b->sizey, bpp = channels;
    for (int32_t by = 0; by < h; by += 8)
        for (int32_t bx = 0; bx < w; bx += 8) {
            int32_t samples[4][64];
            for (int32_t c = 0; c < channels; c++) {
                for (int32_t k = 0; k < 32; k++) buf[k] = static_cast<int8_t>(*s++);
                for (int32_t k = 32; k < 64; k++) buf[k] = 0;
                zu_bitmap_blockconvertfromdct();
                for (int32_t i = 0; i < 64; i++) samples[c][i] = zu_drawmode_clamp255(buf[i]);
            }
            for (int32_t y = 0; y < 8 && by + y < h; y++)
                for (int32_t x = 0; x < 8 && bx + x < w; x++) {
                    const int32_t i = y * 8 + x;
                    uint8_t* d = b->picture + (int64_t(by + y) * w + bx + x) * bpp;
                    if (alpha) *d++ = static_cast<uint8_t>(samples[3][i]);
                    d[0] = static_cast<uint8_t>(samples[0][i]);
                    d[1] = static_cast<uint8_t>(samples[1][i]);
                    d[2] = static_cast<uint8_t>(samples[2][i]);
                }
        }
    return 0;
}
