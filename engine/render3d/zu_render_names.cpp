// The render modes' names (see zu_render.h).
//
// One table of 26 rows in mode order. Short names: f flat, g Gouraud, m
// texture map, gm Gouraud-shaded map, then the blend letter t transparent,
// a add, s subtract, u multiply, b binary, h alpha. Lookups scan the rows in
// order and never allocate; a null name finds nothing and a null destination
// receives nothing.
#include "zu_render.h"

#include "zu_str.h"

namespace {

struct RenderName {
    const char* shortname;
    const char* longname;
};

constexpr RenderName kNames[] = {
    {"nl", "null"},           {"wr", "wire"},          {"f", "flat"},          {"ft", "flattrans"},
    {"fa", "flatadd"},        {"fs", "flatsub"},       {"fu", "flatmul"},      {"g", "gour"},
    {"gt", "gourtrans"},      {"ga", "gouradd"},       {"gs", "goursub"},      {"gu", "gourmul"},
    {"m", "map"},             {"mt", "maptrans"},      {"ma", "mapadd"},       {"ms", "mapsub"},
    {"mu", "mapmul"},         {"mb", "mapbinary"},     {"mh", "mapalpha"},     {"gm", "gourmap"},
    {"gmt", "gourmaptrans"},  {"gma", "gourmapadd"},   {"gms", "gourmapsub"},  {"gmu", "gourmapmul"},
    {"gmb", "gourmapbinary"}, {"gmh", "gourmapalpha"},
};
constexpr uint32_t kCount = sizeof kNames / sizeof kNames[0];
static_assert(kCount == 26);

// The mode taken as unsigned: negative values fall outside the table too.
void copyname(int32_t mode, char* name, bool shortname)
{
    if (!name) return;
    name[0] = 0;
    if (uint32_t(mode) >= kCount) return;
    zu_str_copy(name, shortname ? kNames[mode].shortname : kNames[mode].longname);
}

int32_t find(const char* name, bool shortname)
{
    if (!name) return -1;
    for (uint32_t i = 0; i < kCount; i++)
        if (zu_str_cmpcase(name, shortname ? kNames[i].shortname : kNames[i].longname) == 0) return int32_t(i);
    return -1;
}

}  // namespace

void zu_render_getindexedrendershortname(int32_t mode, char* name) { copyname(mode, name, true); }
void zu_render_getindexedrendername(int32_t mode, char* name) { copyname(mode, name, false); }
int32_t zu_render_getrendershortnameindex(const char* name) { return find(name, true); }
int32_t zu_render_getrendernameindex(const char* name) { return find(name, false); }
