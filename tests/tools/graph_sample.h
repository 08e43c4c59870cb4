// Node graphs for the tools' tests: the graph holding every kind of element,
// and a deep comparison of two graphs.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "zu_bitmap.h"
#include "zu_field.h"
#include "zu_grapheditor.h"
#include "zu_mediagen.h"
#include "zu_xarray.h"

namespace graphsample {

// A field with the keys name=value given as pairs.
inline zu_tfield* field(std::initializer_list<std::pair<const char*, const char*>> keys)
{
    zu_tfield* f = zu_field_new();
    for (const auto& [name, value] : keys) zu_field_insertkey(f, name, value, "");
    return f;
}

// Replaces the element's field (the setters do not release the old one).
inline void putfield(zu_tfield** slot, zu_tfield* f)
{
    zu_field_free(*slot);
    *slot = f;
}

// A 4 x 4 picture of 32 bits whose pixels follow the seed.
inline zu_tbitmap* picture(const char* name, int32_t seed)
{
    zu_tbitmap* b = zu_bitmap_create(name, 4, 4, 32);
    for (int32_t y = 0; y < 4; ++y)
        for (int32_t x = 0; x < 4; ++x) zu_bitmap_setrawpixel(b, x, y, int32_t(0xFF000000u) | (seed * 977 + x * 31 + y * 7));
    return b;
}

// Every kind: the sample graph the data tool writes (zu_mediagen_graph): two
// reference types, three nodes (0 -> 1, 0 -> 2, 2 -> 1), two bitmaps, two
// events, each element with its own field; a nested field under a node's key.
inline zu_tgrapheditor* everykind() { return zu_mediagen_graph(); }

// The keys of a field as "name=value;" (nested fields in brackets).
inline std::string keys(zu_tfield* f)
{
    if (f == nullptr) return "<none>";
    std::string s;
    for (int32_t i = 0; i < zu_field_getnbkey(f); ++i) {
        s += std::string(zu_field_getindexedkeyname(f, i)) + "=" + zu_field_getindexedkeyvalue(f, i) + ";";
        if (zu_tfield* nested = zu_field_getindexedkeyfield(f, i)) s += "[" + keys(nested) + "]";
    }
    return s;
}

inline void expectcolor(const int32_t* a, const int32_t* b)
{
    for (int32_t i = 0; i < 4; ++i) EXPECT_EQ(a[i], b[i]) << "component " << i;
}

// Equal in every stored value, table order and picture; the fields are
// distinct objects.
inline void expectequal(zu_tgrapheditor* a, zu_tgrapheditor* b)
{
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_STREQ(a->name, b->name);
    EXPECT_EQ(a->flags, b->flags);
    expectcolor(a->color, b->color);
    EXPECT_EQ(a->bitmap, b->bitmap);
    ASSERT_EQ(a->nbref, b->nbref);
    for (int32_t i = 0; i < a->nbref; ++i) {
        EXPECT_STREQ(a->refs[i].type, b->refs[i].type);
        expectcolor(a->refs[i].color, b->refs[i].color);
        EXPECT_EQ(a->refs[i].bitmap, b->refs[i].bitmap);
        EXPECT_EQ(keys(a->refs[i].field), keys(b->refs[i].field));
    }
    ASSERT_EQ(a->nbnode, b->nbnode);
    for (int32_t i = 0; i < a->nbnode; ++i) {
        const zu_tgrapheditornode& x = a->nodes[i];
        const zu_tgrapheditornode& y = b->nodes[i];
        EXPECT_STREQ(x.name, y.name);
        EXPECT_STREQ(x.type, y.type);
        EXPECT_EQ(x.posx, y.posx);
        EXPECT_EQ(x.posy, y.posy);
        expectcolor(x.color, y.color);
        EXPECT_EQ(x.bitmap, y.bitmap);
        EXPECT_EQ(keys(x.field), keys(y.field));
        ASSERT_EQ(x.nblink, y.nblink);
        for (int32_t l = 0; l < x.nblink; ++l) {
            EXPECT_STREQ(x.links[l].name, y.links[l].name);
            EXPECT_STREQ(x.links[l].type, y.links[l].type);
            expectcolor(x.links[l].color, y.links[l].color);
            EXPECT_EQ(x.links[l].target, y.links[l].target);
            EXPECT_EQ(keys(x.links[l].field), keys(y.links[l].field));
        }
    }
    ASSERT_EQ(a->nbbitmap, b->nbbitmap);
    for (int32_t i = 0; i < a->nbbitmap; ++i) {
        zu_tbitmap* p = a->bitmaps[i];
        zu_tbitmap* q = b->bitmaps[i];
        ASSERT_NE(p, nullptr);
        ASSERT_NE(q, nullptr);
        EXPECT_NE(p, q);
        zu_bitmap_crunch(p, 0);  // as drawing would
        zu_bitmap_crunch(q, 0);
        EXPECT_STREQ(zu_bitmap_getname(p), zu_bitmap_getname(q));
        for (int32_t y = 0; y < 4; ++y)
            for (int32_t x = 0; x < 4; ++x) EXPECT_EQ(zu_bitmap_getrawpixel(p, x, y), zu_bitmap_getrawpixel(q, x, y));
    }
    ASSERT_EQ(zu_grapheditor_getnbevent(a), zu_grapheditor_getnbevent(b));
    for (int32_t i = 0; i < zu_grapheditor_getnbevent(a); ++i) {
        zu_tgrapheditorevent* x = zu_grapheditor_getindexedevent(a, i);
        zu_tgrapheditorevent* y = zu_grapheditor_getindexedevent(b, i);
        EXPECT_STREQ(x->name, y->name);
        EXPECT_EQ(x->posx, y->posx);
        EXPECT_EQ(x->posy, y->posy);
        EXPECT_EQ(x->sizex, y->sizex);
        EXPECT_EQ(x->sizey, y->sizey);
        expectcolor(x->color, y->color);
        EXPECT_EQ(x->bitmap, y->bitmap);
        EXPECT_EQ(keys(x->field), keys(y->field));
    }
}

}  // namespace graphsample
