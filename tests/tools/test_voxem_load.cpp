// The paint tool's picture loader: the file chosen in "Load picture" loaded
// as a bitmap, null when cancelled or unreadable, the plug-in loaders asked
// for their extensions.
#include <cstring>
#include <string>
#include <vector>

#include "../winbox/winbox_inputscript.h"
#include "zu_bitmap.h"
#include "zu_plugin.h"
#include "zu_voxem.h"

namespace voxemloadtest {

// What the plug-in loader was asked: the slots of each run.
std::vector<std::string> g_asked;

void* pixloader()
{
    void* name = zu_plugin_callbackgetvoidparameter(0);
    auto* text = static_cast<char*>(zu_plugin_callbackgetvoidparameter(1));
    if (!name && text) {
        g_asked.push_back("extension");
        std::strcpy(text, "pix");
    } else {
        g_asked.push_back("load");
    }
    return nullptr;
}

class VoxemLoad : public WinboxScriptTest {
protected:
    void SetUp() override
    {
        WinboxScriptTest::SetUp();
        g_asked.clear();
    }
    void TearDown() override
    {
        zu_plugin_callbackfree();
        WinboxScriptTest::TearDown();
    }
};

TEST_F(VoxemLoad, TheChosenPictureIsLoadedAndCancelOrAMissingFileGiveNull)
{
    zu_tbitmap* b = zu_bitmap_create("wall", 24, 16, 16);
    zu_bitmap_save(b, "wall.bpk");
    zu_bitmap_free(b);
    zu_plugin_callbackinsert("zu_bitmap_extensionload", reinterpret_cast<void*>(&pixloader), 1);

    zu_winbox_answerqueue(ZU_WINBOX_DIALOG_FILE, 0, "wall.bpk");
    zu_tbitmap* loaded = zu_voxem_load();
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(zu_bitmap_getsizex(loaded), 24);
    EXPECT_EQ(zu_bitmap_getsizey(loaded), 16);
    zu_bitmap_free(loaded);
    // The plug-in was asked for its extension (slot 0 null, the text in slot 1).
    EXPECT_EQ(g_asked, std::vector<std::string>{"extension"});

    zu_winbox_answerqueue(ZU_WINBOX_DIALOG_FILE, -1, "");
    EXPECT_EQ(zu_voxem_load(), nullptr);
    zu_winbox_answerqueue(ZU_WINBOX_DIALOG_FILE, 0, "missing.bpk");
    EXPECT_EQ(zu_voxem_load(), nullptr);
    EXPECT_EQ(zu_winbox_answercount(ZU_WINBOX_DIALOG_FILE), 0);
}

}  // namespace voxemloadtest
