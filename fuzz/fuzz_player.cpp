// The player controller and the liquid surfaces driven by arbitrary input
// and script calls, between frames of the forge's arena level (installed
// without its code): the bytes become input words, calls of the player
// twins, of the automaton's parameter twins (speeds, life, jump, turn rate,
// collision position, families, states) and of the liquid twins (sizes,
// subdivisions, colours, materials, wave size, scroll speeds, new liquids
// and releases, manage and display with the level or none), messages of any
// id pushed to the characters, animation events, and frames at any frame
// time (forced, and given as the driver's, which the liquids' step reads).
// A frame is the level's automaton pass, then the step of every live
// liquid, then a display pass of the level that draws every live liquid (a
// small screen and the 3D renderer on its software rasteriser are installed
// for it, so that the step sees the sectors the last pass drew). Nothing
// may crash, no player may ever hold a state outside 0-7, and every liquid
// keeps what its module promises: subdivisions within 0..512 and a grid of
// (2x + 1) x (2z + 1) points, or none; heights within -1..1; scroll offsets
// within 0..65535; a wave phase of 31 bits.
//
// Input: a header byte (the random seed), then up to kMaxOps operations: a
// byte choosing the kind, then the operation's bytes. Values are read as in
// the automaton target: an int tag below 200 is tag - 100, 200 to 239 a
// value of kSpecialInts, from 240 on the next four bytes; a float tag the
// same with kSpecialFloats. The subdivisions of a liquid are read the same,
// but a valid grid of more than kMaxGridPoints points has each subdivision
// taken modulo 64 (a grid of 512 x 512 subdivisions steps and draws too
// slowly for a fuzzer); refused values and long thin grids pass as read.
//
// What a script is trusted with is kept out: object arguments are live
// objects of the right kind (or null): a player's, an automaton's or a
// liquid's own record first, then actors, and for the liquid's manage and
// display the level; release callbacks and module registrations are not
// called.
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
#include "zu_driverbackend.h"
#include "zu_eng3d.h"
#include "zu_forge_arena.h"
#include "zu_forge_scenes.h"
#include "zu_fuzzseeds.h"
#include "zu_kos.h"
#include "zu_kosbinder.h"
#include "zu_liquid.h"
#include "zu_mem.h"
#include "zu_numeric.h"
#include "zu_player.h"
#include "zu_plugin.h"
#include "zu_render.h"
#include "zu_screen.h"
#include "zu_sys.h"

namespace {

constexpr int32_t kMaxOps = 96;
constexpr int32_t kMaxGridPoints = 1 << 14;
constexpr int32_t kScreenX = 64, kScreenY = 48, kFaceBudget = 1024;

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
constexpr float kFrameTimes[] = {1.0f, 16.0f, 20.0f, 33.0f, 2000.0f, 2001.0f, 100000.0f, -7.0f, 0.0f};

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
// The player's and the liquid's twins left out: a class to register into,
// a release callback called later.
const char* const kLeftOut[] = {"zu_player_ginstall", "zu_player_setparentclass", "zu_liquid_ginstall",
                                "zu_liquid_setparentclass"};

void require(bool ok, const char* what) { zu_fuzz_require(ok, "fuzz_player", what); }

class Bytes : public ZuFuzzBytes {
public:
    using ZuFuzzBytes::ZuFuzzBytes;
    int32_t integer() { return tagged(kSpecialInts, std::size(kSpecialInts)); }
    float real() { return tagged(kSpecialFloats, std::size(kSpecialFloats)); }
};

// The twins the inputs call, registered into the native callback list, in
// registration order: the player's, the automaton's of kAutomatRows, the
// liquid's, less kLeftOut. The seeds name twins by their place in it.
std::vector<zu_tkosbinding> twinrows()
{
    std::vector<zu_tkosbinding> rows =
        zu_fuzz_bindingrows({zu_player_ginstall, zu_automat_ginstall, zu_liquid_ginstall});
    rows.erase(std::remove_if(rows.begin(), rows.end(),
                              [](const zu_tkosbinding& r) {
                                  const std::string n = r.name;
                                  if (n.rfind("zu_automat_", 0) == 0)
                                      return std::find(std::begin(kAutomatRows), std::end(kAutomatRows), n) ==
                                             std::end(kAutomatRows);
                                  return std::find(std::begin(kLeftOut), std::end(kLeftOut), n) !=
                                         std::end(kLeftOut);
                              }),
               rows.end());
    return rows;
}

// The driver's frame time, which the liquids' step reads: each frame's.
int32_t s_drivertime = 0;
int32_t drivertime() { return s_drivertime; }

struct World {
    const zu_tdriverbackend* console = nullptr;  // the driver's back end, restored at teardown
    zu_tdriverbackend probe{};                   // the same with drivertime
    zu_tbase* level = nullptr;
    std::vector<zu_tactor*> actors;      // hero, guard1, guard2
    std::vector<zu_tautomat*> automats;  // theirs
    std::vector<zu_tplayer*> players;    // every live player made here or by a twin
    std::vector<zu_tliquid*> liquids;    // every live liquid made here or by a twin
    std::vector<zu_tkosbinding> rows;

    void check() const
    {
        for (zu_tplayer* p : players)
            require(p->state >= 0 && p->state < ZU_PLAYER_NBSTATE, "a state outside 0-7");
        for (zu_tliquid* l : liquids) {
            const int32_t sx = l->subdiv[0], sz = l->subdiv[1];
            require(sx >= 0 && sx <= ZU_LIQUID_MAXSUBDIV && sz >= 0 && sz <= ZU_LIQUID_MAXSUBDIV,
                    "a liquid's subdivisions outside 0..512");
            const zu_tliquidpoint* point = zu_liquid_getpoints(l);
            const int32_t n = zu_liquid_getnbpoint(l);
            if (!l->grid) {
                require(!point && n == 0, "a liquid without a grid has points");
                continue;
            }
            require(point && n == (2 * sx + 1) * (2 * sz + 1), "a liquid's grid does not match its subdivisions");
            for (int32_t i = 0; i < n; ++i)
                require(point[i].height >= -1.0f && point[i].height <= 1.0f, "a liquid's height outside -1..1");
            for (int32_t offset : l->scrolloffset)
                require(offset >= 0 && offset <= 0xFFFF, "a liquid's scroll offset outside 0..65535");
            require(l->wavephase >= 0, "a liquid's wave phase past 31 bits");
        }
    }
};

template <class T>
T* pick(Bytes& in, const std::vector<T*>& from)
{
    const uint8_t b = in.next();
    if (from.empty() || b % 8 == 7) return nullptr;
    return from[b % from.size()];
}

// A valid grid above kMaxGridPoints comes down to subdivisions modulo 64.
void fitgrid(int32_t& x, int32_t& z)
{
    if (x < 0 || z < 0 || x > ZU_LIQUID_MAXSUBDIV || z > ZU_LIQUID_MAXSUBDIV) return;
    if ((2 * x + 1) * (2 * z + 1) <= kMaxGridPoints) return;
    x %= 64, z %= 64;
}

void calltwin(Bytes& in, World& w)
{
    const zu_tkosbinding& row = w.rows[in.next() % w.rows.size()];
    const std::string name = row.name;
    const bool playerrow = name.rfind("zu_player_", 0) == 0;
    const bool liquidrow = name.rfind("zu_liquid_", 0) == 0;
    static const std::string texts[] = {"gun", "rifle", ""};
    const int32_t nparams = static_cast<int32_t>(std::strlen(row.params));
    int32_t ints[16] = {};
    for (int32_t i = 0; i < nparams && i < 16; ++i) {
        switch (row.params[i]) {
        case 'i':
            ints[i] = in.integer();
            zu_plugin_callbacksetintparameter(i, ints[i]);
            break;
        case 'f': zu_plugin_callbacksetfloatparameter(i, in.real()); break;
        case 's': zu_plugin_callbacksetvoidparameter(i, const_cast<char*>(texts[in.next() % 3].c_str())); break;
        default: {
            void* object = nullptr;
            if (i == 0 && in.next() % 16 != 15) {
                if (playerrow) object = pick(in, w.players);
                else if (liquidrow) object = pick(in, w.liquids);
                else object = pick(in, w.automats);
            } else if (i > 0) {
                // The liquid's manage and display take the level.
                object = liquidrow ? (in.next() & 1 ? w.level : nullptr) : static_cast<void*>(pick(in, w.actors));
            }
            zu_plugin_callbacksetvoidparameter(i, object);
            break;
        }
        }
    }
    if (name == "zu_liquid_setsubdiv") {
        fitgrid(ints[1], ints[2]);
        zu_plugin_callbacksetintparameter(1, ints[1]);
        zu_plugin_callbacksetintparameter(2, ints[2]);
    }
    zu_tplugincallback* c = zu_plugin_callbackgetnamedfunction(row.name);
    require(c != nullptr, "a registered twin is not in the callback list");
    void* first = zu_plugin_callbackgetvoidparameter(0);
    auto* player = static_cast<zu_tplayer*>(first);
    auto* liquid = static_cast<zu_tliquid*>(first);
    const bool releasing = first && ((name == "zu_player_free" && player->ref <= 0) ||
                                     (name == "zu_liquid_free" && liquid->ref <= 0));
    void* made = nullptr;
    if (row.result == ZU_KOS_RETURN_FLOAT) zu_plugin_callbackrunfloatfunction(c);
    else if (row.result == ZU_KOS_RETURN_VOID) made = zu_plugin_callbackrunvoidfunction(c);
    else zu_plugin_callbackrunintfunction(c);
    if (name == "zu_player_new" && made) w.players.push_back(static_cast<zu_tplayer*>(made));
    if (name == "zu_liquid_new" && made) w.liquids.push_back(static_cast<zu_tliquid*>(made));
    if (releasing && playerrow)
        w.players.erase(std::remove(w.players.begin(), w.players.end(), player), w.players.end());
    if (releasing && liquidrow)
        w.liquids.erase(std::remove(w.liquids.begin(), w.liquids.end(), liquid), w.liquids.end());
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
    const float time = kFrameTimes[in.next() % std::size(kFrameTimes)];
    zu_sys_forcetimer(time);
    s_drivertime = zu_ftoi(time);
    // The animation events the level's actor step would have left.
    for (zu_tactor* a : w.actors) a->animevent = in.next() & 7;
    w.level->flag &= ~uint32_t(ZU_BASE_AUTOMATMANAGED);
    zu_base_forcemanageautomat(w.level);
    // The liquids' step reads the sectors the last display pass drew.
    for (zu_tliquid* l : w.liquids) zu_liquid_manage(l, w.level);
    zu_base_startdisplay(w.level);
    for (zu_tliquid* l : w.liquids) zu_liquid_display(l, w.level);
    zu_base_enddisplay(w.level);
}

bool setup(World& w)
{
    w.level = zu_forge_arena();
    if (!w.level) return false;
    // A small screen and the 3D renderer on its software rasteriser, so
    // that the display pass draws and the liquids' step sees drawn sectors.
    zu_screen_insertmode(kScreenX, kScreenY, 16, 0, nullptr, nullptr, "wii");
    zu_screen_setmode(kScreenX, kScreenY, 16, -1, "");
    if (!zu_screen_getbuffer()) zu_screen_allocbuffer();
    zu_eng3d_install(ZU_ENG3D_CLIP, kFaceBudget);
    w.console = zu_driver_getbackend();
    w.probe = *w.console;
    w.probe.gettimer = drivertime;
    zu_driver_setbackend(&w.probe);
    s_drivertime = 0;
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
    // A pool on the room's floor, ahead of the camera, drawn on both layers
    // from the first frame.
    if (zu_tliquid* l = zu_liquid_new()) {
        w.liquids.push_back(l);
        zu_liquid_setpos(l, 0.0f, kForgeRoomHalfY - 4.0f, -32.0f);
        zu_liquid_setsize(l, 3.0f, 3.0f);
        zu_liquid_setsubdiv(l, 4, 4);
        zu_liquid_setwavesize(l, 2.0f);
        zu_liquid_setdiffusecolor(l, 200, 64, 128, 255);
        zu_liquid_setspecularcolor(l, 255, 255, 255, 255);
        zu_liquid_setscroll(l, 256, -128);
    }
    w.rows = twinrows();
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
    for (zu_tliquid* l : w.liquids) {
        l->ref = 0;
        zu_liquid_free(l);
    }
    for (zu_tautomat* m : w.automats) m->ref = 0;
    zu_sys_forcetimer(0.0f);
    zu_driver_setbackend(w.console);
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
            w.check();
        }
    }
    if (w.level) teardown(w);
    return 0;
}

// Seeds: the hero walking, running, crawling, turning, jumping and
// fighting, its states set from outside their range, messages of every
// kind, hits and death, frames of 0 ms, 20 ms and 2 s; the pool resized
// and subdivided (1 x 1, 0 x 0, negative, above 512, 512 x 0), scrolled
// slowly and at the extremes, drawn with materials in and out of range, a
// second liquid made, stepped and drawn through the twins with the level
// and without, referenced and released.
void zu_fuzz_seeds(std::vector<std::vector<uint8_t>>& seeds)
{
    std::vector<std::string> names;
    for (const zu_tkosbinding& r : twinrows()) names.push_back(r.name);
    zu_plugin_callbackfree();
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
    // A twin on a liquid (0 the pool, 1 the liquid a twin made) with int or
    // float arguments; the level or none for manage and display.
    auto liquid = [&](Writer& w, const char* name, int32_t which, std::initializer_list<int32_t> ints) {
        w.byte(1), w.byte(index(name)), w.byte(0), w.byte(which);
        for (int32_t v : ints) w.integer(v);
    };
    auto liquidf = [&](Writer& w, const char* name, int32_t which, std::initializer_list<float> reals) {
        w.byte(1), w.byte(index(name)), w.byte(0), w.byte(which);
        for (float v : reals) w.real(v);
    };
    auto liquidstep = [&](Writer& w, const char* name, int32_t which, bool level) {
        w.byte(1), w.byte(index(name)), w.byte(0), w.byte(which), w.byte(level ? 1 : 0);
    };
    constexpr int32_t k0ms = 8, k20ms = 2, k2s = 4;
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
        if (variant == 0) {
            liquidf(w, "zu_liquid_setsize", 0, {5.0f, 2.5f});
            liquid(w, "zu_liquid_setsubdiv", 0, {1, 1});
            liquid(w, "zu_liquid_setscroll", 0, {300, -700});
            frames(w, 2, k20ms, 0);
            liquid(w, "zu_liquid_getscroll", 0, {0, 0});
            liquid(w, "zu_liquid_setsubdiv", 0, {0, 0});
            frames(w, 1, k20ms, 0);
            liquid(w, "zu_liquid_setsubdiv", 0, {-1, 3});
            liquid(w, "zu_liquid_setsubdiv", 0, {513, 1});
            liquid(w, "zu_liquid_setsubdiv", 0, {3, 2});
            liquid(w, "zu_liquid_getsubdiv", 0, {0, 0});
            liquid(w, "zu_liquid_setdiffusematerial", 0, {-1});
            frames(w, 1, k0ms, 0);
            liquid(w, "zu_liquid_setdiffusematerial", 0, {0});
            liquid(w, "zu_liquid_setspecularmaterial", 0, {1000});
            frames(w, 1, k2s, 0);
            liquid(w, "zu_liquid_setspecularmaterial", 0, {0});
            frames(w, 2, k20ms, 0);
        } else {
            liquidf(w, "zu_liquid_setsize", 0, {1.0e30f, -3.0f});
            liquid(w, "zu_liquid_setsubdiv", 0, {512, 0});
            liquid(w, "zu_liquid_setscroll", 0, {INT_MAX, INT_MIN});
            frames(w, 2, k20ms, 0);
            liquid(w, "zu_liquid_setsubdiv", 0, {-5, -5});
            liquid(w, "zu_liquid_setsubdiv", 0, {8192, 1});
            w.byte(1), w.byte(index("zu_liquid_new"));
            liquid(w, "zu_liquid_setsubdiv", 1, {2, 2});
            liquidf(w, "zu_liquid_setpos", 1, {0.0f, 27.0f, -16.0f});
            liquidf(w, "zu_liquid_setsize", 1, {2.0f, 2.0f});
            liquidf(w, "zu_liquid_setwavesize", 1, {4.0f});
            liquid(w, "zu_liquid_setscroll", 1, {-256, 99});
            liquidstep(w, "zu_liquid_manage", 1, true);
            liquidstep(w, "zu_liquid_display", 1, true);
            liquidstep(w, "zu_liquid_manage", 1, false);
            frames(w, 1, k0ms, 0);
            frames(w, 1, k2s, 0);
            liquid(w, "zu_liquid_setdiffusematerial", 1, {1000});
            frames(w, 2, k20ms, 0);
            liquid(w, "zu_liquid_addref", 1, {});
            liquid(w, "zu_liquid_free", 1, {});
            liquid(w, "zu_liquid_free", 1, {});
            frames(w, 1, k20ms, 0);
        }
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
