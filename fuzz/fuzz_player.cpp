// The player controller driven by arbitrary input and script calls, between
// frames of the forge's arena level (installed without its code): the
// bytes become input words, calls of the player twins and of the
// automaton's parameter twins (speeds, life, jump, turn rate, collision
// position, families, states), messages of any id pushed to the characters,
// animation events, and frames of the level's automaton pass at any frame
// time. Nothing may crash, and no player may ever hold a state outside 0-7.
//
// Input: a header byte (the random seed), then up to kMaxOps operations: a
// byte choosing the kind, then the operation's bytes. Values are read as in
// the automaton target: an int tag below 200 is tag - 100, 200 to 239 a
// value of kSpecialInts, from 240 on the next four bytes; a float tag the
// same with kSpecialFloats.
//
// What a script is trusted with is kept out: object arguments are live
// objects of the right kind (or null); release callbacks and module
// registrations are not called.
//
// The liquids' calls join here (see the marked place in calltwin's rows).
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "zu_actor.h"
#include "zu_automat.h"
#include "zu_base.h"
#include "zu_eng3d.h"
#include "zu_forge_arena.h"
#include "zu_fuzzseeds.h"
#include "zu_kos.h"
#include "zu_kosbinder.h"
#include "zu_mem.h"
#include "zu_player.h"
#include "zu_plugin.h"
#include "zu_render.h"
#include "zu_screen.h"
#include "zu_sys.h"

namespace {

constexpr int32_t kMaxOps = 96;

constexpr int32_t kSpecialInts[] = {INT_MIN, INT_MAX, -1, 0, 1, 7, 8, 11, 12, 4096, 4097, 8191, 8192, -8192,
                                    2000, 2001};
constexpr float kSpecialFloats[] = {std::numeric_limits<float>::quiet_NaN(),
                                    std::numeric_limits<float>::infinity(),
                                    -std::numeric_limits<float>::infinity(),
                                    1.0e30f,
                                    -1.0e30f,
                                    0.0f,
                                    -0.0f,
                                    0.5f,
                                    0.001f,
                                    255.0f};
constexpr float kFrameTimes[] = {1.0f, 16.0f, 20.0f, 33.0f, 2000.0f, 2001.0f, 100000.0f, -7.0f};

// The automaton's twins a player's script tunes.
const char* const kAutomatRows[] = {
    "zu_automat_enable",         "zu_automat_disable",          "zu_automat_setstate",
    "zu_automat_setlife",        "zu_automat_setspeedwalk",     "zu_automat_setspeedwalkdown",
    "zu_automat_setspeedwalkleft", "zu_automat_setspeedwalkright", "zu_automat_setspeedrun",
    "zu_automat_setspeedrunleft", "zu_automat_setspeedcrawl",   "zu_automat_setspeedcrawlright",
    "zu_automat_setspeedrot",    "zu_automat_setjumpsize",      "zu_automat_setgravity",
    "zu_automat_setcolposition", "zu_automat_setpower",         "zu_automat_setdistancetargetfight",
    "zu_automat_insertfamily",   "zu_automat_setfamilyflag",    "zu_automat_setfamily",
    "zu_automat_insertweapon",   "zu_automat_setcurrentweapon", "zu_automat_setperpendicularangx",
    "zu_automat_setperpendicularangz", "zu_automat_setang",     "zu_automat_setgroupanim",
};
// The player's twins left out: a class to register into, a release
// callback called later.
const char* const kLeftOut[] = {"zu_player_ginstall", "zu_player_setparentclass"};

void require(bool ok, const char* what) { zu_fuzz_require(ok, "fuzz_player", what); }

class Bytes : public ZuFuzzBytes {
public:
    using ZuFuzzBytes::ZuFuzzBytes;
    int32_t integer() { return tagged(kSpecialInts, std::size(kSpecialInts)); }
    float real() { return tagged(kSpecialFloats, std::size(kSpecialFloats)); }
};

std::vector<zu_tkosbinding>* g_rows = nullptr;

struct World {
    zu_tbase* level = nullptr;
    std::vector<zu_tactor*> actors;      // hero, guard1, guard2
    std::vector<zu_tautomat*> automats;  // theirs
    std::vector<zu_tplayer*> players;    // every live player made here or by a twin
    std::vector<zu_tkosbinding> rows;

    void checkstates() const
    {
        for (zu_tplayer* p : players)
            require(p->state >= 0 && p->state < ZU_PLAYER_NBSTATE, "a state outside 0-7");
    }
};

template <class T>
T* pick(Bytes& in, const std::vector<T*>& from)
{
    const uint8_t b = in.next();
    if (from.empty() || b % 8 == 7) return nullptr;
    return from[b % from.size()];
}

void calltwin(Bytes& in, World& w)
{
    const zu_tkosbinding& row = w.rows[in.next() % w.rows.size()];
    const std::string name = row.name;
    const bool playerrow = name.rfind("zu_player_", 0) == 0;
    static const std::string texts[] = {"gun", "rifle", ""};
    const int32_t nparams = static_cast<int32_t>(std::strlen(row.params));
    for (int32_t i = 0; i < nparams && i < 16; ++i) {
        switch (row.params[i]) {
        case 'i': zu_plugin_callbacksetintparameter(i, in.integer()); break;
        case 'f': zu_plugin_callbacksetfloatparameter(i, in.real()); break;
        case 's': zu_plugin_callbacksetvoidparameter(i, const_cast<char*>(texts[in.next() % 3].c_str())); break;
        default: {
            void* object = nullptr;
            if (i == 0 && in.next() % 16 != 15)
                object = playerrow ? static_cast<void*>(pick(in, w.players)) : static_cast<void*>(pick(in, w.automats));
            else if (i > 0)
                object = pick(in, w.actors);
            zu_plugin_callbacksetvoidparameter(i, object);
            break;
        }
        }
    }
    zu_tplugincallback* c = zu_plugin_callbackgetnamedfunction(row.name);
    require(c != nullptr, "a registered twin is not in the callback list");
    auto* first = static_cast<zu_tplayer*>(zu_plugin_callbackgetvoidparameter(0));
    const bool releasing = name == "zu_player_free" && first && first->ref <= 0;
    void* made = nullptr;
    if (row.result == ZU_KOS_RETURN_FLOAT) zu_plugin_callbackrunfloatfunction(c);
    else if (row.result == ZU_KOS_RETURN_VOID) made = zu_plugin_callbackrunvoidfunction(c);
    else zu_plugin_callbackrunintfunction(c);
    if (name == "zu_player_new" && made) w.players.push_back(static_cast<zu_tplayer*>(made));
    if (releasing) w.players.erase(std::remove(w.players.begin(), w.players.end(), first), w.players.end());
}

void pushmessage(Bytes& in, World& w)
{
    zu_tactor* actor = w.actors[in.next() % w.actors.size()];
    const int32_t id = in.integer();
    const int32_t priority = in.integer();
    const int32_t key = in.next() & 1 ? zu_automat_getglobal()->messageid : in.integer();
    zu_tactormessage* m = zu_actor_pushmessage(actor, id, priority, key);
    if (!m) return;
    // The slots read as pointers (killlife's and settarget's automaton,
    // the actor of the moves and turns, the graph and the path) hold a live
    // object of that kind or null; every other slot any int or float.
    for (int32_t slot = 0; slot < ZU_ACTOR_MESSAGESLOTS; ++slot) {
        const bool automatslot = (id == ZU_AUTOMAT_MSGKILLLIFE || id == ZU_AUTOMAT_MSGSETTARGET) && slot == 0;
        const bool actorslot = (id == ZU_AUTOMAT_MSGMOVETOACTOR || id == ZU_AUTOMAT_MSGTURNTOACTOR) && slot == 0;
        const bool graphslot = (id == ZU_AUTOMAT_MSGMOVETOACTOR && slot == 3) ||
                               (id == ZU_AUTOMAT_MSGMOVETOPOS && slot == 5);
        const bool pathslot = id == ZU_AUTOMAT_MSGFOLLOWPATH && slot == 0;
        if (automatslot) zu_actor_writemessagevoid(m, slot, pick(in, w.automats));
        else if (actorslot) zu_actor_writemessagevoid(m, slot, pick(in, w.actors));
        else if (graphslot) zu_actor_writemessagevoid(m, slot, in.next() & 1 ? zu_base_getindexedpathfind(w.level, 0) : nullptr);
        else if (pathslot) zu_actor_writemessagevoid(m, slot, in.next() & 1 ? zu_base_getindexedpath(w.level, 0) : nullptr);
        else if (in.next() & 1) zu_actor_writemessageint(m, slot, in.integer());
        else zu_actor_writemessagefloat(m, slot, in.real());
    }
}

// The ten input words of the hero's player, written as a script does.
void inputwords(Bytes& in, World& w)
{
    zu_tplayer* p = pick(in, w.players);
    if (!p) return;
    const uint8_t mask = in.next();
    for (int32_t k = 0; k < ZU_PLAYER_NBKEY; ++k)
        p->key[k] = (k == ZU_PLAYER_KEYTURNX || k == ZU_PLAYER_KEYTURNY) ? (mask & 1 ? in.integer() : 0)
                                                                        : (mask >> (k % 8)) & 1;
}

void frame(Bytes& in, World& w)
{
    zu_sys_forcetimer(kFrameTimes[in.next() % std::size(kFrameTimes)]);
    // The animation events the level's actor step would have left.
    for (zu_tactor* a : w.actors) a->animevent = in.next() & 7;
    w.level->flag &= ~uint32_t(ZU_BASE_AUTOMATMANAGED);
    zu_base_forcemanageautomat(w.level);
}

bool setup(World& w)
{
    w.level = zu_forge_arena();
    if (!w.level) return false;
    zu_mem_deallocdebug(w.level->koz, "fuzz_player", __LINE__);
    w.level->koz = nullptr;
    w.level->kozsize = 0;
    zu_base_install(w.level);
    require(zu_base_isinstalled(w.level), "the level did not install");
    zu_automat_getglobal()->messageid = 3;
    for (const char* name : {"hero", "guard1", "guard2"}) {
        zu_tactor* a = zu_base_getnamedactor(w.level, name);
        if (!a) continue;
        w.actors.push_back(a);
        zu_tautomat* m = zu_automat_new();
        if (!m) continue;
        zu_automat_setptractor(m, a);
        m->flags |= ZU_AUTOMAT_ENABLED;
        m->colposition = -16.0f, m->colcylinder = 3.0f, m->colsphere = 8.0f;
        zu_actor_setcolcylinderid(a, 1);
        w.automats.push_back(m);
    }
    // The hero's player, as the arena's hero class makes it.
    if (!w.actors.empty()) {
        if (zu_tplayer* p = zu_actor_createplayer(w.actors[0])) w.players.push_back(p);
    }
    g_rows = &w.rows;
    zu_kos_setbindingobserver([](const zu_tkosbinding* row) { g_rows->push_back(*row); });
    zu_player_ginstall(nullptr);
    zu_automat_ginstall(nullptr);
    // (the liquid's twins are registered here)
    zu_kos_setbindingobserver(nullptr);
    g_rows = nullptr;
    w.rows.erase(std::remove_if(w.rows.begin(), w.rows.end(),
                                [](const zu_tkosbinding& r) {
                                    const std::string n = r.name;
                                    if (n.rfind("zu_automat_", 0) == 0)
                                        return std::find(std::begin(kAutomatRows), std::end(kAutomatRows), n) ==
                                               std::end(kAutomatRows);
                                    return std::find(std::begin(kLeftOut), std::end(kLeftOut), n) !=
                                           std::end(kLeftOut);
                                }),
                 w.rows.end());
    return !w.actors.empty() && !w.rows.empty();
}

void teardown(World& w)
{
    // The players no automaton holds go here; the others with their
    // automatons at the level's stop.
    for (zu_tplayer* p : w.players) {
        const bool held = std::any_of(w.actors.begin(), w.actors.end(),
                                      [&](zu_tactor* a) { return a->automat && a->automat->player == p; });
        p->ref = 0;
        if (!held) zu_player_free(p);
    }
    for (zu_tautomat* m : w.automats) m->ref = 0;
    zu_sys_forcetimer(0.0f);
    zu_base_uninstall(w.level);
    require(main_tbase == nullptr, "the level stayed installed");
    zu_base_free(w.level);
    zu_eng3d_uninstall();
    zu_eng3d_reset();
    zu_render_reset();
    zu_screen_reset();
    zu_plugin_callbackfree();
    zu_automat_reset();
    zu_player_reset();
    zu_kos_reset();
}

using Writer = ZuFuzzTagWriter;

}  // namespace

int zu_fuzz_target(const uint8_t* data, size_t size)
{
    Bytes in(data, size);
    zu_sys_initrandom(in.next());
    World w;
    if (setup(w)) {
        for (int32_t op = 0; op < kMaxOps && !in.done(); ++op) {
            switch (in.next() % 4) {
            case 0: frame(in, w); break;
            case 1: calltwin(in, w); break;
            case 2: pushmessage(in, w); break;
            default: inputwords(in, w); break;
            }
            w.checkstates();
        }
    }
    if (w.level) teardown(w);
    return 0;
}

// Seeds: the hero walking, running, crawling, turning, jumping and
// fighting, its states set from outside their range, messages of every
// kind, hits and death, frames of 20 ms and 2 s.
void zu_fuzz_seeds(std::vector<std::vector<uint8_t>>& seeds)
{
    std::vector<std::string> names;
    {
        std::vector<zu_tkosbinding> rows;
        g_rows = &rows;
        zu_kos_setbindingobserver([](const zu_tkosbinding* row) { g_rows->push_back(*row); });
        zu_player_ginstall(nullptr);
        zu_automat_ginstall(nullptr);
        zu_kos_setbindingobserver(nullptr);
        g_rows = nullptr;
        zu_plugin_callbackfree();
        for (const zu_tkosbinding& r : rows) {
            const std::string n = r.name;
            const bool keep = n.rfind("zu_automat_", 0) == 0
                                  ? std::find(std::begin(kAutomatRows), std::end(kAutomatRows), n) !=
                                        std::end(kAutomatRows)
                                  : std::find(std::begin(kLeftOut), std::end(kLeftOut), n) == std::end(kLeftOut);
            if (keep) names.push_back(n);
        }
    }
    auto index = [&](const char* name) {
        return static_cast<int32_t>(std::find(names.begin(), names.end(), name) - names.begin());
    };
    // A twin on the hero's player (or automaton) with int arguments.
    auto call = [&](Writer& w, const char* name, std::initializer_list<int32_t> ints) {
        w.byte(1), w.byte(index(name)), w.byte(0), w.byte(0);
        for (int32_t v : ints) w.integer(v);
    };
    auto speed = [&](Writer& w, const char* name, float value) {
        w.byte(1), w.byte(index(name)), w.byte(0), w.byte(0), w.real(value);
    };
    auto frames = [](Writer& w, int32_t n, int32_t time, int32_t events) {
        for (int32_t i = 0; i < n; ++i) {
            w.byte(0), w.byte(time);
            for (int32_t a = 0; a < 3; ++a) w.byte(events);
        }
    };
    auto input = [](Writer& w, int32_t mask, int32_t turn) {
        w.byte(3), w.byte(0), w.byte(mask);
        if (mask & 1) w.integer(turn);
    };
    // Two seeds: building the arena costs most of an input's time.
    for (int32_t variant = 0; variant < 2; ++variant) {
        Writer w;
        w.byte(variant + 1);
        call(w, "zu_automat_enable", {});
        speed(w, "zu_automat_setspeedwalk", 0.05f);
        speed(w, "zu_automat_setspeedrun", 0.1f);
        speed(w, "zu_automat_setspeedcrawl", 0.02f);
        speed(w, "zu_automat_setspeedrot", 2.0f);
        speed(w, "zu_automat_setjumpsize", 0.5f);
        speed(w, "zu_automat_setgravity", 0.01f);
        call(w, "zu_player_setheadangxlimit", {variant == 0 ? 7000 : -1, 1000});
        w.byte(1), w.byte(index("zu_automat_insertfamily"));
        w.byte(1), w.byte(index("zu_automat_insertfamily"));
        w.byte(1), w.byte(index("zu_automat_setfamilyflag")), w.integer(0), w.integer(1), w.integer(3);
        input(w, 0x01 | 0x40, 30);  // up, run, turning
        frames(w, 3, 2, 0);
        input(w, 0x80 | 0x04, 0);  // jump, left
        frames(w, 4, 2, variant & 1 ? 4 : 0);
        input(w, 0, 0);
        call(w, "zu_player_setkeyfire", {1});
        frames(w, 3, 2, 2);
        call(w, "zu_player_setstate", {variant == 1 ? 8 : 4});
        frames(w, 2, 4, 6);
        for (int32_t id = 0; id < 13; ++id) {
            w.byte(2), w.byte(0), w.integer(id + (variant == 1 ? 100 : 0)), w.integer(id % 3), w.byte(1);
            for (int32_t slot = 0; slot < ZU_ACTOR_MESSAGESLOTS; ++slot) w.byte(slot % 4), w.byte(slot + 100);
        }
        frames(w, 4, variant + 1, 4);
        call(w, "zu_player_ressurect", {});
        w.real(100.0f);
        call(w, "zu_player_disable", {});
        frames(w, 2, 2, 0);
        call(w, "zu_player_enable", {});
        frames(w, 2, 2, 4);
        seeds.push_back(w.out);
    }
}
