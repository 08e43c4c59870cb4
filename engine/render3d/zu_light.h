// Lights: named point lights of a level with a position, a radius of
// influence, a colour that may be animated between two colours, flags that
// say what they light, halo and lens-flare decorations named by material,
// and a field tree of free properties. The level places and animates them;
// this module keeps the record and its LIGH chunk.
//
// LIGH chunk (little-endian), written in this order, read in any order:
//   VERS int32 version; NAME packed string (a fixed 512-byte text below
//   version 6227); FLAG int32; POS_ three float32 (the rest position);
//   RADS float32; COLO three int32; ANIM eight int32 (type, low r g b,
//   high r g b, frequency); HALO packed string, float32 radius, float32
//   distance; FLAR packed string, float32 radius, int32 angle 1, int32 angle
//   2; FIEL the field tree.
//
// Decisions of this module:
// - A sub-chunk too short for what it holds makes the whole LIGH damaged: the
//   reader answers null with a console line and leaves no chunk open.
// - Names read from a file are cut to their fields: 511 characters for the
//   light's name, 63 for the halo and lens-flare material names.
// - lights are saved beside the old file and renamed into place (the file
//   layer's replace mode), never deleted first.
#pragma once
#include <cstddef>
#include <cstdint>

struct zu_tfield;
struct zu_tlight;

// Flags.
enum : int32_t {
    ZU_LIGHT_DISABLED = 0x1,
    ZU_LIGHT_WORLD = 0x2,
    ZU_LIGHT_ACTOR = 0x4,
    ZU_LIGHT_SHADOW = 0x8,
    ZU_LIGHT_AMBIENT = 0x10,
};

constexpr int32_t ZU_LIGHT_NAMESIZE = 512;         // 511 characters and the terminator
constexpr int32_t ZU_LIGHT_MATERIALNAMESIZE = 64;  // 63 characters and the terminator
constexpr float ZU_LIGHT_DEFAULTRADIUS = 1000.0f;
// Version from which NAME is a packed string.
constexpr int32_t ZU_LIGHT_PACKEDNAMEVERSION = 6227;

// Called with the owner when the record is destroyed.
using zu_tlightdeletecallback = void (*)(void* owner);

struct zu_tlight {
    char name[ZU_LIGHT_NAMESIZE];
    int32_t flags;  // ZU_LIGHT_*
    void* owner;    // the facade, or null
    zu_tlightdeletecallback deletecallback;
    int32_t ref;
    zu_tfield* field;  // owned
    float firstposx, firstposy, firstposz;  // rest position
    float posx, posy, posz;                 // current position
    float radius;
    int32_t red, green, blue;
    int32_t currentsector;
    int32_t animtype;
    int32_t lowred, lowgreen, lowblue;
    int32_t highred, highgreen, highblue;
    int32_t frequency;
    char haloname[ZU_LIGHT_MATERIALNAMESIZE];
    int32_t halomaterial;
    float haloradius;
    float halodistance;
    int32_t animstate;
    char lensflarename[ZU_LIGHT_MATERIALNAMESIZE];
    int32_t lensflarematerial;
    float lensflareradius;
    int32_t lensflareangle1, lensflareangle2;
};

// ---- records (a null light: nothing, 0 or zeros written) ----

// Radius 1000 and colour 255, 255, 255.
zu_tlight* zu_light_new();
void zu_light_free(zu_tlight* light);
int32_t zu_light_addref(zu_tlight* light);  // the new count
int32_t zu_light_getref(zu_tlight* light);
// Every field, with owner, callback and count cleared and the field tree deep-copied.
zu_tlight* zu_light_copy(zu_tlight* light);
// Name, flags, field tree (a deep copy), positions, radius, colour and
// sector; animation, halo and lens flare stay.
void zu_light_merge(zu_tlight* destination, zu_tlight* source);
const char* zu_light_getname(zu_tlight* light);
void zu_light_setname(zu_tlight* light, const char* text);
zu_tfield* zu_light_getfield(zu_tlight* light);
void zu_light_setfield(zu_tlight* light, zu_tfield* field);  // a null field is ignored
// These two require a light.
void* zu_light_getparentclass(zu_tlight* light);
void zu_light_setparentclass(zu_tlight* light, void* owner, zu_tlightdeletecallback callback);
int32_t zu_light_getcurrentsector(zu_tlight* light);

void zu_light_enable(zu_tlight* light);
void zu_light_disable(zu_tlight* light);
int32_t zu_light_isenabled(zu_tlight* light);
void zu_light_setworld(zu_tlight* light);
void zu_light_unsetworld(zu_tlight* light);
int32_t zu_light_isworld(zu_tlight* light);
void zu_light_setactor(zu_tlight* light);
void zu_light_unsetactor(zu_tlight* light);
int32_t zu_light_isactor(zu_tlight* light);
void zu_light_setshadow(zu_tlight* light);
void zu_light_unsetshadow(zu_tlight* light);
int32_t zu_light_isshadow(zu_tlight* light);
void zu_light_setambient(zu_tlight* light);
void zu_light_unsetambient(zu_tlight* light);
int32_t zu_light_isambient(zu_tlight* light);

void zu_light_getfirstpos(zu_tlight* light, float* x, float* y, float* z);
// Sets the rest position and the current position.
void zu_light_setfirstpos(zu_tlight* light, float x, float y, float z);
void zu_light_getpos(zu_tlight* light, float* x, float* y, float* z);
void zu_light_setpos(zu_tlight* light, float x, float y, float z);
float zu_light_getradius(zu_tlight* light);
void zu_light_setradius(zu_tlight* light, float radius);
void zu_light_getcolor(zu_tlight* light, int32_t* red, int32_t* green, int32_t* blue);
void zu_light_setcolor(zu_tlight* light, int32_t red, int32_t green, int32_t blue);

int32_t zu_light_getanimtype(zu_tlight* light);
void zu_light_setanimtype(zu_tlight* light, int32_t type);
void zu_light_getanimlowcolor(zu_tlight* light, int32_t* red, int32_t* green, int32_t* blue);
void zu_light_setanimlowcolor(zu_tlight* light, int32_t red, int32_t green, int32_t blue);
void zu_light_getanimhighcolor(zu_tlight* light, int32_t* red, int32_t* green, int32_t* blue);
void zu_light_setanimhighcolor(zu_tlight* light, int32_t red, int32_t green, int32_t blue);
int32_t zu_light_getanimfrequency(zu_tlight* light);
void zu_light_setanimfrequency(zu_tlight* light, int32_t frequency);

const char* zu_light_gethalomaterialname(zu_tlight* light);
void zu_light_sethalomaterialname(zu_tlight* light, const char* text);  // at most 63 characters
int32_t zu_light_gethalomaterial(zu_tlight* light);
void zu_light_sethalomaterial(zu_tlight* light, int32_t index);
float zu_light_gethaloradius(zu_tlight* light);
void zu_light_sethaloradius(zu_tlight* light, float radius);
float zu_light_gethalodistance(zu_tlight* light);
void zu_light_sethalodistance(zu_tlight* light, float distance);

const char* zu_light_getlensflarematerialname(zu_tlight* light);
void zu_light_setlensflarematerialname(zu_tlight* light, const char* text);  // at most 63 characters
int32_t zu_light_getlensflarematerial(zu_tlight* light);
void zu_light_setlensflarematerial(zu_tlight* light, int32_t index);
float zu_light_getlensflareradius(zu_tlight* light);
void zu_light_setlensflareradius(zu_tlight* light, float radius);
void zu_light_getlensflareangle(zu_tlight* light, int32_t* angle1, int32_t* angle2);
void zu_light_setlensflareangle(zu_tlight* light, int32_t angle1, int32_t angle2);

// ---- LIGH chunk and files ----

// Reads the LIGH chunk found from offset inside the innermost open chunk (or
// the file's top level up to size); null with a console line when it is
// missing or damaged.
zu_tlight* zu_light_loadchunck(int32_t file, int32_t size, int32_t offset);
// Writes the LIGH chunk (an empty one for a null light); the light's current
// position is set back to its rest position. Answers the final close.
int32_t zu_light_savechunck(zu_tlight* light, int32_t file);
// Null when the file is empty or absent.
zu_tlight* zu_light_load(const char* path);
void zu_light_save(zu_tlight* light, const char* path);

// Class facade: a handle on one record, which owns it. Handles live in the
// engine's heap; the record's destruction deletes them.
class zu_light {
public:
    explicit zu_light(zu_tlight* light);
    static void* operator new(std::size_t size) noexcept;
    static void operator delete(void* handle);
    // The delete callback given to the record.
    static void deleteclass(void* handle);

    zu_tlight* getbaseclass() const { return light; }
    void enable() { zu_light_enable(light); }
    void setactor() { zu_light_setactor(light); }
    void setshadow() { zu_light_setshadow(light); }
    void setambient() { zu_light_setambient(light); }
    void setfirstpos(float x, float y, float z) { zu_light_setfirstpos(light, x, y, z); }
    void setpos(float x, float y, float z) { zu_light_setpos(light, x, y, z); }
    void setradius(float radius) { zu_light_setradius(light, radius); }
    void setcolor(int32_t red, int32_t green, int32_t blue) { zu_light_setcolor(light, red, green, blue); }

private:
    ~zu_light() = default;
    zu_tlight* light;
};
