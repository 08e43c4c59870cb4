// Host graphics processor: the 3D half of the console's graphics processor,
// drawing into the embedded frame buffer of host_video.h (ARGB pixels and a
// 24-bit depth buffer at the render mode's size, both cleared by the display
// copy).
//
// A small reference rasteriser, deterministic and headless:
// - A vertex is a position, an RGBA8 colour and a texture coordinate. The
//   position goes through the position matrix (3 x 4, rows in order, each
//   row summed left to right in single precision) and the projection (4 x 4)
//   into clip space; primitives are clipped against the near plane
//   (0 <= z) and the far plane (z <= w) in homogeneous space, a point exactly
//   on the near plane being inside. Depth is z / w, scaled to 24 bits.
// - The viewport maps the unit square to pixels (y down on screen); the
//   scissor and the EFB bound every write.
// - Triangles cover the pixels whose centres lie inside, with a top-left fill
//   rule on edges computed in 1/16 pixel. Colour and texture coordinates are
//   interpolated perspective-correct; depth linearly on screen.
// - Lines (line strips) are one pixel wide, stepped along their longer axis,
//   with the same depth test and colour path.
// - Per pixel: texture modulate (texel x colour), the alpha test, the depth
//   test (less or equal) with its write before or after the alpha test, the
//   blend, the colour write. Every product of two 8-bit values is rounded the
//   same way: mul8(a, b) = a x b / 255 rounded to nearest, so 255 keeps a
//   value whole.
//   blend none      d = s
//   blend alpha     d = mul8(s, sa) + mul8(d, 255 - sa)
//   blend add       d = min(255, s + d)
//   blend subtract  d = max(0, d - s)
//   blend multiply  d = min(255, 2 x mul8(s, d))   (s x d + d x s)
//   The alpha channel blends with the same formula.
// - Culling of front faces drops the triangles that run clockwise on screen
//   (y down): the faces the renderer's own back-face test drops.
// - Textures: square or rectangular, power-of-two sides from 1 to 1024, in
//   the console's four tiled layouts, each read bytewise as the layout
//   stores it (16-bit fields high byte first):
//     kRgb565  4 x 4 tiles of 16-bit texels
//     kRgb5a3  4 x 4 tiles; bit 15 set: RGB555 opaque, clear: 3-bit alpha
//              and RGB444
//     kRgba8   4 x 4 tiles of 64 bytes: 16 AR pairs, then 16 GB pairs
//     kCmpr    8 x 8 tiles of four 4 x 4 blocks (two RGB565 colours, then
//              four index bytes, the leftmost texel in the top bits)
//   Fields are widened by bit replication, so an opaque alpha is 255. A
//   picture smaller than its tile is read from padded tiles: the image must
//   hold whole tiles (gpuTextureBytes). Sampling is bilinear with repeat.
//   A texture is decoded when it is loaded into the map: changing its image
//   afterwards shows only after the next load.
// - Display lists: while a list is being recorded, every primitive goes into
//   the caller's byte buffer instead of being drawn; calling the list replays
//   it. A list holds primitives of direct vertices (position, colour and
//   coordinates in the list) or of 16-bit indices into the bound arrays,
//   whichever the vertex format said when it was recorded. A called list is
//   kept decoded (up to 64 MiB of lists), found again by its address and
//   checked against its bytes at every call, so a list rewritten in place
//   draws what it holds now.
//
// Refused (nothing drawn, the refusal counted in gpuRefusals()):
//   a primitive of 0 vertices or more than 65535, or one begun before the
//   previous one received all its vertices (the previous one is dropped);
//   a vertex outside a primitive; an index at or beyond its bound array;
//   a texture with a side that is not a power of two from 1 to 1024, a null
//   image, or fewer bytes than its tiles; a list call over bytes that do not
//   parse (the primitives before the fault are drawn); a list begun while one
//   is being recorded.
// Non-finite positions are clipped away (NaN) or clamped (infinite or huge
// coordinates on screen are bounded to a guard band of 2^20 pixels).
//
// Test controls: gpuTrace() lists the primitives drawn since the last display
// copy with their state; gpuRefusals(); gpuPixelsWritten(); gpuTextureLoads()
// (textures loaded into the map); gpuViewport() and gpuScissor() as set; the
// matrices as set (gpuProjection, gpuPositionMatrix). gpuReset() returns
// the service to program start (state, trace, counters); host::resetAll does
// it through videoReset.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace host {

enum class GpuBlend : uint8_t { kNone, kAlpha, kAdd, kSubtract, kMultiply };
enum class GpuPrimitive : uint8_t { kTriangles, kFan, kStrip, kLineStrip };
enum class GpuFormat : uint8_t { kRgb565, kRgb5a3, kRgba8, kCmpr };
enum class GpuCull : uint8_t { kNone, kFront };
// How a triangle's rows are drawn: every pixel alone, four at once (SSE2) or
// eight at once (AVX2).
enum class GpuRasterPath : uint8_t { kPixel, kSse2, kAvx2 };

constexpr int32_t kGpuMaxVertices = 65535;
constexpr int32_t kGpuMaxTextureSide = 1024;
constexpr int32_t kGpuMaxThreads = 64;

struct GpuVertex {
    float x, y, z;
    uint8_t r, g, b, a;
    float s, t;
};

// The per-pixel state.
struct GpuState {
    bool depthWrite = true;
    bool depthEarly = true;    // depth compare before texturing (and the alpha test)
    GpuBlend blend = GpuBlend::kNone;
    int32_t alphaRef = -1;     // -1: every pixel passes; else alpha < ref is dropped
    bool modulate = false;     // texture map 0 times the vertex colour
    GpuCull cull = GpuCull::kNone;
    bool colorWrite = true;
};

// A texture object: the image belongs to the caller and must outlive its use.
//
// A load takes the texels decoded before from the same format, size and
// bytes, which it finds by comparing the bytes with the kept copy. The stamp
// spares that comparison: 0, the bytes may have changed since any load and
// are compared; otherwise a number from gpuTextureStamp() that the image's
// owner takes anew whenever it writes the bytes (and for every new image), so
// that the same address and stamp always name the same bytes. A load whose
// address and stamp are those of a kept copy takes its texels unread.
struct GpuTexture {
    const uint8_t* image = nullptr;
    size_t bytes = 0;
    int32_t width = 0;
    int32_t height = 0;
    GpuFormat format = GpuFormat::kRgb565;
    uint64_t stamp = 0;
};

// One entry of the frame trace.
struct GpuTraceEntry {
    GpuPrimitive primitive;
    int32_t vertices;
    GpuState state;
    bool textured;    // a texture was loaded and modulate on
    bool fromList;    // replayed from a display list
    bool indexed;
};

// ---- state ----
void gpuSetState(const GpuState& state);
const GpuState& gpuState();
void gpuSetProjection(const float m[4][4]);
// A perspective projection: vertical field of view in degrees, aspect, near
// and far distances (the camera looks down -z).
void gpuPerspective(float fovyDegrees, float aspect, float znear, float zfar, float out[4][4]);
void gpuSetPositionMatrix(const float m[3][4]);
void gpuSetViewport(float x, float y, float width, float height);
void gpuSetScissor(int32_t x, int32_t y, int32_t width, int32_t height);
// Loads a texture into map 0 (null unloads it); false when refused.
bool gpuLoadTexture(const GpuTexture* texture);
// A texture stamp no earlier call of the process gave (never 0; a reset of
// the service does not start them again, as textures stamped before it may
// still be loaded after it).
uint64_t gpuTextureStamp();

// ---- vertex format ----
// Direct: every vertex carries its data. Indexed: every vertex is three
// 16-bit indices (position, colour, coordinates) into the bound arrays.
void gpuSetIndexed(bool indexed);
// Arrays for indexed vertices: positions 3 floats, colours 4 bytes, texture
// coordinates 2 floats a cell; count cells each. They belong to the caller.
void gpuSetArrays(const float* positions, const uint8_t* colours, const float* coords, int32_t count);

// ---- primitives ----
void gpuBegin(GpuPrimitive primitive, int32_t count);
void gpuVertex(const GpuVertex& vertex);
void gpuIndex(uint16_t position, uint16_t colour, uint16_t coord);

// ---- display lists ----
// Starts recording into out (cleared first); false when a list is already
// being recorded.
bool gpuListBegin(std::vector<uint8_t>* out);
// Ends the recording; the list's size in bytes (0 when none was recorded).
size_t gpuListEnd();
// Replays a list; false when its bytes do not parse.
bool gpuListCall(const uint8_t* list, size_t size);

// ---- textures ----
// Bytes of a texture of this layout and size (whole tiles), 0 when refused.
size_t gpuTextureBytes(GpuFormat format, int32_t width, int32_t height);
// Decodes one texel to ARGB (for tests and the copy); 0 outside.
uint32_t gpuTexel(const GpuTexture& texture, int32_t x, int32_t y);
// Copies the EFB rectangle (x, y, w, h) into an S x S texture in layout
// RGB565, each texel taking the EFB pixel nearest to its centre.
bool gpuCopyToTexture(int32_t x, int32_t y, int32_t w, int32_t h, uint8_t* image, size_t bytes, int32_t side);

// ---- test controls ----
const std::vector<GpuTraceEntry>& gpuTrace();
uint64_t gpuRefusals();
uint64_t gpuPixelsWritten();
uint64_t gpuTextureLoads();
void gpuViewport(float out[4]);
void gpuScissor(int32_t out[4]);
void gpuProjection(float out[4][4]);
void gpuPositionMatrix(float out[3][4]);
// Takes every primitive the plain way (each vertex transformed alone, each
// triangle through the clipper, each list call decoding its bytes) instead
// of the quick one (transforms four lanes wide, triangles wholly inside both
// planes straight to the rasteriser, lists kept decoded and, while the
// matrices and viewport stay, their screen triangles kept). Both give the
// same pixels, trace and counters; tests draw the same input both ways.
void gpuSetPlainSetup(bool plain);
// The rasteriser's speed, which never changes a pixel: the threads that
// draw the bands of big triangles (0: the configuration's --gpu-threads),
// and the widest path a triangle's rows may take (kAvx2, the default, runs
// where the processor has it and is SSE2 elsewhere; gpuRasterPathRuns).
void gpuSetThreads(int32_t threads);
void gpuSetRasterPath(GpuRasterPath path);
bool gpuRasterPathRuns(GpuRasterPath path);
// Whether a face drawn again unchanged takes the depths and source colours
// recorded for it (on by default; switching forgets the records).
void gpuSetFaceMemo(bool on);
// The faces drawn from their records since the reset, and of them those
// whose record keeps one depth for every pixel.
uint64_t gpuMemoFaces();
uint64_t gpuMemoOneDepthFaces();
// Called by the clearing display copy: the frame trace starts anew.
void gpuFrameCleared();
void gpuReset();

}  // namespace host
