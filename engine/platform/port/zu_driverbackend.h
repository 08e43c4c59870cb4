// The driver port and its console back end: the table through which the
// port calls the back end, and the port's services the back end uses.
//
// The port (zu_driver.cpp) implements over the host layer what is the same
// on every back end: the driver heap, the debug output, file names, files and
// listings, the clocks and the fixed results of what this system never
// offers (libraries, processes, network). Everything that is the console's
// own (start and stop, the screen and its flush, the frame timer, input, the
// disc's transfers and error states, save data, sound voices, the 3D back end
// and the extension options) goes through the table below, which the back
// end registers when it is linked. While no back end is registered, or for a
// row it leaves null, the operation does nothing and answers the failure
// value written in zu_driver.h beside it (0, 0.0, null or -1).
//
// Adding a driver operation of the back end: a row here, its forwarder in
// zu_driver.cpp (one line) and its entry in the back end's table.
#pragma once
#include <cstdint>

#include "zu_driver.h"

namespace host {
struct DiscFile;
struct DiscWriteFile;
}  // namespace host

// A driver file: a host disc file when opened for reading, a host write file
// (work root, replaced at close) when opened for writing.
struct zu_tdriverfile {
    host::DiscFile* file;
    host::DiscWriteFile* writefile;
    int32_t position;
    int32_t size;
    int32_t failed;  // 1 once a write was not taken whole: the close discards the file
};

// Every row is null unless the back end fills it.
struct zu_tdriverbackend {
    // ---- life cycle ----
    void (*install)() = nullptr;  // the back end's record cleared, video output up
    void (*start)(void* parameter) = nullptr;
    void (*stop)() = nullptr;
    void (*uninstall)() = nullptr;  // ends the program through the host halt hook
    void (*reset)() = nullptr;  // back to program start (see zu_driver_reset)
    // ---- polls before every disc access ----
    void (*checkresetshutdown)() = nullptr;
    void (*checkdvderror)() = nullptr;
    // ---- disc transfers ----
    void (*filereadasync)(zu_tdriverfile* file, void* buffer, int32_t count) = nullptr;
    int32_t (*fileisasyncready)() = nullptr;
    int32_t (*fileispending)(zu_tdriverfile* file) = nullptr;  // 1 while a transfer into this file runs
    // ---- screen ----
    void (*screensetmode)(int32_t mode) = nullptr;
    void (*screensetdefaultmode)() = nullptr;
    int32_t (*screengetsizex)() = nullptr;
    int32_t (*screengetsizey)() = nullptr;
    void (*screenflush2d)() = nullptr;
    void (*screenflush3d)() = nullptr;
    // ---- frame timer and input ----
    int32_t (*gettimer)() = nullptr;
    void (*readinput)() = nullptr;
    void (*installkeyboard)() = nullptr;
    void (*uninstallkeyboard)() = nullptr;
    void (*remotesetaccplaymode)(int32_t channel, int32_t mode) = nullptr;
    void (*remotesetposparam)(int32_t channel, float play, float sensitivity) = nullptr;
    // ---- save data ----
    int32_t (*memorycardload)(const char* name, void** buffer, int32_t* length) = nullptr;
    int32_t (*memorycardsave)(const char* name, const void* buffer, int32_t length) = nullptr;
    // ---- sound voices ----
    int32_t (*issoundenabled)() = nullptr;
    int32_t (*soundinit)() = nullptr;
    void (*soundreset)() = nullptr;
    int32_t (*soundplay)(zu_tsound* sample, int32_t volume, int32_t pitch, int32_t panning, int32_t flags) = nullptr;
    void (*soundstop)(int32_t voice) = nullptr;
    void (*soundupdate)(int32_t voice, int32_t volume, int32_t pitch, int32_t panning) = nullptr;
    void (*soundpause)(int32_t voice) = nullptr;
    void (*soundresume)(int32_t voice) = nullptr;
    void (*soundmixer)() = nullptr;
    int32_t (*soundgetstate)(int32_t voice) = nullptr;
    int32_t (*soundgetpos)(int32_t voice) = nullptr;
    int32_t (*soundgetvolume)(int32_t voice) = nullptr;
    int32_t (*soundgetpitch)(int32_t voice) = nullptr;
    int32_t (*soundgetpanning)(int32_t voice) = nullptr;
    int32_t (*soundinitdoublebuffer)(void* samples, int32_t rate, int32_t stereo, int32_t size, int32_t volume,
                                     int32_t last) = nullptr;
    int32_t (*soundwritedoublebuffer)(void* samples, int32_t volume, int32_t last) = nullptr;
    void (*soundresetdoublebuffer)() = nullptr;
    // ---- 3D back end ----
    void (*render3dinstall)() = nullptr;
    void (*render3duninstall)() = nullptr;
    int32_t (*render3dstart)() = nullptr;
    void (*render3dstop)() = nullptr;
    void (*render3dshader)(zu_tmaterial3d* material, int32_t alpha, int32_t mode, int32_t unused) = nullptr;
    void (*render3dbegin)(int32_t count) = nullptr;
    void (*render3dvertex)(float x, float y, float z, float red, float green, float blue, float u, float v) = nullptr;
    void (*render3dend)() = nullptr;
    void (*render3dclearscreen)() = nullptr;
    void (*render3dsetstaticcamera)(int32_t ax, int32_t ay, int32_t az, float x, float y, float z) = nullptr;
    void (*render3daddstaticlight)(int32_t red, int32_t green, int32_t blue, float x, float y, float z,
                                   float radius) = nullptr;
    void* (*render3dloadstaticgeom)(zu_tscn3d* scene) = nullptr;
    void (*render3dunloadstaticgeom)(void* handle) = nullptr;
    void (*render3ddrawstaticgeom)(void* handle) = nullptr;
    void* (*render3dloaddynamicgeom)(zu_tscn3d* scene) = nullptr;
    void (*render3dunloaddynamicgeom)(void* handle) = nullptr;
    void (*render3ddrawdynamicgeom)(void* handle) = nullptr;
    void (*render3dloadmaterial)(int32_t count, zu_tmaterial3d* materials) = nullptr;
    void (*render3dunloadmaterial)(int32_t count, zu_tmaterial3d* materials) = nullptr;
    int32_t (*render3dgettexturesize)(zu_tmaterial3d* material) = nullptr;
    void (*render3dscreencapture)(uint16_t* buffer, int32_t width, int32_t height) = nullptr;
    int32_t (*render3dupdatematerial)(zu_tmaterial3d* material, const uint16_t* pixels, int32_t width,
                                      int32_t height) = nullptr;
    void (*render3dscreentomaterial)(zu_tmaterial3d* material) = nullptr;
    // ---- extension options ----
    void (*extrun)(int32_t id) = nullptr;
    int32_t (*extgetint)(int32_t id) = nullptr;
    float (*extgetfloat)(int32_t id) = nullptr;
    void* (*extgetvoid)(int32_t id) = nullptr;
    void (*extsetint)(int32_t id, int32_t value) = nullptr;
    void (*extsetfloat)(int32_t id, float value) = nullptr;
    void (*extsetvoid)(int32_t id, void* pointer) = nullptr;
};

// Registers the back end (null removes it). The registration survives
// zu_driver_reset.
void zu_driver_setbackend(const zu_tdriverbackend* backend);
// The registered back end, null when none is (tests copy it to change a row).
const zu_tdriverbackend* zu_driver_getbackend();

// ---- the port's services for the back end ----
// What the driver heap could still give in one block of this alignment.
uint32_t zu_driver_memgetallocatable(uint32_t alignment);
// A driver block that a heap of the heap manager lives on: given back by the
// next zu_driver_reset or zu_driver_start, once the heap manager has been
// reset (the heap manager goes first when it still holds heaps).
void zu_driver_memdeallocafterheaps(void* block);
