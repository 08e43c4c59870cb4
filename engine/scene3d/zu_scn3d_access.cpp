// The status summary: one console line per figure, the console shown after
// each line from the name on (and after the null-scene line), numbers in
// decimal without separators.
#include "zu_scn3d_access.h"

#include <cstdio>
#include <string>

#include "zu_obj3d_edit.h"
#include "zu_winbox.h"

namespace {

void scn3d_access_line(const std::string& text)
{
    zu_winbox_printconsol(text.c_str());
    zu_winbox_showconsol(-1, -1);
}

std::string scn3d_access_figure(const char* label, int64_t n) { return std::string(label) + std::to_string(n); }

}  // namespace

void zu_scn3d_printstatus(zu_tscn3d* s)
{
    if (!s) {
        scn3d_access_line("No scn3d in memory");
        return;
    }
    int64_t faces = 0, triangles = 0, points = 0;
    for (int32_t i = 0; i < s->nbobj3d; ++i) {
        zu_tobj3d* o = &s->obj3d[i];
        faces += zu_obj3d_getnbface(o);
        triangles += zu_obj3d_getnbtriangle(o);
        points += zu_obj3d_getnbpoint(o);
    }
    zu_winbox_printconsol("");
    zu_winbox_printconsol("Scn3d status");
    zu_winbox_printconsol("------------");
    scn3d_access_line(std::string("Scn3d name:") + s->name);
    scn3d_access_line(scn3d_access_figure("Nb textures:", s->nbmaterial));
    scn3d_access_line(scn3d_access_figure("Total objects:", s->nbobj3d));
    scn3d_access_line(scn3d_access_figure("Total faces:", faces));
    scn3d_access_line(scn3d_access_figure("Total triangles:", triangles));
    scn3d_access_line(scn3d_access_figure("Total vertexs:", points));
}
