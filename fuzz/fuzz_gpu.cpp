// The host graphics processor on arbitrary command streams: bytes become
// state changes, primitives with any coordinates (NaN, infinite, huge),
// display lists recorded and called (and lists of raw bytes), textures of any
// layout and size loaded and sampled, frame copies into textures.
#include <cstring>
#include <vector>

#include "host/host_gpu.h"
#include "host/host_video.h"
#include "zu_fuzzseeds.h"

namespace {

// A cursor over the input. Past the end it yields zeros for ever, so a command cut short still
// gets all its operands and no caller has to check the length.
struct Reader {
    const uint8_t* p;
    size_t n;
    // With n at 0 neither member changes, so p never moves beyond the end.
    uint8_t byte() { return n ? (--n, *p++) : 0; }
    uint16_t word() { return uint16_t(byte() | (byte() << 8)); }
    float number()
    {
        // Special values are likely: NaN, infinities, huge and tiny values.
        switch (byte() & 7) {
            // The low three bits of the first byte choose: 0 to 3 give these constants, 4 to 7
            // take four more bytes as raw float bits. A number thus uses one or five bytes, and
            // half of the selector values are special.
            case 0: return __builtin_nanf("");
            case 1: return __builtin_inff();
            case 2: return -__builtin_inff();
            case 3: return 1e30f;
            default: {
                uint32_t u = uint32_t(byte()) | uint32_t(byte()) << 8 | uint32_t(byte()) << 16 | uint32_t(byte()) << 24;
                float f;
                // Copies the bit pattern as it is, so this path can produce NaN and infinities as
                // well.
                std::memcpy(&f, &u, 4);
                return f;
            }
        }
    }
};

}  // namespace

int zu_fuzz_target(const uint8_t* data, size_t size)
{
    // State and frame size are set anew for each input, so that a result does not depend on the
    // input before it.
    host::videoReset();
    host::gfxSetEfbSize(32, 24);
    Reader r{data, size};
    std::vector<uint8_t> texture;
    std::vector<uint8_t> list;
    // Arrays for 8 vertices: 3 floats of position, 2 of coordinates and 4 colour bytes each.
    // Filling them uses the first 24 + 16 + 32 = 72 bytes of the input.
    std::vector<float> positions(3 * 8), coords(2 * 8);
    std::vector<uint8_t> colours(4 * 8);
    // Maps a byte to -2 up to just below 2; 64 gives -1. The coordinates below run from 0 to just
    // below 8.
    for (float& f : positions) f = float(int(r.byte()) - 128) / 64.0f;
    for (float& f : coords) f = float(r.byte()) / 32.0f;
    for (uint8_t& c : colours) c = r.byte();
    host::gpuSetArrays(positions.data(), colours.data(), coords.data(), 8);
    int32_t steps = 0;
    // At most 399 commands, which bounds the time a long input can take.
    while (r.n && ++steps < 400) {
        switch (r.byte() % 12) {
            case 0: {
                host::GpuState s;
                const uint8_t b = r.byte();
                s.depthWrite = b & 1;
                s.depthEarly = b & 2;
                s.modulate = b & 4;
                s.colorWrite = b & 8;
                s.cull = (b & 16) ? host::GpuCull::kFront : host::GpuCull::kNone;
                s.blend = host::GpuBlend(r.byte() % 5);
                // Gives -1 to 254, so a reference below every alpha value occurs too.
                s.alphaRef = int32_t(r.byte()) - 1;
                host::gpuSetState(s);
                break;
            }
            case 1: {
                float p[4][4];
                host::gpuPerspective(r.number(), r.number(), r.number(), r.number(), p);
                host::gpuSetProjection(p);
                break;
            }
            case 2: {
                float m[3][4];
                for (auto& row : m)
                    for (float& v : row) v = r.number();
                host::gpuSetPositionMatrix(m);
                break;
            }
            case 3: host::gpuSetViewport(r.number(), r.number(), r.number(), r.number()); break;
            case 4:
                // The casts make half of the values negative, so rectangles outside the frame are
                // common.
                host::gpuSetScissor(int16_t(r.word()), int16_t(r.word()), int16_t(r.word()), int16_t(r.word()));
                break;
            // Announces 0 to 8 vertices. Nothing here makes the number that follows agree with it,
            // so primitives can stay short or be overrun.
            case 5: host::gpuBegin(host::GpuPrimitive(r.byte() % 4), r.byte() % 9); break;
            case 6:
                host::gpuVertex({r.number(), r.number(), r.number(), r.byte(), r.byte(), r.byte(), r.byte(), r.number(),
                                 r.number()});
                break;
            // Indices reach 9 while the arrays hold 8 vertices, so 8 and 9 ask for vertices that
            // do not exist.
            case 7: host::gpuIndex(r.byte() % 10, r.byte() % 10, r.byte() % 10); break;
            case 8: host::gpuSetIndexed(r.byte() & 1); break;
            case 9: {
                const uint8_t b = r.byte();
                // Bit 0 starts recording into list, and the commands after it are recorded until a
                // later case 9 with bit 1 alone, or the end of the input, closes the list.
                if (b & 1) {
                    host::gpuListBegin(&list);
                } else if (b & 2) {
                    host::gpuListEnd();
                    std::vector<uint8_t> copy = list;  // the list must not change under its call
                    host::gpuListCall(copy.data(), copy.size());
                } else {
                    // Raw bytes as a list.
                    const size_t n = std::min<size_t>(r.n, r.byte());
                    // n cannot exceed what is left: std::min takes r.n by reference, so it
                    // compares the count as it stands after the length byte was read.
                    std::vector<uint8_t> raw(r.p, r.p + n);
                    // Skips the bytes used as a list, which would otherwise be run again as
                    // commands.
                    r.p += n;
                    r.n -= n;
                    host::gpuListCall(raw.data(), raw.size());
                }
                break;
            }
            case 10: {
                const host::GpuFormat f = host::GpuFormat(r.byte() % 4);
                // The width is a power of two from 1 to 128. The height is 0 to 69, so it may be
                // zero or no power of two.
                const int32_t w = 1 << (r.byte() % 8), h = int32_t(r.byte() % 70);
                const size_t bytes = host::gpuTextureBytes(f, w, h);
                // For a size the processor knows, the buffer is exact or one byte short; where it
                // reports 0, it gets an arbitrary length up to 255. The buffer lives outside the
                // loop because later primitives may still sample it.
                texture.assign(bytes ? bytes - (r.byte() & 1) : r.byte(), 0);
                for (uint8_t& t : texture) t = r.byte();
                const host::GpuTexture t{texture.data(), texture.size(), w, h, f};
                host::gpuLoadTexture(&t);
                // Coordinates from -128 to 127 also fall outside the texture.
                host::gpuTexel(t, int8_t(r.byte()), int8_t(r.byte()));
                break;
            }
            case 11: {
                const int32_t side = 1 << (r.byte() % 6);
                std::vector<uint8_t> image(host::gpuTextureBytes(host::GpuFormat::kRgb565, side, side));
                // Signed bytes let the copied rectangle begin outside the 32 x 24 frame, while the
                // image has just the size its format needs.
                host::gpuCopyToTexture(int8_t(r.byte()), int8_t(r.byte()), int8_t(r.byte()), int8_t(r.byte()),
                                       image.data(), image.size(), side);
                host::gfxCopyDisplay(nullptr, r.byte() & 1);
                break;
            }
        }
    }
    // Closes a list the input left open. This and the two calls below come before the return,
    // since the processor was given pointers to vectors that end with this function.
    host::gpuListEnd();
    host::gpuLoadTexture(nullptr);
    host::gpuSetArrays(nullptr, nullptr, nullptr, 0);
    return 0;
}

void zu_fuzz_seeds(std::vector<std::vector<uint8_t>>& seeds)
{
    // The 72 bytes of vertex arrays that each input begins with. The value 64 puts all positions
    // at -1 and all coordinates at 2.
    std::vector<uint8_t> common(24 + 16 + 32, 64);
    // A fan of 4 direct vertices with plain numbers, state changes around it.
    std::vector<uint8_t> fan = common;
    // Command 0 with 0x1F turns on all five flags, blend mode 2 and alpha reference -1 follow;
    // then 5, 1, 4 begins primitive 1 with 4 vertices.
    fan.insert(fan.end(), {0, 0x1F, 2, 0, 5, 1, 4});
    for (int32_t i = 0; i < 4; ++i) {
        fan.push_back(6);
        // Each number is written as selector 4 and four bytes of float bits. A vertex takes 30
        // bytes: the command, three numbers, four colour bytes and two more numbers.
        for (int32_t k = 0; k < 3; ++k) fan.insert(fan.end(), {4, 0, 0, uint8_t(k == 2 ? 0x3F : 0xBF), 0});
        fan.insert(fan.end(), {255, 128, 64, 255, 4, 0, 0, 0, 0, 4, 0, 0, 0, 0});
    }
    seeds.push_back(fan);
    // A list recorded and called, with indexed vertices.
    std::vector<uint8_t> listed = common;
    // 9, 1 starts the list, 8, 1 switches to indexed vertices, and 5, 0, 3 begins a primitive.
    // Three index commands follow, the last of them with index 8, one past the arrays; 9, 2 ends
    // the list and calls it.
    listed.insert(listed.end(), {9, 1, 8, 1, 5, 0, 3, 7, 0, 1, 2, 7, 3, 4, 5, 7, 6, 7, 8, 9, 2});
    seeds.push_back(listed);
    // A texture of each layout, then a copy.
    std::vector<uint8_t> tex = common;
    for (uint8_t f = 0; f < 4; ++f) tex.insert(tex.end(), {10, f, 3, 8, 0, 1, 2, 3, 4, 5});
    tex.insert(tex.end(), {11, 3, 0, 0, 32, 24, 1});
    seeds.push_back(tex);
}
