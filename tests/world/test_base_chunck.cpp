// Level files: a level built here saved and read back, files of older
// versions laid out by hand (each gate and old tag), the reader's messages
// and a table of damaged files.
#include <cmath>
#include <cstring>
#include <functional>
#include <string>

#include "base_compare.h"
#include "base_oldwriter.h"
#include "host/host_debug.h"
#include "zu_crunch.h"
#include "zu_filechunck.h"
#include "zu_forge_character.h"
#include "zu_forge_scenes.h"
#include "zu_lowmem.h"
#include "zu_skin.h"
#include "zu_str.h"
#include "zu_sys.h"
#include "zu_testfixture.h"

namespace levelfile {

using baseold::Bytes;
using baseold::base;
using baseold::cat;
using baseold::chunk;
using baseold::field;
using baseold::floats;
using baseold::ints;
using baseold::name;
using baseold::table;

// The name serves both the memory files that load() installs and the real save in the round trip.
// load() uninstalls it before and after reading, so bytes from one test are not left registered
// under it for the next.
constexpr const char* kFile = "level.bse";

// Shared helpers for the level tests. A test hands load() just the content of the USER chunk, and
// baseold::world() wraps it into a whole world file, so damage can be placed in the level part
// alone. The remaining helpers look at what a load or save leaves behind: file bytes, open chunks
// and log lines.
class LevelFile : public ZuTest {
protected:
    // The level of a world file holding the bytes in its USER chunk.
    static zu_tbase* load(const Bytes& user)
    {
        // The vector has to outlive the zu_base_load() call below, since the memory file is
        // installed from its pointer. The name is uninstalled before the function returns and the
        // vector dies. The level returned belongs to the caller, who frees it with
        // baseold::freelevel(); it is null when the load failed.
        const Bytes file = baseold::world(user);
        zu_filememory_uninstall(kFile);
        zu_filememory_directinstall(kFile, file.data(), static_cast<int32_t>(file.size()));
        zu_tbase* level = zu_base_load(kFile);
        zu_filememory_uninstall(kFile);
        return level;
    }
    // A saved file's bytes.
    static Bytes filebytes(const char* file)
    {
        // A file that cannot be opened and a file of size zero both give an empty vector, so
        // callers that need content must check for it first.
        int32_t size = 0;
        const int32_t h = zu_file_openread(file, &size);
        if (h < 0) return {};
        Bytes out(size_t(size > 0 ? size : 0));
        if (size > 0) zu_file_read(h, out.data(), size);
        zu_file_close(h);
        return out;
    }
    static size_t find(const Bytes& bytes, const char* tag)
    {
        // This is a plain byte scan that knows nothing of chunk borders: the first four matching
        // bytes win, even inside a payload. Writing the limit as i + 4 keeps inputs shorter than
        // four bytes from wrapping the unsigned size.
        for (size_t i = 0; i + 4 <= bytes.size(); ++i)
            if (std::memcmp(bytes.data() + i, tag, 4) == 0) return i;
        return std::string::npos;
    }
    // The BASE chunk of a saved file.
    static Bytes basechunk(const Bytes& file)
    {
        const size_t at = find(file, "BASE");
        if (at == std::string::npos) return {};
        // The size after the tag is little endian and counts from the tag itself, header included.
        // Bytes 10 01 00 00 in hex give 0x110, so the copy below takes 272 bytes starting at the
        // tag. The casts come before the shifts so that a high top byte is not shifted into the
        // sign of an int.
        const uint32_t size = uint32_t(file[at + 4]) | uint32_t(file[at + 5]) << 8 | uint32_t(file[at + 6]) << 16 |
                              uint32_t(file[at + 7]) << 24;
        return Bytes(file.begin() + long(at), file.begin() + long(at + size));
    }
    // Depth of the reader's stack of open chunks. The stack may not exist yet, which counts as
    // nothing open. A value other than zero after a load means some path returned without closing
    // what it had opened.
    static int32_t openchunks() { return ptr_tfilechunck.stack ? zu_xarray_getnbcell(ptr_tfilechunck.stack) : 0; }
    // Taken before a load, this count is the mark to pass to logged() as from, so that messages of
    // earlier loads in the same test cannot satisfy the check.
    static size_t lines() { return host::debugLines().size(); }
    static bool logged(const std::string& text, size_t from = 0)
    {
        // The text is matched as a substring, so a case may give just the part of a message that
        // matters, such as "[ACTR] damaged".
        const auto all = host::debugLines();
        for (size_t i = from; i < all.size(); ++i)
            if (all[i].find(text) != std::string::npos) return true;
        return false;
    }
};

// ---------------------------------------------------------------- the level built here

zu_tactor* addactor(zu_tbase* level, const char* text, int32_t model, float x)
{
    // The x position also goes into the second angle, so actors differ in more than their names: x
    // = 1 gives 2049 and x = 3 gives 2051. Two actors swapped by a save or load would therefore
    // show up in the table comparison.
    zu_tactor* a = zu_actor_new();
    zu_str_copy(a->name, text);
    zu_str_copy(a->classname, "soldier");
    a->modelindex = model;
    a->firstpos[0] = x, a->firstpos[1] = -2.0f, a->firstpos[2] = 3.5f;
    a->firstang[0] = 0, a->firstang[1] = 2048 + int32_t(x), a->firstang[2] = -5;
    a->boundingsize[0] = 1.0f, a->boundingsize[1] = 2.0f, a->boundingsize[2] = 3.0f, a->boundingsize[3] = 4.0f;
    // Inserting at index nbactor appends. The argument is read before the call raises the count,
    // so it is the old count, one past the last actor. The table holds pointers, hence the element
    // size of a pointer.
    auto* cell = static_cast<zu_tactor**>(zu_array_insertcelldebug(
        &level->nbactor, reinterpret_cast<void**>(&level->ptractor), sizeof(zu_tactor*), level->nbactor, "test",
        __LINE__));
    *cell = a;
    return a;
}

template <class T>
void append(int32_t* count, T*** table, T* element)
{
    // *count is passed twice in effect: by address for the insertion to raise, and by value as the
    // insertion index, which makes this an append. The table stores the pointer itself, so the
    // element is not copied.
    auto* cell = static_cast<T**>(
        zu_array_insertcelldebug(count, reinterpret_cast<void**>(table), sizeof(T*), *count, "test", __LINE__));
    *cell = element;
}

zu_tbasebundle* addbundle(zu_tbase* level, const char* text, const char* type, const Bytes& bytes, int32_t method)
{
    // The bundle array is created on first use, so a level without bundles keeps a null pointer
    // here and not an empty array.
    if (!level->bundle) level->bundle = zu_xarray_newarraydebug(sizeof(zu_tbasebundle), "test", __LINE__);
    auto* b = static_cast<zu_tbasebundle*>(zu_xarray_insertcellenddebug(level->bundle, "test", __LINE__));
    zu_str_copy(b->name, text);
    zu_str_copy(b->type, type);
    // size stays the unpacked length for both methods. The packed length goes to crunchsize, and a
    // plain bundle returns early without touching crunch or crunchsize.
    b->size = int32_t(bytes.size());
    if (method == 0) {
        b->data = zu_mem_copyallocdebug(bytes.data(), uint32_t(bytes.size()), "test", __LINE__);
        return b;
    }
    Bytes packed(size_t(zu_crunch_getsize(b->size)));
    // n goes in as the plain length and comes back as the packed length, which is why the copy
    // below takes n bytes and not the size of the packed buffer. EXPECT is used here because
    // ASSERT cannot be used in a function that returns a value.
    int32_t n = b->size;
    EXPECT_EQ(zu_crunch_pack(bytes.data(), nullptr, packed.data(), 0, &n, method), 0);
    b->data = zu_mem_copyallocdebug(packed.data(), uint32_t(n), "test", __LINE__);
    b->crunch = method;
    b->crunchsize = n;
    return b;
}

Bytes bundlebytes()
{
    // The five letters repeat and move up by one every hundred bytes: byte 0 is 'a', byte 100 is
    // 'b' and byte 999 is 'a' + 9 = 'j'. That leaves plenty of repetition to pack, while a block
    // restored at the wrong offset would still differ.
    Bytes b(1000);
    for (size_t i = 0; i < b.size(); ++i) b[i] = uint8_t("arena"[i % 5] + (i / 100));
    return b;
}

// Models, actors (the last with a model index outside the table), lights
// with flicker, halo and lens flare, two shadows, a packed bundle and a
// plain one, two bitmaps, a path, a graph, event boxes and code.
zu_tbase* buildlevel()
{
    // The caller owns the level and everything hung on it, and releases the lot with
    // baseold::freelevel(). The entries of a table get slightly different values through i, so
    // that an entry read into the wrong slot is noticed.
    zu_tbase* level = zu_base_new();
    zu_base_insertworld3d(level, zu_forge_world());
    zu_str_copy(level->name, "arena");
    level->field = zu_field_new();
    zu_field_insertkey(level->field, "music", "arena.snd", "string");
    // The actors below refer to this model by index 0, so it has to be the first model in the
    // level. The round trip asserts that the level has exactly one.
    EXPECT_NE(zu_forge_charactermodel(level), nullptr);
    addactor(level, "hero", 0, 1.0f);
    zu_tactor* guard = addactor(level, "guard1", 0, 2.0f);
    guard->field = zu_field_new();
    zu_field_insertkey(guard->field, "baseed_field", "1", "");
    addactor(level, "guard2", 0, 3.0f);
    // Index 7 points past the single model, so this actor has no model to refer to. It is in the
    // level to show that saving drops it: four actors go in and three come back.
    addactor(level, "lost", 7, 4.0f);
    for (int32_t i = 0; i < 2; ++i) {
        zu_tlight* l = zu_light_new();
        zu_light_setname(l, i ? "torch" : "sun");
        // The sun carries the world flag alone and the torch carries both, so the two lights also
        // check that flags are stored per light.
        l->flags = ZU_LIGHT_WORLD | (i ? ZU_LIGHT_ACTOR : 0);
        zu_light_setfirstpos(l, 1.0f + i, 2.0f, 3.0f);
        zu_light_setradius(l, 300.0f + i);
        zu_light_setcolor(l, 200, 100 + i, 50);
        zu_light_setanimtype(l, 1);
        zu_light_setanimlowcolor(l, 10, 20, 30);
        zu_light_setanimhighcolor(l, 210, 220, 230);
        zu_light_setanimfrequency(l, 7);
        zu_light_sethalomaterialname(l, "halo");
        zu_light_sethaloradius(l, 12.0f);
        zu_light_setlensflarematerialname(l, "flare");
        zu_light_setlensflareangle(l, 100, 200);
        append(&level->nblight, &level->ptrlight, l);
    }
    for (int32_t i = 0; i < 2; ++i) {
        // Shadows lie in the table by value, unlike actors and lights, so the cell size is that of
        // the struct and the cell is filled in place. s is finished with before the next
        // insertion, so nothing relies on the table staying where it is.
        auto* s = static_cast<zu_tbaseshadow*>(zu_array_insertcelldebug(
            &level->nbshadow, reinterpret_cast<void**>(&level->ptrshadow), sizeof(zu_tbaseshadow), i, "test",
            __LINE__));
        zu_str_copy(s->sectorname, i ? "sector_b" : "sector_a");
        zu_str_copy(s->objectname, i ? "pillar" : "");
        zu_str_copy(s->materialname, "shadow");
        s->render = 1 + i;
        s->pos[0] = 5.0f, s->pos[1] = -6.0f, s->pos[2] = 7.0f + i;
        s->ang[0] = 1, s->ang[1] = 2, s->ang[2] = 3 + i;
        s->color[0] = 128, s->color[1] = 1, s->color[2] = 2, s->color[3] = 3 + i;
        // The file format has no place for precision. The value is set to something other than
        // zero so that the round trip can show it coming back as 0.
        s->precision = 3.0f;
        s->distance = 900.0f + i;
    }
    // One bundle goes in packed with method 3 and one plain, so the save and load take both
    // branches of addbundle()'s layout.
    addbundle(level, "table", "bin", bundlebytes(), 3);
    addbundle(level, "notes", "txt", Bytes{'h', 'e', 'l', 'l', 'o'}, 0);
    for (const char* picture : {"poster", "floor"}) {
        zu_tmaterial3d* m = zu_material3d_new();
        zu_material3d_setbitmap(m, zu_bitmap_create(picture, 8, 8, 24));
        // The same material pointer goes into the level's bitmap table and into the world. The
        // world's entry is what makes the lookup by name work after loading.
        append(&level->nbbitmap, &level->ptrbitmap, m);
        zu_world3d_insertmaterial3d(level->world, m);
    }
    append(&level->nbpath, &level->ptrpath, zu_forge_walkpath());
    append(&level->nbpathfind, &level->ptrpathfind, zu_forge_roomsgraph(level->world));
    // The event box array holds pointers, so each cell is as wide as a pointer. A box that could
    // not be created gets no cell, and the count of 2 checked after loading would then fail.
    level->eventbox = zu_xarray_newarraydebug(sizeof(zu_teventbox*), "test", __LINE__);
    for (const char* box : {"door", "wall"})
        if (zu_teventbox* b = zu_eventbox_new()) {
            zu_eventbox_setname(b, box);
            *static_cast<zu_teventbox**>(zu_xarray_insertcellenddebug(level->eventbox, "test", __LINE__)) = b;
        }
    level->kozsize = 64;
    level->koz = zu_mem_allocdebug(64, "test", __LINE__);
    // The pattern wraps at 256: byte 36 is 252 and byte 37 is 259 - 256 = 3. Neighbouring bytes
    // differ, so a shifted or shortened copy fails the memcmp.
    for (int32_t i = 0; i < 64; ++i) static_cast<uint8_t*>(level->koz)[i] = uint8_t(i * 7);
    return level;
}

TEST_F(LevelFile, BuiltLevelRoundTripsWithEqualTables)
{
    // Taken before anything is built. Three levels are alive at once further down, and the count
    // has to return to this value after all three are freed.
    const auto before = zu_lowmem_getnbusedblock();
    zu_tbase* level = buildlevel();
    ASSERT_EQ(level->nbmodel, 1);
    zu_base_save(level, kFile);
    const Bytes first = filebytes(kFile);
    ASSERT_FALSE(first.empty());
    zu_tbase* back = zu_base_load(kFile);
    ASSERT_NE(back, nullptr);
    // The loaded world must point back to the level that was loaded with it, not to the one it was
    // saved from.
    EXPECT_EQ(zu_world3d_getuserptr(back->world), back);
    EXPECT_EQ(openchunks(), 0);

    zu_testlevel_expectsametables(level, back);
    EXPECT_STREQ(back->name, "arena");
    ASSERT_NE(back->field, nullptr);
    EXPECT_STREQ(zu_field_getindexedkeyvalue(back->field, 0), "arena.snd");
    ASSERT_EQ(back->nbmodel, 1);
    EXPECT_NE(back->ptrmodel[0]->skin, nullptr);
    // The actor without a model is not written.
    ASSERT_EQ(back->nbactor, 3);
    for (int32_t i = 0; i < 3; ++i) {
        // The file stores an index, and the reader turns it into a pointer to the loaded model.
        // Both are checked, since an actor with the right index could still lack its model.
        EXPECT_EQ(back->ptractor[i]->modelindex, 0);
        EXPECT_EQ(back->ptractor[i]->model, back->ptrmodel[0]);
    }
    ASSERT_NE(back->ptractor[1]->field, nullptr);
    EXPECT_STREQ(zu_field_getindexedkeyname(back->ptractor[1]->field, 0), "baseed_field");
    EXPECT_EQ(back->ptractor[0]->field, nullptr);
    ASSERT_EQ(back->nblight, 2);
    for (int32_t i = 0; i < 2; ++i) {
        const zu_tlight* b = back->ptrlight[i];
        EXPECT_EQ(b->animtype, 1);
        EXPECT_EQ(b->frequency, 7);
        EXPECT_STREQ(b->haloname, "halo");
        EXPECT_STREQ(b->lensflarename, "flare");
        EXPECT_EQ(b->lensflareangle2, 200);
    }
    ASSERT_EQ(back->nbshadow, 2);
    for (int32_t i = 0; i < 2; ++i) EXPECT_EQ(back->ptrshadow[i].precision, 0.0f);  // not stored
    ASSERT_NE(back->bundle, nullptr);
    ASSERT_EQ(zu_xarray_getnbcell(back->bundle), 2);
    // Loading leaves a packed bundle packed: crunch is still the method it was saved with.
    EXPECT_EQ(static_cast<zu_tbasebundle*>(zu_xarray_getcell(back->bundle, 0, 0))->crunch, 3);  // still packed
    ASSERT_EQ(back->nbbitmap, 2);
    EXPECT_STREQ(zu_bitmap_getname(back->ptrbitmap[1]->bitmap), "floor");
    EXPECT_NE(zu_world3d_getnamedmaterial3d(back->world, "poster"), nullptr);
    ASSERT_EQ(back->nbpath, 1);
    ASSERT_EQ(back->nbpathfind, 1);
    ASSERT_NE(back->eventbox, nullptr);
    ASSERT_EQ(zu_xarray_getnbcell(back->eventbox), 2);
    ASSERT_EQ(back->kozsize, 64);
    EXPECT_EQ(0, std::memcmp(back->koz, level->koz, 64));

    // Saved again, the level chunk is the same bytes.
    zu_base_save(back, "again.bse");
    // Just the BASE chunk is compared, so the rest of the world file is outside this check. Equal
    // bytes show that the first load lost nothing that the writer stores.
    EXPECT_EQ(basechunk(filebytes("again.bse")), basechunk(first));

    // Without code: no KOSX, and none read back.
    zu_mem_deallocdebug(back->koz, "test", __LINE__);
    // Pointer and size are cleared together after the block is freed. This keeps the save below
    // from reading freed memory and freelevel() from releasing it a second time.
    back->koz = nullptr;
    back->kozsize = 0;
    zu_base_save(back, "nocode.bse");
    const Bytes nocode = filebytes("nocode.bse");
    EXPECT_NE(find(first, "KOSX"), std::string::npos);
    EXPECT_EQ(find(nocode, "KOSX"), std::string::npos);
    zu_tbase* plain = zu_base_load("nocode.bse");
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->kozsize, 0);
    EXPECT_EQ(plain->koz, nullptr);

    baseold::freelevel(plain);
    baseold::freelevel(back);
    baseold::freelevel(level);
    // On a mismatch the next line prints the blocks still in use, which helps to find what leaked.
    EXPECT_EQ(zu_lowmem_getnbusedblock(), before);
    if (zu_lowmem_getnbusedblock() != before) zu_lowmem_printblock(0, 0);
}

// ---------------------------------------------------------------- older files

// A file without VERS: version 256, 512-byte names, ITEM, old light and
// model flags, BMPK bitmaps, shadow distances from ZLIM, KINF fields.
TEST_F(LevelFile, FileWithoutVersionReadsTheOldLayouts)
{
    // The bytes are built before the block count is taken, so that just the load and freelevel()
    // lie between the two counts.
    const Bytes user = baseold::oldlevel();
    const auto before = zu_lowmem_getnbusedblock();
    zu_tbase* level = load(user);
    ASSERT_NE(level, nullptr);
    EXPECT_TRUE(logged("zu_base_loadchunck() warning: obsolete version found, resave file!"));
    EXPECT_STREQ(level->name, "old level");
    ASSERT_NE(level->field, nullptr);
    EXPECT_STREQ(zu_field_getindexedkeyname(level->field, 0), "music");
    ASSERT_EQ(level->nbmodel, 1);
    EXPECT_STREQ(level->ptrmodel[0]->name, "oldmodel");
    EXPECT_EQ(level->ptrmodel[0]->flag, 0x2u);  // 0x8 became 0x4, then shifted
    EXPECT_EQ(level->ptrmodel[0]->dynamiclighttype, 1);
    EXPECT_EQ(level->ptrmodel[0]->colradius, 3.0f);
    EXPECT_EQ(level->ptrmodel[0]->colheight, 10.0f);
    ASSERT_EQ(level->nbactor, 2);
    EXPECT_STREQ(level->ptractor[0]->name, "walker");
    EXPECT_EQ(level->ptractor[0]->boundingsize[3], 4.0f);
    EXPECT_EQ(level->ptractor[0]->firstang[2], 6);
    ASSERT_NE(level->ptractor[0]->field, nullptr);
    EXPECT_STREQ(zu_field_getindexedkeyname(level->ptractor[0]->field, 0), "baseed_field");
    EXPECT_STREQ(zu_field_getindexedkeyvalue(level->ptractor[0]->field, 0), "7");
    EXPECT_STREQ(level->ptractor[1]->name, "coin");
    EXPECT_STREQ(level->ptractor[1]->classname, "coinclass");
    EXPECT_EQ(level->ptractor[1]->firstpos[2], 9.0f);
    EXPECT_STREQ(zu_field_getindexedkeyname(level->ptractor[1]->field, 0), "value");
    ASSERT_EQ(level->nblight, 1);
    EXPECT_STREQ(level->ptrlight[0]->name, "lamp");
    // The stored bit 0x4 is doubled to 0x8 while bit 0x1 stays, which gives 9. The gate test below
    // checks the same conversion on both sides of version 4613.
    EXPECT_EQ(level->ptrlight[0]->flags, 9);  // (1) + (4) x 2
    EXPECT_EQ(level->ptrlight[0]->radius, 50.0f);
    EXPECT_EQ(level->ptrlight[0]->blue, 30);
    ASSERT_EQ(level->nbshadow, 1);
    EXPECT_STREQ(level->ptrshadow[0].materialname, "shadowmat");
    EXPECT_EQ(level->ptrshadow[0].render, 2);
    EXPECT_EQ(level->ptrshadow[0].distance, 700.0f);
    EXPECT_EQ(level->ptrshadow[0].ang[1], 100);
    ASSERT_EQ(level->nbbitmap, 1);
    EXPECT_STREQ(zu_bitmap_getname(level->ptrbitmap[0]->bitmap), "oldposter");
    // Tables that the old file does not have stay null pointers; the reader does not create empty
    // arrays for them.
    EXPECT_EQ(level->bundle, nullptr);
    EXPECT_EQ(level->eventbox, nullptr);
    EXPECT_EQ(openchunks(), 0);
    baseold::freelevel(level);
    EXPECT_EQ(zu_lowmem_getnbusedblock(), before);
}

// Old model flags: below 5633 bit 0x8 becomes 0x4, from 5633 bit 0x2 does;
// 0x2 is cleared, 0x1 gives the light type, then one bit to the right.
TEST_F(LevelFile, OldModelFlagsConvertByVersion)
{
    // Three rows traced: 0xB at 5000 gives light 1, drops 0x2, turns 0x8 into 0x4 and shifts to
    // 0x2. 0x3 at 5633 gives light 1, turns 0x2 into 0x4 and shifts to 0x2. 0x8 at 5700 is past
    // the change, so it is merely shifted to 0x4. Versions 5632 and 5633 stand on the two sides of
    // the switch.
    const struct {
        int32_t version, stored;
        uint32_t flag;
        int32_t light;
    } cases[] = {
        {256, 0x9, 0x2, 1}, {256, 0x2, 0x0, 0}, {5000, 0xB, 0x2, 1}, {5632, 0x12, 0x8, 0}, {5633, 0x3, 0x2, 1},
        {5700, 0x8, 0x4, 0}, {5974, 0x13, 0xA, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.version);
        // NAME and an empty GANI are there because an inline model is refused without them at most
        // of these versions; ModelMessages checks both errors.
        const Bytes model = cat({name("NAME", "m", c.version), ints("FLAG", {c.stored}), ints("GANI", {0})});
        zu_tbase* level = load(base(c.version, table("MDEL", 1, model)));
        ASSERT_NE(level, nullptr);
        ASSERT_EQ(level->nbmodel, 1);
        EXPECT_EQ(level->ptrmodel[0]->flag, c.flag);
        EXPECT_EQ(level->ptrmodel[0]->dynamiclighttype, c.light);
        baseold::freelevel(level);
    }
}

class LevelFileSkin : public LevelFile {
protected:
    // The forge's model skin as a SKIN chunk (three animations).
    static Bytes skinchunk()
    {
        // The model is made in a scratch level, written out and freed again. The returned vector
        // holds its own copy of the chunk, so it outlives the skin. If the model is missing the
        // EXPECT reports it, and the null test keeps the lambda from following a null pointer.
        zu_tbase* scratch = zu_base_new();
        zu_tmodel* model = zu_forge_charactermodel(scratch);
        EXPECT_NE(model, nullptr);
        Bytes c = baseold::written([&](int32_t h) { zu_skin_savechunck(model ? model->skin : nullptr, h); });
        baseold::freelevel(scratch);
        return c;
    }
};

// Inline models: the skin under SKIN or WMDL, GANI's group names as raw
// 256-byte fields below 2052 and 512-byte strings from it, the field after.
TEST_F(LevelFileSkin, InlineModelReadsSkinGroupsAndField)
{
    const Bytes skin = skinchunk();
    // Eight bytes are the bare tag and size, so anything larger means that the skin has content.
    ASSERT_GT(skin.size(), 8u);
    Bytes wmdl = skin;
    // Overwriting the tag alone gives the WMDL form. Size and payload stay the same as in the SKIN
    // chunk.
    std::memcpy(wmdl.data(), "WMDL", 4);
    const struct {
        int32_t version;
        const Bytes* skin;
    } cases[] = {{258, &skin}, {2051, &wmdl}, {2052, &skin}, {5974, &wmdl}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.version);
        // Versions 2051 and 2052 sit on the two sides of this change. A reader using the wrong
        // width would take the entry count from the middle of the name or from beyond it.
        const size_t namesize = c.version < 2052 ? 256 : 512;
        Bytes gani;
        baseold::put32(gani, 1);
        const Bytes group = baseold::fixed("walk", namesize);
        gani.insert(gani.end(), group.begin(), group.end());
        // After the group name come the entry count, 2, and the two entries, 1 and 2. With the
        // group count in front, the payload is 4 + 256 + 12 = 272 bytes in the older layout and
        // 528 in the newer.
        for (uint32_t v : {2u, 1u, 2u}) baseold::put32(gani, v);
        const Bytes model = cat({name("NAME", "runner", c.version), floats("CYLD", {2.0f, 9.0f}), *c.skin,
                                 chunk("GANI", gani), field("FIEL", "speed", "3")});
        const auto before = zu_lowmem_getnbusedblock();
        zu_tbase* level = load(base(c.version, table("MDEL", 1, model)));
        ASSERT_NE(level, nullptr);
        ASSERT_EQ(level->nbmodel, 1);
        zu_tmodel* m = level->ptrmodel[0];
        EXPECT_NE(m->skin, nullptr);
        ASSERT_EQ(m->nbgroupanim, 1);
        EXPECT_STREQ(m->groupanim[0].name, "walk");
        ASSERT_EQ(m->groupanim[0].nbanim, 2);
        EXPECT_EQ(m->groupanim[0].anim[1], 2);
        ASSERT_NE(m->field, nullptr);
        EXPECT_STREQ(zu_field_getindexedkeyname(m->field, 0), "speed");
        baseold::freelevel(level);
        EXPECT_EQ(zu_lowmem_getnbusedblock(), before);
    }
}

// The gates from 4613 on, each read just below and at its version.
TEST_F(LevelFile, GatesReadEachLayoutOnItsSide)
{
    // Builds one light in the layout its version expects: loose NAME and FLAG parts below 6482,
    // and from there a chunk written by the light module itself. Both carry flags 0x5, so the
    // expectations further down need not care which layout was used.
    auto lightitem = [](int32_t version) {
        if (version >= 6482) {
            zu_tlight* l = zu_light_new();
            zu_light_setname(l, "lamp");
            l->flags = 0x5;
            Bytes c = baseold::written([&](int32_t h) { zu_light_savechunck(l, h); });
            zu_light_free(l);
            return c;
        }
        return cat({name("NAME", "lamp", version), ints("FLAG", {0x5})});
    };
    // Lights: flags converted below 4613; LIGH chunks from 6482.
    for (int32_t version : {4612, 4613, 6481, 6482}) {
        SCOPED_TRACE(version);
        zu_tbase* level = load(base(version, cat({table("MDEL", 0, {}), table("LIGH", 1, lightitem(version))})));
        ASSERT_NE(level, nullptr);
        ASSERT_EQ(level->nblight, 1);
        EXPECT_STREQ(level->ptrlight[0]->name, "lamp");
        // Stored 0x5 is 1 + 4. Below 4613 the 4 becomes 8 and the result is 9; from 4613 the value
        // is kept.
        EXPECT_EQ(level->ptrlight[0]->flags, version < 4613 ? 9 : 5);
        baseold::freelevel(level);
    }
    // Bitmaps: BMPK chunks below 5640, MATE chunks from it.
    for (int32_t version : {5639, 5640}) {
        SCOPED_TRACE(version);
        const Bytes item = version < 5640 ? baseold::bitmap("wall") : baseold::material("wall");
        zu_tbase* level = load(base(version, cat({table("MDEL", 0, {}), table("BITM", 1, item)})));
        ASSERT_NE(level, nullptr);
        ASSERT_EQ(level->nbbitmap, 1);
        EXPECT_STREQ(zu_bitmap_getname(level->ptrbitmap[0]->bitmap), "wall");
        // Whichever layout the bitmap came in, its material must also be registered in the world
        // under the bitmap's name.
        EXPECT_NE(zu_world3d_getnamedmaterial3d(level->world, "wall"), nullptr);
        baseold::freelevel(level);
    }
    // ITEM only below 5975.
    for (int32_t version : {5974, 5975}) {
        SCOPED_TRACE(version);
        const Bytes item = cat({name("NAME", "coin", version), ints("MDEL", {0})});
        zu_tbase* level = load(base(version, cat({table("MDEL", 0, {}), table("ITEM", 1, item)})));
        ASSERT_NE(level, nullptr);
        // Below the gate an ITEM entry becomes an ordinary actor. From 5975 the table is passed
        // over without failing the load, so the level arrives with no actors.
        EXPECT_EQ(level->nbactor, version < 5975 ? 1 : 0);
        baseold::freelevel(level);
    }
    // Names packed from 6227, shadow distances from DLOD (ZLIM below).
    for (int32_t version : {6226, 6227}) {
        SCOPED_TRACE(version);
        // The version passed to name() picks the string form, and the tag of the distance changes
        // at the same gate. A reader that switched one but not the other would lose either the
        // names or the 250.
        const Bytes shadow = cat({name("SECT", "sector_b", version), name("SOBJ", "pillar", version),
                                  name("MATE", "dark", version), ints("REND", {3}),
                                  floats(version < 6227 ? "ZLIM" : "DLOD", {250.0f})});
        zu_tbase* level = load(base(
            version, cat({name("NAME", "gates", version), table("MDEL", 0, {}), table("SHAD", 1, shadow)})));
        ASSERT_NE(level, nullptr);
        EXPECT_STREQ(level->name, "gates");
        ASSERT_EQ(level->nbshadow, 1);
        EXPECT_STREQ(level->ptrshadow[0].objectname, "pillar");
        EXPECT_EQ(level->ptrshadow[0].render, 3);
        EXPECT_EQ(level->ptrshadow[0].distance, 250.0f);
        baseold::freelevel(level);
    }
}

// MDEL chunks of the model module from 5975 on; the old tags GAME, CHRT and
// CTUR.
TEST_F(LevelFile, ModelChunksAndOldTags)
{
    zu_tmodel* model = zu_model_new();
    zu_model_setname(model, "crate");
    model->flag = ZU_MODEL_DYNAMICCOLLISION;
    // The chunk is written by the model module, so the model can be freed at once; the loads below
    // work from the bytes.
    const Bytes item = baseold::written([&](int32_t h) { zu_model_savechunck(model, h); });
    zu_model_free(model, nullptr);
    const Bytes actor = cat({name("NAME", "box", 8194), name("CLAS", "crateclass", 8194), ints("MDEL", {0})});
    for (const char* tag : {"ACTR", "CHRT", "CTUR"}) {
        SCOPED_TRACE(tag);
        // strcmp gives 0 for ACTR, which therefore goes into a BASE chunk, while CHRT and CTUR go
        // into a GAME chunk. The old actor tags are thus tested together with the old level tag.
        zu_tbase* level = load(base(8194, cat({table("MDEL", 1, item), table(tag, 1, actor)}),
                                    std::strcmp(tag, "ACTR") ? "GAME" : "BASE"));
        ASSERT_NE(level, nullptr);
        ASSERT_EQ(level->nbmodel, 1);
        EXPECT_STREQ(level->ptrmodel[0]->name, "crate");
        EXPECT_EQ(level->ptrmodel[0]->flag, uint32_t(ZU_MODEL_DYNAMICCOLLISION));
        ASSERT_EQ(level->nbactor, 1);
        EXPECT_STREQ(level->ptractor[0]->classname, "crateclass");
        EXPECT_EQ(level->ptractor[0]->model, level->ptrmodel[0]);
        baseold::freelevel(level);
    }
}

// ---------------------------------------------------------------- messages

TEST_F(LevelFile, ModelMessages)
{
    // No MDEL table, and a table whose item is missing: a warning each, the
    // level loads without models.
    for (const Bytes& models : {Bytes{}, table("MDEL", 1, chunk("JUNK", {}))}) {
        const size_t from = lines();
        zu_tbase* level = load(base(8194, models));
        ASSERT_NE(level, nullptr);
        EXPECT_EQ(level->nbmodel, 0);
        EXPECT_TRUE(logged("zu_base_loadchunk() warning: [MDEL] not found!", from));
        baseold::freelevel(level);
    }
    // An inline model without NAME, or without GANI from 258: the error, the
    // read ends, no level.
    const struct {
        // Each row leaves out one required part. The second uses 258, the first version at which
        // GANI is required, and the 257 load at the end of the test shows the other side.
        int32_t version;
        Bytes model;
        const char* text;
    } errors[] = {
        {5000, ints("FLAG", {0}), "zu_base_loadchunk() error: [NAME] not found in [MDEL]!"},
        {258, name("NAME", "m", 258), "zu_base_loadchunk() error: [GANI] not found in [MDEL]!"},
    };
    for (const auto& e : errors) {
        SCOPED_TRACE(e.text);
        const auto before = zu_lowmem_getnbusedblock();
        const size_t from = lines();
        EXPECT_EQ(load(base(e.version, table("MDEL", 1, e.model))), nullptr);
        EXPECT_TRUE(logged(e.text, from));
        EXPECT_EQ(openchunks(), 0);
        // A refused file has to release what was allocated before the error, including the partly
        // read level.
        EXPECT_EQ(zu_lowmem_getnbusedblock(), before);
    }
    // Below 258 GANI may be missing.
    zu_tbase* level = load(base(257, table("MDEL", 1, name("NAME", "m", 257))));
    // The same model bytes that fail at 258 load here, with the model kept.
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->nbmodel, 1);
    baseold::freelevel(level);
}

// ---------------------------------------------------------------- damaged files

Bytes oneactor(const Bytes& parts) { return table("ACTR", 1, parts); }

Bytes kosx(int32_t size, size_t bytes)
{
    // size is what the chunk claims and bytes is what it really holds, so the two can disagree:
    // kosx(100, 10) claims 100 bytes of code and has 10 behind the size field.
    Bytes b;
    baseold::put32(b, uint32_t(size));
    b.resize(4 + bytes, 0x5a);
    return chunk("KOSX", b);
}

Bytes bundle(int32_t size, int32_t method, int32_t packed, const Bytes& data)
{
    // Name and type are two packed strings, one behind the other, in a single NAME chunk. SIZE,
    // CRUN and DATA are independent arguments, so a case can make them contradict each other.
    Bytes names = baseold::packed("b");
    const Bytes type = baseold::packed("t");
    names.insert(names.end(), type.begin(), type.end());
    const Bytes parts =
        cat({chunk("NAME", names), ints("SIZE", {size}), ints("CRUN", {method, packed}), chunk("DATA", data)});
    return table("BUND", 1, parts);
}

TEST_F(LevelFile, DamagedFilesGiveNullOneLineNoOpenChunkNoLeak)
{
    // hugegani claims 1000 groups with nothing behind the count. hugeanim has one proper group
    // whose entry count is 1000 with no entries. They reach the two separate count checks in GANI.
    Bytes hugegani;
    baseold::put32(hugegani, 1000);
    Bytes hugeanim;
    baseold::put32(hugeanim, 1);
    const Bytes groupname = baseold::fixed("g");
    hugeanim.insert(hugeanim.end(), groupname.begin(), groupname.end());
    baseold::put32(hugeanim, 1000);
    Bytes shortpacked{1, 0};
    // text is a fragment of the expected message. The row with 200000 actors supplies 1,600,000
    // bytes, eight for each actor, so its count fits the bytes and the memory limit is what
    // refuses it. The row with 1000 actors has too few bytes and stops at the earlier check.
    const struct {
        const char* what;
        Bytes user;
        const char* text;
    } cases[] = {
        {"no BASE", chunk("JUNK", {}), "zu_base_loadchunck() error: [BASE] not found!"},
        {"short VERS", chunk("BASE", chunk("VERS", {1, 0})), "[VERS] damaged"},
        {"actor count past the bytes", base(8194, table("ACTR", 1000, ints("MDEL", {0}))), "[ACTR] damaged"},
        {"negative actor count", base(8194, table("ACTR", -1, {})), "[ACTR] damaged"},
        {"more actors than the memory holds", base(8194, table("ACTR", 200000, Bytes(200000 * 8, 0))),
         "more than the memory holds"},
        {"short actor position", base(8194, oneactor(floats("POS_", {1, 2}))), "[POS_] damaged"},
        {"short packed name", base(8194, oneactor(chunk("NAME", shortpacked))), "[NAME] damaged"},
        {"short shadow colour", base(8194, table("SHAD", 1, ints("COLO", {1, 2, 3}))), "[COLO] damaged"},
        {"negative code size", base(8194, kosx(-1, 4)), "[KOSX] damaged"},
        {"code past its chunk", base(8194, kosx(100, 10)), "[KOSX] damaged"},
        {"negative bundle size", base(8194, bundle(-1, 0, 0, {})), "[SIZE] damaged"},
        {"bundle method 7", base(8194, bundle(10, 7, 10, Bytes(10))), "[CRUN] damaged"},
        {"packed size past DATA", base(8194, bundle(100, 3, 100, Bytes(10))), "[DATA] damaged"},
        {"plain size past DATA", base(8194, bundle(100, 0, 0, Bytes(10))), "[DATA] damaged"},
        {"packed bytes that do not give the size", base(8194, bundle(5000, 1, 4, Bytes{1, 2, 3, 4})), "damaged"},
        {"group count past GANI", base(5000, table("MDEL", 1, cat({name("NAME", "m", 5000), chunk("GANI", hugegani)}))),
         "[GANI] damaged"},
        {"entry count past GANI", base(5000, table("MDEL", 1, cat({name("NAME", "m", 5000), chunk("GANI", hugeanim)}))),
         "[GANI] damaged"},
        {"light table short of its count", base(8194, table("LIGH", 2, baseold::written([](int32_t h) {
                                                          // The table claims two lights, and this one valid
                                                          // chunk is its whole content, so the reader has to
                                                          // notice the missing second item.
                                                          zu_tlight* l = zu_light_new();
                                                          zu_light_savechunck(l, h);
                                                          zu_light_free(l);
                                                      }))),
         "[LIGH] damaged"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Count and log mark are taken afresh for each case, so a leak or message is reported
        // under the case that caused it.
        const auto before = zu_lowmem_getnbusedblock();
        const size_t from = lines();
        EXPECT_EQ(load(c.user), nullptr);
        EXPECT_TRUE(logged(c.text, from));
        size_t errors = 0;
        const auto all = host::debugLines();
        // Counts the lines of this load that contain "error". Warnings do not match, so they are
        // allowed. The total must be one: the first error ends the read, and the levels above it
        // must not report it again.
        for (size_t i = from; i < all.size(); ++i) errors += all[i].find("error") != std::string::npos ? 1 : 0;
        EXPECT_EQ(errors, 1u);
        EXPECT_EQ(openchunks(), 0);
        EXPECT_EQ(zu_lowmem_getnbusedblock(), before);
    }
}

}  // namespace levelfile

namespace levelfile {

// The progress service takes a plain function pointer, which cannot carry a capture, so the texts
// are gathered in a global that the test clears before use.
std::vector<std::string> g_progress;
void recordprogress(const char* text) { g_progress.emplace_back(text); }

// The reader reports its steps through the progress service and leaves the
// primary heap as it found it, on success and on failure.
TEST_F(LevelFile, ProgressStepsAndThePrimaryHeap)
{
    g_progress.clear();
    zu_sys_setprogressbar(nullptr, 0, recordprogress);
    // Loading may switch the primary heap while it works, so the pointer is compared after a good
    // load, a damaged file and a file that does not exist.
    void* heap = zu_lowmem_getprimaryheap();
    zu_tbase* level = load(base(8194, table("MDEL", 0, {})));
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(zu_lowmem_getprimaryheap(), heap);
    EXPECT_EQ(zu_sys_getprogressbarsequence(), 2);
    // The steps are listed in the order the reader takes them. They are reported even though this
    // file has nothing but an empty model table, so a step does not depend on its table being
    // present.
    const std::vector<std::string> steps = {
        "Loading world3d...",       "Loading base...",          "Loading base models...",
        "Loading base actors...",   "Loading base lights...",   "Loading base shadows...",
        "Loading base bundles...",  "Loading base bitmaps...",  "Loading base paths...",
        "Loading base pathfinds...", "Loading base eventboxes...", "Loading base Kos classes...",
    };
    // Compared before the next loads, because those would add their own steps to the same list.
    EXPECT_EQ(g_progress, steps);
    baseold::freelevel(level);
    EXPECT_EQ(load(base(8194, table("ACTR", -1, {}))), nullptr);
    EXPECT_EQ(zu_lowmem_getprimaryheap(), heap);
    EXPECT_EQ(zu_base_load("missing.bse"), nullptr);
    EXPECT_EQ(zu_lowmem_getprimaryheap(), heap);
    // Saving a null level must leave no content behind. filebytes() gives an empty vector for a
    // file that is absent as well as for an empty one.
    zu_base_save(nullptr, "none.bse");
    EXPECT_TRUE(filebytes("none.bse").empty());
    // Removes the callback so that loads in later tests do not keep adding to g_progress.
    zu_sys_setprogressbar(nullptr, 0, nullptr);
}

}  // namespace levelfile

namespace levelfile {

// A table of many items whose parts are all missing: each part is looked up
// from the scan, never by walking every sibling behind it.
TEST_F(LevelFile, ManyItemsWithoutPartsReadInOnePass)
{
    // Large enough that a search through the following siblings for every missing part would add
    // up to millions of steps. A JUNK chunk without payload is eight bytes, so the table is 24000
    // bytes long.
    constexpr int32_t kItems = 3000;
    Bytes items;
    const Bytes junk = chunk("JUNK", {});
    for (int32_t i = 0; i < kItems; ++i) items.insert(items.end(), junk.begin(), junk.end());
    zu_tbase* level = load(base(8194, cat({table("MDEL", 0, {}), table("ACTR", kItems, items)})));
    ASSERT_NE(level, nullptr);
    // Actor parts are optional: an item with none of them still becomes an actor, with an empty
    // name. Checking the last one shows that the scan reached the end of the table.
    EXPECT_EQ(level->nbactor, kItems);
    EXPECT_EQ(level->ptractor[kItems - 1]->name[0], 0);
    baseold::freelevel(level);
}

}  // namespace levelfile
