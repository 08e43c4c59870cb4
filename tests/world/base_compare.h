// Comparing two levels table by table (the level tests' round trips).
#pragma once
#include <gtest/gtest.h>

#include <cstring>

#include "zu_actor.h"
#include "zu_base.h"
#include "zu_bitmap.h"
#include "zu_eventbox.h"
#include "zu_field.h"
#include "zu_light.h"
#include "zu_model.h"
#include "zu_path.h"
#include "zu_pathfind.h"
#include "zu_xarray.h"

// The tables a level and its copy read back must agree on (a saved level
// has lost its actors without a model to the save's check).
inline void zu_testlevel_expectsametables(zu_tbase* a, zu_tbase* b)
{
    EXPECT_STREQ(zu_base_getname(a), zu_base_getname(b));
    // Counts are asserted because the loops index both levels by the count of a. A mismatch
    // returns from this function, so the tables after it are not compared, but the calling test
    // goes on with a failure recorded.
    ASSERT_EQ(zu_base_getnbmodel(a), zu_base_getnbmodel(b));
    for (int32_t i = 0; i < zu_base_getnbmodel(a); ++i) {
        zu_tmodel* x = zu_base_getindexedmodel(a, i);
        zu_tmodel* y = zu_base_getindexedmodel(b, i);
        EXPECT_STREQ(zu_model_getname(x), zu_model_getname(y));
        // Guards the inner loop in the same way: group names are paired by index, so a changed
        // order fails as much as a missing group.
        ASSERT_EQ(zu_model_getnbgroupanim(x), zu_model_getnbgroupanim(y));
        for (int32_t g = 0; g < zu_model_getnbgroupanim(x); ++g)
            EXPECT_STREQ(zu_model_getgroupanimname(x, g), zu_model_getgroupanimname(y, g));
    }
    // Actors are paired by index, not looked up by name: one actor missing near the start would
    // shift the pairs after it, which is why the counts have to agree first.
    ASSERT_EQ(zu_base_getnbactor(a), zu_base_getnbactor(b));
    for (int32_t i = 0; i < zu_base_getnbactor(a); ++i) {
        zu_tactor* x = zu_base_getindexedactor(a, i);
        zu_tactor* y = zu_base_getindexedactor(b, i);
        EXPECT_STREQ(x->name, y->name);
        EXPECT_STREQ(x->classname, y->classname);
        // An index means the same model on both sides only because the model names were compared
        // in order above.
        EXPECT_EQ(x->modelindex, y->modelindex);
        // Compared byte for byte, with no tolerance for rounding. The actor's name is added to the
        // message because a memcmp result alone does not tell which actor differs.
        EXPECT_EQ(0, std::memcmp(x->firstpos, y->firstpos, sizeof x->firstpos)) << x->name;
        EXPECT_EQ(0, std::memcmp(x->firstang, y->firstang, sizeof x->firstang)) << x->name;
        EXPECT_EQ(0, std::memcmp(x->boundingsize, y->boundingsize, sizeof x->boundingsize)) << x->name;
        // Only the number of keys is checked here, not their names or values.
        EXPECT_EQ(zu_field_getnbkey(x->field), zu_field_getnbkey(y->field)) << x->name;
    }
    ASSERT_EQ(zu_base_getnblight(a), zu_base_getnblight(b));
    for (int32_t i = 0; i < zu_base_getnblight(a); ++i) {
        zu_tlight* x = zu_base_getindexedlight(a, i);
        zu_tlight* y = zu_base_getindexedlight(b, i);
        EXPECT_STREQ(x->name, y->name);
        // Plain equality from here on: a value that lost precision on its way through the file
        // counts as a difference.
        EXPECT_EQ(x->flags, y->flags);
        EXPECT_EQ(x->animtype, y->animtype);
        EXPECT_EQ(x->frequency, y->frequency);
        EXPECT_STREQ(x->haloname, y->haloname);
        EXPECT_STREQ(x->lensflarename, y->lensflarename);
        EXPECT_EQ(x->radius, y->radius);
        EXPECT_EQ(x->green, y->green);
        EXPECT_EQ(x->lensflareangle2, y->lensflareangle2);
    }
    ASSERT_EQ(zu_base_getnbshadow(a), zu_base_getnbshadow(b));
    for (int32_t i = 0; i < zu_base_getnbshadow(a); ++i) {
        // Read straight from the table, so the count check above is what keeps the index inside
        // both. With no shadows the loop does not run and the pointers are not touched.
        const zu_tbaseshadow& x = a->ptrshadow[i];
        const zu_tbaseshadow& y = b->ptrshadow[i];
        EXPECT_STREQ(x.sectorname, y.sectorname);
        EXPECT_STREQ(x.objectname, y.objectname);
        EXPECT_STREQ(x.materialname, y.materialname);
        EXPECT_EQ(x.render, y.render);
        EXPECT_EQ(0, std::memcmp(x.pos, y.pos, sizeof x.pos));
        EXPECT_EQ(0, std::memcmp(x.ang, y.ang, sizeof x.ang));
        EXPECT_EQ(0, std::memcmp(x.color, y.color, sizeof x.color));
        EXPECT_EQ(x.distance, y.distance);
    }
    ASSERT_EQ(zu_base_getnbbundle(a), zu_base_getnbbundle(b));
    for (int32_t i = 0; i < zu_base_getnbbundle(a); ++i) {
        EXPECT_STREQ(zu_base_getbundlename(a, i), zu_base_getbundlename(b, i));
        EXPECT_STREQ(zu_base_getbundletype(a, i), zu_base_getbundletype(b, i));
        EXPECT_EQ(zu_base_getbundlesize(a, i), zu_base_getbundlesize(b, i));
        EXPECT_EQ(zu_base_getbundlecrunch(a, i), zu_base_getbundlecrunch(b, i));
        // The stored size and the bytes are taken from the bundle's own cell, where the checks
        // above went through the accessors.
        const auto* x = static_cast<zu_tbasebundle*>(zu_xarray_getcell(a->bundle, i, 0));
        const auto* y = static_cast<zu_tbasebundle*>(zu_xarray_getcell(b->bundle, i, 0));
        EXPECT_EQ(x->crunchsize, y->crunchsize);
        // A crunched bundle holds crunchsize bytes, a plain one size bytes. One of 1000 bytes
        // crunched to 300 is compared over 300; using 1000 would read past its data. The bytes are
        // compared as stored, so the same content crunched differently would fail.
        const int32_t stored = x->crunch ? x->crunchsize : x->size;
        EXPECT_EQ(0, std::memcmp(x->data, y->data, size_t(stored)));
    }
    // Bitmaps are matched by name and order alone; a difference in their pixels would pass.
    ASSERT_EQ(zu_base_getnbbitmap(a), zu_base_getnbbitmap(b));
    for (int32_t i = 0; i < zu_base_getnbbitmap(a); ++i)
        EXPECT_STREQ(zu_bitmap_getname(zu_base_getindexedbitmap(a, i)), zu_bitmap_getname(zu_base_getindexedbitmap(b, i)));
    ASSERT_EQ(zu_base_getnbpath(a), zu_base_getnbpath(b));
    for (int32_t i = 0; i < zu_base_getnbpath(a); ++i) {
        EXPECT_STREQ(zu_path_getname(zu_base_getindexedpath(a, i)), zu_path_getname(zu_base_getindexedpath(b, i)));
        // The key count stands for the path's content; the keys themselves are not compared.
        EXPECT_EQ(zu_path_getnbkey(zu_base_getindexedpath(a, i)), zu_path_getnbkey(zu_base_getindexedpath(b, i)));
    }
    ASSERT_EQ(zu_base_getnbpathfind(a), zu_base_getnbpathfind(b));
    for (int32_t i = 0; i < zu_base_getnbpathfind(a); ++i) {
        zu_tpathfind* x = zu_base_getindexedpathfind(a, i);
        zu_tpathfind* y = zu_base_getindexedpathfind(b, i);
        EXPECT_STREQ(zu_pathfind_getname(x), zu_pathfind_getname(y));
        // Likewise only the number of nodes, so a moved node would go unnoticed here.
        EXPECT_EQ(zu_pathfind_getnbnode(x), zu_pathfind_getnbnode(y));
    }
    ASSERT_EQ(zu_base_getnbeventbox(a), zu_base_getnbeventbox(b));
    for (int32_t i = 0; i < zu_base_getnbeventbox(a); ++i) {
        zu_teventbox* x = zu_base_getindexedeventbox(a, i);
        zu_teventbox* y = zu_base_getindexedeventbox(b, i);
        EXPECT_STREQ(x->name, y->name);
        EXPECT_EQ(x->flag, y->flag);
        EXPECT_EQ(x->type, y->type);
        EXPECT_EQ(x->colid, y->colid);
        // Position, size and angles must match to the byte. Size and radius are both compared
        // whatever the box's type, so even a value its type might not use has to survive the round
        // trip.
        EXPECT_EQ(0, std::memcmp(x->firstpos, y->firstpos, sizeof x->firstpos));
        EXPECT_EQ(0, std::memcmp(x->size, y->size, sizeof x->size));
        EXPECT_EQ(x->radius, y->radius);
        EXPECT_EQ(0, std::memcmp(x->ang, y->ang, sizeof x->ang));
    }
}
