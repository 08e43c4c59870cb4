// Script twins of the render module: debug drawing, immediate mode and the
// shapes. Every twin takes its operation's arguments in order and answers 0;
// a camera matrix is an address and a null one counts as no rotation.
#include "zu_render_twins.h"

#include <iterator>

#include "zu_kosbinder.h"
#include "zu_render.h"

namespace {

// Publishes the render operations to the script side through one constant table, which
// zu_render_ginstall passes to the binder together with the class it is given. Each row pairs the
// shared source name with an operation, and some rows also carry a mask for a matrix argument. No
// drawing happens here.
constexpr char kRenderTwinsSource[] = "zu_render";
// Bit 3, value 8, is set as the open mask on the fast 3D operations and the camera;
// zu_render_line3d goes without it.
constexpr uint32_t kRenderTwinsMatrix = 1u << 3;

// Static storage keeps the rows valid after registration returns.
const zu_tkosbinding kRenderTwinsBindings[] = {
    ZU_KOSBIND(kRenderTwinsSource, zu_render_ginstall),
    ZU_KOSBIND(kRenderTwinsSource, zu_render_install),
    ZU_KOSBIND(kRenderTwinsSource, zu_render_uninstall),
    ZU_KOSBIND(kRenderTwinsSource, zu_render_fastpoint2d),
    ZU_KOSBINDWITH(kRenderTwinsSource, zu_render_fastpoint3d, .open = kRenderTwinsMatrix),
    ZU_KOSBIND(kRenderTwinsSource, zu_render_fastline2d),
    ZU_KOSBINDWITH(kRenderTwinsSource, zu_render_fastline3d, .open = kRenderTwinsMatrix),
    ZU_KOSBIND(kRenderTwinsSource, zu_render_fastsphere2d),
    ZU_KOSBINDWITH(kRenderTwinsSource, zu_render_fastsphere3d, .open = kRenderTwinsMatrix),
    ZU_KOSBIND(kRenderTwinsSource, zu_render_fastbox2d),
    ZU_KOSBINDWITH(kRenderTwinsSource, zu_render_fastbox3d, .open = kRenderTwinsMatrix),
    ZU_KOSBIND(kRenderTwinsSource, zu_render_fastprint),
    ZU_KOSBIND(kRenderTwinsSource, zu_render_fastprint2d),
    ZU_KOSBINDWITH(kRenderTwinsSource, zu_render_fastprint3d, .open = kRenderTwinsMatrix),
    ZU_KOSBINDWITH(kRenderTwinsSource, zu_render_camera, .open = kRenderTwinsMatrix),
    ZU_KOSBIND(kRenderTwinsSource, zu_render_shader),
    ZU_KOSBIND(kRenderTwinsSource, zu_render_begin),
    ZU_KOSBIND(kRenderTwinsSource, zu_render_vertex),
    ZU_KOSBIND(kRenderTwinsSource, zu_render_mapchannel),
    ZU_KOSBIND(kRenderTwinsSource, zu_render_end),
    ZU_KOSBIND(kRenderTwinsSource, zu_render_abort),
    ZU_KOSBIND(kRenderTwinsSource, zu_render_point),
    ZU_KOSBIND(kRenderTwinsSource, zu_render_line2d),
    ZU_KOSBIND(kRenderTwinsSource, zu_render_line3d),
    ZU_KOSBIND(kRenderTwinsSource, zu_render_sprite),
    ZU_KOSBIND(kRenderTwinsSource, zu_render_sphere),
    ZU_KOSBIND(kRenderTwinsSource, zu_render_box),
};
// Adding or dropping a row stops the build until this count is changed too, so the table cannot
// shrink or grow unnoticed.
static_assert(std::size(kRenderTwinsBindings) == 27);

}  // namespace

void zu_render_ginstall(zu_tkos* klass)
{
    // The length comes from the array itself, so registration follows the table without a second
    // count to maintain.
    zu_kos_registerbindings(klass, kRenderTwinsBindings, std::size(kRenderTwinsBindings));
}
