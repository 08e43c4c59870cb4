// The "project.cfg" reader on arbitrary text: its "assetfield" blocks read
// into the project field, the field written as a block and read again, which
// must give the same keys.
#include <cstdlib>
#include <string>
#include <vector>

#include "zu_baseed.h"
#include "zu_baseed_internal.h"
#include "zu_field.h"
#include "zu_file.h"
#include "zu_fuzzseeds.h"
#include "zu_wbtexteditor.h"

namespace {

// One "name=value" string per key in index order, so a lost, changed, repeated or moved key makes
// the lists differ. The strings are copies and outlast the field's emptying.
std::vector<std::string> keysof(zu_tfield* f)
{
    std::vector<std::string> out;
    for (int32_t k = 0; k < zu_field_getnbkey(f); ++k)
        out.push_back(std::string(zu_field_getindexedkeyname(f, k)) + "=" + zu_field_getindexedkeyvalue(f, k));
    return out;
}

}  // namespace

int zu_fuzz_target(const uint8_t* data, size_t size)
{
    zu_baseed_install();
    zu_ttexteditor* input = zu_winbox_texteditorcreatefrombuffer(data, int32_t(size));
    zu_baseed_importprojectfieldtext(input);
    // The editor is freed before the keys are read, so the field must not point into its text.
    zu_winbox_texteditorfree(input);
    zu_tbaseed& r = const_cast<zu_tbaseed&>(*zu_baseed_getrecord());
    // Text that leaves no field has nothing to write back, and the comparison is skipped.
    if (r.projectfield) {
        const std::vector<std::string> first = keysof(r.projectfield);
        zu_ttexteditor* out = zu_baseed_exportprojectfieldtext();
        // The export comes first, then the emptying; with the old keys still there, the second
        // reading could not show what the written block lost.
        zu_field_deleteall(r.projectfield);
        zu_baseed_importprojectfieldtext(out);
        zu_winbox_texteditorfree(out);
        if (keysof(r.projectfield) != first) std::abort();
    }
    zu_baseed_freeproject();
    zu_baseed_uninstall();
    zu_file_reset();
    return 0;
}

void zu_fuzz_seeds(std::vector<std::vector<uint8_t>>& seeds)
{
    const char* const texts[] = {
        "assetfield\nkestrunedir(../..)\nlevel0(levels/level01.bse)\nmodel(guard,all)\nskin(guard.scn)\n"
        "anim(walk.scn,walk,walk,3,)\nendassetfield\n",
        "assetfield\nmodel(a)\nendassetfield\nassetfield\nbitmap(b,b.tga,all)\nworld(x,y.wld)\nendassetfield\n",
    };
    // The length stops before the terminating zero, so the seed holds the text alone.
    for (const char* t : texts) seeds.emplace_back(t, t + std::char_traits<char>::length(t));
}
