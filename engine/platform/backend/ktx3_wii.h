// The console back end: brings the console up for the engine, presents every
// frame, paces frames, turns the reset and power buttons into a restart or a
// shutdown, runs the disc's transfers and error states, and implements the
// console's screen, input, save data, sound voice, 3D and extension option
// operations of the driver. It registers its table with the driver port
// (zu_driverbackend.h) when it is linked. Its platform calls go to the host
// layer (platform/host).
//
// Memory:
//   driver heap      the port's (zu_driver_memalloc): the whole first arena,
//                    or the C heap with the arena's size as its budget; the
//                    heap manager's first heap
//   engine MEM1 heap all that is still allocatable in the driver heap at
//                    start, less 64 KB; a custom heap of the heap manager
//   engine MEM2 heap the whole second arena when there is one; a custom heap,
//                    primary from the end of start on
//
// Stops that never return (panic, restart, shutdown, a fatal disc error, the
// end of zu_driver_stop) go through the host halt hook.
//
// The back end's pieces:
//   ktx3_wii.cpp         start and stop, frames and timing, disc transfers,
//                        the screen, the table registered with the port
//   ktx3_wii_remote.cpp  the remotes: the per-frame remote step, the
//                        connection check and its error pause, the input step
//                        without a frame, MotionPlus calibration
//   ktx3_wii_home.cpp    the HOME menu, its files, the start-up strap screens
//   ktx3_wii_save.cpp    save data and the save banner on the flash store
//   ktx3_wii_voice.cpp   the 16 sound voices on the host mixer
//   ktx3_wii_option.cpp  the numeric extension options
//   ktx3_wii_render.cpp  the hardware 3D back end: frame set-up, the 26
//                        render modes, immediate faces
//   ktx3_wii_geom.cpp    scene geometry as static and dynamic display lists
//   ktx3_wii_texture.cpp textures: upload in the tiled layouts, dynamic
//                        refresh, frame to texture, frame read-back
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "host/host_gpu.h"
#include "host/host_home.h"
#include "host/host_remote.h"
#include "zu_driverbackend.h"
#include "zu_driveroption.h"
#include "zu_sound.h"

// The render mode the video output is set up with.
struct zu_trendermode {
    int32_t tvmode;      // zu_cppdriver::tv* value
    int32_t fbwidth;     // frame-buffer width in pixels
    int32_t efbheight;   // embedded frame-buffer height
    int32_t xfbheight;   // display-buffer height
    int32_t xorigin;
    int32_t yorigin;
    int32_t xsize;
    int32_t ysize;
    int32_t fieldmode;   // 0 single field, 1 double field
    int32_t antialias;
    int32_t progressive;
};

using zu_tdiscerrorcallback = void (*)(int32_t code);
using zu_tdiscclearedcallback = void (*)();
// Called when a save-data operation fails; it reads the kind and the flash
// result through extension options 53 and 54.
using zu_tsaveerrorcallback = void (*)();
// Remote error screen (error code) and the input hook that replaces the
// remote step of each frame.
using zu_tremoteerrorcallback = void (*)(int32_t code);
using zu_tinputhook = void (*)();

constexpr int32_t ZU_REMOTE_CHANNELS = 4;
constexpr int32_t ZU_DRIVER_VOICES = 16;

// One of the 16 voice records.
struct zu_tdrivervoice {
    int32_t flags;      // zu_cppdriver::voice* bits
    int32_t frequency;  // of the sample, in Hz
    int32_t volume;     // 0..255
    int32_t pitch;      // 0..8192, 256 = the sample's own speed
    int32_t panning;    // -255..255, recorded only: every voice plays in the centre
    int32_t size;       // of the sample data in bytes, header included
    int32_t unused;
    uint8_t* copy;      // the voice's own copy of the sample data (32-byte aligned), or null
    int32_t hostvoice;  // the host voice playing it
    zu_tsound* shared;  // the sample played in place (the voice holds a reference), or null
    const uint8_t* data;  // the bytes played: the copy or the shared sample's buffer
};

// A material's uploaded texture (its back-end handle points here). Each
// upload makes one record per material; unloading a material frees its own.
struct zu_tbackendtexture {
    uint32_t magic;        // zu_cppdriver::textureMagic while the record lives
    int32_t kind;          // 1, 9, 10 or 11 (the choice table)
    int32_t size;          // edge in texels, 0: no texture
    host::GpuTexture object;
    uint8_t* image;        // the tiled texels, 32-byte aligned, engine MEM2 heap
    size_t imagebytes;
};

// The banner's kept picture and icons (ktx3_wii_save.cpp).
struct zu_tbannerfiles;

// The back end's single global record, cleared by the back-end install.
struct zu_tcppdriverglobal {
    // Frame timer.
    uint32_t timethis = 0;
    uint32_t timeprevious = 0;
    int32_t framedelta = 0;
    int32_t keyboard = 0;
    // Sound voices (the voice module fills these).
    int32_t soundinit = 0;
    void* voices = nullptr;
    int64_t voicestart[ZU_DRIVER_VOICES] = {};
    int64_t voicepause[ZU_DRIVER_VOICES] = {};
    // The double-buffered stream: none on this console. A test turns it on
    // (streamaccept) to feed it; it then records what it was opened with and
    // counts the halves written since, which play one after the other on the
    // clock from streamstart.
    int32_t streamaccept = 0;
    int32_t streamopen = 0;
    int32_t streamrate = 0;
    int32_t streamstereo = 0;
    int32_t streamsize = 0;  // bytes of both halves
    int32_t streamvolume = 0;
    int32_t streamlast = 0;
    int64_t streamstart = 0;
    int64_t streamhalves = 0;  // halves written, the first by the open
    int32_t displaytoggle = 0;
    // Heaps.
    void* mem1block = nullptr;
    void* mem1heap = nullptr;
    void* mem2base = nullptr;
    void* mem2heap = nullptr;
    void* fifo = nullptr;
    zu_trendermode rendermode = {};
    void* displaybuffer[2] = {};  // first and second allocation
    // Disc: the pending asynchronous read.
    zu_tdriverfile* asyncfile = nullptr;
    uint8_t* asyncbuffer = nullptr;
    void* asyncdestination = nullptr;
    int32_t asynccount = 0;
    int32_t asynclength = 0;
    int32_t asyncstart = 0;
    volatile int32_t asyncdone = 0;
    volatile int32_t asyncresult = 0;
    void* audiowork = nullptr;
    int32_t homemenustate = 0;
    zu_tdiscerrorcallback discerrorcallback = nullptr;
    zu_tdiscclearedcallback disccleared = nullptr;
    int32_t discerrorguard = 0;
    int32_t resetpowerswitch = 0;
    int32_t nbbannericon = 0;
    int32_t simulatederror = 0;
    volatile uint32_t flags = 0;  // zu_cppdriver::flag* bits
    // Parameter words A and B of the extension options: a size or a text
    // pointer, so pointer-wide on this host. Each holds the last value
    // written; beside it the id of the option that wrote a pointer (0 after
    // a number), so that a text is only ever read as the kind of text its
    // option takes.
    intptr_t extparameter[2] = {};
    // Capability ids 1 to 10 a test turned off (bit id): they answer 0.
    uint32_t capabilityoff = 0;
    int32_t extpointerid[2] = {};
    // Save data: the kind of the last error, the last flash result, the error
    // callback and the prepared banner record.
    int32_t saveerrorkind = 0;
    int32_t saveresult = 0;
    zu_tsaveerrorcallback saveerrorcallback = nullptr;
    uint8_t* banner = nullptr;
    // The banner's picture and icons as last read from the disc, kept while
    // the files they came from stay as they were (ktx3_wii_save.cpp).
    zu_tbannerfiles* bannerfiles = nullptr;
    void* motionpluswork = nullptr;
    // Remotes: the samples of each channel's last successful read (newest
    // first) and how many the last check read.
    zu_tremotesample samples[ZU_REMOTE_CHANNELS][ZU_REMOTE_SAMPLES] = {};
    int32_t samplecount[ZU_REMOTE_CHANNELS] = {};
    // Accelerations of the previous frame: the remote's x, y, z, then the Nunchuk's.
    float previousacc[ZU_REMOTE_CHANNELS][2][3] = {};
    // The host keyboard's held set as last copied into the key table (its
    // change count), and the channels whose wheel the last step set.
    uint64_t heldkeychanges = 0;
    int32_t wheelset[ZU_REMOTE_CHANNELS] = {};
    int32_t activeremotes = 0;    // -1: no remote is read
    int32_t reportedremotes = 0;  // faults of channels at or above it are not shown
    int32_t nunchukremotes = 0;   // channels below it need a Nunchuk
    int32_t errornesting = 0;     // 1 while a connection check runs
    zu_tinputhook inputhook = nullptr;
    zu_tremoteerrorcallback remoteerror = nullptr;
    // The connection check's counters: milliseconds a transient fault has
    // lasted, and a required Nunchuk has been missing, per channel.
    int32_t faultms[ZU_REMOTE_CHANNELS] = {};
    int32_t nunchukms[ZU_REMOTE_CHANNELS] = {};
    int32_t pointermask = 0;     // pointer cameras on (bit per channel)
    int32_t motionplusmask = 0;  // MotionPlus on (bit per channel)
    int32_t motionplusvideo = 0;
    // HOME menu: the data record with its files, and its sound blocks.
    host::HomeData homedata = {};
    void* homesoundarchive = nullptr;
    void* homesoundwork = nullptr;
    // Hardware 3D: the shader caches (-1: not set), the vertex alpha, the
    // wire outline's count and first vertex (x, y, z, red, green, blue), the
    // static camera (recorded only), the last uploaded material list.
    int32_t currentmode = -1;
    intptr_t currentmaterial = -1;
    intptr_t cacheword = -1;
    int32_t vertexalpha = 0;
    int32_t wirecount = 0;
    float wirefirst[6] = {};
    int32_t staticangle[3] = {};
    float staticposition[3] = {};
    int32_t texturecount = 0;
    zu_tmaterial3d* texturematerials = nullptr;
};

extern zu_tcppdriverglobal ptr_tcppdriverglobal;

class zu_cppdriver {
public:
    // TV formats.
    static constexpr int32_t tvNtsc = 0;
    static constexpr int32_t tvPal = 1;
    static constexpr int32_t tvMpal = 2;
    static constexpr int32_t tvEuRgb60 = 5;
    static constexpr int32_t tvUnknown = -1;

    // Flag word bits.
    static constexpr uint32_t flagReset = 1u << 0;
    static constexpr uint32_t flagPower = 1u << 1;
    static constexpr uint32_t flagHomeForbidden = 1u << 2;
    static constexpr uint32_t flagWaitRetrace = 1u << 3;
    static constexpr uint32_t flagRemotesOff = 1u << 4;
    static constexpr uint32_t flagActiveRemotesOnly = 1u << 5;
    static constexpr uint32_t flagHomePreloaded = 1u << 6;
    static constexpr uint32_t flagHomeSaveEntry = 1u << 7;
    static constexpr uint32_t flagWideVideo = 1u << 8;

    static constexpr uint32_t fifoSize = 262144;
    static constexpr uint32_t audioWorkSize = 11904;
    static constexpr uint32_t mem1Reserve = 65536;
    static constexpr int32_t settleRetraces = 98;
    static constexpr int32_t noDiscFrameMs = 8000;

    // Registers the back end's table with the driver port.
    static void link();

    static void install();
    static void start(void* parameter);
    static void stop();
    [[noreturn]] static void uninstall();

    static void screenflush2d();
    static void screenflush3d();
    static void updatetimer();
    static void checkresetshutdown();
    // Rumble off on channels 0 to 3 (extension option 42 for each).
    static void stoprumble();
    // Before the program leaves (restart, shutdown, the data manager): every
    // sound paused, rumble off, the screen black.
    static void blackout();
    // Around a platform screen (disc or remote error): which voices play is
    // kept in states, every sound paused and rumble off; afterwards the
    // voices that played resume.
    static void pausesounds(int32_t (&states)[ZU_SOUND_VOICES]);
    static void resumesounds(const int32_t (&states)[ZU_SOUND_VOICES]);

    // What the driver heap could still give in one block of this alignment.
    static uint32_t getallocatablesize(uint32_t alignment) { return zu_driver_memgetallocatable(alignment); }

    // ---- remotes (ktx3_wii_remote.cpp) ----
    static void readjoystick();
    static void readinput();
    static void installkeyboard();
    static void uninstallkeyboard();
    static void calibratemotionplus(int32_t step);
    // MotionPlus work memory (allocated once, freed by the stop), the
    // MotionPlus and pointer camera masks, and the MotionPlus status of the
    // channel in the system's external int 0 (extension options 70, 75, 76).
    static void allocmotionpluswork();
    static void setmotionplusmask(int32_t mask);
    static void setpointermask(int32_t mask);
    static int32_t motionplusstatus();
    // The pointer and keyboard steps that follow the remote step of a frame.
    static void pointerstep();

    // ---- HOME menu and strap screens (ktx3_wii_home.cpp) ----
    static void preloadhomemenu(int32_t value);
    static void displaysplashscreen(int32_t mode);

    static void filereadasync(zu_tdriverfile* file, void* buffer, int32_t count);
    static int32_t fileisasyncready();
    static void checkdvderror();

    // The two engine heaps (handles of the heap manager) and the display buffers.
    static void* getmem1heap() { return ptr_tcppdriverglobal.mem1heap; }
    static void* getmem2heap() { return ptr_tcppdriverglobal.mem2heap; }
    static const zu_trendermode& getrendermode() { return ptr_tcppdriverglobal.rendermode; }

    // Disc error reporting (the extension options set these).
    static void setdiscerrorcallback(zu_tdiscerrorcallback callback);
    static void setdisccleared(zu_tdiscclearedcallback callback);
    static void setsimulatederror(int32_t code);
    static void setflags(uint32_t flags);
    static uint32_t getflags();

    // Test control of the capability options: the answer of capability id 1
    // to 10, 0 or 1 (all 1 after the reset).
    static void setcapability_for_test(int32_t id, int32_t value);

    // Back to program start: drops the pending read, hands the MEM1 block back
    // to the driver port (given back after the heap manager) and clears the
    // record and forgets the geometry handles (their batches lived on the
    // engine heap, which goes with the reset).
    static void reset();
    // Forgets every geometry handle given out (ktx3_wii_geom.cpp).
    static void geomreset();

    // ---- save data on flash (ktx3_wii_save.cpp) ----
    // Save error kinds.
    static constexpr int32_t saveErrorNone = 0;
    static constexpr int32_t saveErrorMissing = 1;  // no such file, or a short read
    static constexpr int32_t saveErrorFlash = 2;    // a flash call failed
    static constexpr int32_t saveErrorBlocks = 3;   // not enough free blocks, or a short write
    static constexpr int32_t saveErrorFiles = 4;    // not enough free files
    static constexpr int32_t bannerPictureSize = 24576;
    static constexpr int32_t bannerIconSize = 4608;
    static constexpr int32_t bannerHeadSize = 160 + bannerPictureSize;  // header and picture
    static constexpr int32_t bannerMaxIcons = 8;
    static constexpr int32_t bannerFlags = 16;

    static int32_t memorycardload(const char* name, void** buffer, int32_t* length);
    static int32_t memorycardsave(const char* name, const void* data, int32_t size);
    static int32_t memorycardchecksize(int32_t bytes, int32_t files);
    static void memorycardsavebanner(int32_t force);
    // Drops the kept picture and icons of the banner (the stop and a reset).
    static void releasebannerfiles();
    static void memorycardchecksavebanner();
    static void memorycarddeletesave(const char* name);
    [[noreturn]] static void returntodatamanager();
    static int32_t bannersize();

    // ---- sound voices (ktx3_wii_voice.cpp) ----
    static constexpr uint32_t voiceInUse = 1u << 0;
    static constexpr uint32_t voiceKept = 1u << 1;
    static constexpr uint32_t voiceLoop = 1u << 2;  // also kept
    static constexpr uint32_t voiceNoSteal = 1u << 3;
    static constexpr uint32_t voicePaused = 1u << 4;

    static int32_t issoundenabled();
    static int32_t soundinit();
    static void soundreset();
    static int32_t soundplay(zu_tsound* sample, int32_t volume, int32_t pitch, int32_t panning, int32_t flags);
    static void soundstop(int32_t voice);
    static void soundupdate(int32_t voice, int32_t volume, int32_t pitch, int32_t panning);
    static void soundpause(int32_t voice);
    static void soundresume(int32_t voice);
    static void soundmixer();
    static int32_t soundgetstate(int32_t voice);
    static int32_t soundgetpos(int32_t voice);
    static int32_t soundgetvolume(int32_t voice);
    static int32_t soundgetpitch(int32_t voice);
    static int32_t soundgetpanning(int32_t voice);
    // The sample-rate converter's ratio (16.16) for a pitch and a sample rate.
    static uint32_t soundratio(int32_t pitch, int32_t frequency);
    // The double-buffered stream: -1 as on the console, unless a test turned
    // it on (soundacceptdoublebuffer_for_test(1); off by default and after
    // the back end's reset). Then the open takes the first half (samples,
    // rate, stereo, size of both halves in bytes, volume, last value) and
    // answers 0; a write answers 1 when a half is free (the halves written
    // minus those played, one half lasting size / 2 bytes at the rate), else
    // 0; the reset closes the stream.
    static int32_t soundinitdoublebuffer(void* samples, int32_t rate, int32_t stereo, int32_t size, int32_t volume,
                                         int32_t last);
    static int32_t soundwritedoublebuffer(void* samples, int32_t volume, int32_t last);
    static void soundresetdoublebuffer();
    static void soundacceptdoublebuffer_for_test(int32_t on);
    // Halves of the open stream played by now (0 when closed).
    static int64_t soundplayedhalves();

    // ---- hardware 3D (ktx3_wii_render.cpp, ktx3_wii_texture.cpp) ----
    static constexpr uint32_t textureMagic = 0x4B545833;  // "KTX3"
    static constexpr float nearPlane = 16.0f;
    static constexpr int32_t maxTextureLimit = 1024;
    static void render3dinstall();
    static void render3duninstall();
    static int32_t render3dstart();
    static void render3dstop();
    static void render3dshader(zu_tmaterial3d* material, int32_t alpha, int32_t mode, int32_t unused);
    static void render3dbegin(int32_t count);
    static void render3dvertex(float x, float y, float z, float red, float green, float blue, float u, float v);
    static void render3dend();
    static void render3dclearscreen();
    static void render3dsetstaticcamera(int32_t ax, int32_t ay, int32_t az, float x, float y, float z);
    // The state of a render mode's table row (0 to 25; others: none).
    static void render3dsetmodestate(int32_t mode);
    // Sends one run of count vertices as triangles (kind 0), a fan (1) or a
    // strip (2), vertex i through vertex (user, i). A triangle run is split
    // into primitives of at most 65,535 vertices, each a multiple of 3, so
    // that no index wraps; a fan or strip beyond 65,535 raises the geometry
    // assertion and is dropped (false).
    static constexpr int32_t runTriangles = 0;
    static constexpr int32_t runFan = 1;
    static constexpr int32_t runStrip = 2;
    static bool render3dsendrun(int32_t kind, int64_t count, void (*vertex)(void* user, int64_t index), void* user);
    // The frame set-up's position matrix: the identity with the y and z rows negated.
    static void render3dsetcameramatrix();
    // Scene geometry (ktx3_wii_geom.cpp): the handle is the scene's render
    // batch set, which the scene no longer holds.
    static void* render3dloadstaticgeom(zu_tscn3d* scene);
    static void render3dunloadstaticgeom(void* handle);
    static void render3ddrawstaticgeom(void* handle);
    static void* render3dloaddynamicgeom(zu_tscn3d* scene);
    static void render3dunloaddynamicgeom(void* handle);
    static void render3ddrawdynamicgeom(void* handle);
    static void render3dloadmaterial(int32_t count, zu_tmaterial3d* materials);
    static void render3dunloadmaterial(int32_t count, zu_tmaterial3d* materials);
    static int32_t render3dgettexturesize(zu_tmaterial3d* material);
    static int32_t render3dupdatematerial(zu_tmaterial3d* material, const uint16_t* pixels, int32_t width,
                                          int32_t height);
    static void render3dscreentomaterial(zu_tmaterial3d* material);
    static void render3dscreencapture(uint16_t* buffer, int32_t width, int32_t height);
    // The record behind a material's handle, null when it has none of ours.
    static zu_tbackendtexture* texturerecord(zu_tmaterial3d* material);
    // The texel conversions into the tiled layouts (size x size texels of the
    // picture kind's layout in, whole tiles out); false when the sizes do not fit.
    static bool tilergb565(const uint8_t* picture, int32_t size, uint8_t* out, size_t outbytes);
    static bool tilergb5a3(const uint8_t* picture, int32_t size, uint8_t* out, size_t outbytes);
    static bool tilergba8(const uint8_t* picture, int32_t size, uint8_t* out, size_t outbytes);
    static bool tilecmpr(const uint8_t* picture, int32_t size, uint8_t* out, size_t outbytes);
    // The CMPR tiling's roads (the same bytes on each): plain block by
    // block, SSE2, SSSE3, AVX2. The widest the processor has is taken unless
    // a test forces one; false (nothing changed) when the processor lacks
    // it. tileAuto goes back to choosing.
    static constexpr int32_t tileAuto = -1;
    static constexpr int32_t tilePlain = 0;
    static constexpr int32_t tileSse2 = 1;
    static constexpr int32_t tileSsse3 = 2;
    static constexpr int32_t tileAvx2 = 3;
    static bool settilepath(int32_t path);

    // ---- extension options (ktx3_wii_option.cpp) ----
    static int32_t extgetint(int32_t id);
    static float extgetfloat(int32_t id);
    static void* extgetvoid(int32_t id);
    static void extsetint(int32_t id, int32_t value);
    static void extsetfloat(int32_t id, float value);
    static void extsetvoid(int32_t id, void* pointer);
    static void extrun(int32_t id);
    // The pointer in parameter word A (0) or B (1) when option id wrote it
    // there, else null.
    static const void* extpointer(int32_t word, int32_t id);
};

// The heap manager's primary heap switched to another for a scope (nothing
// when that heap does not exist: the engine heaps are made at start), the
// previous one back at the end of the scope.
class zu_tprimaryheap {
public:
    explicit zu_tprimaryheap(void* heap);
    ~zu_tprimaryheap();
    zu_tprimaryheap(const zu_tprimaryheap&) = delete;
    zu_tprimaryheap& operator=(const zu_tprimaryheap&) = delete;

private:
    void* m_previous;
    bool m_switched;
};

// Completion of a disc transfer (run by the platform).
void zu_driver_filereadcallback(int64_t result, void* user);

// The connection check of one remote channel: 1 when it may be used, 0 when
// it has a fault that is not shown now, -1 when the fault was just shown
// through the remote error callback (ktx3_wii_remote.cpp).
int32_t zu_driver_checkpaderror(int32_t channel, zu_tremotesample* buffer);
// Opens the HOME menu and returns when the player goes back to the game
// (ktx3_wii_home.cpp).
void zu_driver_homemenu();
