// Window toolkit: the modal responder for headless runs.
//
// Tests and tools queue answers per dialog (up to kAnswers each, first in
// first out). A dialog that finds an answer queued for it takes it and
// returns it at once, without a window or a frame loop; with none queued it
// runs its real loop. An answer is a result and a text (511 characters at
// most, cut); the texts are never printed. Each answer taken is logged with
// the dialog's kind and title (the last kLogged of them), so that a test can
// tell which dialogs asked. The queue and the log are part of the toolkit's
// state: its reset empties them.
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

constexpr int32_t kLogged = 64;

struct Logged {
    int32_t dialog;
    char title[zu_winboxlayout::kTextSize];
};

struct Responder {
    Queue queue[ZU_WINBOX_DIALOGS];
    Logged log[kLogged];
    int32_t logfirst, logcount;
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
    return zu_winbox_answertaketitled(dialog, "", result, text, size);
}

int32_t zu_winbox_answertaketitled(int32_t dialog, const char* title, int32_t* result, char* text, int32_t size)
{
    if (!valid(dialog)) return 0;
    Queue& q = g_responder.queue[dialog];
    if (q.count == 0) return 0;
    Responder& r = g_responder;
    Logged& l = r.log[(r.logfirst + r.logcount) % kLogged];
    if (r.logcount < kLogged) r.logcount++;
    else r.logfirst = (r.logfirst + 1) % kLogged;
    l.dialog = dialog;
    l.title[0] = 0;
    if (title) {
        const size_t n = strnlen(title, zu_winboxlayout::kTextSize - 1);
        memcpy(l.title, title, n);
        l.title[n] = 0;
    }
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

int32_t zu_winbox_answerlognb() { return g_responder.logcount; }

const char* zu_winbox_answerlogget(int32_t index, int32_t* dialog)
{
    const Responder& r = g_responder;
    if (index < 0 || index >= r.logcount) return nullptr;
    const Logged& l = r.log[(r.logfirst + index) % kLogged];
    if (dialog) *dialog = l.dialog;
    return l.title;
}

void zu_winbox_answerclear() { memset(&g_responder, 0, sizeof g_responder); }
