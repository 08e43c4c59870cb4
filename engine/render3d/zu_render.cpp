// STAND-IN of the render module: see zu_render.h.
#include "zu_render.h"

#include <initializer_list>

#include "zu_font.h"

namespace {

struct zu_trender {
    int32_t fastprinty;
    std::vector<zu_trenderstandincall> calls;
};
zu_trender ptr_trender;

}  // namespace

void zu_render_fastprint(const char* text, int32_t color)
{
    zu_trenderstandincall c{};
    c.kind = zu_trenderstandincall::FASTPRINT;
    c.text = text ? text : "";
    c.i[0] = color;
    c.i[1] = ptr_trender.fastprinty;
    ptr_trender.calls.push_back(c);
    ptr_trender.fastprinty += 12;
}

int32_t zu_render_getfastprinty() { return ptr_trender.fastprinty; }

void zu_render_resetfastprint() { ptr_trender.fastprinty = 0; }

namespace {

void record(zu_trenderstandincall::Kind kind, std::initializer_list<float> f, std::initializer_list<int32_t> i = {})
{
    zu_trenderstandincall c{};
    c.kind = kind;
    int32_t k = 0;
    for (float v : f) c.f[k++] = v;
    k = 0;
    for (int32_t v : i) c.i[k++] = v;
    ptr_trender.calls.push_back(c);
}

}  // namespace

void zu_render_camera(float x, float y, float z, const zu_tmatrix*)
{
    record(zu_trenderstandincall::CAMERA, {x, y, z});
}

int32_t zu_render_shader(int32_t channel, int32_t material, int32_t alpha, int32_t red, int32_t green, int32_t blue,
                         int32_t render)
{
    record(zu_trenderstandincall::SHADER, {}, {channel, material, alpha, red, green, blue, render});
    return 0;
}

void zu_render_begin(int32_t type) { record(zu_trenderstandincall::BEGIN, {}, {type}); }

void zu_render_vertex(float x, float y, float z, float red, float green, float blue)
{
    record(zu_trenderstandincall::VERTEX, {x, y, z, red, green, blue});
}

void zu_render_mapchannel(float u, float v) { record(zu_trenderstandincall::MAPCHANNEL, {u, v}); }

void zu_render_end() { record(zu_trenderstandincall::END, {}); }

void zu_render_point(float x, float y, float z) { record(zu_trenderstandincall::POINT, {x, y, z}); }

void zu_render_sprite(int32_t, float x, float y, float z, float width, float height)
{
    zu_trenderstandincall c{};
    c.kind = zu_trenderstandincall::SPRITE;
    c.f[0] = x;
    c.f[1] = y;
    c.f[2] = z;
    c.f[3] = width;
    c.f[4] = height;
    ptr_trender.calls.push_back(c);
}

void zu_render_reset()
{
    ptr_trender.fastprinty = 0;
    ptr_trender.calls.clear();
    ptr_trender.calls.shrink_to_fit();
}

namespace {
constexpr zu_tfontrender kFontRender = {zu_render_shader, zu_render_begin, zu_render_vertex,
                                        zu_render_mapchannel, zu_render_end, zu_render_point};
}  // namespace

void zu_render_link() { zu_font_setrender(&kFontRender); }

const std::vector<zu_trenderstandincall>& zu_render_standincalls() { return ptr_trender.calls; }
void zu_render_standinclear() { ptr_trender.calls.clear(); }
