// Lights: defaults and settings, the LIGH chunk in its current and older
// forms, damaged chunks, files and the facade.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "material_testutil.h"
#include "zu_light.h"
#include "zu_testfixture.h"

namespace {

// Drives the light functions on records and on bytes built in memory, then reads the record fields
// directly. Chunk tests send bytes through savechunk and loadchunk; packedname and floats build
// the parts of hand-made chunks for old and damaged forms. fulllight supplies a record whose
// values differ from the defaults, so a lost or swapped field shows in the round trip, merge and
// copy. Lights made or loaded here are released with zu_light_free by the test that holds them.
class LightTest : public ZuTest {};

// Has a side effect on l: saving puts the current position back to the first position. A null
// light is accepted and gives only the 8-byte chunk header.
Bytes savechunk(zu_tlight* l)
{
    return written([&](int32_t h) { zu_light_savechunck(l, h); });
}

// The caller owns the returned light and must free it. Missing or damaged data gives null, so
// there is nothing to free then.
zu_tlight* loadchunk(const Bytes& bytes)
{
    return readfrom(bytes, [](int32_t h, int32_t n) { return zu_light_loadchunck(h, n, 0); });
}

// Lays out the string first and the raw tail behind it, the order HALO and FLAR need: name, then
// numbers. Leaving out the tail gives a chunk with the string alone, as NAME has it.
Bytes packedname(const char* tag, const char* text, const Bytes& tail = {})
{
    return written([&](int32_t h) {
        zu_filechunck_openwrite(h, tag);
        zu_filechunck_writepackedstring(h, text);
        zu_filechunck_write(h, tail.data(), static_cast<int32_t>(tail.size()));
        zu_filechunck_close(h);
    });
}

// The number of values decides whether a chunk is complete: floats({1, 2}) leaves POS_ one
// coordinate short.
Bytes floats(std::initializer_list<float> values)
{
    Bytes b;
    for (float f : values) putfloat(b, f);
    return b;
}

// One light is used throughout, so later steps start from what earlier ones left behind.
TEST_F(LightTest, NewLightAndItsSettings)
{
    zu_tlight* l = zu_light_new();
    EXPECT_EQ(zu_light_getradius(l), 1000.0f);
    int32_t r = 0, g = 0, b = 0;
    zu_light_getcolor(l, &r, &g, &b);
    EXPECT_EQ(r, 255);
    EXPECT_EQ(g, 255);
    EXPECT_EQ(b, 255);
    EXPECT_EQ(zu_light_isenabled(l), 1);
    zu_light_disable(l);
    EXPECT_EQ(zu_light_isenabled(l), 0);

    // Each flag pair sets and clears only its own bit.
    struct Flag {
        // The function pointers let one loop body check all four pairs. The bits are plain
        // numbers, so changing a constant that is also stored in FLAG chunks would fail here.
        void (*set)(zu_tlight*);
        void (*unset)(zu_tlight*);
        int32_t (*is)(zu_tlight*);
        int32_t bit;
    };
    for (const Flag& f : {Flag{zu_light_setworld, zu_light_unsetworld, zu_light_isworld, 2},
                          Flag{zu_light_setactor, zu_light_unsetactor, zu_light_isactor, 4},
                          Flag{zu_light_setshadow, zu_light_unsetshadow, zu_light_isshadow, 8},
                          Flag{zu_light_setambient, zu_light_unsetambient, zu_light_isambient, 16}}) {
        // Starting from the disabled bit instead of 0 gives set and unset a neighbour they could
        // damage. A setter that assigned the flags instead of adding its bit would fail.
        l->flags = ZU_LIGHT_DISABLED;
        f.set(l);
        EXPECT_EQ(l->flags, ZU_LIGHT_DISABLED | f.bit);
        EXPECT_EQ(f.is(l), 1);
        f.unset(l);
        EXPECT_EQ(l->flags, ZU_LIGHT_DISABLED);
        EXPECT_EQ(f.is(l), 0);
    }

    // Setting the first position also moves the current one, so both getters answer 1, 2, 3. The
    // reverse does not hold: setpos to 7, 8, 9 leaves the first position at 1.
    zu_light_setfirstpos(l, 1, 2, 3);
    float x = 0, y = 0, z = 0;
    zu_light_getfirstpos(l, &x, &y, &z);
    EXPECT_EQ((std::vector<float>{x, y, z}), (std::vector<float>{1, 2, 3}));
    zu_light_getpos(l, &x, &y, &z);
    EXPECT_EQ((std::vector<float>{x, y, z}), (std::vector<float>{1, 2, 3}));
    zu_light_setpos(l, 7, 8, 9);
    zu_light_getfirstpos(l, &x, &y, &z);
    EXPECT_EQ(x, 1.0f);
    zu_light_getpos(l, &x, &y, &z);
    EXPECT_EQ(x, 7.0f);

    // Long names are cut, not refused: 100 characters come back as 63 and 600 as 511, one below 64
    // and 512, which leaves room for the closing zero.
    const std::string hundred(100, 'h');
    zu_light_sethalomaterialname(l, hundred.c_str());
    EXPECT_EQ(std::string(zu_light_gethalomaterialname(l)), hundred.substr(0, 63));
    zu_light_setlensflarematerialname(l, hundred.c_str());
    EXPECT_EQ(std::string(zu_light_getlensflarematerialname(l)), hundred.substr(0, 63));
    const std::string sixhundred(600, 'n');
    zu_light_setname(l, sixhundred.c_str());
    EXPECT_EQ(std::string(zu_light_getname(l)), sixhundred.substr(0, 511));
    zu_light_free(l);

    // A null light answers zeros.
    zu_light_getcolor(nullptr, &r, &g, &b);
    // The three colours still held 255 and x held 7, so the zeros prove that the getters write
    // their outputs for a null light instead of just returning.
    EXPECT_EQ(r + g + b, 0);
    zu_light_getpos(nullptr, &x, &y, &z);
    EXPECT_EQ(x, 0.0f);
    EXPECT_EQ(zu_light_getradius(nullptr), 0.0f);
    EXPECT_EQ(zu_light_isenabled(nullptr), 0);
    zu_light_free(nullptr);
}

// The caller owns the light. Values within each group differ, so exchanging red with green or low
// with high colours cannot go unnoticed.
zu_tlight* fulllight()
{
    zu_tlight* l = zu_light_new();
    zu_light_setname(l, "lamp");
    l->flags = ZU_LIGHT_WORLD | ZU_LIGHT_SHADOW;
    zu_light_setfirstpos(l, 1.5f, -2.0f, 300.25f);
    // Must follow setfirstpos, which overwrites the current position too. In the other order both
    // positions would already match and the reset on saving would prove nothing.
    zu_light_setpos(l, 9, 9, 9);
    zu_light_setradius(l, 512.5f);
    zu_light_setcolor(l, 10, 20, 30);
    zu_light_setanimtype(l, 3);
    zu_light_setanimlowcolor(l, 1, 2, 3);
    zu_light_setanimhighcolor(l, 4, 5, 6);
    zu_light_setanimfrequency(l, 77);
    zu_light_sethalomaterialname(l, "halo");
    zu_light_sethaloradius(l, 2.5f);
    zu_light_sethalodistance(l, 3.5f);
    zu_light_setlensflarematerialname(l, "flare");
    zu_light_setlensflareradius(l, 4.5f);
    zu_light_setlensflareangle(l, -7, 8);
    // Gives the round trip a tree to carry, and merge and copy a pointer they must not share.
    zu_tfield* f = zu_field_new();
    zu_field_insertkey(f, "colour", "blue", "string");
    zu_light_setfield(l, f);
    return l;
}

TEST_F(LightTest, RoundTripAndSavingResetsThePosition)
{
    zu_tlight* l = fulllight();
    // The position is read from l after this call because the reset happens on the saved light
    // itself: 9, 9, 9 becomes 1.5, -2, 300.25.
    const Bytes bytes = savechunk(l);
    float x = 0, y = 0, z = 0;
    zu_light_getpos(l, &x, &y, &z);
    EXPECT_EQ((std::vector<float>{x, y, z}), (std::vector<float>{1.5f, -2.0f, 300.25f}));

    zu_tlight* r = loadchunk(bytes);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(openchunks(), 0);
    EXPECT_STREQ(r->name, "lamp");
    EXPECT_EQ(r->flags, ZU_LIGHT_WORLD | ZU_LIGHT_SHADOW);
    EXPECT_EQ(r->firstposx, 1.5f);
    EXPECT_EQ(r->firstposz, 300.25f);
    EXPECT_EQ(r->posx, 0.0f);  // placed by the level later
    EXPECT_EQ(r->radius, 512.5f);
    EXPECT_EQ((std::vector<int32_t>{r->red, r->green, r->blue}), (std::vector<int32_t>{10, 20, 30}));
    EXPECT_EQ((std::vector<int32_t>{r->animtype, r->lowred, r->lowgreen, r->lowblue, r->highred, r->highgreen,
                                    r->highblue, r->frequency}),
              (std::vector<int32_t>{3, 1, 2, 3, 4, 5, 6, 77}));
    EXPECT_STREQ(r->haloname, "halo");
    EXPECT_EQ(r->haloradius, 2.5f);
    EXPECT_EQ(r->halodistance, 3.5f);
    EXPECT_STREQ(r->lensflarename, "flare");
    EXPECT_EQ(r->lensflareradius, 4.5f);
    EXPECT_EQ(r->lensflareangle1, -7);
    EXPECT_EQ(r->lensflareangle2, 8);
    ASSERT_NE(r->field, nullptr);
    EXPECT_STREQ(zu_field_getnamedkeyvalue(r->field, "colour"), "blue");
    zu_light_free(r);
    zu_light_free(l);

    // A light without a field tree comes back without one.
    zu_tlight* bare = zu_light_new();
    zu_tlight* back = loadchunk(savechunk(bare));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->field, nullptr);
    // The 1000 has to come from the saved bytes, since a chunk without RADS loads with radius 0.
    EXPECT_EQ(back->radius, 1000.0f);
    zu_light_free(back);
    zu_light_free(bare);

    // A null light writes an empty LIGH chunk.
    EXPECT_EQ(savechunk(nullptr), (Bytes{'L', 'I', 'G', 'H', 8, 0, 0, 0}));
}

// Absent sub-chunks leave zeros in the record, not the defaults that zu_light_new sets.
TEST_F(LightTest, ShortAndOldChunksLoad)
{
    // VERS and NAME only: radius 0 and black.
    zu_tlight* l = loadchunk(chunk("LIGH", cat({intchunk("VERS", 8194), packedname("NAME", "bare")})));
    ASSERT_NE(l, nullptr);
    EXPECT_STREQ(l->name, "bare");
    EXPECT_EQ(l->radius, 0.0f);
    EXPECT_EQ(l->red + l->green + l->blue, 0);
    EXPECT_EQ(l->field, nullptr);
    zu_light_free(l);

    // Version 6000 keeps NAME as a fixed 512-byte text; a full one is cut to 511.
    for (const std::string& name : {std::string("old lamp"), std::string(512, 'o')}) {
        // The zeros pad the short name. The 512-letter name fills the buffer and leaves no closing
        // zero, so the loader has to end the text itself.
        Bytes fixed(512, 0);
        std::memcpy(fixed.data(), name.data(), name.size());
        l = loadchunk(chunk("LIGH", cat({intchunk("VERS", 6000), chunk("NAME", fixed), intchunk("FLAG", 4)})));
        ASSERT_NE(l, nullptr);
        EXPECT_EQ(std::string(l->name), name.substr(0, 511));
        EXPECT_EQ(l->flags, 4);
        zu_light_free(l);
    }

    // Sub-chunks are found in any order; a long halo name is cut to 63.
    const std::string longname(200, 'x');
    // HALO stands before VERS here. Its two floats follow the full 200-character string, so the
    // distance of 2 shows that the loader passes the whole string although it keeps only 63
    // characters.
    l = loadchunk(chunk("LIGH", cat({packedname("HALO", longname.c_str(), floats({1, 2})), intchunk("VERS", 8194),
                                     chunk("RADS", floats({5}))})));
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(std::string(l->haloname), longname.substr(0, 63));
    EXPECT_EQ(l->halodistance, 2.0f);
    EXPECT_EQ(l->radius, 5.0f);
    zu_light_free(l);
}

TEST_F(LightTest, DamagedLightGivesNullAndLeavesNoChunkOpen)
{
    const Bytes vers = intchunk("VERS", 8194);
    // Three bytes cannot hold even one 8-byte chunk header.
    Bytes brokenfield = chunk("FIEL", Bytes{1, 2, 3});
    struct Case {
        const char* name;
        Bytes bytes;
        const char* message;
    };
    // Several cases stop one value early: COLO has 8 bytes for three 4-byte colours, ANIM has 28
    // for eight values that need 32, and HALO has one float of two.
    const std::vector<Case> cases = {
        {"no LIGH", chunk("LIGX", vers), "zu_light_loadchunck() error: [LIGH] not found!"},
        {"short POS_", chunk("LIGH", cat({vers, chunk("POS_", floats({1, 2}))})), "[LIGH] damaged"},
        {"short COLO", chunk("LIGH", cat({vers, chunk("COLO", Bytes(8, 0))})), "[LIGH] damaged"},
        {"short ANIM", chunk("LIGH", cat({vers, chunk("ANIM", Bytes(28, 0))})), "[LIGH] damaged"},
        {"short old NAME", chunk("LIGH", cat({intchunk("VERS", 6000), chunk("NAME", Bytes(100, 'a'))})),
         "[LIGH] damaged"},
        {"HALO without its floats", chunk("LIGH", cat({vers, packedname("HALO", "h", floats({1}))})),
         "[LIGH] damaged"},
        {"FLAR without its angles", chunk("LIGH", cat({vers, packedname("FLAR", "f", floats({1, 2}))})),
         "[LIGH] damaged"},
        {"NAME shorter than its string", chunk("LIGH", cat({vers, chunk("NAME", Bytes{5, 0, 40, 0, 1})})),
         "[LIGH] damaged"},
        {"damaged field tree", chunk("LIGH", cat({vers, brokenfield})), "[LIGH] damaged"},
    };
    for (const Case& c : cases) {
        // Most cases expect the same message, so a line left from an earlier case would satisfy
        // this one.
        host::debugClear();
        EXPECT_EQ(loadchunk(c.bytes), nullptr) << c.name;
        EXPECT_TRUE(logged(c.message)) << c.name;
        EXPECT_EQ(openchunks(), 0) << c.name;
    }
}

TEST_F(LightTest, MergeCopyAndFiles)
{
    zu_tlight* src = fulllight();
    zu_tlight* dst = zu_light_new();
    // These three settings differ from the source (3, "halo", -7 and 8), which shows whether the
    // merge overwrites them.
    zu_light_setanimtype(dst, 1);
    zu_light_sethalomaterialname(dst, "mine");
    zu_light_setlensflareangle(dst, 1, 2);
    // Merging is not a full copy: name, radius and field tree come from the source, while the
    // animation type, halo name and flare angle of the destination stay.
    zu_light_merge(dst, src);
    EXPECT_STREQ(dst->name, "lamp");
    EXPECT_EQ(dst->radius, 512.5f);
    EXPECT_EQ(dst->animtype, 1);
    EXPECT_STREQ(dst->haloname, "mine");
    EXPECT_EQ(dst->lensflareangle1, 1);
    ASSERT_NE(dst->field, nullptr);
    // Both lights are freed at the end, so each needs its own tree; a shared one would be freed
    // twice.
    EXPECT_NE(dst->field, src->field);

    // Unlike merge, copy takes the animation type as well. The owner stays null because a facade
    // belongs to the one record it was built on.
    zu_tlight* copy = zu_light_copy(src);
    EXPECT_EQ(copy->animtype, 3);
    EXPECT_NE(copy->field, src->field);
    EXPECT_EQ(copy->owner, nullptr);

    zu_light_save(src, "lights/lamp.lgh");
    // The new colour tells the second file from the first, which held red 10.
    zu_light_setcolor(src, 99, 99, 99);
    zu_light_save(src, "lights/lamp.lgh");  // replaces the file
    zu_tlight* r = zu_light_load("lights/lamp.lgh");
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->red, 99);
    EXPECT_EQ(zu_light_load("lights/none.lgh"), nullptr);
    for (zu_tlight* l : {src, dst, copy, r}) zu_light_free(l);
}

TEST_F(LightTest, FacadeDiesWithItsRecord)
{
    zu_tlight* l = zu_light_new();
    // The constructor registers the facade as the record's parent, so no further call links them.
    // The test must not delete h, since the record does that.
    auto* h = new zu_light(l);
    EXPECT_EQ(zu_light_getparentclass(l), h);
    h->setfirstpos(4, 5, 6);
    h->setcolor(1, 2, 3);
    h->setradius(8);
    h->setactor();
    EXPECT_EQ(l->posy, 5.0f);
    EXPECT_EQ(l->green, 2);
    EXPECT_EQ(l->radius, 8.0f);
    EXPECT_EQ(zu_light_isactor(l), 1);
    // The count becomes 1, so the first free only lowers it to 0 and getref may still read the
    // record. The second free destroys it, and neither l nor h may be used after that.
    zu_light_addref(l);
    zu_light_free(l);
    EXPECT_EQ(zu_light_getref(l), 0);
    zu_light_free(l);  // frees the handle through its callback (the sanitizer checks)
}

}  // namespace
