// STAND-IN of the font module: see zu_font.h.
#include "zu_font.h"

#include "zu_localizer.h"
#include "zu_profile.h"

namespace {

struct zu_tfontglobal {
    zu_tfont* first;
    std::vector<zu_tfontstandincall> calls;
};
zu_tfontglobal ptr_tfont;

}  // namespace

zu_tfont* zu_font_getindexedfont(int32_t position)
{
    if (position < 0) return nullptr;
    zu_tfont* f = ptr_tfont.first;
    while (f && position > 0) {
        f = f->next;
        --position;
    }
    return f;
}

zu_tfont* zu_font_getnextfont(zu_tfont* font) { return font ? font->next : nullptr; }
int32_t zu_font_gettype(zu_tfont* font) { return font ? font->type : 0; }
float zu_font_getscreensizex(zu_tfont* font) { return font ? font->sizex : 0.0f; }
float zu_font_getscreensizey(zu_tfont* font) { return font ? font->sizey : 0.0f; }

void zu_font_strprint(zu_tfont* font, const char* text, float alpha, float red, float green, float blue, float x,
                      float y)
{
    if (!font || !text) return;
    zu_tfontstandincall c{};
    c.kind = zu_tfontstandincall::STRPRINT;
    c.font = font;
    for (const char* p = text; *p; ++p) c.text.push_back(static_cast<char16_t>(static_cast<uint8_t>(*p)));
    c.color[0] = alpha;
    c.color[1] = red;
    c.color[2] = green;
    c.color[3] = blue;
    c.x = x;
    c.y = y;
    ptr_tfont.calls.push_back(c);
}

void zu_font_unicodeprintwrap(zu_tfont* font, const char16_t* text, float alpha, float red, float green, float blue,
                              float width, float align, float x, float y)
{
    if (!font || !text) return;
    zu_tfontstandincall c{};
    c.kind = zu_tfontstandincall::UNICODEPRINTWRAP;
    c.font = font;
    for (int32_t i = 0; i < 512 && text[i]; ++i) c.text.push_back(text[i]);
    c.color[0] = alpha;
    c.color[1] = red;
    c.color[2] = green;
    c.color[3] = blue;
    c.width = width;
    c.align = align;
    c.x = x;
    c.y = y;
    ptr_tfont.calls.push_back(c);
}

void zu_font_reset()
{
    while (ptr_tfont.first) {
        zu_tfont* next = ptr_tfont.first->next;
        delete ptr_tfont.first;
        ptr_tfont.first = next;
    }
    ptr_tfont.calls.clear();
    ptr_tfont.calls.shrink_to_fit();
}

zu_tfont* zu_font_standinnew(int32_t type, float sizex, float sizey)
{
    zu_tfont* f = new zu_tfont{type, sizex, sizey, nullptr};
    zu_tfont** link = &ptr_tfont.first;
    while (*link) link = &(*link)->next;
    *link = f;
    return f;
}

const std::vector<zu_tfontstandincall>& zu_font_standincalls() { return ptr_tfont.calls; }
void zu_font_standinclear() { ptr_tfont.calls.clear(); }

namespace {
constexpr zu_tprofilefont kProfileFont = {zu_font_getindexedfont, zu_font_getnextfont, zu_font_gettype,
                                          zu_font_getscreensizey, zu_font_strprint};
}  // namespace

void zu_font_link()
{
    zu_profile_setfont(&kProfileFont);
    zu_localizer_setprint(zu_font_unicodeprintwrap);
}
