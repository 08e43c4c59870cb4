// The window editor's goldens: a design of every kind (names that are
// identifiers, the placeholders filled) saved as a resource script with its
// listings, compared with data/wbeditor_design.rsc; its C section is
// data/wbeditor_listing.inc, which this file compiles against the engine's
// headers. ZU_UPDATE_GOLDENS=1 rewrites both from the writer.
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "zu_keyboard.h"
#include "zu_testfiles.h"
#include "zu_testfixture.h"
#include "zu_wbeditor.h"
#include "zu_winbox.h"

namespace {

using zu_int = int32_t;

// The C listing pasted into a function, its placeholders declared: it must
// compile; it is never run.
[[maybe_unused]] void listing()
{
    int32_t value = 0, alphavalue = 0, redvalue = 0, greenvalue = 0, bluevalue = 0, valuemin = 0, valuemax = 0,
            inertia = 0;
    char name[512] = {}, listname[512] = {};
#include "data/wbeditor_listing.inc"
    (void)value, (void)alphavalue, (void)redvalue, (void)greenvalue, (void)bluevalue, (void)valuemin,
        (void)valuemax, (void)inertia, (void)name, (void)listname;
}

std::string readfile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void writefile(const std::string& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

class WbeditorGolden : public ZuTest {};

}  // namespace

TEST_F(WbeditorGolden, EveryKindSavedMatchesTheGoldenScriptAndListing)
{
    zu_twbeditor d{};
    zu_wbeditor_clear(&d);
    d.sizex = 300;
    d.sizey = 160;
    d.flag = ZU_WBEDITOR_NOHEADER | ZU_WBEDITOR_LOCKPOSY;
    std::strcpy(d.windowname, "Every kind");
    std::strcpy(d.ptrwindowname, "win");
    std::strcpy(d.bitmapname, "bmp");
    for (int32_t k = 0; k < ZU_WBEDITOR_NBKIND; k++) {
        zu_twbeditorresource* r = zu_wbeditor_insertresource(&d);
        r->type = k;
        r->posx = 4 + (k % 4) * 70;
        r->posy = 4 + (k / 4) * 20;
        zu_wbeditor_normalize(r);
        std::string n = std::string("res") + zu_wbeditor_typename(k);
        std::strcpy(r->field[ZU_WBEDITOR_NAME], n.c_str());
        if (k == 13 || k == 14) std::strcpy(r->field[ZU_WBEDITOR_COMP], "10");
    }
    ASSERT_EQ(zu_wbeditor_write(&d, "design.rsc"), 0);
    const std::vector<uint8_t> bytes = zu_test_readhostfile(zu_test_tmpdir() / "work" / "design.rsc");
    const std::string rsc(bytes.begin(), bytes.end());
    const size_t c = rsc.find("/* " + std::string(77, '=') + " */");
    const size_t kos = rsc.find("/* " + std::string(79, '=') + " */");
    ASSERT_NE(c, std::string::npos);
    ASSERT_NE(kos, std::string::npos);
    const std::string csection = rsc.substr(c, kos - c);
    const std::string dir = ZU_TEST_DATA_DIR;
    if (const char* u = std::getenv("ZU_UPDATE_GOLDENS"); u && u[0] == '1') {
        writefile(dir + "/wbeditor_design.rsc", rsc);
        writefile(dir + "/wbeditor_listing.inc", csection);
    }
    EXPECT_EQ(rsc, readfile(dir + "/wbeditor_design.rsc"));
    EXPECT_EQ(csection, readfile(dir + "/wbeditor_listing.inc"));
    // The golden reads back as the design.
    zu_twbeditor back{};
    zu_wbeditor_clear(&back);
    ASSERT_EQ(zu_wbeditor_read(&back, "design.rsc"), 0);
    EXPECT_EQ(zu_wbeditor_equal(&d, &back), 1);
    zu_wbeditor_freeresources(&back);
    zu_wbeditor_freeresources(&d);
}
