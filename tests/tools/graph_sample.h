// Node graphs for the tools' tests: a graph holding every kind of element,
// and a deep comparison of two graphs.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "zu_bitmap.h"
#include "zu_field.h"
#include "zu_grapheditor.h"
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

// Every kind: two reference types, three nodes (0 -> 1, 0 -> 2, 2 -> 1), two
// bitmaps, two events, each element with its own field; a nested field under
// a node's key.
inline zu_tgrapheditor* everykind()
{
    zu_tgrapheditor* g = zu_grapheditor_new();
    zu_grapheditor_setname(g, "Quarry map");
    zu_grapheditor_settinynode(g, 1);
    zu_grapheditor_insertbitmap(g, picture("stone", 1));
    zu_grapheditor_insertbitmap(g, picture("water", 2));
    zu_grapheditor_setbackgroundcolor(g, 10, 20, 30, 40);
    zu_grapheditor_setbackgroundbitmap(g, 1);
    for (int32_t r = 0; r < 2; ++r) {
        zu_grapheditor_insertref(g);
        zu_tgrapheditorref* ref = zu_grapheditor_getindexedref(g, r);
        zu_grapheditor_refsettype(ref, r == 0 ? "Door" : "Path");
        zu_grapheditor_refsetcolor(ref, 255, r, 2 * r, 3 * r);
        zu_grapheditor_refsetbitmap(g, ref, r);
        putfield(&ref->field, field({{"open", "1"}, {"key", r == 0 ? "brass" : "none"}}));
    }
    for (int32_t n = 0; n < 3; ++n) {
        zu_grapheditor_insertnode(g);
        zu_tgrapheditornode* node = zu_grapheditor_getindexednode(g, n);
        const std::string name = "room" + std::to_string(n);
        zu_grapheditor_nodesetname(node, name.c_str());
        zu_grapheditor_nodesettype(node, n == 1 ? "Path" : "Door");
        zu_grapheditor_nodesetpos(node, 100 * n, -50 * n);
        zu_grapheditor_nodesetcolor(node, 200, n, 300, -7);
        zu_grapheditor_nodesetbitmap(g, node, n == 2 ? -1 : n);
        putfield(&node->field, field({{"depth", std::to_string(n).c_str()}}));
    }
    zu_tfield* nested = field({{"inner", "yes"}});
    zu_field_setindexedkeyfield(zu_grapheditor_getindexednode(g, 0)->field, 0, nested);
    const int32_t links[3][2] = {{0, 1}, {0, 2}, {2, 1}};
    for (const auto& l : links) {
        zu_tgrapheditornode* node = zu_grapheditor_getindexednode(g, l[0]);
        zu_grapheditor_nodeinsertlink(g, node, l[1]);
        zu_tgrapheditorlink* link = zu_grapheditor_nodegetindexedlink(node, zu_grapheditor_nodegetnblink(node) - 1);
        const std::string name = "to" + std::to_string(l[1]);
        zu_grapheditor_linksetname(link, name.c_str());
        zu_grapheditor_linksettype(link, "Path");
        zu_grapheditor_linksetcolor(link, 1, 2, 3, l[1]);
        putfield(&link->field, field({{"cost", std::to_string(l[0] + l[1]).c_str()}}));
    }
    for (int32_t e = 0; e < 2; ++e) {
        zu_grapheditor_insertevent(g);
        zu_tgrapheditorevent* event = zu_grapheditor_getindexedevent(g, e);
        zu_grapheditor_eventsetname(event, e == 0 ? "flood" : "collapse");
        zu_grapheditor_eventsetpos(event, 5 + e, 6 + e);
        zu_grapheditor_eventsetsize(event, 70, 80 + e);
        zu_grapheditor_eventsetcolor(event, 9, 8, 7, 6 + e);
        zu_grapheditor_eventsetbitmap(g, event, e - 1);
        putfield(&event->field, field({{"when", e == 0 ? "spring" : "never"}}));
    }
    return g;
}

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
