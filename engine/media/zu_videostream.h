// Video streams: frames of a 16-bit picture, a block of sound samples or
// both, read from or written to a file one frame at a time, and the player
// that shows a stream on the 2D screen.
//
// The file's extension chooses the back end:
// - "pcx", "iff", "bmp", "gif", "tga", "dds", "bpq", "bpk": a numbered
//   picture sequence with an optional companion WAV (back end 1);
// - "wav": a sound-only stream over a WAV file (sound back end 1);
// - "snd" and "avi": names only, their opens fail;
// - "vid": the engine's own ZUVD chunk file (back end 3);
// - anything else: the plug-ins (back end 4).
//
// Sources:
// - zu_videostream.cpp: the record, accessors, open/read/write/close
//   dispatch, setbitmap and setsound;
// - zu_videostream_vid.cpp: the ZUVD back end;
// - zu_videostream_sequence.cpp: picture sequences, WAV, snd, avi and the
//   plug-in back end;
// - zu_videostream_player.cpp: the player;
// - zu_videostream_twins.cpp: the script twins.
//
// Host differences: bitmaps and the screen both keep 16-bit pixels low byte
// first on this host, so the player copies and zooms frames without a byte
// swap.
#pragma once
#include <cstdint>

#include "zu_owner.h"

struct zu_tbitmap;
struct zu_tsound;
struct zu_twavinfo;
struct zu_tcrunchunpack4;
struct zu_tplugincallback;

constexpr int32_t ZU_VIDEOSTREAM_NAMESIZE = 512;
constexpr int32_t ZU_VIDEOSTREAM_MINVERSION = 6487;     // older ZUVD files are refused
constexpr int32_t ZU_VIDEOSTREAM_MAXFRAMESOUND = 1 << 20;  // bytes of one frame's sound at most
constexpr int32_t ZU_VIDEOSTREAM_MAXSEQUENCE = 100000;  // frames a picture sequence probes at most

// File modes.
constexpr int32_t ZU_VIDEOSTREAM_CLOSED = -1;
constexpr int32_t ZU_VIDEOSTREAM_WRITE = 0;
constexpr int32_t ZU_VIDEOSTREAM_READ = 1;

// Picture back ends.
constexpr int32_t ZU_VIDEOSTREAM_NOPICTURE = 0;
constexpr int32_t ZU_VIDEOSTREAM_SEQUENCE = 1;
constexpr int32_t ZU_VIDEOSTREAM_AVI = 2;
constexpr int32_t ZU_VIDEOSTREAM_ZUVD = 3;
constexpr int32_t ZU_VIDEOSTREAM_PLUGIN = 4;

// Sound back ends.
constexpr int32_t ZU_VIDEOSTREAM_NOSOUND = 0;
constexpr int32_t ZU_VIDEOSTREAM_WAV = 1;
constexpr int32_t ZU_VIDEOSTREAM_SND = 2;

// Plug-in operations (slot 4 of a "zu_videostream_extension" call).
constexpr int32_t ZU_VIDEOSTREAM_PLUGINEXTENSION = 0;
constexpr int32_t ZU_VIDEOSTREAM_PLUGINOPEN = 1;
constexpr int32_t ZU_VIDEOSTREAM_PLUGINCLOSE = 2;
constexpr int32_t ZU_VIDEOSTREAM_PLUGINREAD = 3;
constexpr int32_t ZU_VIDEOSTREAM_PLUGINWRITE = 4;

// Player flags.
constexpr int32_t ZU_VIDEOPLAYER_DRAW = 2;      // draw each new frame on the screen
constexpr int32_t ZU_VIDEOPLAYER_ZOOM = 4;      // scale the frame to the whole screen
constexpr int32_t ZU_VIDEOPLAYER_NOSKIP = 8;    // the modal run cannot be skipped

// ---- records ----------------------------------------------------------------

struct zu_tvideostream {
    char name[ZU_VIDEOSTREAM_NAMESIZE];
    void* owner;
    void (*release)(void* owner);
    int32_t refcount;       // 0 after new
    int32_t filemode;       // ZU_VIDEOSTREAM_CLOSED, _READ or _WRITE
    int32_t videotype;      // picture back end
    int32_t soundtype;      // sound back end (used alone when videotype is 0)
    int32_t videocrunch;    // picture method 0-11
    int32_t soundcrunch;    // stored in ZUVD files; frames are packed with sound codec 4
    int32_t quantization;   // the lowest the lossy codecs may use when writing
    int32_t maxsizeperframe;  // target packed bytes of a picture; sound size without pictures
    int32_t sizex;          // 320 when below 1 at open
    int32_t sizey;          // 240 when below 1 at open
    int32_t framepersecond;  // 0: no pictures
    int32_t soundfrequency;  // Hz; 0: no sound
    int32_t soundstereo;    // 0 or 1
    int32_t sampleperframe;
    zu_tbitmap* bitmap;     // 16 bits, frame size, named after the stream
    zu_tsound* sound;       // sampleperframe samples
    int32_t playervoice;    // -1, or the voice a player plays a separate sound on
    int32_t nbframe;
    int32_t currentframe;   // -1 before the first read or write
    void* videopointer;     // picture back end's record
    void* soundpointer;     // sound back end's record
    zu_tplugincallback* plugin;  // back end 4's callback
};

template <>
struct zu_owner_members<zu_tvideostream> {
    static constexpr auto owner = &zu_tvideostream::owner;
    static constexpr auto callback = &zu_tvideostream::release;
    static constexpr auto count = &zu_tvideostream::refcount;
};

// The ZUVD back end's record.
struct zu_tvideostreamfile {
    int32_t file;
    int32_t filesize;
    int32_t nbframeposition;  // writing: file position of the NBFR value
    int32_t quantization;     // writing: in use, starts at the stream's
    zu_tbitmap* previous;     // previous frame, 16 bits, frame size
    uint8_t* packedpicture;   // reading: zu_crunch_getsize(frame bytes)
    uint8_t* work;            // reading: zu_crunch_getsize(frame bytes)
    int32_t packedpicturesize;  // bytes of packedpicture and of work
    uint8_t* packedsound;     // reading: zu_crunch_getsize(sampleperframe << (stereo + 1))
    int32_t packedsoundsize;
    zu_tcrunchunpack4* unpack;  // reading: method 4's kept state
    int32_t firstframe;       // file position of the first frame's chunk
    int32_t readposition;
};

// A picture sequence's record.
struct zu_tvideostreamsequence {
    char basename[ZU_VIDEOSTREAM_NAMESIZE];
    char extension[ZU_VIDEOSTREAM_NAMESIZE];
};

// A WAV stream's record.
struct zu_tvideostreamwav {
    zu_twavinfo* info;
    int32_t file;
    int32_t position;  // bytes of sample data read
};

struct zu_tvideoplayer {
    zu_tvideostream* stream;  // not owned
    char audioname[ZU_VIDEOSTREAM_NAMESIZE];  // empty: the stream's name + ".snd"
    int32_t flags;
    int32_t left;
    int32_t top;
    int32_t time;  // ms: the frame timer, or the due time of the current frame
};

// ---- zu_videostream.cpp: record and dispatch -------------------------------

using zu_tvideostreamrelease = void (*)(void* owner);

zu_tvideostream* zu_videostream_new();
// Drops one reference; below zero runs the release callback and frees the
// record (a stream still open is closed first, so that nothing stays open).
void zu_videostream_free(zu_tvideostream* stream);
// getparentclass, setparentclass, addref (answers the new count), getref.
ZU_OWNER_DECLARATIONS(zu_videostream, zu_tvideostream, zu_tvideostreamrelease)
int32_t zu_videostream_open(zu_tvideostream* stream, const char* filename, int32_t mode);
void zu_videostream_close(zu_tvideostream* stream);
int32_t zu_videostream_read(zu_tvideostream* stream);
int32_t zu_videostream_write(zu_tvideostream* stream);

char* zu_videostream_getname(zu_tvideostream* stream);
int32_t zu_videostream_getnbframe(zu_tvideostream* stream);
int32_t zu_videostream_getframepersecond(zu_tvideostream* stream);
zu_tbitmap* zu_videostream_getbitmap(zu_tvideostream* stream);
zu_tsound* zu_videostream_getsound(zu_tvideostream* stream);
void zu_videostream_setname(zu_tvideostream* stream, const char* name);
void zu_videostream_setsizex(zu_tvideostream* stream, int32_t sizex);
void zu_videostream_setsizey(zu_tvideostream* stream, int32_t sizey);
void zu_videostream_setvideocrunch(zu_tvideostream* stream, int32_t method);
void zu_videostream_setquantization(zu_tvideostream* stream, int32_t quantization);
void zu_videostream_setmaxsizeperframe(zu_tvideostream* stream, int32_t size);
void zu_videostream_setframepersecond(zu_tvideostream* stream, int32_t fps);
void zu_videostream_setsoundcrunch(zu_tvideostream* stream, int32_t method);
void zu_videostream_setsoundfrequency(zu_tvideostream* stream, int32_t frequency);  // 0 ignored
void zu_videostream_setsoundstereo(zu_tvideostream* stream, int32_t stereo);      // & 1
// Copies the picture into the frame bitmap (16 bits, frame size, at 0,0).
void zu_videostream_setbitmap(zu_tvideostream* stream, zu_tbitmap* bitmap);
// Copies the sound into the frame sound (converted to the stream's rate and stereo).
void zu_videostream_setsound(zu_tvideostream* stream, zu_tsound* sound);

// ---- zu_videostream_vid.cpp: ZUVD ------------------------------------------

int32_t zu_videostream_openvid(zu_tvideostream* stream, const char* filename, int32_t mode);
int32_t zu_videostream_readvid(zu_tvideostream* stream);
int32_t zu_videostream_writevid(zu_tvideostream* stream);
void zu_videostream_closevid(zu_tvideostream* stream);

// ---- zu_videostream_sequence.cpp: the other back ends ----------------------

int32_t zu_videostream_openbitmap(zu_tvideostream* stream, const char* filename, const char* extension,
                                  int32_t mode);
int32_t zu_videostream_readbitmap(zu_tvideostream* stream);  // current frame, -1 when none loads
int32_t zu_videostream_writebitmap(zu_tvideostream* stream);
void zu_videostream_closebitmap(zu_tvideostream* stream);

int32_t zu_videostream_openwav(zu_tvideostream* stream, const char* filename, int32_t mode);
int32_t zu_videostream_readwav(zu_tvideostream* stream);   // 0
int32_t zu_videostream_writewav(zu_tvideostream* stream);  // -1
void zu_videostream_closewav(zu_tvideostream* stream);

int32_t zu_videostream_opensnd(zu_tvideostream* stream, const char* filename, int32_t mode);  // 0
int32_t zu_videostream_readsnd(zu_tvideostream* stream);                                      // 0
int32_t zu_videostream_writesnd(zu_tvideostream* stream);                                     // -1
void zu_videostream_closesnd(zu_tvideostream* stream);

int32_t zu_videostream_openavi(zu_tvideostream* stream, const char* filename, int32_t mode);  // 0
int32_t zu_videostream_readavi(zu_tvideostream* stream);                                      // -1
int32_t zu_videostream_writeavi(zu_tvideostream* stream);                                     // -1
void zu_videostream_closeavi(zu_tvideostream* stream);

// An extension no built-in back end takes: first the bitmaps' plug-ins
// ("zu_bitmap_extensionload": a picture sequence of that extension), then
// the stream plug-ins ("zu_videostream_extension": back end 4). 1 or 0.
int32_t zu_videostream_openplugin(zu_tvideostream* stream, const char* filename, const char* extension,
                                  int32_t mode);
int32_t zu_videostream_callplugin(zu_tvideostream* stream, int32_t operation);  // close, read, write

// ---- zu_videostream_player.cpp: the player ---------------------------------

zu_tvideoplayer* zu_videostream_newplayer(zu_tvideostream* stream, int32_t flags);
void zu_videostream_setplayeraudiostream(zu_tvideoplayer* player, const char* filename);
int32_t zu_videostream_streamplayer(zu_tvideoplayer* player);
void zu_videostream_runplayer(zu_tvideoplayer* player);
void zu_videostream_freeplayer(zu_tvideoplayer* player);
