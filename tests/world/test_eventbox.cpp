// Event boxes: a new box and the geometry setters' invariants, references,
// copies and the field the box owns; EVTB written and read back at the
// current version and at the older layouts; damaged chunks refused with
// their console line, nothing left open and nothing kept; load and save by
// name, a failed save keeping the old file.
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "host/host_debug.h"
#include "zu_chunkbytes.h"
#include "zu_driver.h"
#include "zu_eventbox.h"
#include "zu_field.h"
#include "zu_file.h"
#include "zu_filechunck.h"
#include "zu_grapheditorimports.h"
#include "zu_lowmem.h"
#include "zu_mem.h"
#include "zu_testfixture.h"
#include "zu_version.h"

namespace evtbtest {

using namespace chunkbytes;

// Every block its own heap block, so that a leak shows in the count.
class EventBox : public ZuTest {
protected:
    void SetUp() override
    {
        ZuTest::SetUp();
        zu_lowmem_init(4 * 1024 * 1024);
        zu_mem_nofreelist();
        // Tests compare the console lines exactly or expect none at all, so lines left from an
        // earlier test or from the setup must go first.
        host::debugClear();
    }
};

// Builds a tree with keys "key0", "key1" and so on, key i holding i * 7 as text: with 3 keys the
// values are "0", "7" and "14". The caller owns the result until it hands it to
// zu_eventbox_setfield.
zu_tfield* field(const char* name, int32_t keys)
{
    zu_tfield* f = zu_field_new();
    zu_field_setname(f, name);
    for (int32_t i = 0; i < keys; ++i) {
        const std::string key = "key" + std::to_string(i);
        zu_field_insertkey(f, key.c_str(), std::to_string(i * 7).c_str(), "int1");
    }
    return f;
}

// Serialises a field so that two trees can be compared byte for byte. The name counts in the
// comparison, which is why the copy test clears the original's name first.
Bytes fieldbytes(zu_tfield* f)
{
    return written([&](int32_t h) { zu_field_savechunck(f, h); });
}

// A box with every stored value set apart from its default.
zu_teventbox* door()
{
    // The order of the setters matters below. The caller owns the box and its field: one
    // zu_eventbox_free releases both while the reference count is still 0.
    zu_teventbox* box = zu_eventbox_new();
    zu_eventbox_setname(box, "door");
    zu_eventbox_enable(box);
    box->flag |= 0x40;  // a bit the engine does not use is kept
    zu_eventbox_settype(box, 1);
    // The top bit is set, so an id that passed through a narrower type on its way to the file and
    // back would no longer match.
    zu_eventbox_setcollisionid(box, 0x80000005u);
    zu_eventbox_setfirstpos(box, 10.5f, -20.0f, 300.25f);
    // Has to come after setfirstpos, which moves the current position as well. With the two calls
    // swapped both positions would be 10.5, -20, 300.25 and a save of the wrong one would go
    // unseen.
    zu_eventbox_setpos(box, 1.0f, 2.0f, 3.0f);
    // Also sets the radius, to the driver's root of 256 + 1024 + 64 = 1344, about 36.7.
    zu_eventbox_setsize(box, 16.0f, 32.0f, 8.0f);
    zu_eventbox_setang(box, 8192, -4096, 123456);
    // The box takes the tree over: it is released with the box or when another field replaces it.
    zu_eventbox_setfield(box, field("door settings", 3));
    return box;
}

Bytes saved(zu_teventbox* box)
{
    return written([&](int32_t h) { zu_eventbox_savechunck(box, h); });
}

// Reads one box from offset 0 of the bytes. The result is null when the chunk is refused;
// otherwise the caller must free it.
zu_teventbox* readbox(const Bytes& bytes)
{
    return readfrom(bytes, [](int32_t h, int32_t n) { return zu_eventbox_loadchunck(h, n, 0); });
}

// Frees a box whatever its count. With three references a plain zu_eventbox_free would only bring
// the count to 2; setting it to 0 first lets the single free take it below zero.
void release(zu_teventbox* box)
{
    if (!box) return;
    box->ref = 0;
    zu_eventbox_free(box);
}

// One sub-chunk of an EVTB chunk: its tag and body.
struct Part {
    std::string tag;
    Bytes body;
};

// The sub-chunks of the EVTB chunk at the start of the bytes.
std::vector<Part> partsof(const Bytes& evtb)
{
    std::vector<Part> parts;
    // The size in a chunk's header counts the 8 header bytes too, so read at offset 4 it is also
    // the offset where the chunk ends.
    const size_t end = get32(evtb, 4);
    for (size_t at = 8; at + 8 <= end;) {
        // A VERS sub-chunk with one integer has size 12: its body is the 4 bytes from at + 8 to at
        // + 12, and the next tag starts at at + 12. The bytes must be a well-formed chunk, as the
        // sizes are followed without a check.
        const size_t size = get32(evtb, at + 4);
        parts.push_back({std::string(evtb.begin() + long(at), evtb.begin() + long(at) + 4),
                         Bytes(evtb.begin() + long(at) + 8, evtb.begin() + long(at + size))});
        at += size;
    }
    return parts;
}

// The inverse of partsof. Each header is written anew from its body, so a test can shorten or
// replace a body and the chunk around it still has matching sizes; only the content is damaged.
Bytes evtb(const std::vector<Part>& parts)
{
    Bytes body;
    for (const Part& p : parts) {
        const Bytes c = chunk(p.tag.c_str(), p.body);
        body.insert(body.end(), c.begin(), c.end());
    }
    return chunk("EVTB", body);
}

// Gives the first part with the tag, or null. Callers use the result directly, so they must ask
// for a tag that is there. The pointer goes stale when the vector grows or loses a part.
Part* find(std::vector<Part>& parts, const std::string& tag)
{
    for (Part& p : parts)
        if (p.tag == tag) return &p;
    return nullptr;
}

// Negative values keep their two's complement bits: -4096 is stored as 0xFFFFF000.
Bytes ints(std::initializer_list<int32_t> values)
{
    Bytes b;
    for (int32_t v : values) put32(b, uint32_t(v));
    return b;
}

Bytes floats(std::initializer_list<float> values)
{
    Bytes b;
    for (float v : values) putfloat(b, v);
    return b;
}

Bytes fixedname(const std::string& name)
{
    // The block starts as zeros and at most 511 characters are copied, so the last byte stays 0 as
    // the terminator. "old trigger" fills 11 bytes and leaves 501 zeros.
    Bytes b(512, 0);
    std::memcpy(b.data(), name.data(), name.size() < 511 ? name.size() : 511);
    return b;
}

// An EVTB chunk of an older layout, written byte by byte: the fixed name,
// the angles (which versions before 5714 do not read) and an empty FIEL.
Bytes oldbox(int32_t version, const std::string& name)
{
    // The radius of 9.5 does not belong to the sizes on purpose: 4, 5, 6 give the root of 77,
    // about 8.77, and even 6 % more is only 9.3. A reader that recomputed the radius would
    // therefore be noticed.
    return evtb({{"VERS", ints({version})},
                 {"NAME", fixedname(name)},
                 {"FLAG", ints({1})},
                 {"POS_", floats({1.0f, 2.0f, 3.0f})},
                 {"TYPE", ints({2})},
                 {"CLID", ints({6})},
                 {"SIZE", floats({4.0f, 5.0f, 6.0f})},
                 {"RADS", floats({9.5f})},
                 {"ANGL", ints({100, 200, 300})},
                 {"FIEL", {}}});
}

void expectpos(void (*get)(zu_teventbox*, float*, float*, float*), zu_teventbox* box, float x, float y, float z)
{
    // No caller expects -1, so a getter that leaves an output untouched fails here instead of
    // passing by luck.
    float v[3] = {-1.0f, -1.0f, -1.0f};
    get(box, &v[0], &v[1], &v[2]);
    EXPECT_FLOAT_EQ(v[0], x);
    EXPECT_FLOAT_EQ(v[1], y);
    EXPECT_FLOAT_EQ(v[2], z);
}

// ---- the record ----------------------------------------------------------------

TEST_F(EventBox, ANewBoxIsADisabledHundredUnitBoxNamedNoName)
{
    zu_teventbox* box = zu_eventbox_new();
    ASSERT_NE(box, nullptr);
    EXPECT_STREQ(zu_eventbox_getname(box), "No_name");
    EXPECT_EQ(zu_eventbox_isenabled(box), 0);
    EXPECT_EQ(zu_eventbox_gettype(box), 0);
    EXPECT_EQ(zu_eventbox_getcollisionid(box), 0u);
    EXPECT_EQ(zu_eventbox_getref(box), 0);
    EXPECT_EQ(zu_eventbox_getfield(box), nullptr);
    EXPECT_EQ(zu_eventbox_getparentclass(box), nullptr);
    EXPECT_EQ(zu_eventbox_getcurrentsector(box), -1);
    expectpos(zu_eventbox_getsize, box, 100.0f, 100.0f, 100.0f);
    expectpos(zu_eventbox_getfirstpos, box, 0.0f, 0.0f, 0.0f);
    expectpos(zu_eventbox_getpos, box, 0.0f, 0.0f, 0.0f);
    int32_t a[3] = {7, 7, 7};
    zu_eventbox_getang(box, &a[0], &a[1], &a[2]);
    // The OR of the three is 0 only when each angle is 0, and the 7s put in before show that the
    // getter wrote them.
    EXPECT_EQ(a[0] | a[1] | a[2], 0);
    // The root of 30000 (about 173.2) by the driver's approximate root,
    // which is never low and at most about 6 % high.
    EXPECT_FLOAT_EQ(zu_eventbox_getradius(box), zu_driver_sqrt(30000.0f));
    EXPECT_GE(zu_eventbox_getradius(box), 173.2f);
    // The upper bound is about 183.6, against the exact root of 173.205.
    EXPECT_LE(zu_eventbox_getradius(box), 173.21f * 1.06f);
    zu_eventbox_free(box);
}

TEST_F(EventBox, TheGeometrySettersKeepRadiusAndHalfSizesTogether)
{
    // Sizes below zero are raised to 0 before the radius is taken: -5, 10, 0 becomes 0, 10, 0 with
    // the root of 100. From a radius the sizes follow the other way, as three equal ones: 30 * 30
    // / 3 = 300, so each is the root of 300.
    struct Case {
        const char* what;
        void (*set)(zu_teventbox*);
        float size[3];
        float radius;
        float trueradius;  // the exact root the driver's root approximates
    } cases[] = {
        {"setsize(-5, 10, 0)", [](zu_teventbox* b) { zu_eventbox_setsize(b, -5.0f, 10.0f, 0.0f); }, {0.0f, 10.0f, 0.0f},
         zu_driver_sqrt(100.0f), 10.0f},
        {"setsize(2, 0, 0): a power of 4 is exact", [](zu_teventbox* b) { zu_eventbox_setsize(b, 2.0f, 0.0f, 0.0f); },
         {2.0f, 0.0f, 0.0f}, 2.0f, 2.0f},
        {"setradius(30)", [](zu_teventbox* b) { zu_eventbox_setradius(b, 30.0f); },
         {zu_driver_sqrt(300.0f), zu_driver_sqrt(300.0f), zu_driver_sqrt(300.0f)}, 30.0f, 30.0f},
        {"setradius(-1)", [](zu_teventbox* b) { zu_eventbox_setradius(b, -1.0f); }, {0.0f, 0.0f, 0.0f}, 0.0f, 0.0f},
        {"setsize(-1, -2, -3)", [](zu_teventbox* b) { zu_eventbox_setsize(b, -1.0f, -2.0f, -3.0f); },
         {0.0f, 0.0f, 0.0f}, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        zu_teventbox* box = zu_eventbox_new();
        c.set(box);
        expectpos(zu_eventbox_getsize, box, c.size[0], c.size[1], c.size[2]);
        // setradius keeps the radius it was given, so the row for 30 expects exactly 30 and not a
        // value worked back from the approximate sizes.
        EXPECT_FLOAT_EQ(zu_eventbox_getradius(box), c.radius);
        // The two bounds hold the result between the exact root and 6 % above it. In the rows with
        // a true radius of 0 both bounds are 0, so only exactly 0 passes.
        EXPECT_GE(zu_eventbox_getradius(box), c.trueradius);
        EXPECT_LE(zu_eventbox_getradius(box), c.trueradius * 1.06f);
        zu_eventbox_free(box);
    }
    // setradius(30): half sizes of about 30 / sqrt 3 = 17.32.
    zu_teventbox* box = zu_eventbox_new();
    zu_eventbox_setradius(box, 30.0f);
    EXPECT_NEAR(box->size[0], 17.32f, 17.32f * 0.06f);
    zu_eventbox_free(box);
}

TEST_F(EventBox, TheFirstPositionMovesTheCurrentOneAndIsTheOneSaved)
{
    zu_teventbox* box = zu_eventbox_new();
    zu_eventbox_setfirstpos(box, 1.0f, 2.0f, 3.0f);
    expectpos(zu_eventbox_getpos, box, 1.0f, 2.0f, 3.0f);
    // Moves only the current position; the first one must stay at 1, 2, 3, since that is what the
    // save writes.
    zu_eventbox_setpos(box, 7.0f, 8.0f, 9.0f);
    expectpos(zu_eventbox_getfirstpos, box, 1.0f, 2.0f, 3.0f);
    expectpos(zu_eventbox_getpos, box, 7.0f, 8.0f, 9.0f);
    // Set straight in the record, so that the -1 found after reading cannot have come from the
    // original box.
    box->currentsector = 12;
    zu_teventbox* back = readbox(saved(box));
    ASSERT_NE(back, nullptr);
    expectpos(zu_eventbox_getfirstpos, back, 1.0f, 2.0f, 3.0f);
    // A box read has no current position nor sector until the level starts
    // or the first position is set again.
    expectpos(zu_eventbox_getpos, back, 0.0f, 0.0f, 0.0f);
    EXPECT_EQ(zu_eventbox_getcurrentsector(back), -1);
    zu_eventbox_setfirstpos(back, 4.0f, 5.0f, 6.0f);
    expectpos(zu_eventbox_getpos, back, 4.0f, 5.0f, 6.0f);
    zu_eventbox_free(back);
    zu_eventbox_free(box);
}

TEST_F(EventBox, ANullBoxIsToleratedEverywhere)
{
    float f[3] = {5.0f, 5.0f, 5.0f};
    int32_t a[3] = {5, 5, 5};
    zu_eventbox_getfirstpos(nullptr, &f[0], &f[1], &f[2]);
    EXPECT_EQ(f[0] + f[1] + f[2], 0.0f);
    // The getter before has just written zeros. Without this reset the check on the sizes would
    // pass even if zu_eventbox_getsize wrote nothing.
    f[0] = f[1] = f[2] = 5.0f;
    zu_eventbox_getsize(nullptr, &f[0], &f[1], &f[2]);
    EXPECT_EQ(f[0] + f[1] + f[2], 0.0f);
    zu_eventbox_getang(nullptr, &a[0], &a[1], &a[2]);
    EXPECT_EQ(a[0] | a[1] | a[2], 0);
    EXPECT_EQ(zu_eventbox_getname(nullptr), nullptr);
    EXPECT_EQ(zu_eventbox_getradius(nullptr), 0.0f);
    EXPECT_EQ(zu_eventbox_getcurrentsector(nullptr), -1);
    EXPECT_EQ(zu_eventbox_copy(nullptr), nullptr);
    zu_eventbox_setsize(nullptr, 1.0f, 1.0f, 1.0f);
    zu_eventbox_setfield(nullptr, nullptr);
    zu_eventbox_free(nullptr);
    // Saving a null box must not create a file; the size of 0 on the next line is also what a
    // missing name gives.
    zu_eventbox_save(nullptr, "none.evt");
    EXPECT_EQ(zu_file_getsize("none.evt"), 0);
    // An empty EVTB chunk for a null box: the reader makes a zeroed box of it.
    const Bytes empty = saved(nullptr);
    EXPECT_EQ(empty, chunk("EVTB", {}));
    zu_teventbox* back = readbox(empty);
    ASSERT_NE(back, nullptr);
    // A box that is read does not start from the defaults of zu_eventbox_new: what no sub-chunk
    // supplies stays zero, so there is no "No_name" and no hundred-unit size here.
    EXPECT_STREQ(back->name, "");
    EXPECT_EQ(back->radius, 0.0f);
    zu_eventbox_free(back);
}

TEST_F(EventBox, TheNameIsCutTo511Characters)
{
    zu_teventbox* box = zu_eventbox_new();
    const std::string longname(700, 'n');
    zu_eventbox_setname(box, longname.c_str());
    EXPECT_EQ(std::strlen(zu_eventbox_getname(box)), 511u);
    // A null name is taken as an empty one, and it replaces the long name set before.
    zu_eventbox_setname(box, nullptr);
    EXPECT_STREQ(zu_eventbox_getname(box), "");
    zu_eventbox_free(box);
}

// ---- references, copies, the field ---------------------------------------------

int s_released = 0;
// The counter's own address serves as the parent object, so the callback can check that it is
// handed the very pointer given to zu_eventbox_setparentclass.
void countrelease(void* object)
{
    EXPECT_EQ(object, &s_released);
    ++s_released;
}

TEST_F(EventBox, AReferencedBoxGoesOnlyWhenItsCountFallsBelowZero)
{
    // Taken before anything is allocated. The same count at the end means that the box, its field
    // and the keys have all been given back.
    const int32_t before = zu_lowmem_getnbusedblock();
    // The counter is shared by the tests in this group, so each one that uses it starts it again
    // at 0.
    s_released = 0;
    zu_teventbox* box = door();
    zu_eventbox_setparentclass(box, &s_released, countrelease);
    EXPECT_EQ(zu_eventbox_getparentclass(box), &s_released);
    zu_eventbox_addref(box);
    EXPECT_EQ(zu_eventbox_getref(box), 1);
    // The count goes from 1 to 0 and the box stays alive, which is why its members can still be
    // read in the next checks.
    zu_eventbox_free(box);
    EXPECT_EQ(zu_eventbox_getref(box), 0);
    EXPECT_EQ(s_released, 0);
    EXPECT_NE(zu_eventbox_getfield(box), nullptr);
    // The count goes from 0 to -1. Only now is the parent's callback run, once, and the memory
    // released; the box must not be touched afterwards.
    zu_eventbox_free(box);
    EXPECT_EQ(s_released, 1);
    EXPECT_EQ(zu_lowmem_getnbusedblock(), before);
}

TEST_F(EventBox, ACopyHasNoReferencesNoFacadeAndItsOwnField)
{
    const int32_t before = zu_lowmem_getnbusedblock();
    s_released = 0;
    zu_teventbox* box = door();
    zu_eventbox_setparentclass(box, &s_released, countrelease);
    // A count of 3 on the original makes a copy that took the count along easy to tell from a
    // fresh one at 0.
    for (int32_t i = 0; i < 3; ++i) zu_eventbox_addref(box);
    zu_teventbox* copy = zu_eventbox_copy(box);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(zu_eventbox_getref(copy), 0);
    EXPECT_EQ(zu_eventbox_getparentclass(copy), nullptr);
    EXPECT_EQ(copy->parentclasscb, nullptr);
    EXPECT_STREQ(copy->name, "door");
    EXPECT_EQ(copy->colid, box->colid);
    EXPECT_EQ(std::memcmp(copy->size, box->size, sizeof box->size), 0);
    EXPECT_EQ(std::memcmp(copy->ang, box->ang, sizeof box->ang), 0);
    ASSERT_NE(copy->field, nullptr);
    // Two boxes holding one tree would both release it, so the copy needs a tree of its own.
    EXPECT_NE(copy->field, box->field);
    // A deep copy of the keys (a field's copy has no name of its own).
    EXPECT_STREQ(zu_field_getname(copy->field), "");
    // The copied tree has an empty name and the name is part of the saved bytes. Clearing it here
    // leaves the keys as the only thing the comparison can differ on.
    zu_field_setname(box->field, "");
    EXPECT_EQ(fieldbytes(copy->field), fieldbytes(box->field));
    // The three references are still held, so a plain free would leave the original alive and the
    // check on the copy's field would prove nothing.
    release(box);
    EXPECT_EQ(s_released, 1);
    // The copy's field outlives the original's.
    EXPECT_EQ(zu_field_getnbkey(copy->field), 3);
    zu_eventbox_free(copy);
    // Still 1: the copy has no parent, so freeing it runs no callback.
    EXPECT_EQ(s_released, 1);
    EXPECT_EQ(zu_lowmem_getnbusedblock(), before);
}

TEST_F(EventBox, SetfieldReleasesTheTreeItReplacesButNotTheSameOne)
{
    const int32_t before = zu_lowmem_getnbusedblock();
    zu_teventbox* box = zu_eventbox_new();
    zu_tfield* first = field("first", 2);
    zu_eventbox_setfield(box, first);
    // If the setter released the old tree without comparing the pointers, the box would now hold a
    // freed field and the next line would read it.
    zu_eventbox_setfield(box, first);  // the same tree: kept
    EXPECT_EQ(zu_field_getnbkey(zu_eventbox_getfield(box)), 2);
    zu_eventbox_setfield(box, field("second", 1));  // first released
    EXPECT_EQ(zu_field_getnbkey(zu_eventbox_getfield(box)), 1);
    zu_eventbox_setfield(box, nullptr);  // second released
    EXPECT_EQ(zu_eventbox_getfield(box), nullptr);
    zu_eventbox_free(box);
    EXPECT_EQ(zu_lowmem_getnbusedblock(), before);
}

// ---- EVTB -----------------------------------------------------------------------

TEST_F(EventBox, EvtbAtTheCurrentVersionComesBackWhole)
{
    const int32_t before = zu_lowmem_getnbusedblock();
    zu_teventbox* box = door();
    const Bytes bytes = saved(box);
    // The sub-chunks in the writer's order, the version first.
    std::vector<std::string> tags;
    std::vector<Part> parts = partsof(bytes);
    for (const Part& p : parts) tags.push_back(p.tag);
    EXPECT_EQ(tags, (std::vector<std::string>{"VERS", "NAME", "FLAG", "POS_", "TYPE", "CLID", "SIZE", "RADS", "ANGL",
                                              "FIEL"}));
    EXPECT_EQ(find(parts, "VERS")->body, ints({zu_version::kNumber}));
    // These are the first position's values. The current position of this box is 1, 2, 3 and does
    // not appear in the chunk.
    EXPECT_EQ(find(parts, "POS_")->body, floats({10.5f, -20.0f, 300.25f}));
    EXPECT_EQ(find(parts, "ANGL")->body, ints({8192, -4096, 123456}));
    zu_teventbox* back = readbox(bytes);
    ASSERT_NE(back, nullptr);
    EXPECT_TRUE(host::debugLines().empty()) << ::testing::PrintToString(host::debugLines());
    EXPECT_STREQ(back->name, "door");
    // Compares the whole word, the unused 0x40 bit included.
    EXPECT_EQ(back->flag, box->flag);
    EXPECT_EQ(back->type, 1);
    EXPECT_EQ(back->colid, 0x80000005u);
    EXPECT_EQ(std::memcmp(back->firstpos, box->firstpos, sizeof box->firstpos), 0);
    EXPECT_EQ(std::memcmp(back->size, box->size, sizeof box->size), 0);
    // Exact equality is right here: the radius is stored as a float and read back, with no root
    // taken again.
    EXPECT_EQ(back->radius, box->radius);
    EXPECT_EQ(std::memcmp(back->ang, box->ang, sizeof box->ang), 0);
    ASSERT_NE(back->field, nullptr);
    // The field's name is in these bytes, so this also shows that "door settings" survived the
    // round trip.
    EXPECT_EQ(fieldbytes(back->field), fieldbytes(box->field));
    EXPECT_EQ(back->ref, 0);
    EXPECT_EQ(back->parentclass, nullptr);
    // Written again, the same bytes.
    EXPECT_EQ(saved(back), bytes);
    EXPECT_EQ(openchunks(), 0);
    zu_eventbox_free(back);
    zu_eventbox_free(box);
    EXPECT_EQ(zu_lowmem_getnbusedblock(), before);
}

TEST_F(EventBox, ABoxWithoutAFieldWritesAnEmptyFielAndReadsBackWithout)
{
    zu_teventbox* box = zu_eventbox_new();
    const Bytes bytes = saved(box);
    std::vector<Part> parts = partsof(bytes);
    // Must stop the test on failure, since back() on an empty vector is undefined.
    ASSERT_FALSE(parts.empty());
    EXPECT_EQ(parts.back().tag, "FIEL");
    EXPECT_TRUE(parts.back().body.empty());
    zu_teventbox* back = readbox(bytes);
    ASSERT_NE(back, nullptr);
    // What the field reader makes of an empty chunk: no field, quietly.
    EXPECT_EQ(back->field, nullptr);
    EXPECT_TRUE(host::debugLines().empty()) << ::testing::PrintToString(host::debugLines());
    EXPECT_STREQ(back->name, "No_name");
    zu_eventbox_free(back);
    zu_eventbox_free(box);
}

TEST_F(EventBox, OlderLayoutsReadAtTheirGates)
{
    const struct {
        int32_t version;
        bool angles;
    } cases[] = {
        {5000, false},  // before angles
        {5713, false},
        {5714, true},   // angles, still the fixed name
        {6226, true},
    };
    // 5713 and 5714 lie on either side of the gate for the angles, so a comparison wrong by one
    // version fails in one of the two rows.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.version);
        // Counted anew in each round, so a leak is reported under the version that caused it.
        const int32_t before = zu_lowmem_getnbusedblock();
        zu_teventbox* box = readbox(oldbox(c.version, "old trigger"));
        ASSERT_NE(box, nullptr);
        EXPECT_STREQ(box->name, "old trigger");
        EXPECT_EQ(box->flag, 1u);
        EXPECT_EQ(box->type, 2);
        EXPECT_EQ(box->colid, 6u);
        expectpos(zu_eventbox_getfirstpos, box, 1.0f, 2.0f, 3.0f);
        expectpos(zu_eventbox_getsize, box, 4.0f, 5.0f, 6.0f);
        EXPECT_EQ(box->radius, 9.5f);  // stored, not recomputed
        // The chunk holds 100, 200, 300 in every row, so the zeros of the earlier versions come
        // from ANGL being passed over, not from its absence.
        EXPECT_EQ(box->ang[0], c.angles ? 100 : 0);
        EXPECT_EQ(box->ang[2], c.angles ? 300 : 0);
        EXPECT_EQ(box->field, nullptr);
        EXPECT_EQ(openchunks(), 0);
        zu_eventbox_free(box);
        EXPECT_EQ(zu_lowmem_getnbusedblock(), before);
    }
    // Without VERS: version 0, the fixed name and no angles.
    std::vector<Part> parts = partsof(oldbox(5000, "unversioned"));
    // oldbox puts VERS first, so this removes exactly that part.
    parts.erase(parts.begin());
    zu_teventbox* box = readbox(evtb(parts));
    ASSERT_NE(box, nullptr);
    EXPECT_STREQ(box->name, "unversioned");
    EXPECT_EQ(box->ang[1], 0);
    zu_eventbox_free(box);
}

TEST_F(EventBox, TheBoxIsFoundAmongItsSiblingsFromTheOffset)
{
    zu_teventbox* a = zu_eventbox_new();
    zu_eventbox_setname(a, "first");
    zu_teventbox* b = door();
    const Bytes first = saved(a);
    const Bytes bytes = cat({first, saved(b)});
    // The offset is the length of the first chunk, so the search starts at the second box. If the
    // offset were ignored, the name read would be "first".
    zu_teventbox* back = readfrom(bytes, [&](int32_t h, int32_t n) {
        return zu_eventbox_loadchunck(h, n, static_cast<int32_t>(first.size()));
    });
    ASSERT_NE(back, nullptr);
    EXPECT_STREQ(back->name, "door");
    ASSERT_NE(back->field, nullptr);
    EXPECT_EQ(zu_field_getnbkey(back->field), 3);
    zu_eventbox_free(back);
    zu_eventbox_free(a);
    zu_eventbox_free(b);
}

// One damaged chunk: what is read (null or a box) and the console line.
struct Damage {
    const char* what;
    // A plain function pointer, so the lambdas in the table cannot capture. It gets the bytes of a
    // good current chunk; rows about the older layout ignore them and build their own.
    Bytes (*make)(const Bytes& good);
    bool loads;
    const char* line;  // null: no line
};

Bytes withpart(const Bytes& good, const char* tag, Bytes body)
{
    std::vector<Part> parts = partsof(good);
    find(parts, tag)->body = std::move(body);
    return evtb(parts);
}

// Keeps only the first bytes of a body. The headers are made again to match, so the sub-chunk is
// whole but too short for its value: SIZE needs 12 bytes for three floats and the row for it keeps
// 11.
Bytes cutpart(const Bytes& good, const char* tag, size_t keep)
{
    std::vector<Part> parts = partsof(good);
    Part* p = find(parts, tag);
    p->body.resize(keep);
    return evtb(parts);
}

TEST_F(EventBox, DamagedChunksAreRefusedWithTheirLineAndNothingKept)
{
    // Cuts are made just below what a value needs, or at a whole element: POS_ with 8 bytes still
    // has two of its three floats. A refused box gives exactly one line, which names the
    // sub-chunk.
    const Damage cases[] = {
        {"VERS short", [](const Bytes& g) { return cutpart(g, "VERS", 2); }, false,
         "zu_eventbox_loadchunck() error: [VERS] damaged in [EVTB]!"},
        {"packed NAME without its head", [](const Bytes& g) { return cutpart(g, "NAME", 3); }, false,
         "zu_eventbox_loadchunck() error: [NAME] damaged in [EVTB]!"},
        {"packed NAME longer than its chunk",
         [](const Bytes& g) {
             std::vector<Part> parts = partsof(g);
             Bytes& name = find(parts, "NAME")->body;
             // The packed size is stored low byte first, so FF 00 means 255 bytes, far more than
             // the short name "door" leaves in the body.
             name[2] = 0xFF;  // the packed size passes the chunk
             name[3] = 0x00;
             return evtb(parts);
         },
         false, "zu_eventbox_loadchunck() error: [NAME] damaged in [EVTB]!"},
        {"fixed NAME short", [](const Bytes&) { return cutpart(oldbox(5000, "old"), "NAME", 100); }, false,
         "zu_eventbox_loadchunck() error: [NAME] damaged in [EVTB]!"},
        {"FLAG short", [](const Bytes& g) { return cutpart(g, "FLAG", 3); }, false,
         "zu_eventbox_loadchunck() error: [FLAG] damaged in [EVTB]!"},
        {"POS_ short", [](const Bytes& g) { return cutpart(g, "POS_", 8); }, false,
         "zu_eventbox_loadchunck() error: [POS_] damaged in [EVTB]!"},
        {"TYPE empty", [](const Bytes& g) { return cutpart(g, "TYPE", 0); }, false,
         "zu_eventbox_loadchunck() error: [TYPE] damaged in [EVTB]!"},
        {"CLID short", [](const Bytes& g) { return cutpart(g, "CLID", 2); }, false,
         "zu_eventbox_loadchunck() error: [CLID] damaged in [EVTB]!"},
        {"SIZE short", [](const Bytes& g) { return cutpart(g, "SIZE", 11); }, false,
         "zu_eventbox_loadchunck() error: [SIZE] damaged in [EVTB]!"},
        {"RADS short", [](const Bytes& g) { return cutpart(g, "RADS", 3); }, false,
         "zu_eventbox_loadchunck() error: [RADS] damaged in [EVTB]!"},
        {"ANGL short", [](const Bytes& g) { return cutpart(g, "ANGL", 8); }, false,
         "zu_eventbox_loadchunck() error: [ANGL] damaged in [EVTB]!"},
        {"ANGL short before the angles' version: not read",
         [](const Bytes&) { return cutpart(oldbox(5000, "old"), "ANGL", 8); }, true, nullptr},
        {"EVTB missing", [](const Bytes&) { return intchunk("EVTX", 1); }, false,
         "zu_eventbox_loadchunck() error: [EVTB] not found!"},
        {"EVTB passing the end of the file",
         [](const Bytes& g) { return Bytes(g.begin(), g.end() - 1); }, false,
         "zu_eventbox_loadchunck() error: [EVTB] not found!"},
        {"FIEL damaged: the box keeps no field",
         [](const Bytes& g) {
             // A key count of -1 makes the field reader give up with its own line. The box itself
             // is still accepted, only without a field.
             return withpart(g, "FIEL", cat({intchunk("VERS", 8194), intchunk("PACK", 0), intchunk("NODE", -1)}));
         },
         true, "zu_field_loadchunck() error: [NODE] key count does not fit its chunk!"},
    };
    zu_teventbox* model = door();
    const Bytes good = saved(model);
    // Only the bytes are needed from here on. The model goes before the loop so that it takes no
    // part in the block counts.
    zu_eventbox_free(model);
    for (const Damage& c : cases) {
        SCOPED_TRACE(c.what);
        const Bytes bytes = c.make(good);
        const int32_t before = zu_lowmem_getnbusedblock();
        // Each row must see only its own line, not one left by the row before.
        host::debugClear();
        zu_teventbox* box = readbox(bytes);
        EXPECT_EQ(box != nullptr, c.loads);
        if (box) {
            // Holds for both rows that load: the old layout has an empty FIEL, and in the other
            // the field was refused.
            EXPECT_EQ(box->field, nullptr);
        }
        const std::vector<std::string> lines = host::debugLines();
        if (c.line) {
            // An assertion that stops the test, because the next line reads lines[0].
            ASSERT_EQ(lines.size(), 1u) << ::testing::PrintToString(lines);
            EXPECT_EQ(lines[0], c.line);
        } else {
            EXPECT_TRUE(lines.empty()) << ::testing::PrintToString(lines);
        }
        EXPECT_EQ(openchunks(), 0);
        // Called for refused chunks too, as freeing a null box does nothing. The block count after
        // it then covers both outcomes.
        zu_eventbox_free(box);
        EXPECT_EQ(zu_lowmem_getnbusedblock(), before);
    }
}

TEST_F(EventBox, NamesAreAlwaysTerminated)
{
    // A fixed name of 512 characters without a terminator: 511 kept.
    std::vector<Part> parts = partsof(oldbox(5000, ""));
    // Fills the whole block, so no zero byte is left for the reader to find.
    find(parts, "NAME")->body.assign(512, 'A');
    zu_teventbox* box = readbox(evtb(parts));
    ASSERT_NE(box, nullptr);
    // Building the string stops at the first zero, so a length of 511 shows that the last byte of
    // the name is the terminator.
    EXPECT_EQ(std::string(box->name), std::string(511, 'A'));
    zu_eventbox_free(box);
    // A packed name whose unpacked length passes the name: skipped, empty.
    zu_teventbox* named = zu_eventbox_new();
    std::vector<Part> current = partsof(saved(named));
    zu_eventbox_free(named);
    Bytes& name = find(current, "NAME")->body;
    // Low byte first, 0x58 + 2 * 256 = 600, which passes the 512 bytes of the name. The packed
    // size is left alone and still fits the chunk, so the box is not refused as in the damaged
    // rows; only its name is lost.
    name[0] = 0x58;  // 600 with the terminator
    name[1] = 0x02;
    box = readbox(evtb(current));
    ASSERT_NE(box, nullptr);
    EXPECT_STREQ(box->name, "");
    zu_eventbox_free(box);
}

// ---- files by name --------------------------------------------------------------

TEST_F(EventBox, LoadAndSaveByName)
{
    EXPECT_EQ(zu_eventbox_load("missing.evt"), nullptr);
    EXPECT_TRUE(host::debugLines().empty());
    // A file of no bytes counts like a missing one: null and no console line. A file with bytes
    // but no EVTB chunk does give a line.
    install("empty.evt", {});
    EXPECT_EQ(zu_eventbox_load("empty.evt"), nullptr);
    EXPECT_TRUE(host::debugLines().empty());
    zu_teventbox* box = door();
    zu_eventbox_save(box, "door.evt");
    zu_teventbox* back = zu_eventbox_load("door.evt");
    ASSERT_NE(back, nullptr);
    // Comparing the saved bytes checks all stored values at once, the field included.
    EXPECT_EQ(saved(back), saved(box));
    zu_eventbox_free(back);
    zu_eventbox_free(box);
}

// A program stop in the middle of a save: the node graphs' writer stops.
int32_t stoppingwriter(zu_tgrapheditor*, int32_t) { throw std::runtime_error("stopped while saving"); }

TEST_F(EventBox, AFailedSaveKeepsTheOldFile)
{
    zu_teventbox* box = door();
    zu_eventbox_save(box, "kept.evt");
    const int32_t size = zu_file_getsize("kept.evt");
    ASSERT_GT(size, 0);
    // Makes the second save differ from the first in its name, so a replaced file would show when
    // it is loaded again.
    zu_eventbox_setname(box, "a much longer name than the one saved before");
    // Copied by value before the table is changed, as it is needed to put the real writer back.
    const zu_tgrapheditorimports original = *zu_grapheditorimports_get();
    zu_tgrapheditorimports stopping = original;
    stopping.savechunck = stoppingwriter;
    zu_grapheditorimports_set(&stopping);
    // EXPECT and not ASSERT: the test must go on to the next line, or the stopping writer would
    // stay installed for later saves.
    EXPECT_THROW(zu_eventbox_save(box, "kept.evt"), std::runtime_error);
    zu_grapheditorimports_set(&original);
    // The stopped save never put its file in place.
    EXPECT_EQ(zu_file_getsize("kept.evt"), size);
    // Loading proves more than the unchanged size: the old file is still whole and holds the old
    // name.
    zu_teventbox* back = zu_eventbox_load("kept.evt");
    ASSERT_NE(back, nullptr);
    EXPECT_STREQ(back->name, "door");
    zu_eventbox_free(back);
    zu_eventbox_free(box);
}

}  // namespace evtbtest
