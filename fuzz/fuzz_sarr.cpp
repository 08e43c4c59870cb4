// The SARR reader on arbitrary chunks; an array that loads must then stand
// every operation: lookups and duplicate walks of all its texts, edits in
// both forms and a save that loads back.
#include <algorithm>
#include <cstring>
#include <vector>

#include "zu_file.h"
#include "zu_filechunck.h"
#include "zu_filememory.h"
#include "zu_fuzzseeds.h"
#include "zu_str.h"
#include "zu_stringarray.h"

namespace {

void exercise(zu_tstringarray* a)
{
    // Taken before any edit; the walks and the choice of entries to edit below use this count.
    const int32_t n = zu_stringarray_getnbstring(a);
    // At most 64 texts are looked up, which bounds the time, since each walk can itself visit the
    // whole array.
    for (int32_t i = 0; i < n && i < 64; ++i) {
        char text[ZU_STR_SIZE];
        zu_str_copy(text, zu_stringarray_getstring(a, i));
        int32_t steps = 0;
        // The step count is the guard against links that form a loop in a damaged array: the walk
        // gives up after n + 1 steps even if -1 never comes.
        for (int32_t j = zu_stringarray_getstringindex(a, text); j != -1 && steps <= n;
             j = zu_stringarray_getnextstringindex(a, j))
            ++steps;
        zu_stringarray_getuservalue(a, i);
    }
    zu_stringarray_insertstring(a, "fuzz");
    // An empty array has neither a middle nor a first entry to edit, so only the insertion above
    // applies to it.
    if (n > 0) {
        zu_stringarray_replacestring(a, n / 2, "other");
        zu_stringarray_deletestring(a, 0);
    }
    zu_filememory_directcreate("fuzz.out");
    const int32_t h = zu_file_open("fuzz.out", nullptr, 0);
    zu_stringarray_savechunck(a, h);
    zu_file_close(h);
    void* p = nullptr;
    int32_t size = 0;
    // Supplies the length of the saved chunk, which the load below needs.
    zu_filememory_getbuffer("fuzz.out", &p, &size);
    const int32_t r = zu_file_open("fuzz.out", nullptr, 1);
    zu_tstringarray* back = zu_stringarray_loadchunck(r, size, 0);
    zu_file_close(r);
    zu_stringarray_free(back);
    zu_filememory_uninstall("fuzz.out");
    // Asks for the other form: an array flagged plain passes 1, a hashed one passes 0. The
    // deletion that follows thus also runs on the converted array, and the last call asks for the
    // hashed form again.
    zu_stringarray_usehashlist(a, !(a->flags & ZU_STRINGARRAY_PLAIN) ? 0 : 1);
    zu_stringarray_deletestring(a, zu_stringarray_getnbstring(a) - 1);
    zu_stringarray_usehashlist(a, 1);
}

}  // namespace

int zu_fuzz_target(const uint8_t* data, size_t size)
{
    if (size > (1u << 20)) return 0;
    zu_filememory_directinstall("fuzz.sarr", data, int32_t(size));
    const int32_t h = zu_file_open("fuzz.sarr", nullptr, 1);
    zu_tstringarray* a = h >= 0 ? zu_stringarray_loadchunck(h, int32_t(size), 0) : nullptr;
    if (h >= 0) zu_file_close(h);
    // Removed before the array is used, so exercise() works without the input file behind it.
    zu_filememory_uninstall("fuzz.sarr");
    if (a) exercise(a);
    zu_stringarray_free(a);
    zu_filechunck_reset();
    return 0;
}

namespace {

std::vector<uint8_t> take(const char* name)
{
    void* p = nullptr;
    int32_t n = 0;
    zu_filememory_getbuffer(name, &p, &n);
    const auto* b = static_cast<const uint8_t*>(p);
    std::vector<uint8_t> v;
    // The bytes are copied out before the file is uninstalled. If there is no buffer the result is
    // an empty vector.
    if (b) v.assign(b, b + n);
    zu_filememory_uninstall(name);
    return v;
}

}  // namespace

void zu_fuzz_seeds(std::vector<std::vector<uint8_t>>& seeds)
{
    // Found by fuzzing: a hashed array without entries whose bucket heads are
    // not all -1, with its entry list and without it.
    {
        zu_tstringarray* e = zu_stringarray_new();
        zu_filememory_directcreate("seed.sarr");
        const int32_t h = zu_file_open("seed.sarr", nullptr, 0);
        zu_stringarray_savechunck(e, h);
        zu_file_close(h);
        zu_stringarray_free(e);
        std::vector<uint8_t> bad = take("seed.sarr");
        const auto at = [&](const char* tag) {
            // A tag that is not found gives bad.size(), because search then returns the end. The
            // comparisons with the size below catch that case.
            return size_t(std::search(bad.begin(), bad.end(), tag, tag + 4) - bad.begin());
        };
        const size_t hcrc = at("HCRC");
        if (hcrc + 8 + 64 < bad.size()) {
            // Skips the tag and size (8 bytes) and 15 heads of four bytes. Four zero bytes read as
            // 0 in either byte order.
            for (size_t k = 0; k < 4; ++k) bad[hcrc + 8 + 60 + k] = 0;  // head 15 names entry 0
            seeds.push_back(bad);
            const size_t hlst = at("HLST");
            if (hlst < bad.size()) {
                // Only the tag changes, not the length, so the sizes of the surrounding chunks
                // still hold.
                std::memcpy(bad.data() + hlst, "XLST", 4);
                seeds.push_back(bad);
            }
        }
    }
    for (int32_t form : {1, 0}) {
        zu_tstringarray* a = zu_stringarray_new();
        zu_str_copy(a->name, "seed names");
        // Spellings that differ only in case, plus entries without a twin, give the duplicate walk
        // both chains and single entries.
        for (const char* t : {"Walk", "run", "WALK", "jump", "walk", "Run", "idle"}) {
            const int32_t i = zu_stringarray_insertstring(a, t);
            zu_stringarray_setuservalue(a, i, i * 3);
        }
        zu_stringarray_usehashlist(a, form);
        zu_filememory_directcreate("seed.sarr");
        const int32_t h = zu_file_open("seed.sarr", nullptr, 0);
        zu_stringarray_savechunck(a, h);
        zu_file_close(h);
        seeds.push_back(take("seed.sarr"));
        zu_stringarray_free(a);
    }
    // The oldest layout (no VERS): fixed name, TEXT with five int32 entries,
    // the text buffer packed with method 5 behind its length.
    const char tbuf[] = "Walk\0run";
    zu_filememory_directcreate("seed.sarr");
    const int32_t h = zu_file_open("seed.sarr", nullptr, 0);
    zu_filechunck_openwrite(h, "SARR");
    zu_filechunck_openwrite(h, "NAME");
    zu_filechunck_writestring(h, "old");
    zu_filechunck_close(h);
    zu_filechunck_openwrite(h, "TEXT");
    // The count 3, then three rows of five. The rows begin with text offsets 0, 5 and 0: "run"
    // starts at 5, behind "Walk" and its terminator, and the third row shares the first one's
    // text.
    for (int32_t v : {3, 0, -1, 2, 1, 1, 5, -1, -1, 2, 2, 0, 0, -1, 3, 3}) zu_filechunck_writeint(h, v);
    zu_filechunck_close(h);
    zu_filechunck_openwrite(h, "TBUF");
    // The size counts the inner and the final terminator: 4 + 1 + 3 + 1 = 9.
    zu_filechunck_writeint(h, int32_t(sizeof(tbuf)));
    zu_filechunck_writedata(h, int32_t(sizeof(tbuf)), tbuf, 5);
    zu_filechunck_close(h);
    zu_filechunck_close(h);
    zu_file_close(h);
    seeds.push_back(take("seed.sarr"));
    zu_filechunck_reset();
}
