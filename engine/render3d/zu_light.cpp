// Lights (see zu_light.h).
#include "zu_light.h"

#include <cstring>
#include <initializer_list>

#include "zu_field.h"
#include "zu_file.h"
#include "zu_filechunck.h"
#include "zu_mem.h"
#include "zu_numeric.h"
#include "zu_owner.h"
#include "zu_render3d_chunk.h"
#include "zu_report.h"
#include "zu_str.h"
#include "zu_version.h"

namespace chunk = zu_render3dchunk;

namespace {

// Keeps the light records: creation, copying and release, null-tolerant access to their fields,
// and their storage as a LIGH chunk. Getters answer zero or null for a null light and setters
// ignore it, so callers need no check of their own. Loading runs through Reader, which treats a
// missing sub-chunk as acceptable but remembers a short one, and the loader then discards the
// whole light. A light has a first position, which is stored, and a current one, which is not;
// saving puts the current one back to the first. The facade class at the end ties a C++ object to
// a record through the owner callbacks.
constexpr const char* kLightSource = "zu_light";
constexpr const char* kLightFacadeSource = "zu_light_facade";
// Copies at most size - 1 characters of the text into a field of size bytes.
void copytext(char* field, int32_t size, const char* text)
{
    // Clears the whole field first, so the text is terminated whatever its length and no old
    // characters remain behind it. A null text therefore empties the field. The text must not
    // point into the field itself, as it would be wiped before it is copied.
    std::memset(field, 0, size_t(size));
    if (!text) return;
    for (int32_t i = 0; i < size - 1 && text[i]; ++i) field[i] = text[i];
}

// Changes only the given bits and leaves the others as they are; the enable, world, actor, shadow
// and ambient setters all come through here.
void light_setflag(zu_tlight* light, int32_t flag, bool set)
{
    if (!light) return;
    if (set) light->flags |= flag;
    else light->flags &= ~flag;
}

// Reduces the masked bit to 1 or 0, so callers never see the bit's own value.
int32_t hasflag(const zu_tlight* light, int32_t flag) { return (light && (light->flags & flag)) ? 1 : 0; }

// Reads v[0] to v[2] from the address of a single field, so the three fields must stay next to
// each other, in this order, in zu_tlight. With a null light v is null too and is not read. A null
// result pointer is skipped.
void get3(const zu_tlight* light, const float* v, float* x, float* y, float* z)
{
    if (x) *x = light ? v[0] : 0.0f;
    if (y) *y = light ? v[1] : 0.0f;
    if (z) *z = light ? v[2] : 0.0f;
}

// The integer form serves the three colours: base, low and high. Each red, green and blue group
// must be adjacent in the record for the same reason.
void get3(const zu_tlight* light, const int32_t* v, int32_t* a, int32_t* b, int32_t* c)
{
    if (a) *a = light ? v[0] : 0;
    if (b) *b = light ? v[1] : 0;
    if (c) *c = light ? v[2] : 0;
}

// ---- LIGH reading ----

// The sub-chunks of one open LIGH chunk; any sub-chunk too short for what it
// holds marks the whole light damaged.
class Reader {
public:
    // Expects the LIGH chunk to be open already and does not close it; only the sub-chunks are
    // opened and closed here.
    Reader(int32_t file, int32_t size) : file_(file), size_(size) {}
    bool damaged() const { return damaged_; }

    // Opens the sub-chunk; its body must hold at least need bytes. False when
    // it is missing (nothing open) or damaged (closed again).
    bool open(const char* tag, int32_t need)
    {
        // A missing sub-chunk is not damage: the caller skips it and the record keeps the value it
        // had.
        if (chunk::open(file_, size_, tag, 0, &body_) < 0) return false;
        // A body longer than needed is accepted, and the bytes beyond those read are ignored.
        if (body_ < need) return fail();
        return true;
    }
    void close() { zu_filechunck_close(file_); }
    // Closes the sub-chunk itself, so a caller that gets false from open or openstring must not
    // close again. Returning false lets those methods end with a single statement.
    bool fail()
    {
        damaged_ = true;
        close();
        return false;
    }
    int32_t readint()
    {
        // Preset, so that a read which stores nothing yields 0 rather than an undefined value.
        int32_t v = 0;
        zu_filechunck_readint(file_, &v);
        return v;
    }
    float readfloat()
    {
        float v = 0.0f;
        zu_filechunck_readfloat(file_, &v);
        return v;
    }
    // Int32 values in order.
    void ints(const char* tag, std::initializer_list<int32_t*> values)
    {
        // The required size follows from the list: three values for COLO need 12 bytes, eight for
        // ANIM need 32. A shorter body leaves all targets untouched instead of filling some of
        // them.
        if (!open(tag, 4 * static_cast<int32_t>(values.size()))) return;
        for (int32_t* v : values) *v = readint();
        close();
    }
    // A packed string cut to a field of size bytes, then need more bytes;
    // false when the chunk is missing or damaged (then closed).
    bool openstring(const char* tag, char* field, int32_t size, int32_t need)
    {
        if (!open(tag, 4)) return false;
        // Read at the full chunk string size first and cut afterwards, since the field may be
        // smaller than the stored text.
        char text[ZU_FILECHUNCK_STRINGSIZE] = {};
        const int32_t used = zu_filechunck_readpackedstring(file_, text);
        // The string's length is known only after reading it, so the rest is checked here: with
        // need 8, a string that used 20 bytes requires a body of at least 28. The sum is made in
        // 64 bits so that it cannot overflow.
        if (int64_t(used) + need > body_) return fail();
        copytext(field, size, text);
        // The sub-chunk stays open, positioned behind the string, for the caller to read its
        // further values and then close.
        return true;
    }
    // NAME: a fixed 512-byte text in old files, else a packed string.
    void name(int32_t version, char* field)
    {
        // A file without VERS has version 0 here and is read in the old fixed form.
        if (version >= ZU_LIGHT_PACKEDNAMEVERSION) {
            if (openstring("NAME", field, ZU_LIGHT_NAMESIZE, 0)) close();
            return;
        }
        if (!open("NAME", ZU_FILECHUNCK_STRINGSIZE)) return;
        char text[ZU_FILECHUNCK_STRINGSIZE] = {};
        zu_filechunck_read(file_, text, ZU_FILECHUNCK_STRINGSIZE);
        // The fixed text may fill its whole block without a terminator, so one is forced before
        // copying.
        text[ZU_FILECHUNCK_STRINGSIZE - 1] = 0;
        copytext(field, ZU_LIGHT_NAMESIZE, text);
        close();
    }

private:
    int32_t file_;
    int32_t size_;
    // Body size of the sub-chunk opened last; each open overwrites it.
    int32_t body_ = 0;
    // Once set it stays set, so the loader can read everything and ask a single time at the end.
    bool damaged_ = false;
};

}  // namespace

// ---------------------------------------------------------------- records

zu_tlight* zu_light_new()
{
    // Cleared memory makes the remaining fields zero, and with no flag set the light starts
    // enabled. Only the radius and the white colour need values of their own.
    auto* light = static_cast<zu_tlight*>(zu_mem_clearallocdebug(sizeof(zu_tlight), kLightSource, __LINE__));
    if (!light) return nullptr;
    light->radius = ZU_LIGHT_DEFAULTRADIUS;
    light->red = light->green = light->blue = 255;
    return light;
}

// Works by reference: the field tree and the record go only when zu_owner_release says so,
// otherwise the light lives on. The detaching needs the record and so comes before its memory is
// returned.
void zu_light_free(zu_tlight* light)
{
    if (!zu_owner_release(light)) return;
    zu_field_free(light->field);
    zu_owner_detach(light);
    zu_mem_deallocdebug(light, kLightSource, __LINE__);
}

// Starts from a plain copy of the whole record and then repairs the two parts that must not be
// shared, the owner data and the field tree.
zu_tlight* zu_light_copy(zu_tlight* light)
{
    if (!light) return nullptr;
    auto* copy = static_cast<zu_tlight*>(zu_mem_allocdebug(sizeof(zu_tlight), kLightSource, __LINE__));
    if (!copy) return nullptr;
    *copy = *light;
    // The assignment also brought over the source's owner data, which must not pass to the copy.
    zu_owner_resetcopy(copy);
    // Until this line both records point to the same tree; without a tree of its own, freeing one
    // light would leave the other with a dangling pointer.
    copy->field = zu_field_copy(light->field);
    return copy;
}

// Takes over name, flags, field tree, both positions, radius, colour and current sector.
// Animation, halo and lens flare settings stay as they were in the destination, and so does its
// owner data.
void zu_light_merge(zu_tlight* destination, zu_tlight* source)
{
    if (!destination || !source || destination == source) return;
    std::memcpy(destination->name, source->name, sizeof destination->name);
    destination->flags = source->flags;
    destination->field = zu_field_copy(source->field);
    destination->firstposx = source->firstposx;
    destination->firstposy = source->firstposy;
    destination->firstposz = source->firstposz;
    destination->posx = source->posx;
    destination->posy = source->posy;
    destination->posz = source->posz;
    destination->radius = source->radius;
    destination->red = source->red;
    destination->green = source->green;
    destination->blue = source->blue;
    destination->currentsector = source->currentsector;
}

const char* zu_light_getname(zu_tlight* light) { return light ? light->name : nullptr; }

void zu_light_setname(zu_tlight* light, const char* text)
{
    if (light) copytext(light->name, ZU_LIGHT_NAMESIZE, text);
}

zu_tfield* zu_light_getfield(zu_tlight* light) { return light ? light->field : nullptr; }

void zu_light_setfield(zu_tlight* light, zu_tfield* field)
{
    // A null field is ignored, so this call cannot take the field away from a light. The light
    // keeps the pointer itself, not a copy, and zu_light_free later frees it.
    if (light && field) light->field = field;
}

// zu_light_getparentclass, _setparentclass, _addref (the new count) and _getref.
ZU_OWNER_COUNTEDOPERATIONS(zu_light, zu_tlight, zu_tlightdeletecallback)

int32_t zu_light_getcurrentsector(zu_tlight* light) { return light ? light->currentsector : 0; }

// ---------------------------------------------------------------- flags

void zu_light_enable(zu_tlight* light) { light_setflag(light, ZU_LIGHT_DISABLED, false); }
void zu_light_disable(zu_tlight* light) { light_setflag(light, ZU_LIGHT_DISABLED, true); }
// The stored bit means disabled, so the test is inverted. A null light counts as not enabled.
int32_t zu_light_isenabled(zu_tlight* light) { return (light && !(light->flags & ZU_LIGHT_DISABLED)) ? 1 : 0; }
void zu_light_setworld(zu_tlight* light) { light_setflag(light, ZU_LIGHT_WORLD, true); }
void zu_light_unsetworld(zu_tlight* light) { light_setflag(light, ZU_LIGHT_WORLD, false); }
int32_t zu_light_isworld(zu_tlight* light) { return hasflag(light, ZU_LIGHT_WORLD); }
void zu_light_setactor(zu_tlight* light) { light_setflag(light, ZU_LIGHT_ACTOR, true); }
void zu_light_unsetactor(zu_tlight* light) { light_setflag(light, ZU_LIGHT_ACTOR, false); }
int32_t zu_light_isactor(zu_tlight* light) { return hasflag(light, ZU_LIGHT_ACTOR); }
void zu_light_setshadow(zu_tlight* light) { light_setflag(light, ZU_LIGHT_SHADOW, true); }
void zu_light_unsetshadow(zu_tlight* light) { light_setflag(light, ZU_LIGHT_SHADOW, false); }
int32_t zu_light_isshadow(zu_tlight* light) { return hasflag(light, ZU_LIGHT_SHADOW); }
void zu_light_setambient(zu_tlight* light) { light_setflag(light, ZU_LIGHT_AMBIENT, true); }
void zu_light_unsetambient(zu_tlight* light) { light_setflag(light, ZU_LIGHT_AMBIENT, false); }
int32_t zu_light_isambient(zu_tlight* light) { return hasflag(light, ZU_LIGHT_AMBIENT); }

// ---------------------------------------------------------------- position and colour

void zu_light_getfirstpos(zu_tlight* light, float* x, float* y, float* z)
{
    get3(light, light ? &light->firstposx : nullptr, x, y, z);
}

// Moves the current position along with the first one, whereas zu_light_setpos changes the current
// one alone.
void zu_light_setfirstpos(zu_tlight* light, float x, float y, float z)
{
    if (!light) return;
    light->firstposx = light->posx = x;
    light->firstposy = light->posy = y;
    light->firstposz = light->posz = z;
}

void zu_light_getpos(zu_tlight* light, float* x, float* y, float* z)
{
    get3(light, light ? &light->posx : nullptr, x, y, z);
}

// A position set here is not written to a file and is lost when the light is saved, because
// zu_light_savechunck goes back to the first position.
void zu_light_setpos(zu_tlight* light, float x, float y, float z)
{
    if (!light) return;
    light->posx = x;
    light->posy = y;
    light->posz = z;
}

float zu_light_getradius(zu_tlight* light) { return light ? light->radius : 0.0f; }

void zu_light_setradius(zu_tlight* light, float radius)
{
    if (light) light->radius = radius;
}

void zu_light_getcolor(zu_tlight* light, int32_t* red, int32_t* green, int32_t* blue)
{
    get3(light, light ? &light->red : nullptr, red, green, blue);
}

void zu_light_setcolor(zu_tlight* light, int32_t red, int32_t green, int32_t blue)
{
    if (!light) return;
    light->red = red;
    light->green = green;
    light->blue = blue;
}

// ---------------------------------------------------------------- animation

int32_t zu_light_getanimtype(zu_tlight* light) { return light ? light->animtype : 0; }

void zu_light_setanimtype(zu_tlight* light, int32_t type)
{
    if (light) light->animtype = type;
}

void zu_light_getanimlowcolor(zu_tlight* light, int32_t* red, int32_t* green, int32_t* blue)
{
    get3(light, light ? &light->lowred : nullptr, red, green, blue);
}

void zu_light_setanimlowcolor(zu_tlight* light, int32_t red, int32_t green, int32_t blue)
{
    if (!light) return;
    light->lowred = red;
    light->lowgreen = green;
    light->lowblue = blue;
}

void zu_light_getanimhighcolor(zu_tlight* light, int32_t* red, int32_t* green, int32_t* blue)
{
    get3(light, light ? &light->highred : nullptr, red, green, blue);
}

void zu_light_setanimhighcolor(zu_tlight* light, int32_t red, int32_t green, int32_t blue)
{
    if (!light) return;
    light->highred = red;
    light->highgreen = green;
    light->highblue = blue;
}

int32_t zu_light_getanimfrequency(zu_tlight* light) { return light ? light->frequency : 0; }

void zu_light_setanimfrequency(zu_tlight* light, int32_t frequency)
{
    if (light) light->frequency = frequency;
}

// ---------------------------------------------------------------- halo and lens flare

const char* zu_light_gethalomaterialname(zu_tlight* light) { return light ? light->haloname : nullptr; }

// Changes the name only; the material index is a separate field that the caller sets with
// zu_light_sethalomaterial. The name is what the LIGH chunk stores, the index is not. The lens
// flare has the same split.
void zu_light_sethalomaterialname(zu_tlight* light, const char* text)
{
    if (light) copytext(light->haloname, ZU_LIGHT_MATERIALNAMESIZE, text);
}

int32_t zu_light_gethalomaterial(zu_tlight* light) { return light ? light->halomaterial : 0; }

void zu_light_sethalomaterial(zu_tlight* light, int32_t index)
{
    if (light) light->halomaterial = index;
}

float zu_light_gethaloradius(zu_tlight* light) { return light ? light->haloradius : 0.0f; }

void zu_light_sethaloradius(zu_tlight* light, float radius)
{
    if (light) light->haloradius = radius;
}

float zu_light_gethalodistance(zu_tlight* light) { return light ? light->halodistance : 0.0f; }

void zu_light_sethalodistance(zu_tlight* light, float distance)
{
    if (light) light->halodistance = distance;
}

const char* zu_light_getlensflarematerialname(zu_tlight* light) { return light ? light->lensflarename : nullptr; }

void zu_light_setlensflarematerialname(zu_tlight* light, const char* text)
{
    if (light) copytext(light->lensflarename, ZU_LIGHT_MATERIALNAMESIZE, text);
}

int32_t zu_light_getlensflarematerial(zu_tlight* light) { return light ? light->lensflarematerial : 0; }

void zu_light_setlensflarematerial(zu_tlight* light, int32_t index)
{
    if (light) light->lensflarematerial = index;
}

float zu_light_getlensflareradius(zu_tlight* light) { return light ? light->lensflareradius : 0.0f; }

void zu_light_setlensflareradius(zu_tlight* light, float radius)
{
    if (light) light->lensflareradius = radius;
}

void zu_light_getlensflareangle(zu_tlight* light, int32_t* angle1, int32_t* angle2)
{
    if (angle1) *angle1 = light ? light->lensflareangle1 : 0;
    if (angle2) *angle2 = light ? light->lensflareangle2 : 0;
}

void zu_light_setlensflareangle(zu_tlight* light, int32_t angle1, int32_t angle2)
{
    if (!light) return;
    light->lensflareangle1 = angle1;
    light->lensflareangle2 = angle2;
}

// ---------------------------------------------------------------- LIGH chunk

zu_tlight* zu_light_loadchunck(int32_t file, int32_t size, int32_t offset)
{
    if (zu_filechunck_openread(file, size, "LIGH", offset) < 0)
        return zu_report_chunknotfound(nullptr, "zu_light_loadchunck", "LIGH");
    // Uses cleared memory and not zu_light_new, so a file without RADS or COLO gives radius 0 and
    // black, not the defaults of a new light.
    auto* light = static_cast<zu_tlight*>(zu_mem_clearallocdebug(sizeof(zu_tlight), kLightSource, __LINE__));
    if (!light) {
        // LIGH is already open at this point and has to be closed on this way out as well.
        zu_filechunck_close(file);
        return nullptr;
    }
    Reader r(file, size);
    int32_t version = 0;
    // Must come before the name, whose layout depends on the version.
    r.ints("VERS", {&version});
    r.name(version, light->name);
    r.ints("FLAG", {&light->flags});
    if (r.open("POS_", 12)) {
        light->firstposx = r.readfloat();
        light->firstposy = r.readfloat();
        light->firstposz = r.readfloat();
        r.close();
    }
    if (r.open("RADS", 4)) {
        light->radius = r.readfloat();
        r.close();
    }
    r.ints("COLO", {&light->red, &light->green, &light->blue});
    r.ints("ANIM", {&light->animtype, &light->lowred, &light->lowgreen, &light->lowblue, &light->highred,
                    &light->highgreen, &light->highblue, &light->frequency});
    // Asks for 8 bytes behind the name, the two floats read below; FLAR asks for 12, a float and
    // two integers. These numbers must follow any change to the reads.
    if (r.openstring("HALO", light->haloname, ZU_LIGHT_MATERIALNAMESIZE, 8)) {
        light->haloradius = r.readfloat();
        light->halodistance = r.readfloat();
        r.close();
    }
    if (r.openstring("FLAR", light->lensflarename, ZU_LIGHT_MATERIALNAMESIZE, 12)) {
        light->lensflareradius = r.readfloat();
        light->lensflareangle1 = r.readint();
        light->lensflareangle2 = r.readint();
        r.close();
    }
    // A light without a field tree writes an empty FIEL chunk.
    bool damaged = r.damaged();
    int32_t fieldbody = 0;
    // Opened only to learn the body size and closed at once, as zu_field_loadchunck is then given
    // the file to find the chunk itself. Both a missing and an empty chunk leave the field null
    // and count as valid; only a filled chunk that yields no tree is damage.
    if (!damaged && chunk::open(file, size, "FIEL", 0, &fieldbody) >= 0) {
        zu_filechunck_close(file);
        if (fieldbody > 0) {
            light->field = zu_field_loadchunck(file, size, 0);
            damaged = light->field == nullptr;
        }
    }
    // Closes LIGH before the result is judged, so success and damage both leave the file with the
    // chunk closed.
    zu_filechunck_close(file);
    if (damaged) {
        zu_report_chunkdamaged("zu_light_loadchunck", "LIGH");
        zu_field_free(light->field);
        zu_mem_deallocdebug(light, kLightSource, __LINE__);
        return nullptr;
    }
    return light;
}

// Not a pure write: it also changes the light's current position. A null light still produces a
// LIGH chunk, an empty one. Sub-chunks must hold at least the bytes the loader asks for, with
// their values in the order it reads them.
int32_t zu_light_savechunck(zu_tlight* light, int32_t file)
{
    zu_filechunck_openwrite(file, "LIGH");
    if (!light) return zu_filechunck_close(file);
    // The loader chooses the form of NAME by this number. As the name is written packed below, the
    // number must not be less than ZU_LIGHT_PACKEDNAMEVERSION.
    chunk::writeint(file, "VERS", zu_version::kNumber);
    zu_filechunck_openwrite(file, "NAME");
    zu_filechunck_writepackedstring(file, light->name);
    zu_filechunck_close(file);
    chunk::writeint(file, "FLAG", light->flags);
    zu_filechunck_openwrite(file, "POS_");
    zu_filechunck_writefloat(file, light->firstposx);
    zu_filechunck_writefloat(file, light->firstposy);
    zu_filechunck_writefloat(file, light->firstposz);
    zu_filechunck_close(file);
    // Puts the light back where the file says it is, so that record and file agree after saving.
    light->posx = light->firstposx;
    light->posy = light->firstposy;
    light->posz = light->firstposz;
    zu_filechunck_openwrite(file, "RADS");
    zu_filechunck_writefloat(file, light->radius);
    zu_filechunck_close(file);
    zu_filechunck_openwrite(file, "COLO");
    // The order red, green, blue must match the list given to Reader::ints for COLO; the same
    // holds for the eight values of ANIM.
    for (const int32_t v : {light->red, light->green, light->blue}) zu_filechunck_writeint(file, v);
    zu_filechunck_close(file);
    zu_filechunck_openwrite(file, "ANIM");
    for (const int32_t v : {light->animtype, light->lowred, light->lowgreen, light->lowblue, light->highred,
                            light->highgreen, light->highblue, light->frequency})
        zu_filechunck_writeint(file, v);
    zu_filechunck_close(file);
    zu_filechunck_openwrite(file, "HALO");
    zu_filechunck_writepackedstring(file, light->haloname);
    zu_filechunck_writefloat(file, light->haloradius);
    zu_filechunck_writefloat(file, light->halodistance);
    zu_filechunck_close(file);
    zu_filechunck_openwrite(file, "FLAR");
    zu_filechunck_writepackedstring(file, light->lensflarename);
    zu_filechunck_writefloat(file, light->lensflareradius);
    zu_filechunck_writeint(file, light->lensflareangle1);
    zu_filechunck_writeint(file, light->lensflareangle2);
    zu_filechunck_close(file);
    // Called without a null test, since a light with no tree is stored as an empty FIEL chunk,
    // which the loader accepts.
    zu_field_savechunck(light->field, file);
    return zu_filechunck_close(file);
}

// File handling is left to the shared helper, which gets zu_light_loadchunck as its callback;
// zu_light_save does the same with the writing function.
zu_tlight* zu_light_load(const char* path) { return chunk::loadfile(path, zu_light_loadchunck); }

void zu_light_save(zu_tlight* light, const char* path) { chunk::savefile(light, path, zu_light_savechunck); }

// ---------------------------------------------------------------- facade

zu_light::zu_light(zu_tlight* record) : light(record)
{
    // Registers the facade in the record together with the function that deletes it, so the owner
    // code can dispose of the object knowing only a void pointer. A null record gives a facade
    // tied to nothing.
    if (record) zu_light_setparentclass(record, this, &zu_light::deleteclass);
}

// Being noexcept, it may return null on failure; the new expression then skips the constructor and
// yields null, so callers test the pointer instead of catching an exception.
void* zu_light::operator new(std::size_t size) noexcept
{
    return zu_mem_clearallocdebug(static_cast<uint32_t>(size), kLightFacadeSource, __LINE__);
}

// Memory from the operator new above comes from zu_mem and has to go back there, not to the
// standard heap.
void zu_light::operator delete(void* handle) { zu_mem_deallocdebug(handle, kLightFacadeSource, __LINE__); }

// Has the plain function form that the owner callback needs. The handle must be the very pointer
// the constructor registered, since the cast is unchecked.
void zu_light::deleteclass(void* handle) { delete static_cast<zu_light*>(handle); }
