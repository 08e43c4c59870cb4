// cfgc: compiles the key-file sources into the disc's ".cfgb" files.
//
// Sources: DATA_DIR/cfg/**.cfgs and WORK_DIR/cfg/**.cfgs (written by the
// tools before this one); "cfg/<disc path>.cfgs" becomes "<disc path>.cfgb".
// The source format and its flattening are described in zu_cfgc.h. Every
// file is written through the field writer and read back before it is
// kept; a bad source stops the tool with its file, line and reason.
#include <fstream>
#include <sstream>

#include "zu_cfgc.h"
#include "zu_disctool.h"

int main(int argc, char** argv)
{
    return zu_disc::runtool(
        argc, argv, "cfgc", "Compiles the key-file sources (data/cfg, WORK_DIR/cfg) into the disc's .cfgb files.",
        {}, [](zu_disc::Tool& t, const auto&) {
            zu_cfgcsources found = zu_cfgc_collect(t.dataroot(), t.workroot());
            if (!found.ok) zu_disc::fail(found.error.file, found.error.line, found.error.reason);
            for (const zu_cfgcsource& source : found.sources) {
                std::ifstream in(source.path, std::ios::binary);
                std::ostringstream text;
                text << in.rdbuf();
                if (!in.is_open() || (!in && !in.eof())) zu_disc::fail(source.shown, 0, "cannot read the source");
                zu_cfgcresult parsed = zu_cfgc_parse(text.str(), source.shown);
                if (!parsed.ok) zu_disc::fail(parsed.error.file, parsed.error.line, parsed.error.reason);
                std::string why;
                std::string bytes = zu_cfgc_compile(parsed.keys, &why);
                if (bytes.empty()) zu_disc::fail(source.shown, 0, why);
                t.write(source.discname, bytes);
            }
        });
}
