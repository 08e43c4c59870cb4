// Actors: the message queue.
//
// Each actor keeps a first-in, first-out queue of messages whose cells come
// from the installed level's message list (made at the level's start, freed
// at its stop). New messages go to the head of the actor's list (newest
// first); reading and removal start at the oldest node and walk towards the
// newer ones through the nodes' previous links. The oldest-message field is
// null exactly when the list is empty.
//
// Without an installed level (or its message list) no message can be made:
// a push gives null. Removal returns the cell to the installed level's list.
#include "zu_actor.h"

#include "zu_base.h"
#include "zu_kos.h"
#include "zu_report.h"
#include "zu_sys.h"
#include "zu_xarray.h"

namespace {

constexpr const char* kActorMessageSource = "zu_actor_message";
// An actor nearer than its auto-disable distance (or without one) keeps at
// most this many pending messages.
constexpr int32_t kQueueLimit = 16;
// Beyond this many, debug mode warns (and the message stays queued).
constexpr int32_t kQueueWarning = 256;
constexpr uint32_t kTopBit = 0x80000000u;

int32_t cleartopbit(int32_t value) { return int32_t(uint32_t(value) & ~kTopBit); }

zu_tactormessage* messageof(zu_tlist* node) { return static_cast<zu_tactormessage*>(zu_list_getpointer(node)); }

// Unlinks the message from the actor's list, returns its cell and counts it
// out. The caller moves the oldest-message field first when it is this one.
void actor_message_removemessage(zu_tactor* actor, zu_tactormessage* message)
{
    zu_list_delete(&actor->message, &message->node);
    zu_xarray_deletecurrentcelldebug(main_tbase ? main_tbase->message : nullptr, message, kActorMessageSource,
                                     __LINE__);
    --actor->nbmessage;
}

// The oldest message with the key (-1: the oldest of all), or null.
zu_tactormessage* findoldest(zu_tactor* actor, int32_t key)
{
    for (zu_tlist* node = actor->lastmessage; node; node = zu_list_getlast(node)) {
        zu_tactormessage* message = messageof(node);
        if (key == -1 || message->key == key) return message;
    }
    return nullptr;
}

// The slot behind an index, or null when the message is null or the index
// lies outside 0-15 (compared unsigned, so negative indexes are refused too).
zu_tactormessageslot* slot(zu_tactormessage* message, int32_t index)
{
    if (!message || uint32_t(index) >= uint32_t(ZU_ACTOR_MESSAGESLOTS)) return nullptr;
    return &message->value[index];
}

}  // namespace

zu_tactormessage* zu_actor_pushmessage(zu_tactor* actor, int32_t id, int32_t priority, int32_t key)
{
    if (!actor) return nullptr;
    if (actor->nbmessage >= kQueueLimit) {
        const bool faraway =
            actor->autodisabledistance != 0.0f && actor->cameradistance >= actor->autodisabledistance;
        const bool locked = main_tbase && (main_tbase->flag & ZU_BASE_LOCKED);
        if (!faraway || locked) return nullptr;
    }
    if (!main_tbase || !main_tbase->message) return nullptr;
    auto* message = static_cast<zu_tactormessage*>(
        zu_xarray_insertcelldebug(main_tbase->message, 0, kActorMessageSource, __LINE__));
    if (!message) return nullptr;
    zu_list_setpointer(&message->node, message);
    zu_list_add(&actor->message, &message->node);
    if (!zu_list_getnext(&message->node)) actor->lastmessage = &message->node;
    message->id = id;
    message->priority = cleartopbit(priority);
    message->key = cleartopbit(key);
    ++actor->nbmessage;
    if (zu_sys_getdebugmode() != 0 && actor->nbmessage > kQueueWarning) {
        zu_report_printcolor("zu_actor_pushmessage() warning: More than 256 messages in actor:", zu_color::kDarkRed);
        zu_report_printcolor(actor->name, zu_color::kDarkRed);
        zu_kos_setbreakpoint();
    }
    return message;
}

int32_t zu_actor_getnbmessage(zu_tactor* actor) { return actor ? actor->nbmessage : -1; }

// A null key reads as -1; null outputs are skipped.
zu_tactormessage* zu_actor_getnextmessage(zu_tactor* actor, int32_t* id, int32_t* priority, int32_t* key)
{
    if (!actor || !actor->lastmessage) return nullptr;
    const int32_t wanted = key ? *key : -1;
    zu_tactormessage* message = findoldest(actor, wanted);
    if (!message) return nullptr;
    if (id) *id = message->id;
    if (priority) *priority = message->priority;
    if (key && wanted == -1) *key = message->key;
    return message;
}

int32_t zu_actor_popmessage(zu_tactor* actor, int32_t key)
{
    if (!actor || !actor->lastmessage) return -1;
    zu_tactormessage* message = findoldest(actor, key);
    if (!message) return -1;
    if (actor->lastmessage == &message->node) actor->lastmessage = zu_list_getlast(&message->node);
    actor_message_removemessage(actor, message);
    return 0;
}

// Walks from the newest to the oldest; each message kept becomes the oldest
// in turn, so the last one kept is the oldest at the end.
void zu_actor_freemessage(zu_tactor* actor, int32_t level)
{
    if (!actor) return;
    actor->lastmessage = nullptr;
    zu_tlist* node = actor->message;
    while (node) {
        zu_tlist* next = zu_list_getnext(node);
        zu_tactormessage* message = messageof(node);
        if (message->priority >= level)
            actor_message_removemessage(actor, message);
        else
            actor->lastmessage = node;
        node = next;
    }
}

int32_t zu_actor_readmessageint(zu_tactormessage* message, int32_t index)
{
    zu_tactormessageslot* s = slot(message, index);
    return s ? s->i : 0;
}

float zu_actor_readmessagefloat(zu_tactormessage* message, int32_t index)
{
    zu_tactormessageslot* s = slot(message, index);
    return s ? s->f : 0.0f;
}

int32_t zu_actor_readmessagelong(zu_tactormessage* message, int32_t index)
{
    zu_tactormessageslot* s = slot(message, index);
    return s ? s->i : 0;
}

void* zu_actor_readmessagevoid(zu_tactormessage* message, int32_t index)
{
    zu_tactormessageslot* s = slot(message, index);
    return s ? s->p : nullptr;
}

void zu_actor_writemessageint(zu_tactormessage* message, int32_t index, int32_t value)
{
    if (zu_tactormessageslot* s = slot(message, index)) s->i = value;
}

void zu_actor_writemessagefloat(zu_tactormessage* message, int32_t index, float value)
{
    if (zu_tactormessageslot* s = slot(message, index)) s->f = value;
}

void zu_actor_writemessagelong(zu_tactormessage* message, int32_t index, int32_t value)
{
    if (zu_tactormessageslot* s = slot(message, index)) s->i = value;
}

void zu_actor_writemessagevoid(zu_tactormessage* message, int32_t index, void* value)
{
    if (zu_tactormessageslot* s = slot(message, index)) s->p = value;
}
