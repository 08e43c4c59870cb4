// The kernel's record and the helpers its source files share.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "zu_kestrune.h"

struct zu_txarray;
struct zu_tfilevirtual;

struct zu_tkestrunerecord {
    char name[512];
    char startupdirectory[512];
    zu_txarray* plugins;  // script classes in insertion order; null while none
    zu_tkestrunetree tree;
    int32_t installed;
    zu_tfilevirtual* configarchive;  // "kestrunezu.dsk" while mounted
    // The tree's lines of the last drawing (text, node flag).
    std::vector<std::pair<std::string, int32_t>> treelines;
    // The last benchmark report's lines, kept when the report is freed.
    std::vector<std::string> benchreport;
};

// The benchmark's load growth: n + (n >> 4) + 1.
int32_t zu_kestrune_benchgrow(int32_t n);

zu_tkestrunerecord& zu_kestrune_record();

// Runs a label of a class with the inputs: zu_kos_execute's result, or -1
// when the class has no such label.
int32_t zu_kestrune_runlabel(zu_tkos* klass, const char* label, int32_t d, void* a, float f);

// The kernel's dialogs (zu_kestrune_dialogs.cpp).
namespace zu_kestrunedialog {
// A file chosen with the title and filter into name (512 bytes): 1, or 0
// when cancelled.
int32_t file(const char* title, const char* filter, char* name);
// A choice among the texts: its index, or -1. An empty list answers -1 at
// once. The selector shows them sorted by text with ZU_WINBOX_SELECTSORTED
// in flags (the answer is still the index); the list selector in order.
int32_t select(const char* title, const std::vector<std::string>& texts, int32_t flags = 0);
int32_t listselect(const std::vector<std::string>& texts);
// A masked text input into text (512 bytes): 1 (the toolkit's masked input
// cannot be cancelled; an empty text is no password).
int32_t password(const char* title, char* text);
// The field editor on the field: the field to keep.
void* field(void* field, const char* title);
// The text editor on a document, titled: the document it ends with (its
// "Load" replaces the one passed in, which it has then freed).
void* texteditor(void* document, const char* title);
// What the dialogs were asked, one line each ("select Close plugin [sorted]:
// 2"...).
const std::vector<std::string>& calls();
void reset();
}  // namespace zu_kestrunedialog
