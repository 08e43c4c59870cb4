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

}  // namespace discload
