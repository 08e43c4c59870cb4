#include "zu_singleton.h"

#include "zu_report.h"

namespace {
// The live instances' delete functions, in creation order. A fixed table: the
// game's program replaces the global allocation operators with the engine's
// heaps, which are gone before static destructors run.
constexpr int32_t kMaxInstance = 256;
void (*s_registry[kMaxInstance])() = {};
int32_t s_count = 0;
}  // namespace

void zu_singleton_remember(void (*deleter)())
{
    if (s_count >= kMaxInstance) {
        zu_report_print("zu_singleton: more than 256 live instances; this one is not deleted by a reset");
        return;
    }
    s_registry[s_count++] = deleter;
}

void zu_singleton_forget(void (*deleter)())
{
    for (int32_t i = s_count - 1; i >= 0; --i)
        if (s_registry[i] == deleter) {
            for (int32_t j = i; j + 1 < s_count; ++j) s_registry[j] = s_registry[j + 1];
            s_registry[--s_count] = nullptr;
            return;
        }
}

void zu_singleton_deleteall()
{
    // A destructor may delete other instances (or make one): take the last
    // entry each time until none is left.
    for (int32_t guard = 0; s_count > 0 && guard < 100000; ++guard) s_registry[s_count - 1]();
}

int32_t zu_singleton_getnbinstance() { return s_count; }
