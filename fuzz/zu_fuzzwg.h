// The framework's fuzz targets: screen files compiled from key source, and
// the end of every input (screens deleted, the input's file removed, every
// framework single instance and static back to its start, the file layer
// reset).
#pragma once
#include <string>

#include "WGFramework.h"
#include "WGScreenManager.h"
#include "zu_cfgc.h"
#include "zu_file.h"
#include "zu_filememory.h"
#include "zu_singleton.h"

// The compiled key file of a key source text; empty when it does not
// compile.
inline std::string zu_fuzz_wgcompile(const std::string& text)
{
    const zu_cfgcresult parsed = zu_cfgc_parse(text, "fuzz.cfgs");
    if (!parsed.ok) return {};
    std::string why;
    return zu_cfgc_compile(parsed.keys, &why);
}

// file: the memory file the input was installed as (null: none).
inline void zu_fuzz_wgend(const char* file)
{
    zu_singleton<WGScreenManager>::getinstance()->DeleteAllScreens();
    if (file) zu_filememory_uninstall(file);
    WGFramework_reset();
    zu_file_reset();
}
