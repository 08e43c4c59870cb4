// Key-file sources: the nested format's parser and its flattening into the
// element-tree keys, on any bytes. A refused source names a line of the text
// and a reason and keeps no keys; an accepted one keeps the field's limits
// and, printed flat and parsed again, gives the same keys.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "zu_cfgc.h"
#include "zu_fuzzseeds.h"

int zu_fuzz_target(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    const zu_cfgcresult r = zu_cfgc_parse(text, "fuzz.cfgs");
    if (!r.ok) {
        const int lines = 1 + int(std::count(text.begin(), text.end(), '\n'));
        if (r.error.reason.empty() || r.error.line < 1 || r.error.line > lines || !r.keys.empty() ||
            r.error.file != "fuzz.cfgs")
            std::abort();
        return 0;
    }
    for (const zu_cfgckey& k : r.keys) {
        if (k.name.empty() || k.name.size() > ZU_CFGC_MAXNAME || k.value.size() > ZU_CFGC_MAXVALUE ||
            k.name.find('\0') != std::string::npos || k.value.find('\0') != std::string::npos)
            std::abort();
    }
    const zu_cfgcresult again = zu_cfgc_parse(zu_cfgc_print(r.keys), "fuzz.cfgs");
    if (!again.ok || again.keys.size() != r.keys.size()) std::abort();
    for (size_t i = 0; i < r.keys.size(); i++)
        if (again.keys[i].name != r.keys[i].name || again.keys[i].value != r.keys[i].value) std::abort();
    return 0;
}

void zu_fuzz_seeds(std::vector<std::vector<uint8_t>>& seeds)
{
    // The disc's own sources.
    std::error_code ec;
    for (auto it = std::filesystem::recursive_directory_iterator(ZU_FUZZ_CFGSOURCES, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        if (!it->is_regular_file() || it->path().extension() != ".cfgs") continue;
        std::ifstream in(it->path(), std::ios::binary);
        seeds.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // Nested elements, quotes and escapes, and a few refused forms.
    static const char* const extra[] = {
        "Object {\n  classname = WGButton\n  Anim {\n    name = \"Fade # in\"\n  }\n}\nObject {\n}\n",
        "A = \"say \\\"hi\\\" \\\\\"\r\nB =\nC = x # comment\n",
        "Object {\n  Object {\n    Object {\n      a = 1\n    }\n  }\n}\n",
        "A = 1\na = 2\n",
        "}\n",
        "Object {\n",
        "A = \"open\n",
    };
    for (const char* s : extra) seeds.emplace_back(s, s + std::strlen(s));
}
