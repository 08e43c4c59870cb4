// Levels.
//
// load: zu_base_load of a level file (a world without sectors whose USER
//   chunk holds the BASE chunk, written by zu_base_save into a memory file)
//   of kModels models (no skins), kActors actors on them, kLights lights and
//   kBoxes event boxes, beside a plain chunk walk over the same file with the
//   chunk reader (zu_filechunck): the same chunks opened in the same order,
//   every field the level reader keeps read into std::vectors (names as
//   std::string), without records, checks, gates or heaps: what reading the
//   level costs over reading its bytes. Both sides find the same counts and
//   names (checked before timing, else the run fails). The level a load
//   made is freed before the next one, untimed. Target: within 2x (ratio
//   below 2).
// Each side is timed in the thread's processor time; the ratio is ours /
// reference.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include "zu_actor.h"
#include "zu_base.h"
#include "zu_benchcompare.h"
#include "zu_eventbox.h"
#include "zu_file.h"
#include "zu_filechunck.h"
#include "zu_filememory.h"
#include "zu_light.h"
#include "zu_model.h"

namespace {

// Builds one synthetic level in a memory file, then times two readers of that file against each
// other. The load function drives it: writelevel fills and saves the level once, same checks one
// result of each reader, and only then does the timing start. On the plain side, walk opens the
// nested chunks and hands one walker to the four table functions, which append to the vectors of a
// walked. The walker shares a single file handle with them all, so every chunk that opens must be
// closed before its parent is used again.
constexpr const char* kFile = "bench.bse";
// The four counts size the level and are also what same expects back, so a change here needs no
// other edit. They stay below 1000, which keeps the three-digit item names at one width.
constexpr int32_t kModels = 50;
constexpr int32_t kActors = 500;
constexpr int32_t kLights = 200;
constexpr int32_t kBoxes = 100;

std::string numbered(const char* stem, int32_t i)
{
    char text[32];
    // The number is padded to three digits, so 7 with the stem "box" gives "box007". snprintf cuts
    // anything longer than the 31 characters that fit.
    std::snprintf(text, sizeof text, "%s%03d", stem, static_cast<int>(i));
    return text;
}

// The level, written once into the memory file; false when a table did not
// fill or nothing was written.
bool writelevel()
{
    zu_tbase* level = zu_base_new();
    if (!level) return false;
    zu_base_setname(level, "bench");
    for (int32_t i = 0; i < kModels; ++i) {
        zu_base_insertmodel(level, numbered("model", i).c_str());
        // The cylinder varies by model: number 49 gets 40 + 49 = 89 and 10 + 49 % 7 = 10.
        zu_model_setcolcylinder(zu_base_getindexedmodel(level, i), 40.0f + float(i), 10.0f + float(i % 7));
    }
    for (int32_t i = 0; i < kActors; ++i) {
        // Actors stand on a grid of 25 columns, 20 apart, and share the models in turn. Actor 499
        // uses model 499 % 50 = 49 and stands at x = 24 * 20 = 480, z = 19 * 20 = 380; its heading
        // is 499 * 97 = 48403, masked to 7443 so that it stays within 0 to 8191.
        const int32_t n = zu_base_insertactor(level, numbered("actor", i).c_str(), i % kModels, float(i % 25) * 20.0f,
                                              0.0f, float(i / 25) * 20.0f, 0, (i * 97) & 8191, 0);
        // The index returned by the insertion is used rather than i, so the class and the size go
        // to the actor just made.
        zu_tactor* a = zu_base_getindexedactor(level, n);
        zu_actor_setclassname(a, i % 3 ? "guard" : "walker");
        zu_actor_setboundingsize(a, -8.0f, -16.0f, 8.0f, 0.0f);
    }
    for (int32_t i = 0; i < kLights; ++i) {
        zu_tlight* l = zu_base_getindexedlight(level, zu_base_insertlight(level, numbered("light", i).c_str()));
        zu_light_setfirstpos(l, float(i % 20) * 25.0f, -40.0f, float(i / 20) * 25.0f);
        zu_light_setradius(l, 60.0f + float(i % 9));
        // The masks keep each component within 0 to 255: light 199 gets 7363 & 255 = 195, 10547 &
        // 255 = 51 and 14129 & 255 = 49.
        zu_light_setcolor(l, (i * 37) & 255, (i * 53) & 255, (i * 71) & 255);
    }
    for (int32_t i = 0; i < kBoxes; ++i) {
        zu_teventbox* b = zu_eventbox_new();
        zu_eventbox_setname(b, numbered("box", i).c_str());
        zu_eventbox_settype(b, i & 1);
        zu_eventbox_setcollisionid(b, uint32_t(i & 3));
        zu_eventbox_setfirstpos(b, float(i % 10) * 50.0f, 0.0f, float(i / 10) * 50.0f);
        zu_eventbox_setsize(b, 10.0f, 20.0f, 10.0f);
        zu_eventbox_setang(b, 0, (i * 131) & 8191, 0);
        // The level takes the box only when the insertion succeeds; on a negative result it still
        // belongs to this function, which must free it.
        if (zu_base_inserteventbox(level, b) < 0) zu_eventbox_free(b);
    }
    // The counts are taken before the level is freed below. A short table leaves the file unsaved
    // and makes the function return false, so a smaller level is never timed.
    const bool full = zu_base_getnbmodel(level) == kModels && zu_base_getnbactor(level) == kActors &&
                      zu_base_getnblight(level) == kLights && zu_base_getnbeventbox(level) == kBoxes;
    zu_filememory_directcreate(kFile);
    if (full) zu_base_save(level, kFile);
    zu_base_free(level);
    // Both start empty, so a lookup that leaves them untouched counts as nothing written.
    void* data = nullptr;
    int32_t size = 0;
    zu_filememory_getbuffer(kFile, &data, &size);
    return full && data && size > 0;
}

// What the plain walk keeps.
struct walked {
    // The vectors run in parallel by table: index i in each model vector is the same model, and
    // likewise for actors, lights and boxes. The table functions therefore push one entry to each
    // vector of their table per item, with defaults where a part is absent.
    std::string name;
    std::vector<std::string> modelname;
    std::vector<int32_t> modelflag, modellight, modelmass, modelgroups;
    std::vector<std::array<float, 2>> modelcylinder;
    std::vector<std::string> actorname, actorclass;
    std::vector<int32_t> actormodel;
    std::vector<std::array<float, 3>> actorpos;
    std::vector<std::array<int32_t, 3>> actorang;
    std::vector<std::array<float, 4>> actorsize;
    std::vector<std::string> lightname, haloname, flarename;
    std::vector<int32_t> lightflag;
    std::vector<std::array<float, 4>> lightposradius;
    std::vector<std::array<int32_t, 3>> lightcolor;
    std::vector<std::array<int32_t, 8>> lightanim;
    std::vector<std::array<float, 2>> halo;
    std::vector<std::array<float, 1>> flare;
    std::vector<std::array<int32_t, 2>> flareangle;
    std::vector<std::string> boxname;
    std::vector<int32_t> boxflag, boxtype, boxid;
    std::vector<std::array<float, 7>> boxgeometry;  // position, half sizes, radius
    std::vector<std::array<int32_t, 3>> boxang;
};

// The plain walk's reading of one open chunk file.
class walker {
public:
    // The walker borrows the handle and does not close the file; walk does that.
    walker(int32_t file, int32_t size) : file_(file), size_(size) {}

    // Opens the part from the offset inside the open chunk: its body size,
    // or -1 when absent.
    int32_t open(const char* tag, int32_t offset)
    {
        int32_t body = -1;
        if (zu_filechunck_openbody(file_, size_, tag, offset, &body) < 0) return -1;
        return body;
    }
    // The returned offset is the place just after the closed chunk, counted inside its parent,
    // which is where the search for the next sibling starts.
    int32_t close() { return zu_filechunck_close(file_); }
    int32_t readint()
    {
        // The zero is what the caller gets if the read fails without storing a value.
        int32_t v = 0;
        zu_filechunck_readint(file_, &v);
        return v;
    }
    float readfloat()
    {
        float v = 0;
        zu_filechunck_readfloat(file_, &v);
        return v;
    }
    std::string readname()
    {
        char text[ZU_FILECHUNCK_STRINGSIZE];
        // An empty string stands ready in case nothing is read, and the zero forced into the last
        // byte afterwards bounds the copy into std::string whatever the read left.
        text[0] = 0;
        zu_filechunck_readpackedstring(file_, text);
        text[ZU_FILECHUNCK_STRINGSIZE - 1] = 0;
        return text;
    }
    // One sub-chunk of the item, searched from the offset, read by f; the
    // offset then stands after it.
    template <class F>
    void part(const char* tag, int32_t* offset, F f)
    {
        // An absent part leaves the offset alone, so the next part is searched from the same
        // place.
        if (open(tag, *offset) < 0) return;
        f();
        *offset = close();
    }
    // A sub-chunk found anywhere in the item, read by f.
    template <class F>
    void any(const char* tag, F f)
    {
        // The search starts at the head of the item, so the order of its parts does not matter.
        // The offset that close returns is dropped, because the caller moves on by closing the
        // item itself.
        if (open(tag, 0) < 0) return;
        f();
        close();
    }

private:
    int32_t file_, size_;
};

void walkmodels(walker& w, walked& out)
{
    if (w.open("MDEL", 0) < 0) return;
    // A negative count becomes 0 here; cast to size_t for the reserves it would turn into a huge
    // request. Reserving up front keeps regrowth of the vectors out of the walk's time.
    const int32_t n = std::max(0, w.readint());
    out.modelname.reserve(size_t(n)), out.modelflag.reserve(size_t(n)), out.modellight.reserve(size_t(n));
    out.modelmass.reserve(size_t(n)), out.modelgroups.reserve(size_t(n)), out.modelcylinder.reserve(size_t(n));
    // The table's body begins with its 4-byte count, so the first item is searched from just past
    // it.
    int32_t offset = 4;
    for (int32_t i = 0; i < n; ++i) {
        // Each item is a chunk with the same tag as its table, found one level deeper. A missing
        // item ends the loop with fewer names than the count promised, which same then reports as
        // a mismatch.
        if (w.open("MDEL", offset) < 0) break;
        // These are declared inside the loop so that a part absent from one model gives empty or
        // zero values, not those of the model before.
        std::string name;
        int32_t flag = 0, light = 0, mass = 0, groups = 0;
        std::array<float, 2> cylinder{};
        w.any("NAME", [&] { name = w.readname(); });
        w.any("FLAG", [&] { flag = w.readint(); });
        w.any("DYNL", [&] { light = w.readint(); });
        // The mass lies in the same chunk behind the two floats, so the three reads must keep this
        // order.
        w.any("CYLD", [&] {
            cylinder[0] = w.readfloat();
            cylinder[1] = w.readfloat();
            mass = w.readint();
        });
        w.any("GANI", [&] { groups = w.readint(); });
        out.modelname.push_back(std::move(name));
        out.modelflag.push_back(flag);
        out.modellight.push_back(light);
        out.modelmass.push_back(mass);
        out.modelgroups.push_back(groups);
        out.modelcylinder.push_back(cylinder);
        // Closing the item gives the offset of the next one; the close after the loop then ends
        // the table itself.
        offset = w.close();
    }
    w.close();
}

// Unlike the other tables, this one has no chunk around each item: the parts of all actors follow
// one another directly in the table. A single offset therefore runs through all of them, and the
// parts must be asked for in the file's order. A search from the start, as any does, would find
// the first actor's parts every time.
void walkactors(walker& w, walked& out)
{
    if (w.open("ACTR", 0) < 0) return;
    const int32_t n = std::max(0, w.readint());
    out.actorname.reserve(size_t(n)), out.actorclass.reserve(size_t(n)), out.actormodel.reserve(size_t(n));
    out.actorpos.reserve(size_t(n)), out.actorang.reserve(size_t(n)), out.actorsize.reserve(size_t(n));
    int32_t offset = 4;
    for (int32_t i = 0; i < n; ++i) {
        std::string name, klass;
        int32_t model = 0;
        std::array<float, 3> pos{};
        std::array<int32_t, 3> ang{};
        std::array<float, 4> size{};
        w.part("NAME", &offset, [&] { name = w.readname(); });
        w.part("CLAS", &offset, [&] { klass = w.readname(); });
        w.part("MDEL", &offset, [&] { model = w.readint(); });
        w.part("POS_", &offset, [&] {
            for (float& v : pos) v = w.readfloat();
        });
        w.part("ANG_", &offset, [&] {
            for (int32_t& v : ang) v = w.readint();
        });
        w.part("BSIZ", &offset, [&] {
            for (float& v : size) v = w.readfloat();
        });
        // The entries are pushed even when parts were absent, so the vectors always reach the
        // count read; it is the comparison of names in same that shows up a bad actor.
        out.actorname.push_back(std::move(name));
        out.actorclass.push_back(std::move(klass));
        out.actormodel.push_back(model);
        out.actorpos.push_back(pos);
        out.actorang.push_back(ang);
        out.actorsize.push_back(size);
    }
    w.close();
}

void walklights(walker& w, walked& out)
{
    if (w.open("LIGH", 0) < 0) return;
    const int32_t n = std::max(0, w.readint());
    out.lightname.reserve(size_t(n)), out.haloname.reserve(size_t(n)), out.flarename.reserve(size_t(n));
    out.lightflag.reserve(size_t(n)), out.lightposradius.reserve(size_t(n)), out.lightcolor.reserve(size_t(n));
    out.lightanim.reserve(size_t(n)), out.halo.reserve(size_t(n)), out.flare.reserve(size_t(n));
    out.flareangle.reserve(size_t(n));
    int32_t offset = 4;
    for (int32_t i = 0; i < n; ++i) {
        if (w.open("LIGH", offset) < 0) break;
        std::string name, haloname, flarename;
        int32_t flag = 0;
        // Two chunks fill this array: POS_ gives entries 0 to 2 and RADS gives entry 3.
        std::array<float, 4> posradius{};
        std::array<int32_t, 3> color{};
        std::array<int32_t, 8> anim{};
        std::array<float, 2> halo{};
        std::array<float, 1> flare{};
        std::array<int32_t, 2> flareangle{};
        w.any("NAME", [&] { name = w.readname(); });
        w.any("FLAG", [&] { flag = w.readint(); });
        w.any("POS_", [&] {
            for (int32_t k = 0; k < 3; ++k) posradius[size_t(k)] = w.readfloat();
        });
        w.any("RADS", [&] { posradius[3] = w.readfloat(); });
        w.any("COLO", [&] {
            for (int32_t& v : color) v = w.readint();
        });
        w.any("ANIM", [&] {
            for (int32_t& v : anim) v = w.readint();
        });
        // The name comes first and is a packed string, so it has to be read before the numbers
        // that follow it in the chunk.
        w.any("HALO", [&] {
            haloname = w.readname();
            halo[0] = w.readfloat();
            halo[1] = w.readfloat();
        });
        w.any("FLAR", [&] {
            flarename = w.readname();
            flare[0] = w.readfloat();
            flareangle[0] = w.readint();
            flareangle[1] = w.readint();
        });
        out.lightname.push_back(std::move(name));
        out.haloname.push_back(std::move(haloname));
        out.flarename.push_back(std::move(flarename));
        out.lightflag.push_back(flag);
        out.lightposradius.push_back(posradius);
        out.lightcolor.push_back(color);
        out.lightanim.push_back(anim);
        out.halo.push_back(halo);
        out.flare.push_back(flare);
        out.flareangle.push_back(flareangle);
        offset = w.close();
    }
    w.close();
}

void walkboxes(walker& w, walked& out)
{
    if (w.open("EVTB", 0) < 0) return;
    const int32_t n = std::max(0, w.readint());
    out.boxname.reserve(size_t(n)), out.boxflag.reserve(size_t(n)), out.boxtype.reserve(size_t(n));
    out.boxid.reserve(size_t(n)), out.boxgeometry.reserve(size_t(n)), out.boxang.reserve(size_t(n));
    int32_t offset = 4;
    for (int32_t i = 0; i < n; ++i) {
        if (w.open("EVTB", offset) < 0) break;
        std::string name;
        int32_t flag = 0, type = 0, id = 0;
        // Three chunks share this array: POS_ fills entries 0 to 2, SIZE 3 to 5 and RADS 6. An
        // absent chunk leaves its entries at zero.
        std::array<float, 7> geometry{};
        std::array<int32_t, 3> ang{};
        w.any("NAME", [&] { name = w.readname(); });
        w.any("FLAG", [&] { flag = w.readint(); });
        w.any("POS_", [&] {
            for (int32_t k = 0; k < 3; ++k) geometry[size_t(k)] = w.readfloat();
        });
        w.any("TYPE", [&] { type = w.readint(); });
        w.any("CLID", [&] { id = w.readint(); });
        w.any("SIZE", [&] {
            for (int32_t k = 3; k < 6; ++k) geometry[size_t(k)] = w.readfloat();
        });
        w.any("RADS", [&] { geometry[6] = w.readfloat(); });
        w.any("ANGL", [&] {
            for (int32_t& v : ang) v = w.readint();
        });
        out.boxname.push_back(std::move(name));
        out.boxflag.push_back(flag);
        out.boxtype.push_back(type);
        out.boxid.push_back(id);
        out.boxgeometry.push_back(geometry);
        out.boxang.push_back(ang);
        offset = w.close();
    }
    w.close();
}

// The plain walk: WRLD, USER, BASE, then the tables.
walked walk()
{
    walked out;
    int32_t size = 0;
    const int32_t file = zu_file_openread(kFile, &size);
    // A file that does not open gives empty vectors, which same rejects by their sizes.
    if (file < 0) return out;
    walker w(file, size);
    // The outermost chunk is opened from the file itself, and the walker's open then works inside
    // it. Each close sits within the test of its own open, so a level missing at any depth closes
    // exactly what was opened.
    if (zu_filechunck_openread(file, size, "WRLD", 0) >= 0) {
        if (w.open("USER", 0) >= 0) {
            if (w.open("BASE", 0) >= 0) {
                w.any("NAME", [&] { out.name = w.readname(); });
                walkmodels(w, out);
                walkactors(w, out);
                walklights(w, out);
                walkboxes(w, out);
                w.close();
            }
            w.close();
        }
        w.close();
    }
    zu_file_close(file);
    return out;
}

// Both sides read the same level.
bool same(zu_tbase* level, const walked& plain)
{
    // The null test comes first because the getters after it need a level. Sizes are compared with
    // the constants as well as with each other, so two readers that both found nothing do not pass
    // as agreeing. The indexed loops below rely on these sizes.
    if (!level || zu_base_getnbmodel(level) != int32_t(plain.modelname.size()) ||
        zu_base_getnbactor(level) != int32_t(plain.actorname.size()) ||
        zu_base_getnblight(level) != int32_t(plain.lightname.size()) ||
        zu_base_getnbeventbox(level) != int32_t(plain.boxname.size()) || plain.modelname.size() != size_t(kModels) ||
        plain.actorname.size() != size_t(kActors) || plain.lightname.size() != size_t(kLights) ||
        plain.boxname.size() != size_t(kBoxes))
        return false;
    for (int32_t i = 0; i < kModels; ++i)
        if (plain.modelname[size_t(i)] != zu_model_getname(zu_base_getindexedmodel(level, i))) return false;
    for (int32_t i = 0; i < kActors; ++i) {
        zu_tactor* a = zu_base_getindexedactor(level, i);
        // For actors the model index is compared along with the name, which ties each actor to its
        // model on both sides.
        if (plain.actorname[size_t(i)] != a->name || plain.actormodel[size_t(i)] != a->modelindex) return false;
    }
    for (int32_t i = 0; i < kLights; ++i)
        if (plain.lightname[size_t(i)] != zu_light_getname(zu_base_getindexedlight(level, i))) return false;
    for (int32_t i = 0; i < kBoxes; ++i)
        if (plain.boxname[size_t(i)] != zu_eventbox_getname(zu_base_getindexedeventbox(level, i))) return false;
    return true;
}

void load(benchmark::State& state)
{
    zu_bench_configurehost(uint64_t(512) << 20);
    zu_base_link();
    zu_actor_link();
    // The static makes the file once, even if the library calls this function several times to
    // settle its iteration count. It comes after the host set-up and the links, since writing
    // already uses the level calls.
    static const bool written = writelevel();
    if (!written) {
        state.SkipWithError("the level could not be written");
        return;
    }
    zu_tbase* level = zu_base_load(kFile);
    const bool agree = same(level, walk());
    zu_base_free(level);
    // The checked level is gone, and the preparation step below frees whatever this pointer holds;
    // left as it was, the same level would be freed twice.
    level = nullptr;
    if (!agree) {
        state.SkipWithError("the level reader and the plain walk disagree");
        return;
    }
    walked plain;
    zu_bench_compare_prepared(
        state, "ratio_walk",
        [&] {
            zu_base_free(level);
            level = nullptr;
            // The old vectors are emptied here, untimed. Otherwise the assignment in the timed
            // walk would also pay for releasing the strings of the previous one.
            plain = walked{};
        },
        [&] {
            level = zu_base_load(kFile);
            // The result must look used to the compiler, or work whose outcome nobody reads could
            // be removed from the timed part.
            benchmark::DoNotOptimize(level);
        },
        [&] {
            plain = walk();
            benchmark::DoNotOptimize(plain.boxname.data());
        });
    // The level of the last timed load has no preparation step after it, so it is freed here.
    zu_base_free(level);
}

}  // namespace

// With manual time the library takes the time handed to it for each iteration instead of its own
// clock around the loop, which keeps the preparation and the reference out of the reported figure.
BENCHMARK(load)->UseManualTime()->Unit(benchmark::kMicrosecond);
