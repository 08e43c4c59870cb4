// The help writer's included files: the input is a text file that a help
// script includes into an open text document and an open HTML document, in
// the default colour (highlighting) and in a colour of its own, between
// titles and lines made of its first bytes; the HTML index goes to a content
// file. Everything is written into memory files.
#include <string>
#include <vector>

#include "zu_file.h"
#include "zu_filememory.h"
#include "zu_fuzzseeds.h"
#include "zu_help.h"

int zu_fuzz_target(const uint8_t* data, size_t size)
{
    if (size > (1u << 20)) return 0;
    zu_filememory_directinstall("inc.txt", data, int32_t(size));
    for (const char* name : {"out.txt", "out.html", "content.kos"}) zu_filememory_directcreate(name);
    // A title and a line of text from the input's first bytes (a zero ends them).
    const std::string head(reinterpret_cast<const char*>(data), size < 80 ? size : 80);
    const std::string title = head.c_str();
    zu_help_reset();
    zu_help_setflagcreateindex();
    zu_help_htmlsetcontent("content.kos");
    zu_help_textopen("out.txt");
    zu_help_htmlopen("out.html", title.c_str());
    zu_help_titl0(title.c_str(), 255, 0, 0, 0);
    zu_help_ifile("inc.txt", 255, 0, 0, 0);
    zu_help_settitl1color(255, 0, 0, 0);
    zu_help_titl1(title.c_str(), 255, 0, 0, 0);
    zu_help_ifile("inc.txt", 255, 10, 200, 30);
    zu_help_codes(title.c_str(), 255, 0, 0, 0);
    zu_help_ifile("absent.txt", 255, 0, 0, 0);
    zu_help_textclose();
    zu_help_htmlclose();
    zu_help_reset();
    for (const char* name : {"inc.txt", "out.txt", "out.html", "content.kos"}) zu_filememory_uninstall(name);
    zu_file_reset();
    return 0;
}

void zu_fuzz_seeds(std::vector<std::vector<uint8_t>>& seeds)
{
    for (const std::string& text :
         {std::string("Title & <tags>\r\nline\twith tab; and \"quotes\"\n\nlast line without feed"),
          std::string("x\n") + std::string(700, 'y') + "\n\xff\xfe\x01 bytes\n", std::string("")}) {
        seeds.emplace_back(text.begin(), text.end());
    }
}
