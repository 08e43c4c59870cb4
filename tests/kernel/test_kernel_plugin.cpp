// Script plug-ins through queued dialog answers, opening files by their
// extension, the option editor.
#include <algorithm>
#include <filesystem>

#include "kernel_testutil.h"
#include "zu_base.h"
#include "zu_baseed.h"
#include "zu_bitmap.h"
#include "zu_field.h"
#include "zu_file.h"
#include "zu_keyboard.h"
#include "zu_kos.h"
#include "zu_kossource.h"
#include "zu_kostools.h"
#include "zu_sys.h"
#include "zu_testboxworld.h"
#include "zu_videostream.h"

namespace {

constexpr const char* kPlugin =
    "class %s\n"
    "conststring title,\"%s\"\n"
    "dim installs,int\n"
    "dim uninstalls,int\n"
    "dim runs,int\n"
    "label install\n"
    "    installs += 1\n"
    "    end 7\n"
    "label uninstall\n"
    "    uninstalls += 1\n"
    "    end 0\n"
    "label getname\n"
    "    mov $a0,title\n"
    "    ret\n"
    "label main\n"
    "    runs += 1\n"
    "    add $d0,1\n"
    "    mul $f0,2.0\n"
    "    ret\n"
    "label other\n"
    "    mov $d0,99\n"
    "    ret\n";

std::string source(const char* klass, const char* title)
{
    char text[1024];
    std::snprintf(text, sizeof text, kPlugin, klass, title);
    return text;
}

class KernelPlugin : public KernelTest {
protected:
    void SetUp() override
    {
        KernelTest::SetUp();
        ASSERT_EQ(zu_kestrune_install(ZU_KESTRUNE_EMBEDDED), 1);
    }

    static zu_tkos* plugin(const char* klass, const char* title)
    {
        zu_tkos* k = zu_kos_compiletext(source(klass, title));
        EXPECT_NE(k, nullptr);
        return k;
    }

    static int32_t variable(zu_tkos* k, const char* name)
    {
        for (int32_t i = 0; i < zu_kos_getnbvariable(); ++i)
            if (std::string(zu_kos_getvariablename(i)) == name) return zu_kos_getvariableint(i);
        return -12345;
    }
};

TEST_F(KernelPlugin, InsertLaunchAndDelete)
{
    zu_tkos* first = plugin("first", "First plugin");
    zu_tkos* second = plugin("second", "Second plugin");
    // The insertion answers the install label's run (0: it ended in order).
    EXPECT_EQ(zu_kestrune_insertplugin(first), 0);
    EXPECT_EQ(zu_kestrune_insertplugin(second), 0);
    EXPECT_EQ(zu_kestrune_insertplugin(nullptr), 0);
    ASSERT_EQ(zu_kestrune_getnbplugin(), 2);
    EXPECT_EQ(zu_kestrune_getindexedplugin(1), second);
    EXPECT_EQ(zu_kestrune_getnamedplugin("second PLUGIN"), second);

    // Launch the second, its main: inputs passed in, results written back.
    zu_winbox_answerqueue(ZU_WINBOX_DIALOG_SELECT, 1, nullptr);
    int32_t d = 5;
    float f = 1.5f;
    void* a = nullptr;
    EXPECT_EQ(zu_kestrune_pluginlaunch(nullptr, &d, &f, &a), 1);
    EXPECT_EQ(d, 6);
    EXPECT_EQ(f, 3.0f);
    // An empty label also runs main; a named one runs that label.
    zu_winbox_answerqueue(ZU_WINBOX_DIALOG_SELECT, 0, nullptr);
    EXPECT_EQ(zu_kestrune_pluginlaunch("", &d, nullptr, nullptr), 1);
    EXPECT_EQ(d, 7);
    zu_winbox_answerqueue(ZU_WINBOX_DIALOG_SELECT, 0, nullptr);
    EXPECT_EQ(zu_kestrune_pluginlaunch("other", &d, nullptr, nullptr), 1);
    EXPECT_EQ(d, 99);
    // All pointers null: it runs, nothing is written.
    zu_winbox_answerqueue(ZU_WINBOX_DIALOG_SELECT, 0, nullptr);
    EXPECT_EQ(zu_kestrune_pluginlaunch(nullptr, nullptr, nullptr, nullptr), 1);
    // A label the class lacks, a cancelled choice: 0.
    zu_winbox_answerqueue(ZU_WINBOX_DIALOG_SELECT, 0, nullptr);
    EXPECT_EQ(zu_kestrune_pluginlaunch("absent", &d, nullptr, nullptr), 0);
    zu_winbox_answerqueue(ZU_WINBOX_DIALOG_SELECT, -1, nullptr);
    EXPECT_EQ(zu_kestrune_pluginlaunch(nullptr, &d, nullptr, nullptr), 0);
    EXPECT_EQ(d, 99);

    // Close the first, then leave: -1; the list is shorter. The closing
    // selector shows the names sorted (its answer is still the plug-in's
    // place in the list); the launching one shows them in list order.
    zu_winbox_answerqueue(ZU_WINBOX_DIALOG_SELECT, 0, nullptr);
    zu_winbox_answerqueue(ZU_WINBOX_DIALOG_SELECT, -1, nullptr);
    EXPECT_EQ(zu_kestrune_pluginclose(), -1);
    ASSERT_EQ(zu_kestrune_getnbplugin(), 1);
    EXPECT_EQ(zu_kestrune_getindexedplugin(0), second);
    // Deleting the only one frees the list.
    zu_kestrune_deleteplugin(0);
    EXPECT_EQ(zu_kestrune_getnbplugin(), 0);
    EXPECT_EQ(zu_kestrune_record().plugins, nullptr);
    const auto& calls = zu_kestrunedialog::calls();
    ASSERT_GE(calls.size(), 2u);
    EXPECT_EQ(calls[calls.size() - 2], "select Close plugin [sorted]: 0");
    EXPECT_EQ(calls.back(), "select Close plugin [sorted]: -1");
    EXPECT_NE(std::find(calls.begin(), calls.end(), "listselect: 1"), calls.end());
}

TEST_F(KernelPlugin, AClassWithoutTheFourLabelsIsNotListed)
{
    zu_tkos* k = zu_kos_compiletext(
        "class half\ndim runs,int\nlabel install\n    runs += 1\n    end 0\nlabel uninstall\n    end 0\n"
        "label getname\n    end 0\n");
    ASSERT_NE(k, nullptr);
    EXPECT_EQ(zu_kestrune_insertplugin(k), 0);
    EXPECT_EQ(zu_kestrune_getnbplugin(), 0);
    EXPECT_EQ(zu_kestrune_record().plugins, nullptr);
}

TEST_F(KernelPlugin, NothingToChooseShowsNoWindow)
{
    zu_winbox_answerqueue(ZU_WINBOX_DIALOG_SELECT, 0, nullptr);
    EXPECT_EQ(zu_kestrune_pluginclose(), -1);
    EXPECT_EQ(zu_kestrune_pluginlaunch(nullptr, nullptr, nullptr, nullptr), 0);
    // The queued answer was not taken.
    EXPECT_EQ(zu_winbox_answercount(ZU_WINBOX_DIALOG_SELECT), 1);
    EXPECT_TRUE(zu_kestrunedialog::calls().empty());
}

TEST_F(KernelPlugin, PluginLoadedFromAChosenFile)
{
    writefile(work() / "mine.kos", source("mine", "Mine"));
    zu_winbox_answerqueue(ZU_WINBOX_DIALOG_FILE, 0, "mine.kos");
    EXPECT_EQ(zu_kestrune_pluginload(), 0);
    ASSERT_EQ(zu_kestrune_getnbplugin(), 1);
    EXPECT_NE(zu_kestrune_getnamedplugin("mine"), nullptr);
    // Cancelled: nothing inserted.
    zu_winbox_answerqueue(ZU_WINBOX_DIALOG_FILE, -1, nullptr);
    EXPECT_EQ(zu_kestrune_pluginload(), 0);
    EXPECT_EQ(zu_kestrune_getnbplugin(), 1);
    // The kernel's uninstall deletes what is left.
    zu_kestrune_uninstall();
    EXPECT_EQ(zu_kestrune_getnbplugin(), 0);
}

TEST_F(KernelPlugin, OpeningFilesByExtension)
{
    zu_tbitmap* b = zu_bitmap_create("picture", 16, 16, 16);
    zu_bitmap_save(b, "picture.bpk");
    zu_bitmap_savegif(b, "shot.GIF");
    zu_bitmap_free(b);
    writefile(work() / "notes.txt", "one\ntwo\n");
    writefile(work() / "image.bmp", "BM not looked at");
    writefile(work() / "noise.snd", "not a sound");
    // A movie of two frames, written through the stream writer.
    std::filesystem::create_directories(work() / "movies");
    zu_tvideostream* v = zu_videostream_new();
    zu_videostream_setsizex(v, 32);
    zu_videostream_setsizey(v, 24);
    zu_videostream_setframepersecond(v, 25);
    ASSERT_EQ(zu_videostream_open(v, "movies/clip.vid", ZU_VIDEOSTREAM_WRITE), 1);
    zu_videostream_write(v);
    zu_videostream_write(v);
    zu_videostream_close(v);
    zu_videostream_free(v);
    writefile(work() / "scripts/run.kos", "class run\ndim n,int\nlabel main\n    n += 1\n    end 0\n");

    struct Case {
        const char* line;
        int32_t result;
        const char* consoleline;  // the last console line afterwards (null: not checked)
    };
    // The pictures wait for a press of the pointer.
    timeline("t0 press 0 a\nt100 press 0 a\n");
    const Case cases[] = {
        {"", 0, nullptr},
        {"missing.bpk", 0, "missing.bpk"},
        {"image.bmp", 0, "image.bmp"},  // the loader reads it, the table has no row for it
        {"picture.bpk", 1, nullptr},
        {"shot.GIF extra words", 1, nullptr},
        {"notes.txt", 1, "notes.txt"},
        {"movies/clip.vid", 1, "movies/clip.vid"},  // played to its last frame
        {"noise.snd", 0, "noise.snd"},              // no sound: the editor is not run
        {"scripts/run.kos", 1, "Operations done."},
    };
    zu_winbox_answerqueue(ZU_WINBOX_DIALOG_TEXTEDITOR, 0, nullptr);  // the text file's editor: left at once
    for (const Case& c : cases) {
        char cwd[512] = {};
        EXPECT_EQ(zu_kestrune_command(c.line), c.result) << c.line;
        if (c.consoleline) {
            EXPECT_EQ(console().back(), c.consoleline) << c.line;
        }
        zu_file_setcurrentdirectory("/");
        (void)cwd;
    }
    const auto& calls = zu_kestrunedialog::calls();
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.back(), "texteditor Text file");
    EXPECT_TRUE(consolehas("Executing..."));
}

TEST_F(KernelPlugin, AScriptWithErrorsOpensTheConsole)
{
    writefile(work() / "bad.kos", "class bad\nlabel main\n    nosuchinstruction 1,2\n");
    // The console window takes a queued (empty) command and closes.
    zu_winbox_answerqueue(ZU_WINBOX_DIALOG_CONSOL, 0, "");
    EXPECT_EQ(zu_kestrune_command("bad.kos"), 1);
    EXPECT_EQ(console().back(), "Errors found!");
    EXPECT_EQ(zu_winbox_answercount(ZU_WINBOX_DIALOG_CONSOL), 0);
}

TEST_F(KernelPlugin, TheOptionEditorReappliesTheOptions)
{
    zu_tfield* field = zu_sys_getfield();
    ASSERT_NE(field, nullptr);
    zu_field_setnamedkeyvalue(field, "kestrune_debug", "0");
    zu_field_movenamedkeytopos(field, "render_fov", 0);
    zu_winbox_answerqueue(ZU_WINBOX_DIALOG_FIELDEDITOR, 0, nullptr);
    zu_kestrune_option();
    EXPECT_EQ(zu_sys_getfield(), field);
    EXPECT_EQ(zu_sys_getdebugmode(), 0);
    EXPECT_EQ(zu_field_getkeyindex(field, "render_fov"), 16);
    EXPECT_EQ(zu_kestrunedialog::calls().back(), "field Kestrune options");
    // The shell's "open" goes to the kernel.
    writefile(work() / "hello.txt", "hi\n");
    zu_winbox_answerqueue(ZU_WINBOX_DIALOG_TEXTEDITOR, 0, nullptr);
    zu_kostools_command("open hello.txt");
    EXPECT_EQ(zu_kestrunedialog::calls().back(), "texteditor Text file");
}

}  // namespace

namespace {

// A level file test-runs (here ended by a held key 0) and a project file
// becomes the editor's project.
TEST_F(KernelPlugin, LevelsRunAndProjectsOpen)
{
    zu_tbase* level = zu_base_new();
    zu_base_setname(level, "room");
    zu_base_insertworld3d(level, zu_testboxworld({zu_testfloor(0.0f)}));
    zu_base_save(level, "room.bse");
    zu_base_free(level);
    zu_keyboard_install();
    zu_keyboard_setkey(0, 1);
    EXPECT_EQ(zu_kestrune_command("room.bse"), 1);
    EXPECT_EQ(zu_baseed_geteditmode(), 0);
    zu_keyboard_setkey(0, 0);

    zu_baseed_insertbasic();
    zu_baseed_saveproject("game.prj");
    zu_baseed_freeproject();
    EXPECT_EQ(zu_baseed_getnbbasic(), 0);
    EXPECT_EQ(zu_kestrune_command("game.prj"), 1);
    EXPECT_EQ(zu_baseed_getnbbasic(), 1);
    zu_baseed_freeproject();
}

}  // namespace
