// Text files read through file handles: the localisation table loader on the
// input as a table file, then the 8- and 16-bit line readers (plain and
// comment-removing) over a handle on it, up to an end the first byte picks,
// over a memory file and over a driver file with a read cache.
#include <string>
#include <vector>

#include "zu_file.h"
#include "zu_filememory.h"
#include "zu_fuzzseeds.h"
#include "zu_kosline.h"
#include "zu_localizer.h"

namespace {

void readlines(const char* name, int32_t end)
{
    const int32_t h = zu_file_open(name, nullptr, ZU_FILE_READ);
    if (h < 0) return;
    std::vector<char> line8(512);
    std::vector<char16_t> line16(512);
    using reader8 = int32_t (*)(int32_t, int32_t, char*, int32_t*);
    using reader16 = int32_t (*)(int32_t, int32_t, char16_t*, int32_t*);
    for (reader8 r : {reader8(zu_kos_readrawline), reader8(zu_kos_readline)}) {
        int32_t position = 0;
        zu_file_seek(h, 0, ZU_FILE_SEEK_START);
        for (int guard = 0; r(h, end, line8.data(), &position) == 0 && guard < 100000; ++guard) {
            char field[512];
            zu_kos_getfield(field, line8.data(), 1);
        }
    }
    for (reader16 r : {reader16(zu_kos_unicodereadrawline), reader16(zu_kos_unicodereadline)}) {
        int32_t position = 0;
        zu_file_seek(h, 0, ZU_FILE_SEEK_START);
        for (int guard = 0; r(h, end, line16.data(), &position) == 0 && guard < 100000; ++guard) {
        }
    }
    zu_file_close(h);
}

}  // namespace

int zu_fuzz_target(const uint8_t* data, size_t size)
{
    if (size < 1 || size > (1u << 20)) return 0;
    zu_filememory_directinstall("fuzz.loc", data, int32_t(size));
    zu_localizer_install();
    zu_localizer_load("fuzz.loc");
    for (int32_t i = 0; i < zu_localizer_getnbid(); ++i) {
        zu_localizer_getnamedid(zu_localizer_getidname(i));
        zu_localizer_getsound(i);
        zu_localizer_getunicode(i);
        zu_localizer_newsubtitle(nullptr, i, 10);
    }
    zu_localizer_free();
    zu_localizer_uninstall();
    // The end: the whole file, or a part of it (past it for a third of inputs).
    const int32_t whole = int32_t(size);
    const int32_t end = data[0] % 3 == 0 ? whole : data[0] % 3 == 1 ? whole * data[0] / 256 : whole + data[0];
    readlines("fuzz.loc", end);
    zu_filememory_uninstall("fuzz.loc");
    zu_fuzz_workfile("drive.loc", data, size);
    zu_file_setcachesize(1024);
    readlines("drive.loc", end);
    zu_file_reset();
    return 0;
}

void zu_fuzz_seeds(std::vector<std::vector<uint8_t>>& seeds)
{
    // A table in both line forms with quotes, comments and times, as the
    // 16-bit little-endian text behind its byte-order mark.
    const std::u16string table =
        u"\uFEFFgreet, hello.snd, \"Hello, world\", 1500\r\n"
        u"intro(intro, \"It's ; here\", 20) ; a comment\n"
        u"onlyid\n"
        u"\tAVeryLongIdentifierXYZ, s, \"text \"\"quoted\"\"\", -4\n"
        u"// comment line\n"
        u"last, , \"no line feed\", 7";
    std::vector<uint8_t> bytes;
    for (char16_t c : table) {
        bytes.push_back(uint8_t(c));
        bytes.push_back(uint8_t(c >> 8));
    }
    seeds.push_back(bytes);
    bytes.push_back('x');  // an odd size
    seeds.push_back(bytes);
    const std::string eight = "id1, sound, \"text\", 3 # note\nid2(snd, 'single', 4) /* c */ more\n";
    seeds.emplace_back(eight.begin(), eight.end());
}
