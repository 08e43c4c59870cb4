// Saves whose writes the disc refuses: every writer that replaces a file
// (scenes, worlds, levels, sounds, fields, graphs, pictures and the rest)
// leaves the old file whole when a write of the new one fails, and every chunk
// writer answers the failure.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "host/host_debug.h"
#include "host/host_discwrite.h"
#include "zu_base.h"
#include "zu_bitmap.h"
#include "zu_eventbox.h"
#include "zu_field.h"
#include "zu_file.h"
#include "zu_filechunck.h"
#include "zu_forge_particles.h"
#include "zu_forge_scenes.h"
#include "zu_geom_chunk.h"
#include "zu_grapheditor.h"
#include "zu_light.h"
#include "zu_material3d.h"
#include "zu_octree_chunk.h"
#include "zu_packfile.h"
#include "zu_particle.h"
#include "zu_path.h"
#include "zu_pathfind.h"
#include "zu_scn3d_chunk.h"
#include "zu_scn3d_life.h"
#include "zu_sound.h"
#include "zu_str.h"
#include "zu_stringarray.h"
#include "zu_testfixture.h"
#include "zu_world3d.h"
#include "zu_world3d_chunk.h"

namespace savefailures {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

Bytes hostbytes(const fs::path& p)
{
    // Reads through the host's own stream and not through the engine's file functions. A missing
    // file gives an empty vector, which the check after the first save catches.
    std::ifstream in(p, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<std::string> entries(const fs::path& folder)
{
    // The directory order is unspecified, which does not matter while the result is compared with
    // a list of one name.
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
    return names;
}

int32_t linesholding(const std::string& text)
{
    int32_t n = 0;
    for (const std::string& l : host::debugLines())
        if (l.find(text) != std::string::npos) ++n;
    return n;
}

zu_tsound* tone()
{
    zu_tsound* s = zu_sound_create("tone", 22050, 0, 3000);
    auto* samples = static_cast<int16_t*>(zu_sound_getbuffer(s));
    // A sawtooth between -1000 and 999: sample 0 is -1000, sample 54 is 998 and sample 55 wraps to
    // -965.
    for (int32_t i = 0; i < 3000; ++i) samples[i] = int16_t((i * 37) % 2000 - 1000);
    return s;
}

void freesound(zu_tsound* s)
{
    // The count is dropped to 0 before the free, and both steps sit in one function so that
    // saving() and writing() can take it as their release.
    s->refcount = 0;
    zu_sound_free(s);
}

zu_tfield* keys()
{
    zu_tfield* f = zu_field_new();
    zu_field_setname(f, "settings");
    zu_field_insertkey(f, "speed", "3", "int1");
    zu_field_insertkey(f, "name", "hero", "string");
    // Key 1 gets a field of its own, so the saved record is nested and not just a flat list of
    // keys.
    zu_field_setindexedkeyfield(f, 1, zu_field_new());
    return f;
}

zu_tgrapheditor* graph()
{
    zu_tgrapheditor* g = zu_grapheditor_new();
    zu_grapheditor_insertnode(g);
    zu_grapheditor_insertnode(g);
    return g;
}

// Small records: every write of their files is made a few times over.
zu_tscn3d* scene()
{
    zu_tscn3d* s = zu_scn3d_new();
    zu_scn3d_setname(s, "room");
    return s;
}

zu_tworld3d* world() { return zu_world3d_new("rooms"); }

zu_tpathfind* navigation()
{
    zu_tpathfind* g = zu_pathfind_new();
    zu_pathfind_setname(g, "rooms");
    zu_pathfind_insertnode(g);
    zu_pathfind_insertnode(g);
    return g;
}

zu_tbase* level()
{
    zu_tbase* l = zu_base_new();
    // The world and the field are handed to the level and no other pointer to them is kept, so the
    // tables release the level alone.
    zu_base_insertworld3d(l, world());
    zu_str_copy(l->name, "arena");
    l->field = keys();
    return l;
}

zu_tlight* light()
{
    zu_tlight* l = zu_light_new();
    zu_light_setname(l, "torch");
    zu_light_setradius(l, 300.0f);
    zu_light_sethalomaterialname(l, "halo");
    return l;
}

zu_tmaterial3d* material()
{
    zu_tmaterial3d* m = zu_material3d_new();
    zu_material3d_setbitmap(m, zu_bitmap_create("wall", 16, 16, 24));
    return m;
}

class SaveFailures : public ZuTest {
protected:
    void TearDown() override
    {
        // A test that stops early on a failed assertion may leave a write failure armed; the reset
        // keeps it from the next test.
        host::discWriteReset();
        ZuTest::TearDown();
    }
    static fs::path work() { return zu_test_tmpdir() / "work"; }
};

// A record made once and saved many times, then freed.
struct made {
    // A row fills either save or write and leaves the other null, according to its table. free
    // must be callable in both, since both tests call it.
    std::function<void(const char* name)> save;    // a saver by name
    std::function<int32_t(int32_t handle)> write;  // a chunk writer
    std::function<void()> free;
};

// One writer that replaces a file, with the record it saves.
struct saver {
    const char* what;
    const char* file;
    // A function and not a record, so building the table allocates no records and each use of the
    // row gets a new one.
    std::function<made()> make;
};

template <class T> made saving(T* record, void (*save)(T*, const char*), void (*release)(T*))
{
    // The lambdas copy the pointers, so they outlive this call, and the record must live until
    // free is called. The functions must match the two pointer types exactly; a writer with a
    // further argument, such as the world's, builds its made by hand.
    return {[=](const char* n) { save(record, n); }, nullptr, [=] { release(record); }};
}

const std::vector<saver>& savers()
{
    static const std::vector<saver> table = {
        {"scene", "room.scn",
         [] {
             zu_tscn3d* s = scene();
             return made{[=](const char* n) { zu_scn3d_save(s, n); }, nullptr, [=] { zu_scn3d_free(s); }};
         }},
        {"world", "room.wld",
         [] {
             zu_tworld3d* w = world();
             return made{[=](const char* n) { zu_world3d_save(w, n, nullptr); }, nullptr, [=] { zu_world3d_free(w); }};
         }},
        {"level", "arena.bse", [] { return saving(level(), zu_base_save, zu_base_free); }},
        {"sound", "tone.snd", [] { return saving(tone(), zu_sound_save, freesound); }},
        {"sound as wave", "tone.wav", [] { return saving(tone(), zu_sound_savewav, freesound); }},
        {"field", "settings.fld", [] { return saving(keys(), zu_field_save, zu_field_free); }},
        {"graph", "nodes.grp",
         [] {
             zu_tgrapheditor* g = graph();
             return made{[=](const char* n) { zu_grapheditor_save(g, n); }, nullptr, [=] { zu_grapheditor_free(g); }};
         }},
        {"navigation graph", "rooms.pth", [] { return saving(navigation(), zu_pathfind_save, zu_pathfind_free); }},
        {"picture", "wall.bpk",
         [] { return saving(zu_bitmap_create("wall", 16, 16, 24), zu_bitmap_save, zu_bitmap_free); }},
        {"picture as targa", "wall.tga",
         [] { return saving(zu_bitmap_create("wall", 16, 16, 24), zu_bitmap_savetga, zu_bitmap_free); }},
        {"path", "walk.pt3", [] { return saving(zu_forge_walkpath(), zu_path_save, zu_path_free); }},
        {"light", "torch.lgt", [] { return saving(light(), zu_light_save, zu_light_free); }},
        {"material", "wall.mat", [] { return saving(material(), zu_material3d_save, zu_material3d_free); }},
        {"packed file", "data.pak",
         [] {
             // There is no record to keep, as the data is built inside each save. The empty lambda
             // for free is still needed, because calling an empty std::function throws.
             return made{[](const char* n) {
                             const std::string text(3000, 'z');
                             zu_packfile_save(n, "data", text.data(), 3, int32_t(text.size()), nullptr, 0);
                         },
                         nullptr, [] {}};
         }},
    };
    return table;
}

// The file a writer replaces stays as it was when one of the new file's
// writes fails: the first, one in the middle or the last (the size of the
// outer chunk, for the chunk files), and no temporary is left beside it.
TEST_F(SaveFailures, AWriteThatFailsKeepsTheOldFile)
{
    for (const saver& row : savers()) {
        SCOPED_TRACE(row.what);
        const made m = row.make();
        host::discWriteReset();
        m.save(row.file);
        const uint64_t writes = host::discWrites();
        const Bytes old = hostbytes(work() / row.file);
        ASSERT_FALSE(old.empty());
        // writes is unsigned, so from 0 the writes - 1 below would wrap to a huge number.
        ASSERT_GT(writes, 0u);
        // Each number is how many writes are taken before the one that fails. For 9 writes the
        // failures fall on the first, fifth and ninth; with a single write all three passes fail
        // that one.
        for (const uint64_t after : {uint64_t(0), writes / 2, writes - 1}) {
            SCOPED_TRACE("writes taken: " + std::to_string(after));
            host::discWriteReset();
            // One write is refused and any later ones are taken again, so a writer has to remember
            // the failure: judging by its last write alone, it could replace the old file with a
            // damaged one.
            host::discFailWrites(uint32_t(after), 1);
            m.save(row.file);
            // The record is unchanged, so a save that succeeded would also leave the old bytes.
            // This count proves that the refused write was really reached.
            EXPECT_EQ(host::discFailedWrites(), 1u);
            EXPECT_EQ(hostbytes(work() / row.file), old);
            // A leftover temporary would show up as a second name. The check also relies on each
            // row removing its file at the end.
            EXPECT_EQ(entries(work()), std::vector<std::string>{row.file});
        }
        // And a save whose writes are all taken replaces the file.
        host::discWriteReset();
        // Without the removal the old file would still be there, and the comparison would pass
        // even if this save wrote nothing.
        fs::remove(work() / row.file);
        m.save(row.file);
        EXPECT_EQ(hostbytes(work() / row.file), old);
        fs::remove(work() / row.file);
        m.free();
    }
}

// One chunk writer, with the record it writes.
struct chunkwriter {
    const char* what;
    bool answerssize;  // answers what closing its chunk answers
    std::function<made()> make;
};

template <class T> made writing(T* record, int32_t (*write)(T*, int32_t), void (*release)(T*))
{
    return {nullptr, [=](int32_t h) { return write(record, h); }, [=] { release(record); }};
}

const std::vector<chunkwriter>& chunkwriters()
{
    static const std::vector<chunkwriter> table = {
        {"scene", true,
         [] {
             // The plus turns the lambda into a plain function pointer; the template could not
             // deduce T from the lambda itself.
             return writing(
                 scene(), zu_scn3d_savechunck, +[](zu_tscn3d* s) { zu_scn3d_free(s); });
         }},
        {"geometry", true,
         [] {
             // The geometry is part of the scene, so the scene is what is kept and freed although
             // just that part is written.
             zu_tscn3d* s = zu_forge_scene();
             return made{nullptr, [=](int32_t h) { return zu_geom_savechunck(s->geom, h); }, [=] { zu_scn3d_free(s); }};
         }},
        {"octree", true,
         [] {
             zu_tscn3d* s = zu_forge_scene();
             return made{nullptr, [=](int32_t h) { return zu_octree_savechunck(&s->obj3d[0].octree, h); },
                         [=] { zu_scn3d_free(s); }};
         }},
        {"world", true,
         [] {
             zu_tworld3d* w = world();
             return made{nullptr, [=](int32_t h) { return zu_world3d_savechunck(w, h, nullptr); },
                         [=] { zu_world3d_free(w); }};
         }},
        {"level", true,
         [] {
             zu_tbase* l = level();
             // zu_base_savechunck is handed the world and not the level, so the level is attached
             // to the world as its user pointer before the writer runs.
             zu_world3d_setuserptr(l->world, l);
             return made{nullptr, [=](int32_t h) { return zu_base_savechunck(l->world, h); }, [=] { zu_base_free(l); }};
         }},
        {"sound", true, [] { return writing(tone(), zu_sound_savechunck, freesound); }},
        {"field", true, [] { return writing(keys(), zu_field_savechunck, zu_field_free); }},
        {"graph", true, [] { return writing(graph(), zu_grapheditor_savechunck, zu_grapheditor_free); }},
        {"navigation graph", true, [] { return writing(navigation(), zu_pathfind_savechunck, zu_pathfind_free); }},
        {"path", true, [] { return writing(zu_forge_walkpath(), zu_path_savechunck, zu_path_free); }},
        {"light", true, [] { return writing(light(), zu_light_savechunck, zu_light_free); }},
        {"material", true, [] { return writing(material(), zu_material3d_savechunck, zu_material3d_free); }},
        {"particle emitter", true,
         [] { return writing(zu_forge_fountain(), zu_particle_emittersavechunck, zu_particle_emitterfree); }},
        {"string array", true,
         [] {
             zu_tstringarray* a = zu_stringarray_new();
             for (const char* t : {"one", "two", "one"}) zu_stringarray_insertstring(a, t);
             return writing(a, zu_stringarray_savechunck, zu_stringarray_free);
         }},
        {"picture", false,
         [] {
             zu_tbitmap* b = zu_bitmap_create("wall", 16, 16, 24);
             return made{nullptr,
                         [=](int32_t h) {
                             // The fixed 0 merely fits the int32_t signature; answerssize is false
                             // for this row, so the test does not check it.
                             zu_bitmap_savechunck(b, h);
                             return 0;
                         },
                         [=] { zu_bitmap_free(b); }};
         }},
        {"event box", false,
         [] {
             zu_teventbox* e = zu_eventbox_new();
             zu_eventbox_setname(e, "door");
             return writing(e, zu_eventbox_savechunck, zu_eventbox_free);
         }},
    };
    return table;
}

// Every chunk writer whose file does not take one of its writes answers 0
// when it answers what closing its chunk answers, the failure is said once,
// every chunk is closed, and the file's close answers -1 and keeps the old
// file.
TEST_F(SaveFailures, EveryChunkWriterAnswersAWriteThatFailed)
{
    const fs::path file = work() / "chunk.bin";
    for (const chunkwriter& w : chunkwriters()) {
        SCOPED_TRACE(w.what);
        const made m = w.make();
        host::discWriteReset();
        int32_t h = zu_file_open("chunk.bin", nullptr, ZU_FILE_REPLACE);
        ASSERT_GE(h, 0);
        const int32_t whole = m.write(h);
        ASSERT_EQ(zu_file_close(h), 0);
        const Bytes old = hostbytes(file);
        if (w.answerssize) {
            // The outer chunk is all the file contains, so the size answered on closing it equals
            // the file's length.
            ASSERT_EQ(whole, int32_t(old.size()));
        }
        // Read after the close, so the count takes in whatever the close itself writes.
        const uint64_t writes = host::discWrites();
        for (const uint64_t after : {uint64_t(0), writes / 2, writes - 1}) {
            SCOPED_TRACE("writes taken: " + std::to_string(after));
            host::discWriteReset();
            // Armed before the open, so counting starts where it did in the undisturbed pass and
            // the intended write is hit.
            host::discFailWrites(uint32_t(after), 1);
            host::debugClear();
            h = zu_file_open("chunk.bin", nullptr, ZU_FILE_REPLACE);
            ASSERT_GE(h, 0);
            const int32_t answer = m.write(h);
            // Looked at before the file is closed: a writer that returned early on the failure
            // would leave its chunk on this shared stack, where the next writer would find it.
            EXPECT_EQ(ptr_tfilechunck.stack, nullptr);
            EXPECT_EQ(zu_file_close(h), -1);
            if (w.answerssize) {
                EXPECT_EQ(answer, 0);
            }
            // The log was cleared for this pass, so a writer that goes on through further chunks
            // after the failure must not have reported it again.
            EXPECT_EQ(linesholding("zu_filechunck_write() error"), 1);
            EXPECT_EQ(hostbytes(file), old);
        }
        fs::remove(file);
        m.free();
    }
}

}  // namespace savefailures
