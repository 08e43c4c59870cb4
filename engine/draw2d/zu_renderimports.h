// What the fonts read of the 3D renderer's immediate mode (zu_render), a
// module above them: the quads of material fonts (types 2 and 3) and the
// points of glyph-point printing.
//
// The renderer hands this table down at its link step (zu_render_link);
// registrations outlive the modules' resets. Every row is null unless the
// renderer fills it: the fonts draw a quad glyph only with shader, begin,
// vertex, mapchannel and end all there, glyph points only with shader and
// point, and otherwise draw nothing.
//
// Adding an upward need of the renderer: a row here and its entry in the
// renderer's table.
#pragma once
#include <cstdint>

struct zu_trenderimports {
    // The render mode of the following primitives (answer unused; failure 0).
    int32_t (*shader)(int32_t channel, int32_t material, int32_t alpha, int32_t red, int32_t green, int32_t blue,
                      int32_t render) = nullptr;
    void (*begin)(int32_t type) = nullptr;  // failure: nothing
    void (*vertex)(float x, float y, float z, float red, float green, float blue) = nullptr;  // nothing
    void (*mapchannel)(float u, float v) = nullptr;  // nothing
    void (*end)() = nullptr;  // nothing
    void (*point)(float x, float y, float z) = nullptr;  // nothing
};

// Registers the renderer's table (null removes it).
void zu_renderimports_set(const zu_trenderimports* table);
// The registered table; never null (every row null while none is registered).
const zu_trenderimports* zu_renderimports_get();
