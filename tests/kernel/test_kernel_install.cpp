// The kernel's installation: the order of the modules, the option field and
// its application, the renderer's flags, the embedded and standalone starts.
#include <cstdio>

#include "kernel_testutil.h"
#include "zu_eng3d.h"
#include "zu_field.h"
#include "zu_file.h"
#include "zu_filevirtual.h"
#include "zu_modules.h"
#include "zu_profile.h"
#include "zu_screen.h"
#include "zu_sys.h"

namespace {

std::vector<std::string> g_trace;

void trace(const char* module, int32_t install)
{
    g_trace.push_back(std::string(install ? "install " : "uninstall ") + module);
}

// The kernel's order, keeping the modules the table holds with that step.
std::vector<std::string> expected(bool install)
{
    std::vector<std::string> order;
    const int32_t n = install ? zu_kestrune_getnbinstallorder() : zu_kestrune_getnbuninstallorder();
    for (int32_t i = 0; i < n; ++i) {
        const char* name = install ? zu_kestrune_getinstallorder(i) : zu_kestrune_getuninstallorder(i);
        const zu_tmodule* m = zu_modules_findmodule(name);
        if (m && (install ? m->install : m->uninstall)) order.push_back(std::string(install ? "install " : "uninstall ") + name);
    }
    return order;
}

using KernelInstall = KernelTest;

TEST_F(KernelInstall, ModulesGoUpAndDownInTheKernelsOrder)
{
    // Which of the kernel's modules the table holds today.
    std::string present, absent;
    for (int32_t i = 0; i < zu_kestrune_getnbinstallorder(); ++i) {
        const char* name = zu_kestrune_getinstallorder(i);
        (zu_modules_findmodule(name) ? present : absent) += std::string(" ") + name;
    }
    std::printf("[ kernel   ] present:%s\n[ kernel   ] absent:%s\n", present.c_str(), absent.c_str());
    EXPECT_STREQ(zu_kestrune_getinstallorder(0), "zu_sys");
    EXPECT_STREQ(zu_kestrune_getinstallorder(13), "zu_groundgenerator");
    EXPECT_STREQ(zu_kestrune_getuninstallorder(12), "zu_sys");

    g_trace.clear();
    zu_kestrune_settrace(trace);
    ASSERT_EQ(zu_kestrune_install(ZU_KESTRUNE_EMBEDDED), 1);
    EXPECT_EQ(g_trace, expected(true));
    // The order the Part gives, for the modules built so far.
    const std::vector<std::string> installs = {"install zu_sys",    "install zu_scratchbuffer", "install zu_filevirtual",
                                               "install zu_mouse",  "install zu_profile",       "install zu_kos",
                                               "install zu_bitmap", "install zu_font",          "install zu_winbox",
                                               "install zu_kostools", "install zu_render", "install zu_soundmixer", "install zu_baseed",
                                               "install zu_groundgenerator"};
    EXPECT_EQ(g_trace, installs);
    // A second install is harmless: nothing runs again.
    EXPECT_EQ(zu_kestrune_install(ZU_KESTRUNE_EMBEDDED), 1);
    EXPECT_EQ(g_trace.size(), installs.size());

    g_trace.clear();
    zu_kestrune_uninstall();
    EXPECT_EQ(g_trace, expected(false));
    const std::vector<std::string> uninstalls = {
        "uninstall zu_groundgenerator", "uninstall zu_baseed", "uninstall zu_soundmixer", "uninstall zu_render",  "uninstall zu_profile", "uninstall zu_kostools",     "uninstall zu_winbox",
        "uninstall zu_font",    "uninstall zu_mouse",   "uninstall zu_kos",          "uninstall zu_filevirtual",
        "uninstall zu_scratchbuffer", "uninstall zu_sys"};
    EXPECT_EQ(g_trace, uninstalls);
    EXPECT_EQ(zu_sys_getfield(), nullptr);
    zu_kestrune_uninstall();
    EXPECT_EQ(g_trace.size(), uninstalls.size());
    zu_kestrune_settrace(nullptr);
}

TEST_F(KernelInstall, EmbeddedStartUsesTheDefaultsAndShowsTheBanner)
{
    // A field file in the work root is not read in an embedded start.
    zu_tfield* file = zu_field_new();
    zu_field_insertkey(file, "render_fov", "1024", "int1limit(256,3000)");
    zu_field_save(file, "kestrune.fld");
    zu_field_free(file);
    ASSERT_GT(zu_file_getsize("kestrune.fld"), 0);

    const uint64_t frames = host::sinkFrameCount();
    ASSERT_EQ(zu_kestrune_install(ZU_KESTRUNE_EMBEDDED), 1);
    zu_tfield* field = zu_sys_getfield();
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(zu_field_getnbkey(field), ZU_KESTRUNE_NBOPTION);
    EXPECT_STREQ(zu_field_getnamedkeyvalue(field, "render_fov"), "2048");
    // The default start-up screen asks for 800 x 600 x 16, which the
    // console's back end answers with its own 640 x 528.
    EXPECT_EQ(zu_screen_getsizex(), 640);
    // No splash: no frame presented.
    EXPECT_EQ(host::sinkFrameCount(), frames);
    // The banner: two lines, the name line, an empty line.
    const std::string name = std::string(zu_kestrune_getname()) + " - " + zu_driver_getmachinename() + " - ";
    const auto lines = console();
    ASSERT_GE(lines.size(), 4u);
    EXPECT_EQ(lines[lines.size() - 2].substr(0, std::min(name.size(), size_t(70))), name.substr(0, 70));
    EXPECT_EQ(lines.back(), "");
    EXPECT_STREQ(zu_kestrune_getname(), "Kestrune engine 8194");
    EXPECT_EQ(zu_kestrune_getversion(), 8194);
    // The built-in pack is mounted only while the modules install.
    EXPECT_EQ(zu_filevirtual_getnamedfilevirtual("kestrune_filebuffer.dsk"), nullptr);
    EXPECT_GT(zu_kestrune_getfilebuffersize(), 0);
    EXPECT_NE(zu_kestrune_getfilebufferpointer(), nullptr);
}

TEST_F(KernelInstall, OptionFieldKeepsValuesAndOrdersKeys)
{
    zu_tfield* field = zu_field_new();
    zu_field_insertkey(field, "render_fov", "1024", "int1limit(256,3000)");
    zu_field_insertkey(field, "", "orphan", "");
    zu_field_insertkey(field, "mygame_level", "3", "int1");
    zu_field_insertkey(field, "render_texturelimit", "256", "list(0,64,128,256,512,1024,2048)");
    zu_sys_setfield(field);
    zu_kestrune_updateoption();

    ASSERT_EQ(zu_field_getnbkey(field), ZU_KESTRUNE_NBOPTION + 2);
    for (int32_t i = 0; i < ZU_KESTRUNE_NBOPTION; ++i) {
        const zu_tkestruneoption* row = zu_kestrune_getoptionrow(i);
        EXPECT_STREQ(zu_field_getindexedkeyname(field, i), row->name) << i;
    }
    // Existing keys keep their values at their positions.
    EXPECT_EQ(zu_field_getkeyindex(field, "render_fov"), 16);
    EXPECT_STREQ(zu_field_getnamedkeyvalue(field, "render_fov"), "1024");
    EXPECT_EQ(zu_field_getkeyindex(field, "render_texturelimit"), 13);
    EXPECT_STREQ(zu_field_getnamedkeyvalue(field, "render_texturelimit"), "256");
    EXPECT_EQ(zu_field_getkeyindex(field, "render_texturemipmap"), 12);
    // The key without a name comes right after the table, the foreign one last.
    EXPECT_STREQ(zu_field_getindexedkeyname(field, 56), "");
    EXPECT_STREQ(zu_field_getindexedkeyvalue(field, 56), "orphan");
    EXPECT_STREQ(zu_field_getindexedkeyname(field, 57), "mygame_level");
    // Defaults and controls of inserted keys, the separators.
    EXPECT_STREQ(zu_field_getnamedkeyvalue(field, "kestrune_startupscreen"), "0,0,32,\"\"");
    EXPECT_STREQ(zu_field_getnamedkeycontrol(field, "importer_weldingsize"), "int1limit,1,16777216");
    EXPECT_STREQ(zu_field_getindexedkeyname(field, 7), "---------- 0 ----------");
    EXPECT_STREQ(zu_field_getindexedkeyname(field, 55), "---------- 3 ----------");
    EXPECT_STREQ(zu_field_getindexedkeyvalue(field, 55), "");
    // A second update changes nothing.
    zu_kestrune_updateoption();
    EXPECT_EQ(zu_field_getnbkey(field), ZU_KESTRUNE_NBOPTION + 2);
    EXPECT_EQ(zu_field_getkeyindex(field, "render_fov"), 16);
    zu_field_free(field);
    zu_sys_resetfield();
}

TEST_F(KernelInstall, OptionsApplied)
{
    struct Case {
        const char* key;
        const char* value;
        int32_t debug;    // the debug mode afterwards (set to 2 before)
        int32_t profile;  // the profiler's switch afterwards
        int32_t log;
        float welding;
    };
    const Case cases[] = {
        {"kestrune_debug", "3", 2, 1, 0, 0.125f},  // 3 is no debug mode: left as it was
        {"kestrune_debug", "0", 0, 1, 0, 0.125f},
        {"kestrune_debug", "1", 1, 1, 0, 0.125f},
        {"kestrune_profiler", "0", 1, 0, 0, 0.125f},
        {"kestrune_logfile", "1", 1, 1, 1, 0.125f},
        {"importer_weldingsize", "32", 1, 1, 0, 0.125f},
        {"importer_weldingsize", "512", 1, 1, 0, 2.0f},
        {"importer_weldingsize", "1", 1, 1, 0, 1.0f / 256.0f},
    };
    for (const Case& c : cases) {
        zu_sys_setdebugmode(2);
        zu_tfield* field = zu_field_new();
        zu_field_insertkey(field, c.key, c.value, "");
        zu_sys_setfield(field);
        zu_kestrune_updateoption();
        EXPECT_EQ(zu_sys_getdebugmode(), c.debug) << c.key << "=" << c.value;
        EXPECT_EQ(zu_profile_isenabled() != 0, c.profile != 0) << c.key << "=" << c.value;
        EXPECT_EQ(zu_sys_islogenabled() != 0, c.log != 0) << c.key << "=" << c.value;
        EXPECT_EQ(zu_eng3d_getweldingsize(), c.welding) << c.key << "=" << c.value;
        // Every other key has its default.
        EXPECT_EQ(zu_field_getnbkey(field), ZU_KESTRUNE_NBOPTION);
        EXPECT_STREQ(zu_field_getnamedkeyvalue(field, "render_facebuffer"), "4096");
        zu_sys_disablelog();
        zu_field_free(field);
        zu_sys_resetfield();
    }
}

TEST_F(KernelInstall, RendererFlagsFromTheOptions)
{
    struct Case {
        std::vector<std::pair<const char*, const char*>> options;
        int32_t flags;     // asked
        int32_t expected;  // installed
    };
    const Case cases[] = {
        {{}, 0x40, 0x640},
        {{{"render_hardwarerender", "0"}}, 0x40, 0x600},  // the software renderer, geometry flags kept
        {{{"render_hardwarerender", "0"}}, 0x00, 0x600},
        {{{"render_mode", "WireFrame"}}, 0x40, 0x642},
        {{{"render_multichannel", "0"}}, 0x40, 0x644},
        {{{"render_highquality", "1"}}, 0x40, 0x648},
        {{{"render_texturemipmap", "0"}}, 0x40, 0x660},
        {{{"render_hardwarestaticgeom", "0"}, {"render_hardwaredynamicgeom", "0"}}, 0x40, 0x40},
        {{{"render_hardwaredynamicgeom", "0"}}, 0x40, 0x240},
    };
    zu_screen_setmode(320, 240, 16, -1, "");
    for (const Case& c : cases) {
        zu_tfield* field = zu_field_new();
        for (const auto& [key, value] : c.options) zu_field_insertkey(field, key, value, "");
        zu_field_insertkey(field, "render_fov", "1500", "");
        zu_sys_setfield(field);
        zu_kestrune_updateoption();
        EXPECT_EQ(zu_kestrune_eng3dflags(c.flags), c.expected) << std::hex << c.flags << " " << c.options.size();
        // The renderer goes up with them (it may add flags of its own) and
        // the options' field of view.
        zu_kestrune_installeng3d(c.flags);
        EXPECT_EQ(zu_eng3d_isinstalled(), 1);
        EXPECT_EQ(zu_eng3d_getflag() & 0x40, c.expected & 0x40);
        EXPECT_EQ(zu_eng3d_getfov(), 1500);
        zu_kestrune_uninstalleng3d();
        zu_field_free(field);
        zu_sys_resetfield();
    }
}

// The standalone start from the sample configuration archive the tools
// author: its options, its compiled start-up script, the splash on the
// clock, the plug-in beside it.
TEST_F(KernelInstall, StandaloneStartFromTheConfigurationArchive)
{
    const std::filesystem::path data = std::filesystem::path(ZU_SAMPLE_DATA_DIR) / "kernel";
    std::filesystem::copy_file(data / "kestrunezu.dsk", disc() / "kestrunezu.dsk");
    std::filesystem::copy_file(data / "plugin.kox", disc() / "plugin.kox");

    const uint64_t frames = host::sinkFrameCount();
    const uint32_t start = host::clockMs();
    ASSERT_EQ(zu_kestrune_install(ZU_KESTRUNE_STANDALONE), 1);
    const uint32_t elapsed = host::clockMs() - start;
    const uint64_t shown = host::sinkFrameCount() - frames;

    // The archive's options: the screen (the back end answers 640 x 480 with
    // its own mode) and the field of view.
    EXPECT_STREQ(zu_field_getnamedkeyvalue(zu_sys_getfield(), "kestrune_startupscreen"), "640,480,16,\"\"");
    EXPECT_EQ(zu_screen_getsizex(), 640);
    EXPECT_STREQ(zu_field_getnamedkeyvalue(zu_sys_getfield(), "render_fov"), "1024");
    EXPECT_EQ(zu_field_getkeyindex(zu_sys_getfield(), "render_fov"), 16);
    // The splash: a fade-in while a counter stays below 256 and a hold while
    // another stays below 512, each advanced by half the frame's
    // milliseconds at every frame presented: the frames and the time they
    // take on the clock follow.
    const int32_t frame = zu_sys_gettimer();
    ASSERT_GT(frame, 1);
    const int32_t step = frame >> 1;
    const uint64_t expected = uint64_t((256 + step - 1) / step + (512 + step - 1) / step);
    EXPECT_EQ(shown, expected);
    EXPECT_EQ(elapsed, uint32_t(shown) * uint32_t(frame));
    // The archive is unmounted, the plug-in beside it loaded.
    EXPECT_EQ(zu_filevirtual_getnamedfilevirtual("kestrunezu.dsk"), nullptr);
    ASSERT_EQ(zu_kestrune_getnbplugin(), 1);
    EXPECT_NE(zu_kestrune_getnamedplugin("SAMPLE plugin"), nullptr);
    EXPECT_EQ(zu_kestrune_getnamedplugin("other"), nullptr);

    zu_kestrune_uninstall();
    EXPECT_EQ(zu_kestrune_getnbplugin(), 0);
}

// A frame time below 2 ms would make the splash's counters stand still (half
// of it is 0): they still advance by 1, so the splash ends.
TEST_F(KernelInstall, SplashEndsOnAStillClock)
{
    // The system services' install clears a forced frame time: force it
    // once they are up.
    zu_kestrune_settrace([](const char* module, int32_t install) {
        if (install && std::string(module) == "zu_kos") zu_sys_forcetimer(1.0f);
    });
    const uint64_t frames = host::sinkFrameCount();
    ASSERT_EQ(zu_kestrune_install(ZU_KESTRUNE_STANDALONE), 1);
    EXPECT_EQ(host::sinkFrameCount() - frames, 256u + 512u);
    zu_sys_forcetimer(0.0f);
    zu_kestrune_settrace(nullptr);
}

// The start-up script's main label answering 0 stops the start; the
// compiled-only mode takes only "init.koc", never a plain source.
TEST_F(KernelInstall, StartUpScriptAndTheCompiledOnlyMode)
{
    writefile(work() / "init.kos",
              "class init\ndim runs,int\nlabel startup\n    runs += 1\n    end 1\nlabel main\n    end 0\n");
    EXPECT_EQ(zu_kestrune_install(ZU_KESTRUNE_COMPILEDONLY), 1);
    zu_kestrune_uninstall();
    EXPECT_EQ(zu_kestrune_install(ZU_KESTRUNE_STANDALONE), 0);
    zu_kestrune_uninstall();
    EXPECT_EQ(zu_kestrune_isinstalled(), 0);
}

}  // namespace
