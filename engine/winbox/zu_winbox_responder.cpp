// Window toolkit: the modal responder for headless runs.
//
// Tests and tools queue answers per dialog (up to kAnswers each, first in
// first out). A dialog that finds an answer queued for it takes it and
// returns it at once, without a window or a frame loop; with none queued it
// runs its real loop. An answer is a result and a text (511 characters at
// most, cut); the texts are never printed. The queue is part of the
// toolkit's state: its reset empties it.
#include <cstring>

#include "zu_winbox.h"
#include "zu_winbox_internal.h"

namespace {

constexpr int32_t kAnswers = 16;

struct Answer {
    int32_t result;
    char text[zu_winboxlayout::kTextSize];
};

struct Queue {
    Answer answer[kAnswers];
    int32_t first, count;
};

struct Responder {
    Queue queue[ZU_WINBOX_DIALOGS];
};

Responder g_responder;

bool valid(int32_t dialog) { return dialog >= 0 && dialog < ZU_WINBOX_DIALOGS; }

}  // namespace

int32_t zu_winbox_answerqueue(int32_t dialog, int32_t result, const char* text)
{
    if (!valid(dialog)) return -1;
    Queue& q = g_responder.queue[dialog];
    if (q.count >= kAnswers) return -1;
    Answer& a = q.answer[(q.first + q.count) % kAnswers];
    a.result = result;
    a.text[0] = 0;
    if (text) {
        const size_t n = strnlen(text, zu_winboxlayout::kTextSize - 1);
        memcpy(a.text, text, n);
        a.text[n] = 0;
    }
    q.count++;
    return 0;
}

int32_t zu_winbox_answertake(int32_t dialog, int32_t* result, char* text, int32_t size)
{
    if (!valid(dialog)) return 0;
    Queue& q = g_responder.queue[dialog];
    if (q.count == 0) return 0;
    Answer& a = q.answer[q.first];
    if (result) *result = a.result;
    if (text && size > 0) {
        const size_t n = strnlen(a.text, size_t(size) - 1);
        memcpy(text, a.text, n);
        text[n] = 0;
    }
    memset(&a, 0, sizeof a);  // the text may be a password
    q.first = (q.first + 1) % kAnswers;
    q.count--;
    return 1;
}

int32_t zu_winbox_answercount(int32_t dialog) { return valid(dialog) ? g_responder.queue[dialog].count : 0; }

void zu_winbox_answerclear() { memset(&g_responder, 0, sizeof g_responder); }
