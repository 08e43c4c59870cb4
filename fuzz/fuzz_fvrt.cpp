// Virtual archive mounting (current form, trailer and old headerless form) on
// arbitrary archive bytes, then every entry read back through the file layer.
#include <algorithm>
#include <vector>

#include "zu_file.h"
#include "zu_filememory.h"
#include "zu_filevirtual.h"
#include "zu_fuzzseeds.h"

namespace {

// Names come from the mounted archive by index, but the data is read through zu_file_open by name,
// so a lookup that disagrees with the listing shows up here too.
void readEntries(zu_tfilevirtual* r)
{
    const int32_t n = zu_filevirtual_getnbfile(r);
    uint8_t block[4096];
    for (int32_t i = 0; i < n; ++i) {
        const char* name = zu_filevirtual_getfilename(r, i);
        int32_t h = zu_file_open(name, nullptr, ZU_FILE_READ);
        // A negative handle is a failed open. Entries of a damaged archive may well fail, and the
        // walk goes on with the next one.
        if (h < 0) continue;
        // Ends on 0 as well as on a negative result, so a read error cannot loop for ever.
        while (zu_file_read(h, block, sizeof block) > 0) {
        }
        // For an entry shorter than 4 bytes this aims before its start. Neither result is checked:
        // the calls only have to survive.
        zu_file_seek(h, -4, ZU_FILE_SEEK_END);
        zu_file_read(h, block, 4);
        zu_file_close(h);
    }
}

// The first mount is deleted before the second is tried, so the two readings of the same bytes do
// not mix their entries.
void mountAll(const uint8_t* data, size_t size)
{
    zu_filememory_directinstall("fuzz.fvr", data, static_cast<int32_t>(size));
    for (int32_t offset : {0, -1}) {
        if (zu_tfilevirtual* r = zu_filevirtual_insert("fuzz.fvr", offset)) {
            readEntries(r);
            zu_filevirtual_delete(r);
        }
    }
}

// Runs before and after each input, so that nothing mounted or cached by one input reaches the
// next. The virtual layer is reset before the file layer and installed again last.
void resetAll()
{
    zu_filevirtual_reset();
    zu_file_reset();
    zu_file_setcachesize(8192);
    zu_filevirtual_install();
}

// Appends v low byte first: 100 becomes 64 00 00 00 in hex. The cast to unsigned comes before the
// shift, so negative values keep their bit pattern.
void put32(std::vector<uint8_t>& b, int32_t v)
{
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i)));
}

}  // namespace

int zu_fuzz_target(const uint8_t* data, size_t size)
{
    resetAll();
    // The upper bound of 16 MiB keeps the cast to int32_t in mountAll exact.
    if (size > 0 && size < (1u << 24)) mountAll(data, size);
    resetAll();
    return 0;
}

void zu_fuzz_seeds(std::vector<std::vector<uint8_t>>& seeds)
{
    resetAll();
    std::vector<uint8_t> a(300), b(5000);
    for (size_t i = 0; i < a.size(); ++i) a[i] = static_cast<uint8_t>(i * 7);
    // 5000 bytes are more than the 4096-byte block of readEntries, so this entry needs a second
    // read of 904 bytes.
    for (size_t i = 0; i < b.size(); ++i) b[i] = static_cast<uint8_t>(i / 3);
    zu_filememory_directinstall("a.bin", a.data(), static_cast<int32_t>(a.size()));
    zu_filememory_directinstall("b.bin", b.data(), static_cast<int32_t>(b.size()));
    zu_filememory_directcreate("seed.fvr");
    zu_filevirtual_createopen("seed.fvr");
    zu_filevirtual_createaddfile("a.bin", "dir/a.bin");
    zu_filevirtual_createaddfile("b.bin", "b.bin");
    zu_filevirtual_createclose();
    void* p = nullptr;
    int32_t n = 0;
    zu_filememory_getbuffer("seed.fvr", &p, &n);
    const auto* bytes = static_cast<const uint8_t*>(p);
    // A copy, because the name seed.fvr is created anew further down.
    std::vector<uint8_t> archive(bytes, bytes + n);
    seeds.push_back(archive);

    // The same archive attached behind 100 bytes, with its trailer.
    std::vector<uint8_t> attached(100, 0x5A);
    attached.insert(attached.end(), archive.begin(), archive.end());
    put32(attached, 100);
    seeds.push_back(attached);

    // The old headerless form with two entries.
    std::vector<uint8_t> old(80, 0);
    // After 80 zero bytes, each entry is a name with its zero, a size of 4 and an offset into the
    // data: x.bin gets bytes 0 to 3, y.bin bytes 4 to 7.
    for (const char* name : {"x.bin", "y.bin"}) {
        for (const char* c = name; *c; ++c) old.push_back(static_cast<uint8_t>(*c));
        old.push_back(0);
        put32(old, 4);
        put32(old, name[0] == 'x' ? 0 : 4);
    }
    // An empty name where a third entry would begin ends the list; the 8 data bytes follow
    // directly.
    old.push_back(0);
    for (int i = 0; i < 8; ++i) old.push_back(static_cast<uint8_t>(i));
    seeds.push_back(old);

    // Found by fuzzing: an archive without entries whose name list, hashed
    // and empty, has a bucket head that names an entry.
    zu_filememory_directcreate("seed.fvr");
    zu_filevirtual_createopen("seed.fvr");
    zu_filevirtual_createclose();
    p = nullptr;
    n = 0;
    zu_filememory_getbuffer("seed.fvr", &p, &n);
    std::vector<uint8_t> empty(static_cast<const uint8_t*>(p), static_cast<const uint8_t*>(p) + n);
    const char* tag = "HCRC";
    // If the tag is absent, search returns the end, hcrc equals the size and the test below drops
    // the seed. With the tag at 40, bytes 48 to 51 are zeroed.
    const size_t hcrc = size_t(std::search(empty.begin(), empty.end(), tag, tag + 4) - empty.begin());
    if (hcrc + 8 + 4 <= empty.size()) {
        for (size_t k = 0; k < 4; ++k) empty[hcrc + 8 + k] = 0;
        seeds.push_back(empty);
    }
    resetAll();
}
