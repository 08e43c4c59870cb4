// Key files written by tests: a compiled field tree of keys in order, saved
// through the file layer (into the work root, read before the disc), and the
// console lines a reader leaves.
#pragma once
#include <string>
#include <utility>
#include <vector>

#include "host/host_debug.h"
#include "zu_field.h"

using zu_test_keys = std::vector<std::pair<std::string, std::string>>;

inline void zu_test_writekeyfile(const std::string& name, const zu_test_keys& keys)
{
    zu_tfield* f = zu_field_new();
    for (const auto& [key, value] : keys) zu_field_insertkey(f, key.c_str(), value.c_str(), "");
    zu_field_save(f, name.c_str());
    zu_field_free(f);
}

// A sprite set "config/SpriteSets/<set>.cfgb" on a 256-texel texture, so
// that pixel positions are texture units: each sprite's name and its
// "x,y,width,height".
inline void zu_test_writespriteset(const std::string& set, const zu_test_keys& sprites)
{
    zu_test_keys keys = {{"TextureSize", "256"}, {"Compressed", "0"},
                         {"ChildCountSprite", std::to_string(sprites.size())}};
    for (size_t i = 0; i < sprites.size(); ++i) {
        keys.push_back({"Sprite" + std::to_string(i) + "Name", sprites[i].first});
        keys.push_back({"Sprite" + std::to_string(i) + "Pos", sprites[i].second});
    }
    zu_test_writekeyfile("config/SpriteSets/" + set + ".cfgb", keys);
}

// True when a console line holds the text.
inline bool zu_test_logged(const std::string& text)
{
    for (const std::string& l : host::debugLines())
        if (l.find(text) != std::string::npos) return true;
    return false;
}
