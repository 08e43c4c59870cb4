// Plain text files and text buffers on arbitrary bytes: each input is loaded
// as a text file and made into a document from a buffer; both are written
// back as plain text, turned into a buffer and compared with their copies.
#include <cstdlib>
#include <string>
#include <vector>

#include "zu_file.h"
#include "zu_filememory.h"
#include "zu_fuzzseeds.h"
#include "zu_mem.h"
#include "zu_wbtexteditor.h"

namespace {

constexpr const char* kName = "fuzz.txt";
constexpr const char* kOut = "fuzz.out";

void exercise(zu_ttexteditor* d)
{
    if (!d || d->nbextra != d->nbline) std::abort();
    zu_filememory_directcreate(kOut);
    zu_winbox_texteditorsavetxt(d, kOut);
    zu_ttexteditor* back = zu_winbox_texteditorloadtxt(kOut);
    zu_filememory_uninstall(kOut);
    char* buffer = nullptr;
    int32_t size = 0;
    zu_winbox_texteditorconverttobuffer(d, &buffer, &size);
    zu_mem_deallocdebug(buffer, "fuzz", __LINE__);
    zu_ttexteditor* c = zu_winbox_texteditorcopy(d);
    if (zu_winbox_texteditorcmp(c, d) != 0) std::abort();
    zu_winbox_texteditorfree(c);
    zu_winbox_texteditorfree(back);
}

}  // namespace

int zu_fuzz_target(const uint8_t* data, size_t size)
{
    zu_filememory_directinstall(kName, data, int32_t(size));
    zu_ttexteditor* d = zu_winbox_texteditorloadtxt(kName);
    exercise(d);
    zu_winbox_texteditorfree(d);
    zu_filememory_uninstall(kName);
    zu_ttexteditor* b = zu_winbox_texteditorcreatefrombuffer(data, int32_t(size));
    exercise(b);
    zu_winbox_texteditorfree(b);
    zu_file_reset();
    return 0;
}

void zu_fuzz_seeds(std::vector<std::vector<uint8_t>>& seeds)
{
    // Texts written by the plain-text writer.
    const std::string texts[] = {
        "function main()\n{\n\treturn 0;\n}\n",
        "a\r\nb\r\n\r\n",
        std::string(700, 'x') + "\n" + std::string(3, '\t'),
    };
    for (const std::string& t : texts) {
        zu_ttexteditor* d = zu_winbox_texteditorcreatefrombuffer(t.data(), int32_t(t.size()));
        zu_filememory_directcreate(kName);
        zu_winbox_texteditorsavetxt(d, kName);
        void* p = nullptr;
        int32_t n = 0;
        zu_filememory_getbuffer(kName, &p, &n);
        const auto* b = static_cast<const uint8_t*>(p);
        seeds.emplace_back(b, b + n);
        zu_filememory_uninstall(kName);
        zu_winbox_texteditorfree(d);
    }
    seeds.push_back({'a', 0, 'b', '\t', '\r', '\n', 0xff, 0x7f});
    zu_file_reset();
}
