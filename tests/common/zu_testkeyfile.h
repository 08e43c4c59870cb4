// Key files written by tests: a compiled field tree of keys in order, saved
// through the file layer (into the work root, read before the disc), and the
// console lines a reader leaves.
#pragma once
#include <gtest/gtest.h>

#include <cctype>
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

// "config/Screen/<file>.cfgb" in the work root: the disc's screen file
// without the object whose widget has the name, the later objects numbered
// down by one.
inline void zu_test_writescreenwithout(const std::string& file, const std::string& widget)
{
    const std::string path = "config/Screen/" + file + ".cfgb";
    zu_tfield* disc = zu_field_load(path.c_str());
    ASSERT_NE(disc, nullptr) << path;
    const int32_t count = zu_field_getkeyindex(disc, "ChildCountObject");
    ASSERT_GE(count, 0);
    const int32_t objects = std::stoi(zu_field_getindexedkeyvalue(disc, count));
    int32_t dropped = -1;
    for (int32_t i = 0; i < objects; ++i) {
        const std::string key = "Object" + std::to_string(i) + "Widget0name";
        const int32_t at = zu_field_getkeyindex(disc, key.c_str());
        if (at >= 0 && widget == zu_field_getindexedkeyvalue(disc, at)) dropped = i;
    }
    ASSERT_GE(dropped, 0) << widget;
    zu_test_keys keys = {{"ChildCountObject", std::to_string(objects - 1)}};
    for (int32_t k = 0; k < zu_field_getnbkey(disc); ++k) {
        std::string name = zu_field_getindexedkeyname(disc, k);
        if (name.rfind("Object", 0) != 0) continue;
        size_t digits = 6;
        while (digits < name.size() && std::isdigit(static_cast<unsigned char>(name[digits]))) ++digits;
        if (digits == 6) continue;
        const int32_t i = std::stoi(name.substr(6, digits - 6));
        if (i == dropped) continue;
        const int32_t renumbered = i > dropped ? i - 1 : i;
        keys.push_back({"Object" + std::to_string(renumbered) + name.substr(digits), zu_field_getindexedkeyvalue(disc, k)});
    }
    zu_field_free(disc);
    zu_test_writekeyfile(path, keys);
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
