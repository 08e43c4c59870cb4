// Materials: the property dialog (see zu_material3d.h).
//
// A modal toolkit window on working copies of the material's settings; the
// material itself changes only when the window closes, except for its bitmap,
// which the paint tool replaces at once.
#include "zu_kosline.h"
#include "zu_material3d.h"
#include "zu_str.h"
#include "zu_voxemimports.h"
#include "zu_winbox.h"

namespace {

// The working values, in the order of a responder answer.
struct Values {
    // All eight share the type int32_t so that answer() can reach them through one array of
    // pointers and the window can edit them in place by address.
    int32_t animation, speed, blockx, blocky, mipmap, filtering, compression, dynamic;
};

// The zero start gives every field a defined value before the getters run. The animation type is
// read straight from the field, the rest through the module's getters.
Values material3d_edit_take(zu_tmaterial3d* m)
{
    Values v{};
    v.animation = m->animtype;
    v.speed = zu_material3d_getanimationspeed(m);
    zu_material3d_getanimationsize(m, &v.blockx, &v.blocky);
    v.mipmap = zu_material3d_getmipmap(m);
    v.filtering = zu_material3d_getfiltering(m);
    v.compression = zu_material3d_getcompression(m);
    v.dynamic = zu_material3d_isdynamic(m);
    return v;
}

void material3d_edit_writeback(zu_tmaterial3d* m, const Values& v)
{
    // The type is stored directly in the field, so its range is checked here. A responder's type
    // outside the range leaves the old one in place, while the other seven values are still
    // applied.
    if (v.animation >= ZU_MATERIAL3D_ANIMNONE && v.animation <= ZU_MATERIAL3D_ANIMWAVE) m->animtype = v.animation;
    zu_material3d_setanimationspeed(m, v.speed);
    zu_material3d_setanimationsize(m, v.blockx, v.blocky);
    zu_material3d_setmipmap(m, v.mipmap);
    zu_material3d_setfiltering(m, v.filtering);
    zu_material3d_setcompression(m, v.compression);
    zu_material3d_setdynamic(m, v.dynamic);
}

// The values a responder answer holds, over the working ones.
void answer(Values& v, const char* text)
{
    // The order here is the meaning of the answer's fields: field 2 is the block width, field 7
    // the dynamic switch. Keep it, and the count of 8 in the loop, in step with Values.
    int32_t* slots[] = {&v.animation, &v.speed,       &v.blockx,     &v.blocky,
                        &v.mipmap,    &v.filtering,   &v.compression, &v.dynamic};
    // A missing or empty field is skipped, so that setting keeps the value taken from the material
    // instead of becoming 0.
    for (int32_t i = 0; i < 8; i++) {
        char field[zu_winboxlayout::kTextSize];
        // The first field is the line's first word; the others follow commas.
        if (zu_kos_getfield(field, text, i) < 0 || field[0] == 0) continue;
        *slots[i] = zu_str_dectoint(field);
    }
}

void painttexture(zu_tmaterial3d* m)
{
    const zu_tvoxemimports* painter = zu_voxemimports_get();
    if (!painter->paint) return;
    // The tool's return value replaces the pointer, so the old bitmap must not be used through
    // this material afterwards.
    m->bitmap = painter->paint(m->bitmap);
    // The new picture may have any size; this makes it square with a power-of-two side, so 300 by
    // 200 becomes 200 by 200 and then 128 by 128. The flag is the material's own, as the window's
    // working values are not written back yet.
    zu_material3d_checkbitmap(m->bitmap, (m->flags & ZU_MATERIAL3D_NOCOMPRESSION) ? 0 : 1);
}

}  // namespace

void zu_material3d_edit(zu_tmaterial3d* material)
{
    if (!material || !zu_winbox_isinstalled()) return;
    // Taken before either road, because a responder answer may fill only some of the fields.
    Values v = material3d_edit_take(material);
    {
        char text[zu_winboxlayout::kTextSize];
        int32_t result = 0;
        // A waiting answer stands in for the whole dialog: it is applied and no window is made.
        if (zu_winbox_answertake(ZU_WINBOX_DIALOG_MATERIAL, &result, text, sizeof text)) {
            answer(v, text);
            material3d_edit_writeback(material, v);
            return;
        }
    }
    zu_tbitmap* b = zu_winbox_windowcreatebitmap("Material property", 200, 88, nullptr, zu_winbox_getcolor1(),
                                                 zu_winbox_getcolor2(), zu_winbox_getcolor3());
    zu_twbwindow* w = zu_winbox_windowcreate("Material property", b, nullptr, 0, -1, -1);
    if (!w) return;
    // The four animation boxes share v.animation and differ only in the value they stand for (0
    // none, 1 block, 2 scrolling, 3 wave), so one choice replaces another.
    zu_winbox_windowcreatecheckboxressource(w, "No animation", "No animation", 2, 2, 0, 0, &v.animation, 0);
    zu_winbox_windowcreatecheckboxressource(w, "Wave animation", "Wave animation", 97, 12, 0, 3, &v.animation, 0);
    zu_winbox_windowcreatecheckboxressource(w, "Block animation", "Block animation", 97, 2, 0, 1, &v.animation, 0);
    zu_winbox_windowcreateintinputressource(w, "Animation speed", "Animation speed", 2, 23, 5, 0,
                                            ZU_MATERIAL3D_MAXSPEED, &v.speed, 0);
    zu_winbox_windowcreateintinputressource(w, "Block size x", "Block size x", 2, 35, 1, 0,
                                            ZU_MATERIAL3D_MAXBLOCKSIZE, &v.blockx, 0);
    zu_winbox_windowcreateintinputressource(w, "Block size y", "Block size y", 97, 35, 1, 0,
                                            ZU_MATERIAL3D_MAXBLOCKSIZE, &v.blocky, 0);
    zu_winbox_windowcreatelineressource(w, "Line 1", "", 2, 68, 198, 0);
    zu_winbox_windowcreatebuttonressource(w, "Edit texture", "Edit texture", nullptr, 2, 75, 0, 0, 0);
    zu_winbox_windowcreatebuttonressource(w, "Close", "Close", nullptr, 174, 75, 0, 0, 0);
    zu_winbox_windowcreatecheckboxressource(w, "Mipmap", "Mipmap", 2, 47, 0, 1, &v.mipmap, 0);
    zu_winbox_windowcreatecheckboxressource(w, "Dynamic", "Dynamic", 97, 47, 0, 1, &v.dynamic, 0);
    zu_winbox_windowcreatecheckboxressource(w, "Scrolling animation", "Scrolling animation", 2, 12, 0, 2,
                                            &v.animation, 0);
    zu_winbox_windowcreatecheckboxressource(w, "Compression", "Compression", 97, 57, 0, 1, &v.compression, 0);
    zu_winbox_windowcreatecheckboxressource(w, "Filtering", "Filtering", 2, 57, 0, 1, &v.filtering, 0);
    for (;;) {
        zu_winbox_windowdisplay(w);
        // Resources are tested by the names given at creation, so a renamed button must be renamed
        // here too.
        if (zu_winbox_windowtestressource(w, "Edit texture")) painttexture(material);
        if (zu_winbox_windowtestressource(w, "Close")) break;
        // Both ways out of the loop lead to the write-back, so closing the window keeps the edits
        // as the Close button does.
        if (zu_winbox_windowtest(w, nullptr, nullptr) == -1) break;
    }
    material3d_edit_writeback(material, v);
    // The window holds the addresses of v's fields, so it has to be gone before v leaves scope.
    zu_winbox_windowkill(w);
}
