// The framework's key-file readers on arbitrary stored field trees: each
// input is a compiled key file, read through the flat readers, as a font
// description and as an element tree walked through every child set its
// count keys name. The seeds are key files of the shapes the game's disc
// holds (a font, a screen with nested elements, a flat list); the corpus
// folder holds some of the disc's own.
#include <cstring>
#include <string>
#include <vector>

#include "WGData.h"
#include "WGUtils.h"
#include "zu_field.h"
#include "zu_file.h"
#include "zu_filememory.h"
#include "zu_fuzzseeds.h"

namespace {

constexpr const char* kName = "fuzz/keys.cfgb";
constexpr int32_t kMaxVisits = 2000;
constexpr int32_t kMaxDepth = 4;
constexpr int32_t kMaxNames = 8;

// The child set names the file's count keys give ("ChildCount" + name).
std::vector<std::string> childnames(zu_tfield* f)
{
    std::vector<std::string> names;
    const int32_t n = zu_field_getnbkey(f);
    for (int32_t i = 0; i < n && int32_t(names.size()) < kMaxNames; ++i) {
        const char* key = zu_field_getindexedkeyname(f, i);
        const char* at = key ? std::strstr(key, "ChildCount") : nullptr;
        if (at && at[10]) names.emplace_back(at + 10);
    }
    return names;
}

void readall(WGData* d)
{
    char text[kWGNameSize];
    for (const char* a : {"classname", "name", "x", "TextureSize", ""}) {
        for (int32_t element : {-1, 0, 1, 7}) {
            d->GetIntAttribute(a, element);
            d->GetFloatAttribute(a, element);
            d->GetBoolAttribute(a, element);
            d->GetStringAttribute(a, text, element);
        }
    }
}

void walk(WGData* d, const std::vector<std::string>& names, int32_t depth, int32_t* visits)
{
    if (depth >= kMaxDepth) return;
    for (const std::string& name : names) {
        for (WGData* e = d->FirstChildElement(name.c_str()); e && *visits < kMaxVisits; e = e->NextSiblingElement()) {
            ++*visits;
            readall(e);
            walk(e, names, depth + 1, visits);
        }
    }
}

}  // namespace

int zu_fuzz_target(const uint8_t* data, size_t size)
{
    if (size > (256u << 10)) return 0;
    zu_filememory_directinstall(kName, data, int32_t(size));

    // The flat readers.
    if (zu_tfield* f = WGUtils::CreateFieldFromFile("fuzz/keys.cfg")) {
        const int32_t n = zu_field_getnbkey(f);
        for (int32_t i = 0; i < n && i < 64; ++i) {
            const char* key = zu_field_getindexedkeyname(f, i);
            WGUtils::GetStringFromField(f, key);
            for (int32_t element : {-1, 0, 2}) {
                WGUtils::GetIntFromField(f, key, element);
                WGUtils::GetFloatFromField(f, key, element);
            }
        }
        // The element tree over the same keys.
        const std::vector<std::string> names = childnames(f);
        zu_field_free(f);
        if (WGData* root = WGData::GetData("fuzz/keys")) {
            readall(root);
            int32_t visits = 0;
            walk(root, names, 0, &visits);
            delete root;
        }
    }

    // The same file as a font description.
    FontConfigData font{};
    WGUtils::LoadFontData(&font, "fuzz/keys.cfg");

    zu_filememory_uninstall(kName);
    zu_file_reset();
    return 0;
}

void zu_fuzz_seeds(std::vector<std::vector<uint8_t>>& seeds)
{
    using Keys = std::vector<std::pair<const char*, const char*>>;
    const Keys shapes[] = {
        // A font description.
        {{"StartChar", "32"}, {"NbChar", "96"}, {"CharSizeX", "16"}, {"CharSizeY", "16"}, {"ScreenSizeX", "8"},
         {"ScreenSizeY", "8"}, {"NbCharX", "16"}, {"Proportional", "1"}, {"SpaceSizeX", "5"}},
        // A screen: objects, one with animations, a count beyond the keys.
        {{"ChildCountObject", "3"}, {"Object0classname", "WGButton"}, {"Object0x", "10, 20"},
         {"Object1classname", "WGLabel"}, {"Object1ChildCountAnim", "9"}, {"Object1Anim0name", "In"},
         {"Object1Anim1name", "Out"}, {"Object2classname", "WGImage"}},
        // A flat list.
        {{"SPRITESET_COUNT", "2"}, {"SPRITESET_PATH0", "Menu"}, {"SPRITESET_PATH1", "Shadow"},
         {"SPRITESET_EXT", ".cfg"}},
    };
    for (const Keys& keys : shapes) {
        zu_tfield* f = zu_field_new();
        for (const auto& [k, v] : keys) zu_field_insertkey(f, k, v, "");
        zu_filememory_directcreate("seed.cfgb");
        const int32_t h = zu_file_open("seed.cfgb", nullptr, 0);
        zu_field_savechunck(f, h);
        zu_file_close(h);
        zu_field_free(f);
        void* bytes = nullptr;
        int32_t n = 0;
        zu_filememory_getbuffer("seed.cfgb", &bytes, &n);
        if (bytes && n > 0) seeds.emplace_back(static_cast<uint8_t*>(bytes), static_cast<uint8_t*>(bytes) + n);
        zu_filememory_uninstall("seed.cfgb");
    }
    zu_file_reset();
}
