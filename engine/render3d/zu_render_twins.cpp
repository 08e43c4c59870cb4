// Script twins of the render module: debug drawing, immediate mode and the
// shapes. Every twin takes its operation's arguments in order and answers 0;
// a camera matrix is an address and a null one counts as no rotation.
#include "zu_render_twins.h"

#include <iterator>

#include "zu_kosbinder.h"
#include "zu_render.h"

namespace {

constexpr char kSource[] = "zu_render";
constexpr uint32_t kMatrix = 1u << 3;

const zu_tkosbinding kBindings[] = {
    ZU_KOSBIND(kSource, zu_render_ginstall),
    ZU_KOSBIND(kSource, zu_render_install),
    ZU_KOSBIND(kSource, zu_render_uninstall),
    ZU_KOSBIND(kSource, zu_render_fastpoint2d),
    ZU_KOSBINDWITH(kSource, zu_render_fastpoint3d, .open = kMatrix),
    ZU_KOSBIND(kSource, zu_render_fastline2d),
    ZU_KOSBINDWITH(kSource, zu_render_fastline3d, .open = kMatrix),
    ZU_KOSBIND(kSource, zu_render_fastsphere2d),
    ZU_KOSBINDWITH(kSource, zu_render_fastsphere3d, .open = kMatrix),
    ZU_KOSBIND(kSource, zu_render_fastbox2d),
    ZU_KOSBINDWITH(kSource, zu_render_fastbox3d, .open = kMatrix),
    ZU_KOSBIND(kSource, zu_render_fastprint),
    ZU_KOSBIND(kSource, zu_render_fastprint2d),
    ZU_KOSBINDWITH(kSource, zu_render_fastprint3d, .open = kMatrix),
    ZU_KOSBINDWITH(kSource, zu_render_camera, .open = kMatrix),
    ZU_KOSBIND(kSource, zu_render_shader),
    ZU_KOSBIND(kSource, zu_render_begin),
    ZU_KOSBIND(kSource, zu_render_vertex),
    ZU_KOSBIND(kSource, zu_render_mapchannel),
    ZU_KOSBIND(kSource, zu_render_end),
    ZU_KOSBIND(kSource, zu_render_abort),
    ZU_KOSBIND(kSource, zu_render_point),
    ZU_KOSBIND(kSource, zu_render_line2d),
    ZU_KOSBIND(kSource, zu_render_line3d),
    ZU_KOSBIND(kSource, zu_render_sprite),
    ZU_KOSBIND(kSource, zu_render_sphere),
    ZU_KOSBIND(kSource, zu_render_box),
};
static_assert(std::size(kBindings) == 27);

}  // namespace

void zu_render_ginstall(zu_tkos* klass) { zu_kos_registerbindings(klass, kBindings, std::size(kBindings)); }
