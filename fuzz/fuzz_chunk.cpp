// The chunk reader on arbitrary files: nested searches driven by the input's
// own tags, the typed and string reads and the packed strings and blocks of
// every chunk found. Every chunk opened is closed again.
#include <cstring>
#include <vector>

#include "zu_file.h"
#include "zu_filechunck.h"
#include "zu_filememory.h"
#include "zu_fuzzseeds.h"

namespace {

const char* const kTags[] = {"ROOT", "ITEM", "NAME", "DATA", "LIST"};

// Reads the body of the chunk just opened at start, then searches its
// children, down to a few levels.
void walk(int32_t h, int32_t limit, int32_t start, int depth)
{
    zu_filechunck_seek(h, start + ZU_FILECHUNCK_HEADER, ZU_FILE_SEEK_START);
    int32_t v = 0;
    float f = 0;
    zu_filechunck_readint(h, &v);
    zu_filechunck_readfloat(h, &f);
    std::vector<char> text(ZU_FILECHUNCK_STRINGSIZE);
    zu_filechunck_seek(h, start + ZU_FILECHUNCK_HEADER, ZU_FILE_SEEK_START);
    zu_filechunck_readpackedstring(h, text.data());
    std::vector<uint8_t> out(256);
    for (int32_t method : {0, 3, 5}) {
        zu_filechunck_seek(h, start + ZU_FILECHUNCK_HEADER, ZU_FILE_SEEK_START);
        // Method 0 reads the packed size as it is: at most the buffer.
        zu_filechunck_readdata(h, method == 0 ? int32_t(out.size()) : v & 0xFFFF, int32_t(out.size()), out.data(),
                               method);
    }
    if (depth >= 3) return;
    for (const char* tag : kTags) {
        int32_t offset = 0;
        for (int n = 0; n < 4; ++n) {
            const int32_t child = zu_filechunck_openread(h, limit, tag, offset);
            if (child < 0) break;
            walk(h, limit, child, depth + 1);
            offset = zu_filechunck_close(h);
        }
    }
}

}  // namespace

int zu_fuzz_target(const uint8_t* data, size_t size)
{
    if (size > (1u << 20)) return 0;
    zu_filememory_directinstall("fuzz.chunk", data, int32_t(size));
    const int32_t h = zu_file_open("fuzz.chunk", nullptr, ZU_FILE_READ);
    if (h >= 0) {
        for (const char* tag : kTags) {
            int32_t offset = 0;
            for (int n = 0; n < 4; ++n) {
                const int32_t start = zu_filechunck_openread(h, int32_t(size), tag, offset);
                if (start < 0) break;
                walk(h, int32_t(size), start, 0);
                offset = zu_filechunck_close(h);
            }
        }
        zu_file_close(h);
    }
    zu_filememory_uninstall("fuzz.chunk");
    zu_filechunck_reset();
    return 0;
}

void zu_fuzz_seeds(std::vector<std::vector<uint8_t>>& seeds)
{
    // ROOT { NAME { packed string } LIST { ITEM { int } ITEM { float } DATA { block } } }
    zu_filememory_directcreate("seed.chunk");
    const int32_t h = zu_file_open("seed.chunk", nullptr, ZU_FILE_WRITE);
    zu_filechunck_openwrite(h, "ROOT");
    zu_filechunck_openwrite(h, "NAME");
    zu_filechunck_writepackedstring(h, "a name for the seed");
    zu_filechunck_close(h);
    zu_filechunck_openwrite(h, "LIST");
    zu_filechunck_openwrite(h, "ITEM");
    zu_filechunck_writeint(h, 42);
    zu_filechunck_close(h);
    zu_filechunck_openwrite(h, "ITEM");
    zu_filechunck_writefloat(h, 2.5f);
    zu_filechunck_close(h);
    std::vector<uint8_t> block(300);
    for (size_t i = 0; i < block.size(); ++i) block[i] = uint8_t(i / 7);
    zu_filechunck_openwrite(h, "DATA");
    zu_filechunck_writedata(h, int32_t(block.size()), block.data(), 3);
    zu_filechunck_close(h);
    zu_filechunck_close(h);
    zu_filechunck_openwrite(h, "ITEM");
    zu_filechunck_writestring(h, "fixed");
    zu_filechunck_close(h);
    zu_filechunck_close(h);
    zu_file_close(h);
    void* p = nullptr;
    int32_t n = 0;
    zu_filememory_getbuffer("seed.chunk", &p, &n);
    const auto* b = static_cast<const uint8_t*>(p);
    if (b) seeds.emplace_back(b, b + n);
    zu_filememory_uninstall("seed.chunk");
    zu_filechunck_reset();
}
