// Scenes of the sample data loaded from the disc through the file layer: the
// same scene as from a memory file holding the file's bytes, and every byte
// of the drive read once.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "host/host_disc.h"
#include "scn3d_testutil.h"
#include "zu_file.h"
#include "zu_filememory.h"
#include "zu_scn3d_chunk.h"
#include "zu_world3d_chunk.h"

namespace discload {

class DiscLoadTest : public Scn3dTest {
protected:
    zu_tscn3d* keep(zu_tscn3d* s)
    {
        if (s) scenes.push_back(s);
        return s;
    }
    static zu_tscn3d* load(const char* name)
    {
        int32_t size = 0;
        const int32_t h = zu_file_openread(name, &size);
        if (h < 0) return nullptr;
        zu_tscn3d* s = zu_scn3d_loadchunck(h, size, 0);
        zu_file_close(h);
        return s;
    }
    static std::vector<uint8_t> saved(zu_tscn3d* s)
    {
        zu_filememory_directcreate("again.scn");
        zu_scn3d_save(s, "again.scn");
        void* data = nullptr;
        int32_t size = 0;
        zu_filememory_getbuffer("again.scn", &data, &size);
        std::vector<uint8_t> bytes(static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
        zu_filememory_uninstall("again.scn");
        return bytes;
    }
};

// The chunk reader scans each level's headers from its start again and
// seeks back to the bodies: the blocks the drive keeps serve those seeks, so
// the drive gives no byte twice (and none past the file), whatever the
// file layer's window.
TEST_F(DiscLoadTest, SceneFromTheDiscReadsEachByteOnce)
{
    host::setRootPath(host::kDiscRoot, ZU_SAMPLE_DATA_DIR);
    // The 4.66 MB scene is larger than the blocks the drive keeps; a second
    // copy of it does not fit the tests' heap beside the first, so it is not
    // loaded from memory too (bench_file compares the two).
    struct Case {
        const char* name;
        int32_t cache;
        bool frommemory;
    } cases[] = {
        {"scenes/forge.scn", 8192, true},  {"scenes/terrain.scn", 8192, true}, {"scenes/bench.scn", 8192, false},
        {"scenes/forge.scn", 0, true},     {"scenes/anim.scn", 1024, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " cache " + std::to_string(c.cache));
        std::ifstream in(std::string(ZU_SAMPLE_DATA_DIR) + "/" + c.name, std::ios::binary);
        const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        ASSERT_FALSE(bytes.empty());
        zu_file_setcachesize(c.cache);
        host::discAsyncReset();
        zu_tscn3d* fromdisc = keep(load(c.name));
        ASSERT_NE(fromdisc, nullptr);
        EXPECT_LE(host::discDriveBytes(), bytes.size());
        // At most one host read per block of the file, and one more at its end.
        EXPECT_LE(host::discDriveReads(), bytes.size() / uint64_t(host::kDiscReadAhead) + 2);
        if (!c.frommemory) continue;
        zu_filememory_directinstall(c.name, bytes.data(), int32_t(bytes.size()));
        zu_tscn3d* frommemory = keep(load(c.name));
        zu_filememory_uninstall(c.name);
        ASSERT_NE(frommemory, nullptr);
        EXPECT_EQ(saved(fromdisc), saved(frommemory));
    }
}

// A file of the drive opened to be held is read whole, in one read of the
// drive, into a copy of its own that the handle reads (the same bytes); the
// copy goes with the handle, and two held at once keep apart. A file larger
// than the bound, and a memory file, are opened as they are.
TEST_F(DiscLoadTest, HeldOpensReadTheDriveOnceAndLeaveNothing)
{
    host::setRootPath(host::kDiscRoot, ZU_SAMPLE_DATA_DIR);
    auto filebytes = [](const char* name) {
        std::ifstream in(std::string(ZU_SAMPLE_DATA_DIR) + "/" + name, std::ios::binary);
        return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    };
    auto readall = [](int32_t h, int32_t size) {
        std::vector<uint8_t> out(size_t(size > 0 ? size : 0));
        zu_file_seek(h, 0, ZU_FILE_SEEK_START);
        const int32_t got = zu_file_read(h, out.data(), size);
        out.resize(size_t(got > 0 ? got : 0));
        return out;
    };
    const std::vector<uint8_t> world = filebytes("scenes/forgeworld.wld");
    const std::vector<uint8_t> forge = filebytes("scenes/forge.scn");
    ASSERT_FALSE(world.empty());
    ASSERT_FALSE(forge.empty());
    zu_file_setcachesize(8192);
    const int32_t memories = ptr_tfileglobal.nbmemory;
    host::discAsyncReset();
    int32_t size1 = 0, size2 = 0;
    const int32_t a = zu_file_openreadheld("scenes/forgeworld.wld", &size1, 1 << 20);
    const int32_t b = zu_file_openreadheld("scenes/forge.scn", &size2, 1 << 20);
    ASSERT_GE(a, 0);
    ASSERT_GE(b, 0);
    EXPECT_EQ(host::discDriveBytes(), world.size() + forge.size());
    EXPECT_EQ(size1, int32_t(world.size()));
    EXPECT_EQ(size2, int32_t(forge.size()));
    int32_t held = 0;
    EXPECT_NE(zu_file_heldbytes(a, &held), nullptr);
    EXPECT_EQ(held, size1);
    EXPECT_EQ(readall(b, size2), forge);
    EXPECT_EQ(readall(a, size1), world);
    EXPECT_EQ(ptr_tfileglobal.nbmemory, memories + 2);
    zu_file_closeheld(b);
    EXPECT_EQ(readall(a, size1), world);
    zu_file_closeheld(a);
    EXPECT_EQ(ptr_tfileglobal.nbmemory, memories);
    // Over the bound: the drive's file, read through the window.
    const int32_t c = zu_file_openreadheld("scenes/forge.scn", &size2, int32_t(forge.size()) - 1);
    ASSERT_GE(c, 0);
    EXPECT_EQ(zu_file_heldbytes(c, &held), nullptr);
    EXPECT_EQ(readall(c, size2), forge);
    zu_file_closeheld(c);
    // A memory file of the name is read where it is, and stays.
    zu_filememory_directinstall("scenes/forge.scn", world.data(), int32_t(world.size()));
    const int32_t d = zu_file_openreadheld("scenes/forge.scn", &size2, 1 << 20);
    ASSERT_GE(d, 0);
    EXPECT_EQ(readall(d, size2), world);
    zu_file_closeheld(d);
    EXPECT_EQ(ptr_tfileglobal.nbmemory, memories + 1);
    zu_filememory_uninstall("scenes/forge.scn");
    // Missing and empty files open nothing.
    EXPECT_EQ(zu_file_openreadheld("scenes/none.wld", &size1, 1 << 20), -1);
    EXPECT_EQ(size1, 0);
    EXPECT_EQ(ptr_tfileglobal.nbmemory, memories);
}

// The forge's world loaded by name from the disc reads each of its bytes
// from the drive once, and is the world loaded from a memory file of them.
TEST_F(DiscLoadTest, WorldFromTheDiscReadsEachByteOnce)
{
    host::setRootPath(host::kDiscRoot, ZU_SAMPLE_DATA_DIR);
    const char* name = "scenes/forgeworld.wld";
    std::ifstream in(std::string(ZU_SAMPLE_DATA_DIR) + "/" + name, std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(bytes.empty());
    auto savedworld = [](zu_tworld3d* w) {
        zu_filememory_directcreate("again.wld");
        zu_world3d_save(w, "again.wld", nullptr);
        void* data = nullptr;
        int32_t size = 0;
        zu_filememory_getbuffer("again.wld", &data, &size);
        std::vector<uint8_t> out(static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
        zu_filememory_uninstall("again.wld");
        return out;
    };
    for (const int32_t cache : {8192, 0, 1024}) {
        SCOPED_TRACE("cache " + std::to_string(cache));
        zu_file_setcachesize(cache);
        host::discAsyncReset();
        zu_tworld3d* fromdisc = zu_world3d_load(name, nullptr);
        ASSERT_NE(fromdisc, nullptr);
        EXPECT_EQ(host::discDriveBytes(), bytes.size());
        EXPECT_LE(host::discDriveReads(), bytes.size() / uint64_t(host::kDiscReadAhead) + 2);
        zu_filememory_directinstall(name, bytes.data(), int32_t(bytes.size()));
        zu_tworld3d* frommemory = zu_world3d_load(name, nullptr);
        zu_filememory_uninstall(name);
        ASSERT_NE(frommemory, nullptr);
        EXPECT_EQ(savedworld(fromdisc), savedworld(frommemory));
        zu_world3d_free(fromdisc);
        zu_world3d_free(frommemory);
    }
}

}  // namespace discload
