// Entities of the sample room (tests/common/zu_wgroom.h) built from arbitrary
// entity key files and driven by arbitrary sequences of animation requests.
// Each input holds one key file, installed as the memory file of the entity
// configuration "fuzz/entity.cfg", and a tail of operations on at most
// kSlots entities of the room's mini game: construct (from the input's file,
// the room's three entity files, a missing file or none, with an index),
// destroy (only while the level is not installed: the level refuses actor
// changes while it runs, and the game deletes its entities after its
// uninstall), InitActor, Init, PlayAnim and PlayAnimAfterCurrentEnds,
// StopAnim, SetTimeFactor, SetOptimizeAnimFactor (0 and negatives among the
// values), SetAnimFrame, callbacks bound and cleared (callbacks that count,
// chain another animation, stop, or clear the table from inside the call),
// LoadAnimation, UnloadAnim, InsertAnimation and DeleteAnimation, queries,
// shadows, the level's install and uninstall, and runs of frames (update and
// drawing on the recording back end). Animation names come from a table
// (the room's animations, an unknown name, an empty one, one that just fits
// a 512-byte record and one that does not, the entity's own name buffers)
// or from the input's bytes; file names likewise (the room's animation
// files, a missing file, a model, the input's own file).
//
// The work is bounded: kMaxOps operations and kMaxFrames frames an input.
// At the end the level is installed, frames run until every loader is idle
// (a bound derived from the queue and the disc's poll count), the level is
// uninstalled and the remaining entities destroyed in an order the input
// gives. Then these must hold, else the process stops (a finding):
//   - every entity keeps its names in its own buffers, under 512 characters,
//     and its current frame is never negative;
//   - the loaders finish within the bound;
//   - after the last entity the shared model array is gone, the mini game's
//     entity list is empty and the level holds as many actors as before the
//     first entity.
//
// Input: byte 0 (bit 0: the file is key source text, compiled first; bits 1
// and 2: the disc's poll count less 1), bytes 1 and 2 the file's length
// (little-endian), the file, then the operations (an operation byte and its
// arguments, each read as the bytes come; past the end every byte reads 0),
// at most up to the byte 255, after which come the destruction order's
// bytes.
// Seeds: the room's entity files with sequences reaching chains, callbacks,
// background loads and unloads, shared models and destruction in both orders.
#include <cstdint>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "WGDynamicAnimationLoader.h"
#include "WGEntity.h"
#include "WGMiniGame.h"
#include "zu_actor_facade.h"
#include "zu_filememory.h"
#include "zu_fuzzseeds.h"
#include "zu_fuzzwg.h"
#include "zu_skin_facade.h"
#include "zu_wgroom.h"

namespace {

constexpr const char* kTarget = "fuzz_wgentity";
constexpr const char* kFile = "fuzz/entity.cfgb";
constexpr const char* kConfig = "fuzz/entity.cfg";  // + "b"
constexpr const char* kClass = "Fuzz";
constexpr int32_t kSlots = 6;
constexpr int32_t kMaxOps = 96;
constexpr int32_t kMaxFrames = 160;
constexpr size_t kMaxFile = 64u << 10;
constexpr uint8_t kSource = 1;
constexpr uint8_t kEndOps = 255;  // ends the operations: the destruction order follows

char* C(const char* s) { return const_cast<char*>(s); }

// The operations, by their byte (modulo the count).
enum Op : uint8_t {
    kConstruct,
    kDestroy,
    kInitActor,
    kInit,
    kPlay,
    kPlayAfter,
    kStop,
    kTimeFactor,
    kOptimize,
    kFrame,
    kEndCallback,
    kDuringCallback,
    kClearCallbacks,
    kLoad,
    kUnload,
    kInsert,
    kDelete,
    kQueries,
    kShadow,
    kInstall,
    kUninstall,
    kFrames,
    kInvertNormals,
    kOpCount
};

constexpr float kFactors[] = {0.0f, -1.0f, -4.0f, 4.0f, 0.25f, 1.0f, 1e30f, -0.0f, __builtin_inff(),
                              __builtin_nanf("")};
constexpr float kFrameValues[] = {0.0f, -1.0f, 12.0f, 24.0f, 1e9f, -1e9f, __builtin_inff(), __builtin_nanf("")};

// One input's run: its bytes, the room, the entities, and what the
// callbacks see (their count, and a depth guard, since a callback that
// plays an animation may be called again from that call).
struct Run {
    ZuFuzzBytes in;
    ZuFuzzRoom room;
    WGEntity* slots[kSlots] = {};
    std::deque<std::string> texts;  // the names handed out, kept in place for the run
    int32_t calls = 0;
    int32_t depth = 0;
    int32_t frames = 0;
    int32_t baseActors = -1;

    Run(const uint8_t* data, size_t size) : in(data, size) {}

    WGEntity* slot() { return slots[in.next() % kSlots]; }
    char* keep(std::string s)
    {
        texts.push_back(std::move(s));
        return texts.back().data();
    }
    // A name from the table, the input or the entity's own buffers.
    char* name(WGEntity* e)
    {
        switch (in.next() % 13) {
            case 0: return C(kWGRoomCoachWait);
            case 1: return C(kWGRoomTraineeWait);
            case 2: return C(kWGRoomArmSwing);
            case 3: return C(kWGRoomWelcome);
            case 4: return C(kWGRoomStretch);
            case 5: return C("NoSuchAnimation");
            case 6: return C("");
            case 7: return keep(std::string(511, 'n'));
            case 8: return keep(std::string(600, 'l'));
            case 9: return e ? e->m_szCurrentAnimName : C("");
            case 10: return e ? e->m_szNextAnimName : C("");
            case 11: return C("armswing");
            default: {
                const uint8_t n = in.next();
                std::string s;
                for (uint8_t i = 0; i < n; ++i) s.push_back(char(in.next()));
                return keep(s);
            }
        }
    }
    char* maybeName(WGEntity* e) { return in.next() & 1 ? name(e) : nullptr; }
    char* file()
    {
        switch (in.next() % 9) {
            case 0: return C(kWGRoomArmSwingFile);
            case 1: return C(kWGRoomWelcomeFile);
            case 2: return C(kWGRoomStretchFile);
            case 3: return C("animations/NoSuchFile.anm");
            case 4: return C(kWGRoomCoachModel);
            case 5: return C(kFile);
            case 6: return C("");
            case 7: return keep(std::string(600, 'f'));
            default: {
                const uint8_t n = in.next();
                std::string s;
                for (uint8_t i = 0; i < n; ++i) s.push_back(char(in.next()));
                return keep(s);
            }
        }
    }
};

// ---- callbacks ----

void counted(WGEntity*, char* anim, void* user)
{
    zu_fuzz_require(anim != nullptr && std::strlen(anim) < 512, kTarget, "a callback's name");
    ++static_cast<Run*>(user)->calls;
}

void chained(WGEntity* e, char* anim, void* user)
{
    Run* r = static_cast<Run*>(user);
    counted(e, anim, user);
    if (r->depth >= 4) return;
    ++r->depth;
    e->PlayAnim(C(kWGRoomWelcome), C(kWGRoomStretch));
    --r->depth;
}

void stopped(WGEntity* e, char* anim, void* user)
{
    counted(e, anim, user);
    e->StopAnim();
}

void cleared(WGEntity* e, char* anim, void* user)
{
    counted(e, anim, user);
    e->ClearAllAnimCallbacks();
}

WGAnimCallback callback(Run& r)
{
    switch (r.in.next() % 5) {
        case 0: return nullptr;
        case 1: return counted;
        case 2: return chained;
        case 3: return stopped;
        default: return cleared;
    }
}

// ---- invariants ----

bool ownName(const char* p, const char* buffer)
{
    return !p || (p == buffer && std::memchr(buffer, 0, 512) != nullptr);
}

void check(Run& r)
{
    for (WGEntity* e : r.slots) {
        if (!e) continue;
        zu_fuzz_require(ownName(e->m_pCurrentAnimName, e->m_szCurrentAnimName), kTarget,
                        "the current animation name is not the entity's own copy");
        zu_fuzz_require(ownName(e->m_pNextAnimName, e->m_szNextAnimName), kTarget,
                        "the next animation name is not the entity's own copy");
        zu_fuzz_require(e->GetCurrentFrame() >= 0, kTarget, "a negative current frame");
    }
}

// ---- operations ----

void construct(Run& r)
{
    const uint8_t at = r.in.next() % kSlots;
    const uint8_t source = r.in.next();
    const int32_t index = int32_t(r.in.next() % 4) - 1;
    if (r.room.installed || r.slots[at]) return;
    const char* files[] = {kConfig, kWGRoomCoachFile, kWGRoomTraineeFile, kWGRoomDumbbellFile,
                           "config/WGTest/NoSuchEntity.cfg", nullptr};
    if (r.baseActors < 0) r.baseActors = r.room.actors();
    WGEntity::m_pClassName = C(kClass);
    r.slots[at] = new WGEntity(C(files[source % 6]), nullptr, index);
    WGEntity::m_pClassName = nullptr;
}

void destroy(Run& r, int32_t at)
{
    delete r.slots[at];
    r.slots[at] = nullptr;
}

void frames(Run& r, int32_t n)
{
    for (int32_t i = 0; i < n && r.frames < kMaxFrames; ++i, ++r.frames) {
        r.room.frame();
        check(r);
    }
}

// One operation; false at the end marker.
bool step(Run& r)
{
    const uint8_t byte = r.in.next();
    if (byte == kEndOps) return false;
    const uint8_t op = byte % kOpCount;
    switch (op) {
        case kConstruct: construct(r); break;
        case kDestroy: {
            const uint8_t at = r.in.next() % kSlots;
            if (!r.room.installed) destroy(r, at);
            break;
        }
        case kInitActor:
            if (WGEntity* e = r.slot()) e->InitActor();
            break;
        case kInit: {
            WGEntity* e = r.slot();
            const int32_t specials[] = {0, 8192, -8192, 2147483647};
            const zu_vector3d at(float(r.in.next()) * 4.0f, -float(r.in.next()), float(r.in.next()) * 4.0f);
            const int32_t angle = r.in.tagged(specials, 4);
            if (e) e->Init(at, 0, angle, 0);
            break;
        }
        case kPlay: {
            WGEntity* e = r.slot();
            char* first = r.name(e);
            char* next = r.maybeName(e);
            if (e) e->PlayAnim(first, next);
            break;
        }
        case kPlayAfter: {
            WGEntity* e = r.slot();
            char* n = r.maybeName(e);
            if (e) e->PlayAnimAfterCurrentEnds(n);
            break;
        }
        case kStop:
            if (WGEntity* e = r.slot()) e->StopAnim();
            break;
        case kTimeFactor: {
            WGEntity* e = r.slot();
            const float f = r.in.tagged(kFactors, sizeof kFactors / sizeof kFactors[0]);
            if (e) e->SetTimeFactor(f);
            break;
        }
        case kOptimize: {
            WGEntity* e = r.slot();
            const float f = r.in.tagged(kFactors, sizeof kFactors / sizeof kFactors[0]);
            if (e) e->SetOptimizeAnimFactor(f);
            break;
        }
        case kFrame: {
            WGEntity* e = r.slot();
            char* n = r.name(e);
            const float f = r.in.tagged(kFrameValues, sizeof kFrameValues / sizeof kFrameValues[0]);
            if (e) e->SetAnimFrame(n, f);
            break;
        }
        case kEndCallback:
        case kDuringCallback: {
            WGEntity* e = r.slot();
            char* n = r.name(e);
            const WGAnimCallback cb = callback(r);
            if (!e) break;
            if (op == kEndCallback)
                e->SetEndAnimCallback(n, cb, &r);
            else
                e->SetDuringAnimCallback(n, cb, &r);
            break;
        }
        case kClearCallbacks:
            if (WGEntity* e = r.slot()) e->ClearAllAnimCallbacks();
            break;
        case kLoad: {
            WGEntity* e = r.slot();
            char* f = r.file();
            char* n = r.name(e);
            if (e) e->LoadAnimation(f, n);
            break;
        }
        case kUnload: {
            WGEntity* e = r.slot();
            char* n = r.name(e);
            if (e) e->m_oAnimLoader.UnloadAnim(n);
            break;
        }
        case kInsert: {
            WGEntity* e = r.slot();
            char* f = r.file();
            char* n = r.name(e);
            if (e) e->InsertAnimation(f, n);
            break;
        }
        case kDelete: {
            WGEntity* e = r.slot();
            char* n = r.name(e);
            if (e) e->DeleteAnimation(n);
            break;
        }
        case kQueries: {
            WGEntity* e = r.slot();
            char* n = r.name(e);
            if (!e) break;
            e->AnimExists(n);
            e->IsPlayingAnim(n);
            e->HasAsyncLoads();
            e->GetCurrentFrame();
            break;
        }
        case kShadow: {
            WGEntity* e = r.slot();
            const float sizes[] = {0.0f, 130.0f, -50.0f, 1e30f, __builtin_nanf("")};
            const int32_t enabled = r.in.next() & 1;
            const float size = r.in.tagged(sizes, 5);
            const int32_t mode = int32_t(r.in.next() % 5) - 1;
            const float ground = r.in.tagged(sizes, 5);
            const float probe = r.in.tagged(sizes, 5);
            if (e) e->SetShadowProperties(enabled, size, WGShadowManager::_eProjectionMode(mode), ground, probe);
            break;
        }
        case kInstall: r.room.start(); break;
        case kUninstall: r.room.stop(); break;
        case kFrames: frames(r, 1 + r.in.next() % 16); break;
        case kInvertNormals:
            if (WGEntity* e = r.slot()) e->InvertNormals();
            break;
        default: break;
    }
    check(r);
    return true;
}

bool loading(const Run& r)
{
    for (WGEntity* e : r.slots)
        if (e && e->HasAsyncLoads()) return true;
    return false;
}

}  // namespace

int zu_fuzz_target(const uint8_t* data, size_t size)
{
    if (size < 3) return 0;
    Run r(data, size);
    const uint8_t mode = r.in.next();
    size_t length = size_t(r.in.next()) | size_t(r.in.next()) << 8;
    if (length > size - 3) length = size - 3;
    if (length > kMaxFile) return 0;
    for (size_t i = 0; i < length; ++i) r.in.next();
    std::string file(reinterpret_cast<const char*>(data + 3), length);
    if (mode & kSource) file = zu_fuzz_wgcompile(file);
    const uint32_t polls = 1 + ((mode >> 1) & 3);

    zu_filememory_directinstall(kFile, reinterpret_cast<const uint8_t*>(file.data()), int32_t(file.size()));
    r.room.load(polls);
    if (r.room.game->m_pBase) {
        for (int32_t i = 0; i < kMaxOps && !r.in.done(); ++i)
            if (!step(r)) break;

        // Every loader runs dry: a load takes at most a frame to start, the
        // polls and a frame to hand over; each unload a frame.
        if (loading(r)) r.room.start();
        const int32_t bound =
            WGDynamicAnimationLoader::kMaxLoads * (int32_t(polls) + 3) + WGDynamicAnimationLoader::kMaxLoads + 8;
        for (int32_t f = 0; f < bound && loading(r); ++f) {
            r.room.frame();
            check(r);
        }
        zu_fuzz_require(!loading(r), kTarget, "a background load did not end");
        r.room.stop();

        // The rest destroyed in the input's order.
        for (int32_t i = 0; i < kSlots; ++i) {
            const int32_t at = r.in.next() % kSlots;
            for (int32_t k = 0; k < kSlots; ++k) {
                if (!r.slots[(at + k) % kSlots]) continue;
                destroy(r, (at + k) % kSlots);
                break;
            }
        }
        zu_fuzz_require(WGEntity::m_pModelArray == nullptr, kTarget, "the model array outlived the last entity");
        zu_fuzz_require(!r.room.game->m_pEntityList || r.room.game->m_pEntityList->getnbcell() == 0, kTarget,
                        "the mini game's entity list is not empty");
        zu_fuzz_require(r.baseActors < 0 || r.room.actors() == r.baseActors, kTarget,
                        "the level kept an actor of a destroyed entity");
    }
    for (WGEntity*& e : r.slots) {
        delete e;
        e = nullptr;
    }
    r.room.end(kFile);
    return 0;
}

// ---- seeds ----

namespace {

// Writes operations for the decoder above.
struct Ops {
    std::vector<uint8_t> b;
    Ops& op(Op o)
    {
        b.push_back(o);
        return *this;
    }
    Ops& u(uint8_t v)
    {
        b.push_back(v);
        return *this;
    }
    Ops& construct(uint8_t at, uint8_t source, int32_t index) { return op(kConstruct).u(at).u(source).u(uint8_t(index + 1)); }
    Ops& play(uint8_t at, uint8_t name, int32_t next = -1)
    {
        op(kPlay).u(at).u(name);
        return next < 0 ? u(0) : u(1).u(uint8_t(next));
    }
    Ops& after(uint8_t at, int32_t name) { return name < 0 ? op(kPlayAfter).u(at).u(0) : op(kPlayAfter).u(at).u(1).u(uint8_t(name)); }
    Ops& frames(uint8_t n) { return op(kFrames).u(uint8_t(n - 1)); }
    Ops& real(float f)
    {
        ZuFuzzTagWriter w;
        w.real(f);
        b.insert(b.end(), w.out.begin(), w.out.end());
        return *this;
    }
};

// Name and file table indices (see Run::name and Run::file).
enum : uint8_t { nCoachWait, nTraineeWait, nArmSwing, nWelcome, nStretch, nUnknown, nEmpty, nFits, nLong, nCurrent, nNext, nCase };
enum : uint8_t { fArmSwing, fWelcome, fStretch, fMissing, fModel, fOwn, fEmpty, fLong };
// Construction sources.
enum : uint8_t { sInput, sCoach, sTrainee, sDumbbell, sMissing, sNone };
// Callback kinds.
enum : uint8_t { cNone, cCount, cChain, cStop, cClear };

std::vector<uint8_t> seed(uint8_t mode, const std::string& file, const Ops& ops, std::vector<uint8_t> order = {})
{
    std::vector<uint8_t> s = {mode, uint8_t(file.size() & 0xFF), uint8_t(file.size() >> 8)};
    s.insert(s.end(), file.begin(), file.end());
    s.insert(s.end(), ops.b.begin(), ops.b.end());
    if (!order.empty()) {
        s.push_back(kEndOps);
        s.insert(s.end(), order.begin(), order.end());
    }
    return s;
}

}  // namespace

void zu_fuzz_seeds(std::vector<std::vector<uint8_t>>& seeds)
{
    const std::string coach = zu_fuzz_wgdiscfile("config/WGTest/WGRoomCoach.cfgb");
    const std::string trainee = zu_fuzz_wgdiscfile("config/WGTest/WGRoomTrainee.cfgb");
    if (coach.empty() || trainee.empty()) return;

    // The animations play four times their key rate (an optimise factor of
    // 0.25), so that a few frames reach their ends.
    //
    // Chains and callbacks: the coach from the input's file (her file), her
    // animations inserted and played as (ArmSwing, Welcome) and (Stretch,
    // none), with end, during, chaining and stopping callbacks, the callback
    // table filled past ten names, a stop, other time factors and frames, a
    // deletion of the playing animation.
    Ops chains;
    chains.construct(0, sInput, -1)
        .op(kInsert).u(0).u(fArmSwing).u(nArmSwing)
        .op(kInsert).u(0).u(fWelcome).u(nWelcome)
        .op(kInsert).u(0).u(fStretch).u(nStretch)
        .op(kOptimize).u(0).real(0.25f)
        .op(kEndCallback).u(0).u(nArmSwing).u(cCount)
        .op(kDuringCallback).u(0).u(nWelcome).u(cCount)
        .op(kEndCallback).u(0).u(nWelcome).u(cChain)
        .op(kEndCallback).u(0).u(nStretch).u(cStop)
        .op(kInstall)
        .play(0, nArmSwing, nWelcome)
        .frames(16).frames(8)
        .after(0, nStretch)
        .frames(8)
        .play(0, nStretch)
        .frames(8)
        .op(kStop).u(0)
        .frames(2)
        .op(kTimeFactor).u(0).real(2.0f)
        .op(kFrame).u(0).u(nWelcome).real(12.0f)
        .play(0, nCurrent, nNext)
        .op(kClearCallbacks).u(0);
    for (uint8_t i = 0; i < 11; ++i) chains.op(kEndCallback).u(0).u(12).u(1).u(uint8_t('a' + i)).u(cCount);
    chains.op(kDuringCallback).u(0).u(nCoachWait).u(cClear)
        .op(kClearCallbacks).u(0)
        .op(kDuringCallback).u(0).u(nCoachWait).u(cClear)
        .play(0, nCoachWait)
        .frames(4)
        .op(kOptimize).u(0).real(0.0f)
        .play(0, nArmSwing)
        .frames(2)
        .op(kOptimize).u(0).real(-4.0f)
        .play(0, nWelcome)
        .frames(2)
        .op(kQueries).u(0).u(nWelcome)
        .op(kDelete).u(0).u(nWelcome)
        .frames(2);
    seeds.push_back(seed(0, coach, chains));

    // Background loads and unloads with the disc's poll count at 3, the
    // coach's file as key source: the same name twice, an existing
    // animation, a missing file, a model as an animation, an unload queued
    // before the loads run, long and fitting names.
    const std::string source = "Name = " + std::string(kWGRoomCoachName) + "\nModel = " + kWGRoomCoachModel +
                               "\nCollisions = 1\n";
    Ops loads;
    loads.construct(1, sInput, -1)
        .op(kInstall)
        .op(kOptimize).u(1).real(0.25f)
        .op(kLoad).u(1).u(fArmSwing).u(nArmSwing)
        .op(kLoad).u(1).u(fWelcome).u(nArmSwing)
        .op(kLoad).u(1).u(fWelcome).u(nWelcome)
        .op(kLoad).u(1).u(fStretch).u(nCoachWait)
        .op(kLoad).u(1).u(fMissing).u(nUnknown)
        .op(kLoad).u(1).u(fModel).u(nFits)
        .op(kLoad).u(1).u(fLong).u(nStretch)
        .op(kLoad).u(1).u(fStretch).u(nLong)
        .op(kUnload).u(1).u(nCoachWait)
        .frames(12)
        .op(kEndCallback).u(1).u(nArmSwing).u(cCount)
        .op(kDuringCallback).u(1).u(nWelcome).u(cCount)
        .play(1, nArmSwing, nWelcome)
        .frames(12)
        .op(kUnload).u(1).u(nArmSwing)
        .op(kLoad).u(1).u(fStretch).u(nStretch)
        .op(kUnload).u(1).u(nWelcome)
        .frames(4)
        .op(kQueries).u(1).u(nStretch)
        .op(kLoad).u(1).u(fArmSwing).u(nArmSwing);
    seeds.push_back(seed(uint8_t(kSource | 2 << 1), source, loads));

    // Shared models: the trainee twice (the input's file and the room's),
    // the dumbbell, an entity of a missing file and one of an
    // index whose model key is missing; shadows; started, the level stopped,
    // the first trainee destroyed (the second keeps the model), a new one
    // made, started again; the rest destroyed in reverse order.
    Ops shared;
    shared.construct(0, sInput, -1)
        .construct(1, sTrainee, -1)
        .construct(3, sDumbbell, -1)
        .construct(4, sMissing, -1)
        .construct(5, sTrainee, 1)
        .op(kInit).u(0).u(37).u(0).u(105).u(100)
        .op(kInit).u(1).u(62).u(0).u(105).u(100)
        .op(kShadow).u(0).u(1).u(100 + 30).u(1).u(100 + 50).u(100)
        .op(kShadow).u(1).u(1).u(100 + 30).u(2).u(100).u(100 + 90)
        .op(kShadow).u(3).u(1).u(100 + 20).u(4).u(100).u(100)
        .op(kInstall)
        .play(0, nTraineeWait).play(1, nTraineeWait).play(3, nCoachWait)
        .frames(4)
        .op(kUninstall)
        .op(kDestroy).u(0)
        .construct(0, sTrainee, -1)
        .op(kInsert).u(1).u(fArmSwing).u(nArmSwing)
        .op(kInstall)
        .op(kInitActor).u(0)
        .play(1, nArmSwing)
        .op(kInvertNormals).u(3)
        .frames(4)
        .op(kUninstall)
        .op(kDestroy).u(1);
    seeds.push_back(seed(0, trainee, shared, {5, 4, 3, 2, 1, 0}));
}
