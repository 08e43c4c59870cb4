// The automatons driven by arbitrary script calls: the bytes become calls of
// the automaton and weapon twins (run as native callbacks, their arguments
// in the parameter slots, as a script's call hands them over), messages of
// any id pushed to the actors (any int or float in their slots, and a live
// object of the right kind or null in a slot their kind reads as a
// pointer), and frames of the
// level's automaton pass at any frame time, on the characters of a small
// level (a cube model, three actors, a graph of four nodes; a small weapon
// class rides on the actors).
// Nothing may crash, and no automaton may ever hold a state outside 0-15.
//
// Input: a header byte (the random seed; its low two bits + 1: how many of
// the three characters get an automaton), then up to kMaxOps
// operations: a byte choosing the kind (frame, twin call, message), then
// the operation's bytes. Values are read as in the collision target: an int
// tag below 200 is tag - 100, 200 to 239 a value of kSpecialInts, from 240
// on the next four bytes; a float tag the same with kSpecialFloats.
//
// What a script is trusted with is kept out: a twin's arguments that are
// objects are live objects of the right kind (or null), release callbacks,
// module registrations and a weapon's holder link are not called, and when
// an automaton is released the target drops what a careful script would
// (the queued messages that may name it, the targets of automatons outside
// the level).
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
#include "zu_fuzzseeds.h"
#include "zu_kos.h"
#include "zu_kosbinder.h"
#include "zu_kosbuilder.h"
#include "zu_mem.h"
#include "zu_model.h"
#include "zu_pathfind.h"
#include "zu_plugin.h"
#include "zu_render.h"
#include "zu_scn3d.h"
#include "zu_scn3d_life.h"
#include "zu_scn3d_primitive.h"
#include "zu_screen.h"
#include "zu_sys.h"
#include "zu_weapon.h"

namespace {

constexpr int32_t kMaxOps = 64;
constexpr int32_t kCharacters = 3;  // hero, guard1, guard2

constexpr int32_t kSpecialInts[] = {INT_MIN, INT_MAX, -1, 0, 11, 12, 15, 16, 64, 65, 4096, 8191, 8192, -8192,
                                    2000, 2001};
constexpr float kSpecialFloats[] = {std::numeric_limits<float>::quiet_NaN(),
                                    std::numeric_limits<float>::infinity(),
                                    -std::numeric_limits<float>::infinity(),
                                    1.0e30f,
                                    -1.0e30f,
                                    0.0f,
                                    -0.0f,
                                    0.5f,
                                    255.0f,
                                    5000.0f};
// The frame times of the frame operation (a forced time of 0 is no forcing).
constexpr float kFrameTimes[] = {1.0f, 16.0f, 20.0f, 33.0f, 2000.0f, 2001.0f, 100000.0f, -7.0f};

// Twins whose arguments a script is trusted with beyond kind: a release
// callback called later, a class to register into, a weapon record made
// outside any list (and its references), a weapon's holder link.
const char* const kLeftOut[] = {"zu_automat_ginstall",       "zu_automat_setparentclass", "zu_weapon_ginstall",
                                "zu_weapon_setparentclass",  "zu_weapon_new",             "zu_weapon_addref",
                                "zu_weapon_setptrautomat"};

void require(bool ok, const char* what) { zu_fuzz_require(ok, "fuzz_automat", what); }

class Bytes : public ZuFuzzBytes {
public:
    using ZuFuzzBytes::ZuFuzzBytes;
    int32_t integer() { return tagged(kSpecialInts, std::size(kSpecialInts)); }
    float real() { return tagged(kSpecialFloats, std::size(kSpecialFloats)); }
};

// The weapon class the characters carry: every label pops what it is given.
zu_kosbuilder gunclass()
{
    zu_kosbuilder b("gun");
    b.dimvoid("me").dimfloat("x").dimfloat("y").dimfloat("z").dimint("ax").dimint("ay").dimint("az");
    b.dimint("shots");
    b.label("weapon_install").op("pop", {"me"}).op("end", {"0"});
    b.label("weapon_fire").op("pop", {"az"}).op("pop", {"ay"}).op("pop", {"ax"});
    b.op("pop", {"z"}).op("pop", {"y"}).op("pop", {"x"}).op("add", {"shots", "1"}).op("end", {"0"});
    b.label("weapon_enable").op("end", {"0"});
    b.label("weapon_disable").op("end", {"0"});
    b.label("weapon_uninstall").op("end", {"0"});
    return b;
}

struct World {
    zu_tbase* level = nullptr;
    std::vector<zu_tactor*> actors;      // the characters
    std::vector<zu_tautomat*> automats;  // every live automaton made here or by a twin
    zu_tkos* gun = nullptr;
    std::vector<zu_tkosbinding> rows;

    std::vector<zu_tweapon*> weapons() const
    {
        std::vector<zu_tweapon*> out;
        for (zu_tautomat* a : automats)
            for (int32_t i = 0; i < a->nbweapon; ++i) out.push_back(a->weapon[i]);
        return out;
    }
    void checkstates() const
    {
        for (zu_tautomat* a : automats)
            require(a->state >= 0 && a->state < ZU_AUTOMAT_NBSTATE, "a state outside 0-15");
    }
    // What a careful script drops with a released automaton.
    void forget(zu_tautomat* gone)
    {
        automats.erase(std::remove(automats.begin(), automats.end(), gone), automats.end());
        for (zu_tactor* a : actors) zu_actor_freemessage(a, -1);
        for (zu_tautomat* a : automats)
            if (a->target == gone) a->target = nullptr;
    }
};

template <class T>
T* pick(Bytes& in, const std::vector<T*>& from)
{
    const uint8_t b = in.next();
    if (from.empty() || b % 8 == 7) return nullptr;
    return from[b % from.size()];
}

// The object argument i of the twin: a live object of the kind it takes.
void* objectargument(Bytes& in, World& w, const std::string& name, int32_t i)
{
    const bool weaponrow = name.rfind("zu_weapon_", 0) == 0;
    if (i == 0) {
        if (in.next() % 16 == 15) return nullptr;  // the script error's road
        return weaponrow ? static_cast<void*>(pick(in, w.weapons())) : static_cast<void*>(pick(in, w.automats));
    }
    if (name == "zu_automat_setptractor" || name == "zu_weapon_setptractor") return pick(in, w.actors);
    if (name == "zu_automat_settarget" || name == "zu_automat_killlife") return pick(in, w.automats);
    if (name == "zu_automat_getweaponindex") return pick(in, w.weapons());
    if (name == "zu_automat_setpathfind") return in.next() & 1 ? zu_base_getindexedpathfind(w.level, 0) : nullptr;
    // Pointers kept for the script only.
    return pick(in, w.automats);
}

void calltwin(Bytes& in, World& w)
{
    const zu_tkosbinding& row = w.rows[in.next() % w.rows.size()];
    const std::string name = row.name;
    static const std::string shortnames[] = {"gun", "GUN", "rifle", ""};
    const std::string longname(600, 'x');
    std::vector<std::string> texts;
    texts.reserve(16);
    const int32_t nparams = static_cast<int32_t>(std::strlen(row.params));
    for (int32_t i = 0; i < nparams && i < 16; ++i) {
        switch (row.params[i]) {
        case 'i': zu_plugin_callbacksetintparameter(i, in.integer()); break;
        case 'f': zu_plugin_callbacksetfloatparameter(i, in.real()); break;
        case 's': {
            const uint8_t b = in.next();
            texts.push_back(b & 0x80 ? longname : shortnames[b % 4]);
            zu_plugin_callbacksetvoidparameter(i, texts.back().data());
            break;
        }
        default: zu_plugin_callbacksetvoidparameter(i, objectargument(in, w, name, i)); break;
        }
    }
    zu_tplugincallback* c = zu_plugin_callbackgetnamedfunction(row.name);
    require(c != nullptr, "a registered twin is not in the callback list");
    auto* first = static_cast<zu_tautomat*>(zu_plugin_callbackgetvoidparameter(0));
    const bool releasing = name == "zu_automat_free" && first && first->ref <= 0;
    // Binding onto an actor that holds another automaton releases the
    // actor's reference to that one.
    zu_tautomat* displaced = nullptr;
    if (name == "zu_automat_setptractor" && first) {
        auto* actor = static_cast<zu_tactor*>(zu_plugin_callbackgetvoidparameter(1));
        if (actor && actor->automat && actor->automat != first && actor->automat->ref <= 0) displaced = actor->automat;
    }
    void* made = nullptr;
    if (row.result == ZU_KOS_RETURN_FLOAT) zu_plugin_callbackrunfloatfunction(c);
    else if (row.result == ZU_KOS_RETURN_VOID) made = zu_plugin_callbackrunvoidfunction(c);
    else zu_plugin_callbackrunintfunction(c);
    if (name == "zu_automat_new" && made) w.automats.push_back(static_cast<zu_tautomat*>(made));
    if (releasing) w.forget(first);
    if (displaced) w.forget(displaced);
    if (name == "zu_automat_setptractor" && first && first->actor) {
        // The automaton's earlier actor keeps no link to it.
        for (zu_tactor* a : w.actors)
            if (a != first->actor && a->automat == first) a->automat = nullptr;
    }
}

// The pointer slots of the automaton's messages by kind.
enum class Slot { none, automat, actor, graph, path };

Slot pointerslot(int32_t id, int32_t slot)
{
    switch (id) {
    case ZU_AUTOMAT_MSGKILLLIFE:
    case ZU_AUTOMAT_MSGSETTARGET: return slot == 0 ? Slot::automat : Slot::none;
    case ZU_AUTOMAT_MSGMOVETOACTOR: return slot == 0 ? Slot::actor : slot == 3 ? Slot::graph : Slot::none;
    case ZU_AUTOMAT_MSGMOVETOPOS: return slot == 5 ? Slot::graph : Slot::none;
    case ZU_AUTOMAT_MSGFOLLOWPATH: return slot == 0 ? Slot::path : Slot::none;
    case ZU_AUTOMAT_MSGTURNTOACTOR: return slot == 0 ? Slot::actor : Slot::none;
    default: return Slot::none;
    }
}

void pushmessage(Bytes& in, World& w)
{
    zu_tactor* actor = w.actors[in.next() % w.actors.size()];
    const int32_t id = in.integer();
    const int32_t priority = in.integer();
    const int32_t key = in.next() & 1 ? zu_automat_getglobal()->messageid : in.integer();
    zu_tactormessage* m = zu_actor_pushmessage(actor, id, priority, key);
    if (!m) return;
    // A slot the message's kind reads as a pointer holds a live object of
    // that kind or null, as a script hands them over; every other slot any
    // int or float.
    for (int32_t slot = 0; slot < ZU_ACTOR_MESSAGESLOTS; ++slot) {
        switch (pointerslot(id, slot)) {
        case Slot::automat: zu_actor_writemessagevoid(m, slot, pick(in, w.automats)); continue;
        case Slot::actor: zu_actor_writemessagevoid(m, slot, pick(in, w.actors)); continue;
        case Slot::graph:
            zu_actor_writemessagevoid(m, slot, in.next() & 1 ? zu_base_getindexedpathfind(w.level, 0) : nullptr);
            continue;
        case Slot::path:
            zu_actor_writemessagevoid(m, slot, in.next() & 1 ? zu_base_getindexedpath(w.level, 0) : nullptr);
            continue;
        case Slot::none: break;
        }
        if (in.next() & 1) zu_actor_writemessageint(m, slot, in.integer());
        else zu_actor_writemessagefloat(m, slot, in.real());
    }
}

void frame(Bytes& in, World& w)
{
    zu_sys_forcetimer(kFrameTimes[in.next() % std::size(kFrameTimes)]);
    // A frame of the level starts with its automatons not yet stepped.
    w.level->flag &= ~uint32_t(ZU_BASE_AUTOMATMANAGED);
    zu_base_forcemanageautomat(w.level);
}

// A small level: a cube model, the three characters on it in a row, and
// a square graph of four linked nodes around them.
zu_tbase* smalllevel()
{
    zu_tbase* level = zu_base_new();
    if (!level) return nullptr;
    zu_tscn3d* body = zu_scn3d_new();
    if (zu_base_insertmodel(level, "cube") != 0 || !body) {
        if (body) zu_scn3d_free(body);
        zu_base_free(level);
        return nullptr;
    }
    zu_scn3d_createbox(body, "cube", 0, 0, 255, 255, 255, 255, 0.0f, -8.0f, 0.0f, 8.0f, 8.0f, 8.0f);
    zu_model_insertskin(level, zu_base_getindexedmodel(level, 0), body);
    const char* names[kCharacters] = {"hero", "guard1", "guard2"};
    for (int32_t i = 0; i < kCharacters; ++i)
        zu_base_insertactor(level, names[i], 0, 100.0f * static_cast<float>(i), 0.0f, 50.0f, 0, 1024 * i, 0);
    zu_tpathfind* graph = zu_pathfind_new();
    if (graph) {
        const float corner[4][2] = {{-200.0f, -200.0f}, {400.0f, -200.0f}, {400.0f, 300.0f}, {-200.0f, 300.0f}};
        for (int32_t n = 0; n < 4; ++n) {
            zu_pathfind_insertnode(graph);
            zu_pathfind_setnodepos(graph, n, corner[n][0], -20.0f, corner[n][1]);
            zu_pathfind_setnoderadius(graph, n, 30.0f);
            zu_pathfind_setnodesector(graph, n, 0);
        }
        for (int32_t n = 0; n < 4; ++n) {
            zu_pathfind_linknode(graph, n, (n + 1) % 4, 30.0f);
            zu_pathfind_linknode(graph, (n + 1) % 4, n, 30.0f);
        }
        zu_pathfind_buildway(graph);
        if (zu_base_insertpathfind(level, graph) < 0) zu_pathfind_free(graph);
    }
    return level;
}

bool setup(World& w, uint8_t head)
{
    w.level = smalllevel();
    if (!w.level) return false;
    zu_base_install(w.level);
    require(zu_base_isinstalled(w.level), "the level did not install");
    w.gun = gunclass().load();
    const int32_t n = std::min(kCharacters, (head & 3) + 1);
    for (int32_t i = 0; i < kCharacters && i < zu_base_getnbactor(w.level); ++i) {
        zu_tactor* a = zu_base_getindexedactor(w.level, i);
        if (!a) continue;
        a->kos = w.gun;
        w.actors.push_back(a);
        if (i < n) {
            zu_tautomat* m = zu_automat_new();
            if (!m) continue;
            zu_automat_setptractor(m, a);
            w.automats.push_back(m);
        }
    }
    // The twins, as a script's call reaches them: native callbacks.
    w.rows = zu_fuzz_bindingrows({zu_automat_ginstall, zu_weapon_ginstall});
    w.rows.erase(std::remove_if(w.rows.begin(), w.rows.end(),
                                [](const zu_tkosbinding& r) {
                                    return std::find_if(std::begin(kLeftOut), std::end(kLeftOut), [&](const char* n) {
                                               return std::strcmp(n, r.name) == 0;
                                           }) != std::end(kLeftOut);
                                }),
                 w.rows.end());
    return !w.actors.empty();
}

void teardown(World& w)
{
    // Every automaton goes with its last reference: those an actor links
    // with the level's stop, the others here.
    for (zu_tautomat* a : w.automats) a->ref = 0;
    for (zu_tautomat* a : std::vector<zu_tautomat*>(w.automats)) {
        const bool linked = std::any_of(w.actors.begin(), w.actors.end(), [&](zu_tactor* t) { return t->automat == a; });
        if (!linked) {
            zu_automat_free(a);
            w.forget(a);
        }
    }
    for (zu_tactor* a : w.actors) a->kos = nullptr;
    zu_sys_forcetimer(0.0f);
    zu_base_uninstall(w.level);
    require(main_tbase == nullptr, "the level stayed installed");
    zu_base_free(w.level);
    zu_eng3d_uninstall();
    zu_eng3d_reset();
    zu_render_reset();
    zu_screen_reset();
    if (w.gun) zu_kos_free(w.gun);
    zu_plugin_callbackfree();
    zu_automat_reset();
    // The script machine gives back what its first class made it hold.
    zu_kos_reset();
}

// ---- seeds ----

using Writer = ZuFuzzTagWriter;

}  // namespace

int zu_fuzz_target(const uint8_t* data, size_t size)
{
    Bytes in(data, size);
    const uint8_t head = in.next();
    zu_sys_initrandom(head);
    World w;
    if (setup(w, head)) {
        for (int32_t op = 0; op < kMaxOps && !in.done(); ++op) {
            switch (in.next() % 3) {
            case 0: frame(in, w); break;
            case 1: calltwin(in, w); break;
            default: pushmessage(in, w); break;
            }
            w.checkstates();
        }
    }
    if (w.level) teardown(w);
    return 0;
}

// Seeds: the three characters enabled, in families, armed and at odds, run
// for frames of 20 ms and 2 s, messages of every kind, states set from
// outside the table, weapons deleted, an automaton freed.
void zu_fuzz_seeds(std::vector<std::vector<uint8_t>>& seeds)
{
    // The rows' order is the registration order without kLeftOut: the
    // seeds name twins by their place in it.
    std::vector<std::string> names;
    {
        const std::vector<zu_tkosbinding> rows = zu_fuzz_bindingrows({zu_automat_ginstall, zu_weapon_ginstall});
        zu_plugin_callbackfree();
        for (const zu_tkosbinding& r : rows)
            if (std::find_if(std::begin(kLeftOut), std::end(kLeftOut),
                             [&](const char* n) { return std::strcmp(n, r.name) == 0; }) == std::end(kLeftOut))
                names.push_back(r.name);
    }
    auto index = [&](const char* name) {
        const auto it = std::find(names.begin(), names.end(), name);
        return static_cast<int32_t>(it - names.begin());
    };
    // A twin call on automaton `who` (0-2) with int arguments.
    auto call = [&](Writer& w, const char* name, int32_t who, std::initializer_list<int32_t> ints) {
        w.byte(1);
        w.byte(index(name));
        w.byte(0);    // not null
        w.byte(who);  // the automaton
        for (int32_t v : ints) w.integer(v);
    };
    auto frames = [](Writer& w, int32_t n, int32_t time) {
        for (int32_t i = 0; i < n; ++i) w.byte(0), w.byte(time);
    };
    for (int32_t variant = 0; variant < 4; ++variant) {
        Writer w;
        w.byte(2 + 4 * variant);  // three automatons
        w.byte(1), w.byte(index("zu_automat_insertfamily"));
        w.byte(1), w.byte(index("zu_automat_insertfamily"));
        w.byte(1), w.byte(index("zu_automat_setfamilyflag")), w.integer(0), w.integer(1), w.integer(3);
        w.byte(1), w.byte(index("zu_automat_setfamilyflag")), w.integer(1), w.integer(0), w.integer(3);
        for (int32_t who = 0; who < 3; ++who) {
            call(w, "zu_automat_enable", who, {});
            call(w, "zu_automat_setfamily", who, {who == 0 ? 0 : 1});
            call(w, "zu_automat_setflagagressive", who, {});
            call(w, "zu_automat_setspeedrun", who, {});
            w.real(0.25f);
        }
        // A weapon for the first guard.
        w.byte(1), w.byte(index("zu_automat_insertweapon")), w.byte(0), w.byte(1), w.byte(0);
        frames(w, 3, 2);  // 20 ms
        call(w, "zu_automat_setstate", 1, {variant == 0 ? 16 : (variant == 1 ? -1 : 5)});
        frames(w, 2, 4);  // 2 s
        // Messages of every kind to the characters.
        for (int32_t id = 0; id < 13; ++id) {
            w.byte(2), w.byte(id % 3), w.integer(id + (variant == 3 ? 100 : 0)), w.integer(id), w.byte(1);
            for (int32_t slot = 0; slot < ZU_ACTOR_MESSAGESLOTS; ++slot) w.byte(slot % 4), w.byte(slot);
        }
        frames(w, 4, variant + 1);
        call(w, "zu_automat_deleteweapon", 1, {0});
        call(w, "zu_automat_free", variant % 3, {});
        frames(w, 2, 2);
        seeds.push_back(w.out);
    }
}
