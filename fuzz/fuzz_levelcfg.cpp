// The level text file's reader on arbitrary text: imported into a level with
// one model, exported, and the export imported into a new level and into the
// same one again. (A text may give two elements one name, which a reimport
// merges, so the texts are not compared.)
#include <cstdlib>
#include <string>
#include <vector>

#include "zu_base.h"
#include "zu_baseed.h"
#include "zu_baseed_internal.h"
#include "zu_bitmap.h"
#include "zu_file.h"
#include "zu_fuzzseeds.h"
#include "zu_wbtexteditor.h"

int zu_fuzz_target(const uint8_t* data, size_t size)
{
    zu_ttexteditor* input = zu_winbox_texteditorcreatefrombuffer(data, int32_t(size));
    zu_tbase* level = zu_base_new();
    zu_base_insertmodel(level, "model");
    zu_baseed_importleveltext(level, input);
    zu_winbox_texteditorfree(input);
    zu_ttexteditor* first = zu_baseed_exportleveltext(level);
    zu_tbase* again = zu_base_new();
    zu_baseed_importleveltext(again, first);
    zu_baseed_importleveltext(level, first);
    zu_ttexteditor* second = zu_baseed_exportleveltext(again);
    if (zu_winbox_texteditorgetnbline(second) == 0 && zu_winbox_texteditorgetnbline(first) != 0) std::abort();
    zu_winbox_texteditorfree(first);
    zu_winbox_texteditorfree(second);
    zu_base_free(level);
    zu_base_free(again);
    zu_file_reset();
    return 0;
}

void zu_fuzz_seeds(std::vector<std::vector<uint8_t>>& seeds)
{
    const char* const texts[] = {
        "beginmodel(\"m\")\nmass(4)\nbeginmodelfield(\"f\")\nfield(\"k\",\"v\",\"c\",1,2,3,4,5)\nendmodelfield\nendmodel\n"
        "beginactor(\"a \"\"q\"\"\")\nmodelname(\"m\")\nfirstpos(1.5,2,3)\nendactor\n",
        "beginlight(\"l\")\nradius(5)\ncolor(1,2,3)\nendlight\nbeginshadow(\"a\",\"b\")\nrender(3)\nendshadow\n"
        "beginbitmap(\"b\")\nanimationtypewave(1)\nendbitmap\n",
        "beginpath(\"p\")\nkey(0,1,2,3,0,0,0)\nkey(3,1,1,1,1,1,1)\nendpath\nbeginpathfind(\"g\")\nnode(\"x\")\n"
        "nodepos(,1,2,3)\nnode(\"y\")\nnodelink(\"x\",\"y\",\"4\")\nendpathfind\nbegineventbox(\"e\")\nenabled(\"0\")\n"
        "size(1,2,3)\nendeventbox\n",
    };
    for (const char* t : texts) seeds.emplace_back(t, t + std::char_traits<char>::length(t));
}
