// Engine kernel: the benchmark tool (triangles per second of the renderer in
// five set-ups, a report to edit and save).
//
// The test scene is built once through the scene module: a sphere "Sphere"
// of 50 segments and radius 256 at the origin (material 0, render mode 12,
// mapped; white), checked, welded, sphere-mapped on channel 0, ngonified in
// the free mode and checked again; T is the triangle count of its objects.
// Each set-up installs the renderer, then the scene (its textures and, on
// the hardware set-ups, its static or dynamic geometry on the driver), sets
// the camera at (0, 0, 1024) looking at the sphere, and displays the scene
// n times a frame; the scene is uninstalled before the renderer.
#include <string>

#include "zu_driver.h"
#include "zu_eng3d.h"
#include "zu_kestrune_internal.h"
#include "zu_keyboard.h"
#include "zu_numeric.h"
#include "zu_obj3d_edit.h"
#include "zu_obj3d_project.h"
#include "zu_profile.h"
#include "zu_render.h"
#include "zu_scn3d_check.h"
#include "zu_scn3d_display.h"
#include "zu_scn3d_forest.h"
#include "zu_scn3d_install.h"
#include "zu_scn3d_life.h"
#include "zu_scn3d_play.h"
#include "zu_scn3d_primitive.h"
#include "zu_scn3d_trianglify.h"
#include "zu_scn3d_weld.h"
#include "zu_screen.h"
#include "zu_str.h"
#include "zu_sys.h"
#include "zu_wbtexteditor.h"
#include "zu_winbox.h"

namespace {

constexpr int32_t kSegments = 50;
constexpr float kRadius = 256.0f;
constexpr float kCameraZ = 1024.0f;
constexpr int32_t kEscape = 27;

struct Setup {
    int32_t flags;
    const char* label;
};
constexpr Setup kSetups[] = {
    {2, "wireframe software - "},
    {8, "pure software - "},
    {64, "pure hardware - "},
    {1088, "dynamic hardware - "},
    {576, "static hardware - "},
};

void append(zu_ttexteditor* report, const char* text) { zu_winbox_texteditorinsertline(report, text, 0, -1, -1); }

// The test scene (null when the scene module runs out of memory) and its
// triangle count.
zu_tscn3d* buildscene(int32_t* triangles)
{
    *triangles = 0;
    zu_tscn3d* scene = zu_scn3d_new();
    if (!scene) return nullptr;
    zu_scn3d_createsphere(scene, "Sphere", kSegments, 0, ZU_RENDER_MAP, 255, 255, 255, 255, 0.0f, 0.0f, 0.0f,
                          kRadius);
    zu_scn3d_check(scene);
    zu_scn3d_weld(scene);
    zu_obj3d_spheremap(zu_scn3d_getindexedobj3d(scene, 0), 0);
    zu_scn3d_ngonify(scene, 1);
    zu_scn3d_check(scene);
    for (int32_t i = 0; i < zu_scn3d_getnbobj3d(scene); ++i)
        *triangles += zu_obj3d_getnbtriangle(zu_scn3d_getindexedobj3d(scene, i));
    return scene;
}

void drawscene(zu_tscn3d* scene, int32_t n)
{
    for (int32_t i = 0; i < n; ++i) zu_scn3d_display(scene);
}

}  // namespace

int32_t zu_kestrune_benchgrow(int32_t n) { return n + (n >> 4) + 1; }

void zu_kestrune_benchmark()
{
    zu_winbox_printconsol("");
    zu_winbox_printconsol("Welcome to the Kestrune engine benchmark.");
    zu_winbox_printconsol("Please close all other applications before running the benchmark.");
    zu_winbox_printconsol(
        "Run the benchmark programs, answer the questions of the generated report and send it to the "
        "Kestrune engine team.");
    zu_winbox_printconsol("The benchmark can take few minutes, you can press esc for abort.");
    if (zu_winbox_request("Do you want to continue?", -1, -1) != 0) return;

    zu_ttexteditor* report = zu_winbox_texteditornew();
    append(report, "=====================");
    append(report, "Kestrune engine benchmark");
    append(report, "=====================");
    append(report, "");
    append(report, "Please answer the questions below and send this file to the Kestrune engine team.");
    append(report, "All questions must be filled correctly for being registered with official results!");
    append(report, "");
    append(report, "Operating system: (ex: Windows XP, MacOsX 10.5, Debian Linux 4.0)");
    append(report, "Processor, hardware thread, frequency and ram: (ex: AMD Athlon XP 2800+, 1 thread, 1600MHz, 512Mb)");
    append(report, "Graphic card and ram: (ex: NVidia GeForce4 420 Go, 32Mb)");
    append(report, "Owner and name of the machine: (ex: Jane Doe, living-room console)");
    append(report, (std::string("Engine version: ") + zu_kestrune_getname()).c_str());
    append(report, (std::string("Engine driver: ") + zu_driver_getmachinename()).c_str());

    zu_screen_setmode(640, 480, 16, -1, "");
    zu_sys_setdebugmode(0);
    zu_profile_enable();

    int32_t triangles = 0;
    zu_tscn3d* scene = buildscene(&triangles);
    bool abort = false;
    for (const Setup& setup : kSetups) {
        zu_eng3d_install(setup.flags, 4096);
        zu_scn3d_install(scene);
        zu_scn3d_setcamera(scene, 0, 0, 0, 0.0f, 0.0f, kCameraZ);
        int32_t n = 1;
        float best = 0.0f;
        for (;;) {
            zu_keyboard_inkey();
            for (int32_t frame = 0; frame < 2; ++frame) {
                zu_eng3d_clearscreen();
                zu_eng3d_begin3d();
                drawscene(scene, n);
                zu_eng3d_end3d();
                zu_eng3d_flush();
                const int32_t fps = zu_profile_getelementvalue(zu_profile_getnamedelement("Fps"));
                const float rate = float(triangles) * float(n) * float(fps);
                if (rate > best) best = rate;
            }
            if (zu_sys_gettimer() >= 1000) break;
            n = zu_kestrune_benchgrow(n);
            if (zu_keyboard_getlastkey() == kEscape) {
                abort = true;
                break;
            }
        }
        zu_scn3d_uninstall(scene);
        zu_eng3d_uninstall();

        const int32_t whole = zu_ftoi(best);
        // The check code is a cosmetic tag, not an integrity check: anyone
        // who edits the rate can recompute it from the constant. It only
        // makes a hand-edited line stand out to a casual reader.
        const int32_t tag = int32_t(uint32_t(whole) ^ ZU_KESTRUNE_BENCHTAG);
        char line[512] = "Benchmark result: ";
        zu_str_appenddec(line, whole);
        zu_str_append(line, " triangles per second (");
        zu_str_append(line, setup.label);
        zu_str_appendhex(line, tag);  // "0x" and 8 digits
        zu_str_append(line, ").");
        zu_winbox_printconsol(line);
        append(report, line);
    }

    zu_scn3d_free(scene);

    std::vector<std::string>& kept = zu_kestrune_record().benchreport;
    kept.clear();
    for (int32_t i = 0; i < zu_winbox_texteditorgetnbline(report); ++i) {
        char* text = nullptr;
        zu_winbox_texteditorgetline(report, &text, nullptr, nullptr, i);
        kept.emplace_back(text ? text : "");
    }
    if (abort) {
        zu_winbox_texteditorfree(report);
        return;
    }
    if (zu_winbox_request("Do you want to edit and save result?", -1, -1) == 0)
        report = static_cast<zu_ttexteditor*>(zu_kestrunedialog::texteditor(report, "Benchmark"));
    zu_winbox_texteditorfree(report);
    zu_winbox_consol(-1, -1);
}
