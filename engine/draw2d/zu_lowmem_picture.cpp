// The heap manager's picture, drawn by the screen's floor (see
// zu_lowmem_picture.h).
#include "zu_lowmem_picture.h"

#include <cstdint>

#include "zu_lowmem.h"
#include "zu_memlayout.h"
#include "zu_report.h"
#include "zu_screen.h"
#include "zu_sys.h"
#include "zu_toolkitimports.h"

void zu_lowmem_drawheap()
{
    // The manager has heaps from its initialisation to its reset.
    if (zu_lowmem_getnbheap() == 0) return;
    const uint32_t total = zu_lowmem_gettotal();
    // Like every walk over the heaps, the picture checks every header first
    // in the full debug mode.
    if (zu_sys_getdebugmode() == 2) zu_lowmem_checkalldebug("zu_lowmem_picture", __LINE__);
    const int32_t w = zu_screen_getsizex();
    const int32_t h = zu_screen_getsizey();
    zu_screen_drawbox(0, h - 274, w, 1, 255, 255, 255, 255, 0, 255, 0, 0, 0);
    for (int32_t i = 0; i < 116; ++i)
        zu_screen_drawbox(0, h - 273 + i, w, 1, 255, 128 - 2 * i, 128 - 2 * i, 128 - 2 * i, 0, 255, 0, 0, 0);
    zu_screen_drawbox(0, h - 257, w, 1, 255, 0, 0, 0, 0, 255, 0, 0, 0);
    const zu_ttoolkitimports* toolkit = zu_toolkitimports_get();
    if (toolkit->printfont)
        toolkit->printfont("Memory heap graph", 4, h - 270, 2,
                           toolkit->getcolor4 ? toolkit->getcolor4() : zu_color::kWhite);
    zu_screen_drawbox(0, h - 256, w, 257, 255, 64, 64, 64, 0, 255, 0, 0, 0);
    if (w <= 0) return;
    const uint64_t perColumn = total / uint32_t(w);
    if (perColumn == 0) return;
    uint64_t before = 0;
    int64_t column = 0;
    uint64_t count = 0;
    for (int32_t i = 0, n = zu_lowmem_getnbheap(); i < n; ++i) {
        // Asking for the heap's address makes all of its bytes readable.
        void* heap = nullptr;
        uint32_t size = 0;
        zu_lowmem_getheap(i, &heap, &size);
        const auto* p = static_cast<const uint8_t*>(heap);
        const bool even = (i % 2) == 0;
        for (uint32_t off = 0; off < size; ++off) {
            int64_t c = int64_t((before + off) / perColumn);
            if (c != column) {
                float top = float(int64_t(h - 1) - int64_t(count * 255 / perColumn));
                zu_screen_drawline(float(column), float(h - 1), float(column), top, 255, even ? 0 : 128,
                                   even ? 128 : 0, 0, 0, 255, 0, 0, 0);
                column = c;
                count = 0;
            }
            if (p[off] != zu_memlayout::kFillByte) count++;
        }
        before += size;
    }
}
