// The textured and Gouraud-textured span fillers (see zu_render_softfill.h).
// The Gouraud-textured members of 8 bits carry three colour interpolants;
// the opaque and binary members of 12, 15 and 16 bits carry red alone, whose
// value multiplies all three channels. A 16-bit texture has no alpha: its
// binary member is the opaque one and its alpha member the trans one.
#include "zu_render_softfill.h"

using namespace zu_softfill;

#define ZU_RENDER_TEX(name, C, B)                       \
    void zu_render_##name##8() { fill<8, C, B>(); }     \
    void zu_render_##name##12() { fill<12, C, B>(); }   \
    void zu_render_##name##15() { fill<15, C, B>(); }

#define ZU_RENDER_GOURTEX(name, B)                          \
    void zu_render_##name##8() { fill<8, GOUR, B>(); }      \
    void zu_render_##name##12() { fill<12, GOURRED, B>(); } \
    void zu_render_##name##15() { fill<15, GOURRED, B>(); }

ZU_RENDER_TEX(map, FLAT, OPAQUE)
ZU_RENDER_TEX(maptrans, FLAT, TRANS)
ZU_RENDER_TEX(mapadd, FLAT, ADD)
ZU_RENDER_TEX(mapsub, FLAT, SUB)
ZU_RENDER_TEX(mapmul, FLAT, MUL)
ZU_RENDER_TEX(mapbinary, FLAT, BINARY)
ZU_RENDER_TEX(mapalpha, FLAT, ALPHA)
void zu_render_map16() { fill<16, FLAT, OPAQUE>(); }
void zu_render_maptrans16() { fill<16, FLAT, TRANS>(); }
void zu_render_mapadd16() { fill<16, FLAT, ADD>(); }
void zu_render_mapsub16() { fill<16, FLAT, SUB>(); }
void zu_render_mapmul16() { fill<16, FLAT, MUL>(); }
void zu_render_mapbinary16() { zu_render_map16(); }
void zu_render_mapalpha16() { zu_render_maptrans16(); }

ZU_RENDER_GOURTEX(gourmap, OPAQUE)
ZU_RENDER_GOURTEX(gourmapbinary, BINARY)
ZU_RENDER_TEX(gourmaptrans, GOUR, TRANS)
ZU_RENDER_TEX(gourmapadd, GOUR, ADD)
ZU_RENDER_TEX(gourmapsub, GOUR, SUB)
ZU_RENDER_TEX(gourmapmul, GOUR, MUL)
ZU_RENDER_TEX(gourmapalpha, GOUR, ALPHA)
void zu_render_gourmap16() { fill<16, GOURRED, OPAQUE>(); }
void zu_render_gourmaptrans16() { fill<16, GOUR, TRANS>(); }
void zu_render_gourmapadd16() { fill<16, GOUR, ADD>(); }
void zu_render_gourmapsub16() { fill<16, GOUR, SUB>(); }
void zu_render_gourmapmul16() { fill<16, GOUR, MUL>(); }
void zu_render_gourmapbinary16() { zu_render_gourmap16(); }
void zu_render_gourmapalpha16() { zu_render_gourmaptrans16(); }

#define ZU_RENDER_ROW(name) \
    {zu_render_##name##8, zu_render_##name##12, zu_render_##name##15, zu_render_##name##16}

const zu_trenderfiller zu_render_texfiller[14][4] = {
    ZU_RENDER_ROW(map),          ZU_RENDER_ROW(maptrans),      ZU_RENDER_ROW(mapadd),
    ZU_RENDER_ROW(mapsub),       ZU_RENDER_ROW(mapmul),        ZU_RENDER_ROW(mapbinary),
    ZU_RENDER_ROW(mapalpha),     ZU_RENDER_ROW(gourmap),       ZU_RENDER_ROW(gourmaptrans),
    ZU_RENDER_ROW(gourmapadd),   ZU_RENDER_ROW(gourmapsub),    ZU_RENDER_ROW(gourmapmul),
    ZU_RENDER_ROW(gourmapbinary), ZU_RENDER_ROW(gourmapalpha),
};
