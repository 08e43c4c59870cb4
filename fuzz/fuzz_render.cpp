// The 3D frame pipeline driven by arbitrary bytes: immediate polygons (up to
// and past 256 vertices, concave ones too), shapes, submissions of a
// generated scene object, visibility and intersection tests, debug drawing,
// clipping and mode changes, on both roads, into the recording back end or
// into the back end itself (the software rasteriser, or the driver's 3D
// family drawing into the host graphics processor), with materials of
// random sizes, depths and flags under random texture limits. Floats include
// NaN, infinities and huge values.
#include <cstring>
#include <vector>

#include "host/host_debug.h"
#include "host/host_gpu.h"
#include "host/host_video.h"
#include "ktx3_wii.h"
#include "zu_bitmap.h"
#include "zu_driver.h"
#include "zu_eng3d.h"
#include "zu_field.h"
#include "zu_fuzzseeds.h"
#include "zu_material3d.h"
#include "zu_obj3d.h"
#include "zu_render.h"
#include "zu_scn3d.h"
#include "zu_screen.h"
#include "zu_sys.h"
#include "zu_testrecord3d.h"
#include "zu_winboxfont.h"

namespace {

// Operation codes of the byte stream.
enum Op : uint8_t {
    // The order of these codes is the format of the stored inputs: run() takes a byte modulo NBOP,
    // which is 24 here, so byte 24 means CAMERA again. Inserting or moving a code changes what
    // existing inputs do.
    CAMERA, SHADER, BEGIN, VERTEX, MAPCHANNEL, END, ABORT, MANY, SPRITE, POINT, LINE, SPHERE, BOX,
    BEGIN3D, END3D, FLUSH, CLEARSCREEN, CLIPPING, LIGHTS, OBJECT, VISIBILITY, DEBUG, MATERIALS, MODE, NBOP
};

// Float forms: a selector byte, then the bytes its form needs.
enum Float : uint8_t { FNAN, FINF, FNINF, FHUGE, FNHUGE, FSHORT, FLONG, FBITS };

// Borrows the input and counts down what is left of it. A read past the end yields zero instead of
// failing, so an operation cut short still gets its arguments. A float read there gives NaN,
// because selector 0 is FNAN.
struct Reader {
    const uint8_t* p;
    size_t n;
    uint8_t byte()
    {
        if (!n) return 0;
        --n;
        return *p++;
    }
    int32_t i16()
    {
        // The two bytes are read in separate statements because the operands of | have no fixed
        // order of evaluation. The cast then extends the sign, so FF FF reads as -1.
        const uint32_t lo = byte();
        const uint32_t hi = byte();
        return static_cast<int16_t>(lo | (hi << 8));
    }
    int32_t i32()
    {
        uint32_t v = 0;
        for (int32_t k = 0; k < 4; ++k) v |= uint32_t(byte()) << (8 * k);
        return static_cast<int32_t>(v);
    }
    float f()
    {
        // Just the low three bits count, so each selector byte maps to one of the eight forms. A
        // short covers -4096 to 4095.875 in steps of an eighth: 20 reads as 2.5.
        switch (byte() & 7) {
        case FNAN: return __builtin_nanf("");
        case FINF: return __builtin_inff();
        case FNINF: return -__builtin_inff();
        case FHUGE: return 1e30f;
        case FNHUGE: return -1e30f;
        case FSHORT: return static_cast<float>(i16()) / 8.0f;
        case FLONG: return static_cast<float>(i32()) / 256.0f;
        // Selector 7, FBITS, takes four bytes as the float's own representation, which also
        // reaches denormals and other NaN patterns. Copying with memcpy avoids a cast that would
        // break the aliasing rules.
        default: {
            const uint32_t bits = static_cast<uint32_t>(i32());
            float v;
            std::memcpy(&v, &bits, 4);
            return v;
        }
        }
    }
};

// Shared by the MATERIALS operation, which fills and loads them, and by object(), whose scene
// points at them. They outlive one input, so the target clears them before run() and frees their
// pictures afterwards.
zu_tmaterial3d s_materials[2];
bool s_loaded;  // the textures of s_materials are live in the back end

// Reads the live engine flag, so the answer holds only once the set-up has run and until the
// engine is reset.
bool software() { return !(ptr_teng3d.flag & ZU_ENG3D_HARDWARE); }

// Releases the textures once per load: the flag is cleared, so a second call does nothing.
void unload()
{
    if (s_loaded) zu_material3d_render3dunloadmaterial(2, s_materials);
    s_loaded = false;
}

// A material picture of random size and depth (square or not).
void randombitmap(Reader& r, zu_tmaterial3d& m)
{
    // The old picture goes first and the pointer is cleared at once, so the early returns below
    // leave no stale pointer for the next call or the final clean-up to free again.
    if (m.bitmap) zu_bitmap_free(m.bitmap);
    m.bitmap = nullptr;
    // Sides run from 1 to 70. An odd second byte makes the picture square without reading a
    // height, while an even one costs a further byte, so the stream's length depends on the data.
    const int32_t w = 1 + r.byte() % 70, h = (r.byte() & 1) ? w : 1 + r.byte() % 70;
    static const int32_t kDepths[3] = {8, 24, 32};
    const int32_t depth = kDepths[r.byte() % 3];
    if (r.byte() & 1) return;  // no picture at all
    m.bitmap = zu_bitmap_create("fuzz", w, h, depth);
    if (!m.bitmap) return;
    const uint8_t seed = r.byte();
    // As 37 is odd, the pattern passes through all 256 byte values before it repeats. Seed 7 gives
    // 7, 44, 81 and so on.
    for (int32_t i = 0; i < m.bitmap->size; ++i) m.bitmap->picture[i] = uint8_t(seed + i * 37);
}

void texturelimit(Reader& r)
{
    static const char* kLimits[] = {"0", "1", "64", "100", "2048", "-8", "4096"};
    zu_tfield* f = zu_sys_getfield();
    if (!f) return;
    // The byte is an index modulo the seven entries, so the seeds' 4 picks "2048" and their 3
    // picks "100".
    const char* v = kLimits[r.byte() % 7];
    // The key is inserted the first time and changed after that, so repeated MATERIALS operations
    // in one input don't pile up duplicates.
    if (zu_field_getkeyindex(f, "render_texturelimit") < 0) zu_field_insertkey(f, "render_texturelimit", v, "");
    else zu_field_setnamedkeyvalue(f, "render_texturelimit", v);
}

void fonts()
{
    for (int32_t f = 0; f < 3; ++f) {
        zu_tbitmap* b = zu_bitmap_create("font", 32, 36, 8);
        zu_bitmap_setpalette(b, 1, 255, 255, 255, 255);
        // Palette entry 1 is the opaque white set above, and every third pixel uses it, so the
        // glyphs hold both lit and unlit pixels.
        for (int32_t i = 0; i < b->size; i += 3) b->picture[i] = 1;
        zu_winbox_insertfont(b, 4, 6, f & 1);
    }
}

zu_tmatrix matrix(Reader& r)
{
    zu_tmatrix m;
    for (float& c : m.m) c = r.f();
    return m;
}

// A generated object with one face, submitted on one of the four roads.
void object(Reader& r)
{
    const int32_t np = 1 + r.byte() % 12;
    // Three floats per point. cam and proj get their full size here because the transform writes
    // through raw pointers to them. source grows by push_back, so its address is taken only after
    // the loop.
    std::vector<float> source, cam(3 * np), proj(3 * np);
    for (int32_t i = 0; i < 3 * np; ++i) source.push_back(r.f());
    zu_teng3dtransform t{};
    t.source = source.data();
    t.dest = cam.data();
    t.proj = proj.data();
    zu_math_matrixsetidentity(&t.matrix);
    if (r.byte() & 1) t.matrix = matrix(r);
    t.count = np;
    t.transz = r.f();
    t.centrex = ptr_teng3d.centrex;
    t.centrey = ptr_teng3d.centrey;
    // This must come before the submission: the object below takes the same cam and proj buffers
    // as its transformed and projected points.
    zu_eng3d_rotatepts2d(&t);

    const int32_t nc = 3 + r.byte() % 10;
    std::vector<zu_tobj3dpointface> corners(nc);
    for (auto& c : corners) {
        c.point = r.byte();
        if (c.point > 15) c.point %= static_cast<uint32_t>(np);
        for (int32_t i = 0; i < 4; ++i) c.lit[i] = r.byte();
        for (int32_t ch = 0; ch < 4; ++ch) {
            c.u[ch] = r.f();
            c.v[ch] = r.f();
        }
    }
    zu_tobj3dface face{};
    face.flag = r.byte();
    face.nbcorner = static_cast<uint16_t>(r.byte() % (nc + 2));
    face.nbchannel = r.byte();
    for (int32_t ch = 0; ch < 4; ++ch) {
        face.render[ch] = r.byte();
        face.color[ch][0] = r.byte();
        face.color[ch][1] = r.byte();
        face.material[ch] = static_cast<int8_t>(r.byte());
    }
    // Either any 32-bit depth or one within a short, so small, plausible depths turn up often as
    // well as extreme ones.
    face.depth = (r.byte() & 1) ? r.i32() : r.i16();
    face.firstcorner = r.byte() % 4;
    zu_tscn3d scene{};
    scene.nbmaterial = 2;
    scene.material = s_materials;
    zu_tobj3d obj{};
    obj.scene = &scene;
    // The shift puts the byte in bits 9 to 16. For example 0x40 becomes 0x8000, and 0x80 becomes
    // 0x10000, the bit the next line turns into ZU_OBJ3D_FASTGEOM.
    obj.flag = static_cast<uint32_t>(r.byte()) << 9;  // LOD, CLIPX .. FASTGEOM from the high bits
    if (obj.flag & 0x10000) obj.flag |= ZU_OBJ3D_FASTGEOM;
    obj.animcounter = static_cast<uint32_t>(r.i32());
    obj.nbpoint = np;
    obj.destpoint = cam.data();
    obj.projpoint = proj.data();
    obj.nbcorner = nc;
    obj.corner = corners.data();
    // The object, its scene, the face and the point buffers are locals and end with this function,
    // while a flush may come much later. Only s_materials is still there by then.
    switch (r.byte() & 3) {
    case 0: zu_eng3d_render4d(&obj, &face); break;
    case 1: zu_eng3d_render4dnoclip(&obj, &face); break;
    case 2: zu_eng3d_render3d(&obj, &face); break;
    default: zu_eng3d_render3dnoclip(&obj, &face); break;
    }
}

void visibility(Reader& r)
{
    zu_tmatrix m = matrix(r);
    // The matrix is read even when it is not used, so the position of the values after it does not
    // depend on this choice. The null case runs the tests without a matrix.
    const zu_tmatrix* pm = (r.byte() & 1) ? &m : nullptr;
    float v[16];
    for (float& x : v) x = r.f();
    zu_eng3d_checkspherevisibility(pm, v[0], v[1], v[2], v[3], v[4], v[5], v[6]);
    // v[0] to v[3] go in by address, so the tests after this one work on whatever the call leaves
    // in them, and likewise for v[4] to v[7] after the next call.
    zu_eng3d_getspherevisibilitymin(pm, &v[0], &v[1], &v[2], &v[3], v[4], v[5], v[6]);
    zu_eng3d_getspherevisibilitymax(pm, &v[4], &v[5], &v[6], &v[7], v[0], v[1], v[2]);
    zu_eng3d_checkboxvisibility(pm, v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8]);
    float o[6];
    zu_eng3d_getboxvisibilitymin(pm, &o[0], &o[1], &o[2], &o[3], &o[4], &o[5], v[9], v[10], v[11], v[12], v[13],
                                 v[14], v[15], v[1], v[2]);
    zu_eng3d_getboxvisibilitymax(pm, &o[0], &o[1], &o[2], &o[3], &o[4], &o[5], v[9], v[10], v[11], v[12], v[13],
                                 v[14], v[15], v[1], v[2]);
    zu_eng3d_checkspheretosphereintersection(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7]);
    zu_eng3d_checkspheretoboxintersection(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8], v[9]);
    zu_eng3d_checkboxtoboxintersection(v[4], v[5], v[6], v[7], v[8], v[9], v[10], v[11], v[12], v[13], v[14], v[15]);
}

void debug(Reader& r)
{
    zu_tmatrix m = matrix(r);
    float v[10];
    for (float& x : v) x = r.f();
    const int32_t c = r.i16();
    // The matrix, ten floats and the colour are read before the selector, whichever primitive is
    // chosen, so all nine cases share one layout. The seeds rely on this and change only the last
    // byte.
    switch (r.byte() % 9) {
    case 0: zu_render_fastpoint2d(v[0], v[1], c); break;
    case 1: zu_render_fastpoint3d(v[0], v[1], v[2], &m, v[3], v[4], v[5], c); break;
    case 2: zu_render_fastline2d(v[0], v[1], v[2], v[3], c); break;
    case 3: zu_render_fastline3d(v[0], v[1], v[2], &m, v[3], v[4], v[5], v[6], v[7], v[8], c); break;
    case 4: zu_render_fastsphere2d(v[0], v[1], v[2], c); break;
    case 5: zu_render_fastsphere3d(v[0], v[1], v[2], &m, v[3], v[4], v[5], v[6], c); break;
    case 6: zu_render_fastbox3d(v[0], v[1], v[2], &m, v[3], v[4], v[5], v[6], v[7], v[8], c); break;
    // A tab, byte 255 and plain characters in one string. The escape ends before z because z is
    // not a hexadecimal digit.
    case 7: zu_render_fastprint2d(v[0], v[1], "A\t\xFFz.", c); break;
    default: zu_render_fastprint3d(v[0], v[1], v[2], &m, v[3], v[4], v[5], "fuzz", c); zu_render_fastprint("x", c); break;
    }
}

void run(Reader& r)
{
    // Each pass takes at least the operation byte, so the loop ends. The last operation may run
    // out of input halfway and then finishes on zeros.
    while (r.n) {
        switch (r.byte() % NBOP) {
        case CAMERA: {
            // Values are read into named variables before the call, since C++ leaves the order in
            // which arguments are evaluated open. Reading them inside the call could give x and y
            // each other's bytes and break the seeds.
            const float x = r.f(), y = r.f(), z = r.f();
            zu_tmatrix m = matrix(r);
            zu_render_camera(x, y, z, (r.byte() & 1) ? &m : nullptr);
            break;
        }
        case SHADER: {
            int32_t v[7];
            // The sign is kept for the first two values and the last, which can be negative. The
            // mask turns the four in between back into 0 to 255, so byte 0xFF arrives as 255 there
            // but as -1 elsewhere.
            for (int32_t& x : v) x = static_cast<int8_t>(r.byte());
            zu_render_shader(v[0], v[1], v[2] & 255, v[3] & 255, v[4] & 255, v[5] & 255, v[6]);
            break;
        }
        case BEGIN: zu_render_begin(static_cast<int8_t>(r.byte())); break;
        case VERTEX: {
            float v[6];
            for (float& x : v) x = r.f();
            zu_render_vertex(v[0], v[1], v[2], v[3], v[4], v[5]);
            break;
        }
        case MAPCHANNEL: {
            const float u = r.f();
            zu_render_mapchannel(u, r.f());
            break;
        }
        case END: zu_render_end(); break;
        case ABORT: zu_render_abort(); break;
        case MANY: {
            // A star of up to 511 vertex calls, its depth alternating.
            const int32_t n = 1 + 2 * r.byte();
            // The vertex count above is odd, so the first and last vertices both lie on r0. A
            // count byte of 127 gives 255 vertices, and 128 gives 257, just past 256.
            const float cx = r.f(), cy = r.f(), r0 = r.f(), r1 = r.f(), z0 = r.f(), z1 = r.f();
            // Zero to five coordinate pairs per vertex, which is one more than the four channels a
            // scene face holds.
            const int32_t channels = r.byte() % 6;
            for (int32_t i = 0; i < n; ++i) {
                const float rad = (i & 1) ? r1 : r0;
                // Spreads the vertices over 8192 table steps: with 255 vertices, vertex 1 lands on
                // entry 32. The product stays near four million at most, well within 32 bits.
                const int32_t a = (i * 8192 / n) & 8191;
                zu_render_vertex(cx + rad * zu_math_fcos[a], cy + rad * zu_math_fsin[a], (i & 1) ? z1 : z0, 1, 2, 3);
                for (int32_t ch = 0; ch < channels; ++ch) zu_render_mapchannel(float(i), float(ch));
            }
            break;
        }
        case SPRITE: {
            const float x = r.f(), y = r.f(), z = r.f(), w = r.f();
            zu_render_sprite(x, y, z, w, r.f());
            break;
        }
        case POINT: {
            const float x = r.f(), y = r.f();
            zu_render_point(x, y, r.f());
            break;
        }
        case LINE: {
            float v[6];
            for (float& x : v) x = r.f();
            if (r.byte() & 1) zu_render_line2d(v[0], v[1], v[2], v[3], v[4], v[5]);
            else zu_render_line3d(v[0], v[1], v[2], v[3], v[4], v[5]);
            break;
        }
        case SPHERE: {
            const float x = r.f(), y = r.f(), z = r.f(), rad = r.f();
            // The remainder keeps the sign of the byte, so the detail ranges from -11 to 11: 0xFF
            // gives -1 and 0x80 gives -8.
            zu_render_sphere(x, y, z, rad, static_cast<int8_t>(r.byte()) % 12);
            break;
        }
        case BOX: {
            float v[6];
            for (float& x : v) x = r.f();
            zu_render_box(v[0], v[1], v[2], v[3], v[4], v[5]);
            break;
        }
        // Begins and ends need not match in the stream. The target closes whatever depth is still
        // open once run() returns.
        case BEGIN3D: zu_eng3d_begin3d(); break;
        case END3D: zu_eng3d_end3d(); break;
        case FLUSH: zu_eng3d_flush(); break;
        case CLEARSCREEN: zu_eng3d_clearscreen(); zu_render_clearscreen(); break;
        case CLIPPING: {
            const int32_t x0 = r.i16(), x1 = r.i16(), y0 = r.i16(), y1 = r.i16();
            zu_eng3d_setclipping(x0, x1, y0, y1, r.i32());
            zu_eng3d_setfov(r.i16());
            break;
        }
        case LIGHTS:
            zu_eng3d_setbrightness(r.i16());
            zu_eng3d_setcontrast(r.i16());
            break;
        case OBJECT: object(r); break;
        case VISIBILITY: visibility(r); break;
        case DEBUG: debug(r); break;
        case MATERIALS:
            // Loads follow an unload, as a caller's run does.
            unload();
            for (zu_tmaterial3d& m : s_materials) {
                m.animtype = r.byte() % 6;
                m.animspeed = r.i32();
                m.blocksizex = static_cast<int8_t>(r.byte());
                m.blocksizey = static_cast<int8_t>(r.byte());
                m.flags = r.byte();
                // Without this bit the material keeps the picture of an earlier MATERIALS
                // operation while its other fields change.
                const bool picture = r.byte() & 1;
                if (picture) randombitmap(r, m);
            }
            // Set before the load below, so that the load runs under the new limit.
            texturelimit(r);
            if (r.byte() & 1) {
                zu_material3d_render3dloadmaterial(2, s_materials);
                s_loaded = true;
            } else {
                // Nothing is loaded at this point, so this covers an unload that no load came
                // before.
                zu_material3d_render3dunloadmaterial(2, s_materials);
            }
            break;
        case MODE: zu_screen_setmode(0, 0, 16, r.byte() % 3, ""); break;
        default: break;
        }
    }
}

}  // namespace

// Runs one input as a whole session: set-up, optional drawing back end and fonts, the operations,
// then a teardown of everything it created, so that one input does not influence the next.
int zu_fuzz_target(const uint8_t* data, size_t size)
{
    if (size > (1u << 16)) return 0;
    host::setDebugEcho(false);
    Reader r{data, size};
    // One byte sets several things at once: bit 0 the road, bits 1 and 2 the screen size, bit 6
    // drawing, bit 7 the fonts, while bits 3 to 7 also raise the last set-up argument. For example
    // 0x83 means 64 x 48 with fonts and 90 + 16 = 106.
    const uint8_t setup = r.byte();
    static const int32_t kSizes[4][2] = {{256, 256}, {64, 48}, {640, 528}, {1, 1}};
    for (const auto& s : kSizes) zu_screen_insertmode(s[0], s[1], 16, 0, nullptr, nullptr, "wii");
    const int32_t* s = kSizes[(setup >> 1) & 3];
    zu_testrecord3d_setup(s[0], s[1], (setup & 1) ? 0x751 : 0x711, 90 + (setup >> 3));
    // Bit 6: the faces are drawn, not recorded: on the software road by the
    // rasteriser, on the hardware road by the driver's 3D family into the
    // host graphics processor (the table the install chose).
    static const zu_teng3dbackend kSoft = {
        zu_render_start,         zu_render_stop,       zu_render_polygonshader, zu_render_polygonbegin,
        zu_render_polygonvertex, zu_render_polygonend, zu_render_flush,         zu_render_clearscreen,
    };
    // The lambda captures nothing, so it converts to a plain function pointer, and it drops
    // whatever the start call returns. The table is static so that it outlives this call's frame.
    static const zu_teng3dbackend kHard = {
        [] { zu_driver_render3dstart(); }, zu_driver_render3dstop, zu_driver_render3dshader,
        zu_driver_render3dbegin,           zu_driver_render3dvertex, zu_driver_render3dend,
        zu_driver_screenflush3d,           zu_driver_render3dclearscreen,
    };
    // Decided once and kept, because the teardown needs the same answer after the engine has been
    // reset.
    const bool drawhard = (setup & 0x40) && !software();
    if (drawhard) {
        // What the driver's start gives the frame: a render mode and an
        // embedded frame buffer of the screen's size.
        zu_trendermode& m = ptr_tcppdriverglobal.rendermode;
        m.fbwidth = s[0];
        m.efbheight = m.xfbheight = s[1];
        host::gfxSetEfbSize(s[0], s[1]);
    }
    if (setup & 0x40) zu_eng3d_setbackendtable(software() ? &kSoft : &kHard);
    // True only if this call creates the field. The teardown frees it on that condition and leaves
    // a field that was already there alone.
    const bool field = zu_sys_getfield() == nullptr;
    if (field) zu_sys_setfield(zu_field_new());
    if (setup & 0x80) fonts();
    // The previous input freed its pictures but left the pointers in place. Without this, the
    // first randombitmap() would free them a second time.
    for (zu_tmaterial3d& m : s_materials) m = zu_tmaterial3d{};
    s_loaded = false;
    run(r);
    while (ptr_teng3d.depth > 0) zu_eng3d_end3d();
    // The textures a load left in the back end go with the materials, as a
    // level's uninstall releases them.
    zu_material3d_render3dunloadmaterial(2, s_materials);
    unload();
    for (zu_tmaterial3d& m : s_materials)
        if (m.bitmap) zu_bitmap_free(m.bitmap);
    if (field) {
        zu_field_free(zu_sys_getfield());
        zu_sys_setfield(nullptr);
    }
    // Comes after the material clean-up, because unloading textures needs the back end that is
    // still installed until here.
    zu_eng3d_uninstall();
    zu_eng3d_reset();
    if (drawhard) {
        ptr_tcppdriverglobal.rendermode = zu_trendermode{};
        host::gfxSetEfbSize(0, 0);
        host::gpuReset();
    }
    zu_render_reset();
    zu_winbox_freefont();
    zu_screen_reset();
    zu_testrecord3d_clear();
    return 0;
}

// ---------------------------------------------------------------- seeds

namespace {

// The mirror of Reader: what a method here writes, the Reader method of the same name reads back.
// Each returns the writer itself, so a seed reads as one chain in stream order.
struct Writer {
    std::vector<uint8_t> out;
    Writer& op(uint8_t o)
    {
        out.push_back(o);
        return *this;
    }
    Writer& b(uint8_t v)
    {
        out.push_back(v);
        return *this;
    }
    Writer& i16(int32_t v)
    {
        out.push_back(uint8_t(v));
        out.push_back(uint8_t(v >> 8));
        return *this;
    }
    Writer& i32(int32_t v)
    {
        for (int32_t k = 0; k < 4; ++k) out.push_back(uint8_t(uint32_t(v) >> (8 * k)));
        return *this;
    }
    Writer& f(float v)  // eighths fit a short; anything else goes as bits
    {
        const float e = v * 8.0f;
        // 0.5 becomes 4, survives the round trip and takes three bytes. 0.6 becomes 4.8, which a
        // short would cut to 4, so it is stored as bits in five bytes.
        if (e == static_cast<float>(static_cast<int16_t>(e))) return b(FSHORT).i16(static_cast<int16_t>(e));
        uint32_t bits;
        std::memcpy(&bits, &v, 4);
        return b(FBITS).i32(static_cast<int32_t>(bits));
    }
    Writer& identity()
    {
        // Indices 0, 4 and 8 are the diagonal of the nine values that matrix() reads.
        for (int32_t i = 0; i < 9; ++i) f(i % 4 == 0 ? 1.0f : 0.0f);
        return *this;
    }
    Writer& camera() { return op(CAMERA).f(0).f(0).f(0).identity().b(1); }
    Writer& shader(int32_t ch, int32_t mode) { return op(SHADER).b(uint8_t(ch)).b(0).b(255).b(10).b(20).b(30).b(uint8_t(mode)); }
    Writer& vertex(float x, float y, float z) { return op(VERTEX).f(x).f(y).f(z).f(100).f(150).f(200); }
    Writer& tri(int32_t type, float z0, float z1, float z2)
    {
        return op(BEGIN).b(uint8_t(type)).vertex(0, 0, z0).vertex(1, 0, z1).vertex(0, 1, z2).op(END);
    }
};

}  // namespace

void zu_fuzz_seeds(std::vector<std::vector<uint8_t>>& seeds)
{
    for (uint8_t road : {0x01, 0x00, 0x41}) {  // 0x41: drawn by the host graphics processor
        // The near cut, the far key, back faces and screen polygons.
        Writer w;
        w.b(road).camera().shader(0, ZU_RENDER_FLAT).op(BEGIN3D);
        w.tri(ZU_RENDER_WORLD, 0.5f, 2, 2).tri(ZU_RENDER_WORLD, 10, 40000, 40000).tri(ZU_RENDER_WORLDCULL, 10, 10, 10);
        w.op(BEGIN).b(ZU_RENDER_SCREEN).vertex(192, 64, 4).vertex(64, 64, 4).vertex(64, 192, 8).op(END);
        w.shader(1, ZU_RENDER_MAPADD).op(BEGIN).b(ZU_RENDER_WORLD).op(MANY).b(127).f(0).f(0).f(1).f(3).f(0.5f).f(3).b(2).op(END);
        // 200 gives 1 + 2 * 200 = 401 vertex calls in one polygon, while the 127 above stays at
        // 255.
        w.op(BEGIN).b(ZU_RENDER_SCREEN).op(MANY).b(200).f(128).f(128).f(200).f(60).f(5).f(5).b(1).op(END);
        w.op(END3D).op(FLUSH);
        seeds.push_back(w.out);

        // Brightness and contrast sprites, shapes and lines, a mode change.
        Writer s;
        s.b(uint8_t(road | 0x80)).op(LIGHTS).i16(-16).i16(16).camera().shader(0, ZU_RENDER_WIRE).op(BEGIN3D);
        s.op(SPRITE).f(128).f(128).f(10).f(256).f(256).op(POINT).f(0).f(0).f(10);
        s.op(SPHERE).f(0).f(0).f(5).f(1).b(3).op(BOX).f(0).f(0).f(6).f(1).f(2).f(3);
        s.op(LINE).f(10).f(20).f(5).f(100).f(120).f(5).b(1).op(END3D).op(MODE).b(1).op(BEGIN3D);
        s.op(SPRITE).f(128).f(128).f(10).f(512).f(512).op(END3D).op(CLEARSCREEN).op(FLUSH);
        seeds.push_back(s.out);

        // A scene object with an animated material on each road.
        Writer o;
        o.b(road).op(MATERIALS);
        for (int32_t m = 0; m < 2; ++m) o.b(ZU_MATERIAL3D_ANIMSCROLL + m).i32(2).b(6).b(1).b(0).b(0);
        o.b(4).b(1).op(BEGIN3D);
        for (uint8_t submit = 0; submit < 4; ++submit) {
            // Traced through object(): 2 gives three points, nine floats place them, 0 skips the
            // matrix, the next float is transz, and the last 0 gives three corners.
            o.op(OBJECT).b(2).f(-100).f(0).f(0.5f).f(100).f(0).f(1.5f).f(0).f(100).f(1.5f).b(0).f(0).b(0);
            for (int32_t c = 0; c < 3; ++c) {
                o.b(uint8_t(c == 0 ? 0 : 3 - c)).b(0).b(64).b(128).b(255);  // counter-clockwise on the screen
                for (int32_t ch = 0; ch < 4; ++ch) o.f(70.5f).f(20);
            }
            o.b(0).b(3).b(2);
            for (int32_t ch = 0; ch < 4; ++ch) o.b(ZU_RENDER_MAP).b(255).b(10).b(uint8_t(ch & 1));
            // The first 0 selects the short form of the depth, here 10. Then follow the first
            // corner, the flag byte, the animation counter and the road of submission.
            o.b(0).i16(10).b(0).b(submit == 2 ? 0x40 : 0).i32(65536).b(submit);  // 0x40: the near-plane bit
        }
        o.op(END3D);
        seeds.push_back(o.out);

        // Visibility tests, debug drawing and clipping.
        Writer v;
        v.b(uint8_t(road | 0x82)).op(VISIBILITY).identity().b(1);
        for (float x : {0.0f, 0.0f, 0.5f, 0.6f, 0.0f, 0.0f, 0.0f, 1.0f, 1.0f, 1.0f, 2.0f, 0.0f, 0.0f, 1.0f, 1.0f, 1.0f}) v.f(x);
        for (uint8_t k = 0; k < 9; ++k) {
            v.op(DEBUG).identity();
            for (float x : {-10.0f, 5.0f, 10.0f, 5.0f, 0.5f, 0.25f, 0.0f, 10.0f, 3.0f, 2.0f}) v.f(x);
            v.i16(0x1234).b(k);
        }
        v.op(CLIPPING).i16(-10).i16(10000).i16(-10).i16(10000).i32(9000000).i16(100).camera().op(BEGIN3D);
        v.shader(0, ZU_RENDER_GOURTRANS).tri(ZU_RENDER_WORLD, 10, 20, 30).op(END3D);
        seeds.push_back(v.out);
    }
    // The software rasteriser and the host graphics processor themselves:
    // pictures of 8, 24 and 32 bits under two texture limits, every render
    // mode on boxes, spheres and sprites.
    for (uint8_t road : {0x40, 0x41})
    for (uint8_t limit : {4, 3}) {
        Writer t;
        t.b(road).op(MATERIALS);
        // flags: 0 (paletted, mipmapped), 4 (no compression); sizes 32 and 37 x 20
        t.b(0).i32(0).b(0).b(0).b(0).b(1).b(32).b(1).b(1).b(0).b(7);
        // Traced through randombitmap(): 37 gives a width of 38, the 0 asks for a height of its
        // own, 20 makes that 21, 2 picks 32 bits, 0 keeps the picture and 9 seeds its pixels.
        t.b(0).i32(0).b(0).b(0).b(4).b(1).b(37).b(0).b(20).b(2).b(0).b(9);
        t.b(limit).b(1).camera().op(BEGIN3D);
        // The graphics processor's near plane is at 16: its scene lies beyond.
        const float k = (road & 1) ? 4.0f : 1.0f;
        for (int32_t mode = 1; mode < 26; ++mode) {
            t.op(SHADER).b(0).b(uint8_t(mode & 1)).b(uint8_t(mode * 10)).b(200).b(150).b(100).b(uint8_t(mode));
            // Lays the modes out on a grid of five columns: mode 7 sits at x 0, y -1 before
            // scaling. Position and size grow by the same k, so the projected picture stays alike
            // on both roads while the depth becomes 8 or 32.
            t.op(BOX).f(k * (float(mode % 5) - 2)).f(k * (float(mode / 5) - 2)).f(k * 8).f(k * 0.5f).f(k * 0.5f).f(k * 0.5f);
            t.op(SPHERE).f(k * (float(mode % 5) - 2)).f(k * (float(mode / 5) - 2)).f(k * 6).f(k * 0.4f).b(5);
        }
        t.op(SPRITE).f(128).f(128).f(k * 4).f(300).f(300).op(END3D).op(FLUSH).op(MODE).b(2).op(BEGIN3D);
        t.op(BOX).f(0).f(0).f(k * 5).f(k).f(k).f(k).op(END3D).op(CLEARSCREEN);
        seeds.push_back(t.out);
    }
}
