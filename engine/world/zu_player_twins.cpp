// Script twins of the players: the bindings from one table, in the
// module's registration order (37 names).
//
// Every twin whose first argument (a player, or the class of ginstall) is
// null reports the script error named "zu_player" with the twin's line and
// answers 0 or null; setactor refuses a null actor the same way. The owner
// may be set to null. Getters answer their field, setters store it and
// answer 0, except:
// - setstate ignores a state outside 0-7 (the step calls the state's
//   handler from a table of 8);
// - setheadangxlimit keeps the low 13 bits of both limits;
// - enable, disable and isenabled work on flag 16;
// - ressurect gives the automaton the life and the player the standard
//   state, only when the player has an actor with an automaton;
// - free of the last reference to a player that its actor's automaton
//   holds clears the automaton's link first, so that the automaton never
//   keeps a freed player.
#include <iterator>

#include "zu_actor.h"
#include "zu_automat.h"
#include "zu_kosbinder.h"
#include "zu_player.h"

namespace {

constexpr char kPlayerTwinsSource[] = "zu_player";

constexpr int32_t kPlayerTwinsAngleMask = 8191;

using PlayerTwinsOwner = zu_ownertwins<zu_tplayer, zu_tplayerreleasecallback>;
zu_tactor* getactor(zu_tplayer* p) { return p->actor; }
int32_t player_twins_getstate(zu_tplayer* p) { return p->state; }
void player_twins_setstate(zu_tplayer* p, int32_t state)
{
    if (state >= 0 && state < ZU_PLAYER_NBSTATE) p->state = state;
}
void player_twins_enable(zu_tplayer* p) { p->flags &= ~uint32_t(ZU_PLAYER_DISABLED); }
void disable(zu_tplayer* p) { p->flags |= ZU_PLAYER_DISABLED; }
int32_t player_twins_isenabled(zu_tplayer* p) { return (p->flags & ZU_PLAYER_DISABLED) ? 0 : 1; }
void setheadangxlimit(zu_tplayer* p, int32_t low, int32_t high)
{
    p->headlimitlow = low & kPlayerTwinsAngleMask;
    p->headlimithigh = high & kPlayerTwinsAngleMask;
}
void ressurect(zu_tplayer* p, float life)
{
    zu_tautomat* m = p->actor ? p->actor->automat : nullptr;
    if (!m) return;
    m->life = life;
    p->state = ZU_PLAYER_STANDARD;
}

void player_twins_release(zu_tplayer* p)
{
    zu_tautomat* m = p->actor ? p->actor->automat : nullptr;
    if (p->ref <= 0 && m && m->player == p) m->player = nullptr;
    zu_player_free(p);
}

template <int32_t K>
int32_t getkey(zu_tplayer* p)
{
    return p->key[K];
}
template <int32_t K>
void setkey(zu_tplayer* p, int32_t value)
{
    p->key[K] = value;
}

#define ZU_PLAYER_KEYTWINS(name, index)                                                 \
    ZU_KOSBINDAS(kPlayerTwinsSource, "zu_player_getkey" name, getkey<index>),                      \
        ZU_KOSBINDAS(kPlayerTwinsSource, "zu_player_setkey" name, setkey<index>)

const zu_tkosbinding kPlayerTwinsBindings[] = {
    ZU_KOSBIND(kPlayerTwinsSource, zu_player_ginstall),
    ZU_KOSBINDAS(kPlayerTwinsSource, "zu_player_getparentclass", PlayerTwinsOwner::getparentclass),
    ZU_KOSBINDAS(kPlayerTwinsSource, "zu_player_setparentclass", PlayerTwinsOwner::setparentclass),
    ZU_KOSBIND(kPlayerTwinsSource, zu_player_new),
    ZU_KOSBINDAS(kPlayerTwinsSource, "zu_player_free", player_twins_release),
    ZU_KOSBINDAS(kPlayerTwinsSource, "zu_player_addref", PlayerTwinsOwner::addref),
    ZU_KOSBINDAS(kPlayerTwinsSource, "zu_player_getref", PlayerTwinsOwner::getref),
    ZU_KOSBINDAS(kPlayerTwinsSource, "zu_player_getactor", getactor),
    ZU_KOSBIND(kPlayerTwinsSource, zu_player_setactor),
    ZU_KOSBIND(kPlayerTwinsSource, zu_player_getflag),
    ZU_KOSBINDAS(kPlayerTwinsSource, "zu_player_getstate", player_twins_getstate),
    ZU_KOSBINDAS(kPlayerTwinsSource, "zu_player_setstate", player_twins_setstate),
    ZU_KOSBINDAS(kPlayerTwinsSource, "zu_player_enable", player_twins_enable),
    ZU_KOSBINDAS(kPlayerTwinsSource, "zu_player_disable", disable),
    ZU_KOSBINDAS(kPlayerTwinsSource, "zu_player_isenabled", player_twins_isenabled),
    ZU_KOSBINDAS(kPlayerTwinsSource, "zu_player_setheadangxlimit", setheadangxlimit),
    ZU_PLAYER_KEYTWINS("up", ZU_PLAYER_KEYUP),
    ZU_PLAYER_KEYTWINS("down", ZU_PLAYER_KEYDOWN),
    ZU_PLAYER_KEYTWINS("left", ZU_PLAYER_KEYLEFT),
    ZU_PLAYER_KEYTWINS("right", ZU_PLAYER_KEYRIGHT),
    ZU_PLAYER_KEYTWINS("turnx", ZU_PLAYER_KEYTURNX),
    ZU_PLAYER_KEYTWINS("turny", ZU_PLAYER_KEYTURNY),
    ZU_PLAYER_KEYTWINS("run", ZU_PLAYER_KEYRUN),
    ZU_PLAYER_KEYTWINS("jump", ZU_PLAYER_KEYJUMP),
    ZU_PLAYER_KEYTWINS("fire", ZU_PLAYER_KEYFIRE),
    ZU_PLAYER_KEYTWINS("crawl", ZU_PLAYER_KEYCRAWL),
    ZU_KOSBINDAS(kPlayerTwinsSource, "zu_player_ressurect", ressurect),
};
static_assert(std::size(kPlayerTwinsBindings) == 37);

}  // namespace

void zu_player_ginstall(zu_tkos* klass)
{
    zu_kos_registerbindings(klass, kPlayerTwinsBindings, std::size(kPlayerTwinsBindings));
}
