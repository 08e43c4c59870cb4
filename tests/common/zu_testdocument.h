// The lines of a text editor's document as strings, for comparing a
// document with the text it should hold.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "zu_wbtexteditor.h"

inline std::vector<std::string> zu_test_doclines(zu_ttexteditor* doc)
{
    std::vector<std::string> out;
    for (int32_t i = 0; i < zu_winbox_texteditorgetnbline(doc); ++i) {
        char* text = nullptr;
        zu_winbox_texteditorgetline(doc, &text, nullptr, nullptr, i);
        out.emplace_back(text ? text : "");
    }
    return out;
}
