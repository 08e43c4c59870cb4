#include "zu_testfont.h"

#include "zu_bitmap.h"
#include "zu_font.h"
#include "zu_material3d.h"
#include "zu_render.h"
#include "zu_world3d.h"

zu_tfont* zu_test_newquadfont(int32_t type, int32_t startchar, int32_t nbchar, int32_t cellx, int32_t celly,
                              int32_t nbcharx, float printedx, float printedy, zu_tbitmap* sheet)
{
    if (!sheet) {
        sheet = zu_bitmap_create("quadsheet", 128, 128, 32);
        zu_bitmap_drawbox(sheet, 0, 0, 128, 128, 255, 255, 255, 255, 0, 255, 255, 255, 255);
    }
    zu_tworld3d* world = zu_world3d_standinnew("testworld", 1);
    world->material[0].bitmap = sheet;
    return zu_font_new("quadfont", nullptr, world, zu_bitmap_getname(sheet), startchar, nbchar, cellx, celly, printedx,
                       printedy, nbcharx, type);
}

std::vector<zu_ttestquad> zu_test_quads(zu_tfont* font)
{
    std::vector<zu_ttestquad> out;
    const auto& calls = zu_render_standincalls();
    zu_ttestquad q{};
    int32_t corner = -1;
    for (const zu_trenderstandincall& c : calls) {
        switch (c.kind) {
        case zu_trenderstandincall::SHADER:
            q.material = c.i[1];
            q.alpha = c.i[2];
            q.red = c.i[3];
            q.green = c.i[4];
            q.blue = c.i[5];
            q.mode = c.i[6];
            break;
        case zu_trenderstandincall::BEGIN: corner = -1; break;
        case zu_trenderstandincall::VERTEX:
            if (++corner < 4) {
                q.x[corner] = c.f[0];
                q.y[corner] = c.f[1];
                q.z[corner] = c.f[2];
            }
            break;
        case zu_trenderstandincall::MAPCHANNEL:
            if (corner >= 0 && corner < 4) {
                q.u[corner] = c.f[0];
                q.v[corner] = c.f[1];
            }
            break;
        case zu_trenderstandincall::END: {
            const int32_t cx = font ? font->charsizex : 1, cy = font ? font->charsizey : 1;
            const int32_t col = static_cast<int32_t>(q.u[0]) / cx, row = static_cast<int32_t>(q.v[0]) / cy;
            q.ch = static_cast<char16_t>((font ? font->startchar + row * font->nbcharx : 0) + col);
            out.push_back(q);
            break;
        }
        default: break;
        }
    }
    return out;
}

std::u16string zu_test_quadtext(zu_tfont* font)
{
    std::u16string s;
    float top = 0.0f;
    bool first = true;
    for (const zu_ttestquad& q : zu_test_quads(font)) {
        if (!first && q.y[0] > top) s.push_back(u'\n');
        top = q.y[0];
        first = false;
        s.push_back(q.ch);
    }
    return s;
}
