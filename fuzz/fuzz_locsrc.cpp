// The localisation table sources on arbitrary bytes: each input is read as
// one language's source; what the reader takes is written as the packed
// table and must read back through the localizer entry for entry. The seeds
// are the repository's sources (data/locales).
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "zu_fuzzseeds.h"
#include "zu_locgen.h"

int zu_fuzz_target(const uint8_t* data, size_t size)
{
    if (size > (64u << 10)) return 0;
    zu_locgenlanguage language;
    language.code = "EN";
    zu_locgenerror error;
    const std::string text(reinterpret_cast<const char*>(data), size);
    if (!zu_locgen_parse(text, "fuzz.txt", language, &error)) {
        // A refusal names a line of the input.
        if (error.line < 1 || error.reason.empty()) std::abort();
        return 0;
    }
    for (const zu_locgenentry& e : language.entries)
        if (e.id.empty() || e.id.size() > ZU_LOCGEN_MAXID || e.sound.size() > ZU_LOCGEN_MAXSOUND ||
            e.text.size() > ZU_LOCGEN_MAXTEXT)
            std::abort();
    const std::string packed = zu_locgen_pack(zu_locgen_table(language.entries), language.code);
    if (packed.empty() || !zu_locgen_check(packed, language).empty()) std::abort();
    return 0;
}

void zu_fuzz_seeds(std::vector<std::vector<uint8_t>>& seeds)
{
    namespace fs = std::filesystem;
    std::error_code ec;
    std::vector<fs::path> files;
    for (auto it = fs::recursive_directory_iterator(ZU_DATA_DIR "/locales", ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
        if (it->is_regular_file() && it->path().extension() == ".txt") files.push_back(it->path());
    std::sort(files.begin(), files.end());
    for (const fs::path& p : files) {
        std::ifstream in(p, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        const std::string bytes = s.str();
        seeds.emplace_back(bytes.begin(), bytes.end());
    }
    // What the reader must handle beyond the sources: doubled quotes, comment
    // marks and macros inside texts, CRLF lines, a byte-order mark.
    const std::string extra =
        "\xEF\xBB\xBFQ, \"v\", \"Say \"\"hi\"\"; // (x) #1 %%A%%\", 10\r\n\r\n// c\r\nZ, \"\", \"\", 0";
    seeds.emplace_back(extra.begin(), extra.end());
}
