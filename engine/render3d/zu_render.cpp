// STAND-IN of the render module: see zu_render.h.
#include "zu_render.h"

#include "zu_eng3d.h"
#include "zu_profile.h"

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

void zu_render_shader(int32_t channel, int32_t material, int32_t alpha, int32_t red, int32_t green, int32_t blue,
                      int32_t mode)
{
    zu_trenderstandincall c{};
    c.kind = zu_trenderstandincall::SHADER;
    c.i[0] = channel;
    c.i[1] = material;
    c.i[2] = alpha;
    c.i[3] = red;
    c.i[4] = green;
    c.i[5] = blue;
    c.i[6] = mode;
    ptr_trender.calls.push_back(c);
}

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

const std::vector<zu_trenderstandincall>& zu_render_standincalls() { return ptr_trender.calls; }
void zu_render_standinclear() { ptr_trender.calls.clear(); }

namespace {
constexpr zu_tprofilerender kProfileRender = {zu_eng3d_getclippingxmin, zu_eng3d_getclippingxmax,
                                              zu_eng3d_getclippingymin, zu_render_getfastprinty,
                                              zu_render_fastprint,      zu_render_shader,
                                              zu_render_sprite};
}  // namespace

void zu_render_link() { zu_profile_setrender(&kProfileRender); }
