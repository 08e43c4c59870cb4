// The text document reader on arbitrary files. Each input is a whole file
// holding an ETXT chunk; a document that loads is then unpacked, copied,
// compared, turned into a buffer, packed again and written back. The reader
// must leave no chunk open, whatever it met.
//
// Embedded bitmaps are read as they are held; documents that hold some are
// not repacked or written (both pack the bitmaps, which unpacks pictures of
// any declared size), the bitmap reader has its own target.
#include <cstdlib>
#include <vector>

#include "zu_bitmap.h"
#include "zu_crunch.h"
#include "zu_file.h"
#include "zu_filechunck.h"
#include "zu_filememory.h"
#include "zu_fuzzseeds.h"
#include "zu_mem.h"
#include "zu_wbtexteditor.h"

namespace {

constexpr const char* kName = "fuzz.etxt";
constexpr const char* kOut = "fuzz.out";

std::vector<uint8_t> bytesof(const char* name)
{
    void* data = nullptr;
    int32_t size = 0;
    zu_filememory_getbuffer(name, &data, &size);
    const auto* b = static_cast<const uint8_t*>(data);
    return b ? std::vector<uint8_t>(b, b + size) : std::vector<uint8_t>();
}

void exercise(zu_ttexteditor* d)
{
    zu_ttexteditor* c = zu_winbox_texteditorcopy(d);
    if (zu_winbox_texteditorcmp(c, d) != 0) std::abort();
    char* buffer = nullptr;
    int32_t size = 0;
    zu_winbox_texteditorconverttobuffer(d, &buffer, &size);
    zu_mem_deallocdebug(buffer, "fuzz", __LINE__);
    if (zu_winbox_texteditorgetnbbitmap(d) == 0) {
        zu_winbox_texteditorcrunch(c, 2);
        zu_filememory_directcreate(kOut);
        zu_winbox_texteditorsave(c, kOut);
        zu_filememory_uninstall(kOut);
        zu_winbox_texteditorcrunch(c, 0);
        if (zu_winbox_texteditorcmp(c, d) != 0) std::abort();
    }
    zu_winbox_texteditorfree(c);
}

}  // namespace

int zu_fuzz_target(const uint8_t* data, size_t size)
{
    zu_filememory_directinstall(kName, data, int32_t(size));
    zu_ttexteditor* d = zu_winbox_texteditorload(kName);
    if (ptr_tfilechunck.stack != nullptr) std::abort();
    if (d) {
        exercise(d);
        zu_winbox_texteditorfree(d);
    }
    zu_filememory_uninstall(kName);
    zu_file_reset();
    return 0;
}

void zu_fuzz_seeds(std::vector<std::vector<uint8_t>>& seeds)
{
    // Documents written by the engine's own writer: empty, plain with a
    // picture, packed with two methods.
    zu_ttexteditor* plain = zu_winbox_texteditorcreatefrombuffer("int x = 1;\n// note\n\"text\"\n", 27);
    zu_winbox_texteditorsetname(plain, "seed");
    zu_tbitmap* picture = zu_bitmap_create("picture", 4, 4, 16);
    zu_winbox_texteditorinsertbitmap(plain, picture);
    zu_winbox_texteditorsetline(plain, "shown", 5, 0, 1);
    zu_ttexteditor* packed2 = zu_winbox_texteditorcreatefrombuffer("alpha\nbeta\ngamma\n", 17);
    zu_winbox_texteditorcrunch(packed2, 2);
    zu_ttexteditor* packed6 = zu_winbox_texteditorcreatefrombuffer("one line\n\ttab\n", 14);
    zu_winbox_texteditorcrunch(packed6, 6);
    zu_ttexteditor* empty = zu_winbox_texteditornew();
    for (zu_ttexteditor* d : {empty, plain, packed2, packed6}) {
        zu_filememory_directcreate(kName);
        zu_winbox_texteditorsave(d, kName);
        seeds.push_back(bytesof(kName));
        zu_filememory_uninstall(kName);
        zu_winbox_texteditorfree(d);
    }
    // An older layout: version 3000 with lines packed with method 1, a fixed
    // name and plain extras.
    zu_filememory_directcreate(kName);
    const int32_t h = zu_file_open(kName, nullptr, 2);
    zu_filechunck_openwrite(h, "ETXT");
    for (auto [tag, value] : {std::pair<const char*, int32_t>{"VERS", 3000}, {"PACK", 1}}) {
        zu_filechunck_openwrite(h, tag);
        zu_filechunck_writeint(h, value);
        zu_filechunck_close(h);
    }
    zu_filechunck_openwrite(h, "NAME");
    zu_filechunck_writestring(h, "old");
    zu_filechunck_close(h);
    std::vector<uint8_t> lines(2 * 512, 0), packed(size_t(zu_crunch_getsize(2 * 512)));
    lines[0] = 'a';
    lines[512] = 'b';
    int32_t n = 2 * 512;
    zu_crunch_pack(lines.data(), nullptr, packed.data(), 0, &n, 1);
    zu_filechunck_openwrite(h, "TEXT");
    zu_filechunck_writeint(h, 2);
    zu_filechunck_write(h, packed.data(), n);
    zu_filechunck_close(h);
    zu_filechunck_openwrite(h, "XLIN");
    for (int32_t v : {2, -1, -1, 0, -1}) zu_filechunck_writeint(h, v);
    zu_filechunck_close(h);
    zu_filechunck_openwrite(h, "BITM");
    zu_filechunck_writeint(h, 0);
    zu_filechunck_close(h);
    zu_filechunck_close(h);
    zu_file_close(h);
    seeds.push_back(bytesof(kName));
    zu_filememory_uninstall(kName);
    zu_file_reset();
}
