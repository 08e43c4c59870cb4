// File layer: handles over memory files, archive entries and driver files,
// with the sliding read cache of driver files; and the save-data frame.
// See zu_file.h.
#include "zu_file.h"

#include <bit>
#include <cstdio>
#include <cstring>
#include <type_traits>

#include "zu_crunch.h"
#include "zu_driver.h"
#include "zu_dsp.h"
#include "zu_filememory.h"
#include "zu_filevirtual.h"
#include "zu_mem.h"
#include "zu_report.h"
#include "zu_str.h"
#include "zu_sys.h"

// ---------------------------------------------------------------------------
// Save data framing.
// ---------------------------------------------------------------------------

namespace {

constexpr const char* kSaveSource = "zu_file";

// The system's CRC step (zu_sys_getcrc) over the bytes from a register of
// 0, which zu_dsp_getcrc works out sixteen bytes or more at a time.
uint32_t save_crc(const uint8_t* p, int32_t n) { return zu_dsp_getcrc(p, n); }

// Stores v lowest byte first, whatever the host's byte order: 0x01020304 becomes 04 03 02 01.
void save_put32(uint8_t* p, uint32_t v)
{
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
    p[2] = static_cast<uint8_t>(v >> 16);
    p[3] = static_cast<uint8_t>(v >> 24);
}

// Reverses save_put32. Each byte is widened before the shift, so a top byte of 0x80 or more does
// not touch a sign bit.
uint32_t save_get32(const uint8_t* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

}  // namespace

// Builds one frame and hands it to the driver. It holds "SAVE" at 0, the CRC at 4, the unpacked
// size at 8, the method at 12, the packed size at 16, and the payload from ZU_FILE_SAVEHEADER.
// zu_file_memorycardload reads the same offsets, so both must change together.
int32_t zu_file_memorycardsave(const char* name, const void* data, int32_t size, int32_t method)
{
    // Nothing to pack: the frame would be unreadable.
    if (!data || size < 1) return ZU_SAVE_NONE;
    if (size > ZU_FILE_SAVEMAXSIZE) return ZU_SAVE_NOROOM;
    // The method is clamped, not refused: -3 becomes 0 (stored) and 9 becomes 5.
    if (method < 0) method = 0;
    if (method > 5) method = 5;
    // The raw copy of the fallback below goes into this same buffer, so zu_crunch_getsize must
    // answer at least size.
    const int32_t room = zu_crunch_getsize(size) + ZU_FILE_SAVEHEADER;
    auto* frame = static_cast<uint8_t*>(zu_mem_allocdebug(static_cast<uint32_t>(room), kSaveSource, __LINE__));
    if (!frame) return ZU_SAVE_NOROOM;
    int32_t packed = size;
    // packed goes in holding the source size and comes back holding the packed size; a result
    // other than 0 means the data was not packed.
    if (zu_crunch_pack(data, nullptr, frame + ZU_FILE_SAVEHEADER, 0, &packed, method) != 0) {
        // A packer that refuses the data: store it as it is.
        method = 0;
        // The refused call may have changed packed. It must equal size again, since the loader
        // rejects a stored frame whose two sizes differ.
        packed = size;
        std::memcpy(frame + ZU_FILE_SAVEHEADER, data, static_cast<size_t>(size));
    }
    std::memcpy(frame, "SAVE", 4);
    save_put32(frame + 8, static_cast<uint32_t>(size));
    save_put32(frame + 12, static_cast<uint32_t>(method));
    save_put32(frame + 16, static_cast<uint32_t>(packed));
    // The CRC is worked out last because it covers the fields at 8, 12 and 16 (twelve bytes) and
    // the payload behind them. The tag and the CRC itself lie outside it.
    save_put32(frame + 4, save_crc(frame + 8, packed + 12));
    const int32_t r = zu_driver_memorycardsave(name, frame, packed + ZU_FILE_SAVEHEADER);
    zu_mem_deallocdebug(frame, kSaveSource, __LINE__);
    return r;
}

// Checks the frame from the outside in (driver status, length, tag, method, packed size, CRC,
// unpacked size) and unpacks only after that. On ZU_SAVE_DONE the caller owns the block in *data
// and must free it; on any other answer the outputs are null and 0.
int32_t zu_file_memorycardload(const char* name, void** data, int32_t* size)
{
    if (data) *data = nullptr;
    if (size) *size = 0;
    if (!data || !size) return ZU_SAVE_READERROR;
    void* buffer = nullptr;
    int32_t length = 0;
    const int32_t r = zu_driver_memorycardload(name, &buffer, &length);
    // Every exit after the driver call goes through here, so the driver's buffer is released
    // exactly once, whatever the result.
    auto answer = [&](int32_t a) {
        if (buffer) zu_mem_deallocdebug(buffer, kSaveSource, __LINE__);
        return a;
    };
    if (r == ZU_SAVE_READERROR) return answer(ZU_SAVE_READERROR);
    // A driver that reports success but hands over no bytes counts as having no save, not a
    // damaged one.
    if (r == ZU_SAVE_NONE || !buffer || length == 0) return answer(ZU_SAVE_NONE);
    // Any driver status not handled above is reported as a read error.
    if (r != ZU_SAVE_DONE) return answer(ZU_SAVE_READERROR);
    // This comes before the tag check so that the header can be read at all. A header with no
    // payload behind it is refused too.
    if (length <= ZU_FILE_SAVEHEADER) return answer(ZU_SAVE_DAMAGED);
    const auto* f = static_cast<const uint8_t*>(buffer);
    // Data long enough but without the tag is not a save of this layer, so it answers "none" and
    // not "damaged".
    if (std::memcmp(f, "SAVE", 4) != 0) return answer(ZU_SAVE_NONE);
    const uint32_t method = save_get32(f + 12);
    // The compare is unsigned, so a stored negative number is refused as well. Saving writes 0 to
    // 5; 6 is also let through to the unpacker.
    if (method > 6) return answer(ZU_SAVE_DAMAGED);
    const auto packed = static_cast<int32_t>(save_get32(f + 16));
    // A stored value of 0x80000000 or more turns negative in the cast and is caught here. This
    // must come before the CRC, because packed sets how many bytes the CRC reads and packed + 12
    // must neither overflow nor leave the buffer.
    if (packed <= 0 || packed > length - ZU_FILE_SAVEHEADER) return answer(ZU_SAVE_DAMAGED);
    if (save_crc(f + 8, packed + 12) != save_get32(f + 4)) return answer(ZU_SAVE_DAMAGED);
    // The checksum only proves the frame is intact: the sizes must also make sense.
    const auto unpacked = static_cast<int32_t>(save_get32(f + 8));
    if (unpacked <= 0 || unpacked > ZU_FILE_SAVEMAXSIZE) return answer(ZU_SAVE_DAMAGED);
    // Method 0 is a plain copy, so sizes that differ cannot both be right.
    if (method == 0 && packed != unpacked) return answer(ZU_SAVE_DAMAGED);
    // Asking first lets a size the heap cannot serve be reported and answered, before the
    // allocation is tried.
    if (!zu_mem_canalloc(static_cast<uint32_t>(unpacked))) {
        zu_report_toolarge("zu_file_memorycardload", unpacked);
        return answer(ZU_SAVE_DAMAGED);
    }
    auto* out = static_cast<uint8_t*>(zu_mem_allocdebug(static_cast<uint32_t>(unpacked), kSaveSource, __LINE__));
    if (!out) return answer(ZU_SAVE_READERROR);
    const uint8_t* s = f + ZU_FILE_SAVEHEADER;
    uint8_t* d = out;
    // The unpacker takes the addresses of its pointers, so it works on s and d while out keeps the
    // start of the block for freeing or handing over.
    if (zu_crunch_unpack(&s, &d, unpacked, static_cast<int32_t>(method), packed) != 0) {
        zu_mem_deallocdebug(out, kSaveSource, __LINE__);
        return answer(ZU_SAVE_DAMAGED);
    }
    *data = out;
    *size = unpacked;
    // Only the driver's buffer is released here; out now belongs to the caller.
    return answer(ZU_SAVE_DONE);
}

// ---------------------------------------------------------------------------
// File layer.
// ---------------------------------------------------------------------------

zu_tfileglobal ptr_tfileglobal;
// Status of the file layer: 0 or -1. checkHandle clears it at the start of a call, so it has to be
// read before the next call on any handle.
int32_t zu_file_error = 0;

namespace {

constexpr const char* kFileSource = "zu_file";

// Two names lead to the same file: equal without regard to case, with '\'
// and '/' alike and "./" parts skipped.
bool sameFile(const char* a, const char* b)
{
    // Gives the next character of a name in its compared form and moves the pointer past it. A run
    // of separators counts as one '/', so "a\.\b" and "A//b" both yield a, /, b.
    auto next = [](const char*& p) -> char {
        for (;;) {
            while (p[0] == '.' && (p[1] == '/' || p[1] == '\\')) p += 2;
            char c = *p;
            if (c == '\0') return c;
            ++p;
            if (c == '\\') c = '/';
            if (c == '/') {
                while (*p == '/' || *p == '\\') ++p;
            }
            return zu_str_foldname(c);
        }
    };
    // The terminator is compared like any other character, so a name that is merely the start of
    // the other one differs at its end.
    for (;;) {
        char x = next(a), y = next(b);
        if (x != y) return false;
        if (x == '\0') return true;
    }
}

bool emptyName(const char* name) { return !name || name[0] == '\0'; }

// Does no range check. The table can move whenever a row is added or removed, so a row pointer
// must be fetched again after any call that may open or close a file.
zu_tfilehandle* file_row(int32_t handle) { return &ptr_tfileglobal.handle[handle]; }

// The row of a usable handle, or null with the error status -1.
zu_tfilehandle* checkHandle(int32_t handle)
{
    // Clearing the status first means a call on a good handle does not show an older failure. The
    // kind is not looked at: a closed row in the middle of the table passes, and the callers'
    // switches deal with it.
    zu_file_error = 0;
    if (handle < 0 || handle >= ptr_tfileglobal.nbhandle || ptr_tfileglobal.handle[handle].state != 0) {
        zu_file_error = -1;
        return nullptr;
    }
    return file_row(handle);
}

// The failure sticks: checkHandle refuses the handle from now on, and closing it discards a driver
// file's writes instead of committing them.
void failHandle(zu_tfilehandle* h)
{
    h->state = -1;
    zu_file_error = -1;
}

// Null when the row's index no longer lies in the memory table, for example after memory files
// were removed.
zu_tfilememorydata* memoryData(const zu_tfilehandle* h)
{
    if (h->index < 0 || h->index >= ptr_tfileglobal.nbmemory) return nullptr;
    return ptr_tfileglobal.memory[h->index].data;
}

// Memory files from the newest to the oldest; -1 when none has the name.
int32_t findMemoryNewest(const char* name)
{
    // Searching from the end lets a memory file installed later hide an earlier one of the same
    // name.
    for (int32_t i = ptr_tfileglobal.nbmemory - 1; i >= 0; --i)
        if (zu_str_samename(ptr_tfileglobal.memory[i].name, name)) return i;
    return -1;
}

// The same search from the first installed file upwards, used by zu_file_getsize.
int32_t findMemoryOldest(const char* name)
{
    for (int32_t i = 0; i < ptr_tfileglobal.nbmemory; ++i)
        if (zu_str_samename(ptr_tfileglobal.memory[i].name, name)) return i;
    return -1;
}

// Makes room for length bytes; false when the allocator refuses.
bool memoryReserve(zu_tfilememorydata* d, int64_t length)
{
    // Lengths arrive as 64-bit sums, so a position plus a count beyond the 32-bit range is refused
    // here and does not wrap.
    if (length > INT32_MAX) return false;
    if (length <= d->capacity) return true;
    // Capacity grows by half at a time, so a run of small writes does not reallocate each time.
    // From an empty file a request for 100 bytes goes 64, 96, 144. The floor of 64 also keeps the
    // step above zero, without which the loop would not end.
    int64_t capacity = d->capacity < 64 ? 64 : d->capacity;
    while (capacity < length) capacity += capacity / 2;
    // Growth may overshoot the limit although length does not, so the capped value still holds
    // length.
    if (capacity > INT32_MAX) capacity = INT32_MAX;
    // A memory file the heap cannot grow takes a short write, never the stop.
    if (!zu_mem_canalloc(static_cast<uint32_t>(capacity))) return false;
    // The result goes into p first, so a refused growth leaves the file's data pointer and
    // capacity as they were.
    auto* p = static_cast<uint8_t*>(zu_mem_reallocdebug(d->data, static_cast<uint32_t>(capacity), kFileSource, __LINE__));
    if (!p) return false;
    d->data = p;
    d->capacity = static_cast<int32_t>(capacity);
    return true;
}

// Waits for the pending asynchronous driver read, if any; the driver's wait
// runs the drive's reset and error checks.
void waitAsync()
{
    // Runs before synchronous driver calls on a file, so that no transfer is still under way when
    // the drive's position is used or moved.
    zu_driver_fileasyncstop();
    ptr_tfileglobal.asyncpending = 0;
}

// A cursor of -1 means there is no live window. While one is live, the driver stands at the
// window's end, ahead of the handle's position; once it is dropped, the driver must stand at the
// position itself. Callers have to bring that about with a seek or a read.
void dropWindow(zu_tfilehandle* h) { h->cachecursor = -1; }

// A new cleared row at the end of the handle table; -1 when the table cannot
// grow (the table stays as it was).
int32_t appendRow()
{
    // The row's index is the handle given to the caller. The count goes up only after the table
    // has grown and the new row is cleared.
    auto& g = ptr_tfileglobal;
    auto* rows = static_cast<zu_tfilehandle*>(
        zu_mem_reallocdebug(g.handle, uint32_t(sizeof(zu_tfilehandle) * (g.nbhandle + 1)), kFileSource, __LINE__));
    if (!rows) return -1;
    g.handle = rows;
    std::memset(&rows[g.nbhandle], 0, sizeof(zu_tfilehandle));
    return g.nbhandle++;
}

// Cuts unused rows from the end only, since handles are row indexes and an open one must not move.
// With handles 0, 1 and 2 open, closing 1 keeps three rows; closing 2 afterwards cuts the table
// back to one.
void removeLastRows()
{
    auto& g = ptr_tfileglobal;
    int32_t n = g.nbhandle;
    while (n > 0 && (g.handle[n - 1].kind == ZU_FILE_KIND_CLOSED || g.handle[n - 1].kind == ZU_FILE_KIND_OPENING)) --n;
    if (n == g.nbhandle) return;
    g.nbhandle = n;
    // An empty table is freed outright, so that no resize to zero bytes is asked of the allocator.
    if (n == 0) {
        zu_mem_deallocdebug(g.handle, kFileSource, __LINE__);
        g.handle = nullptr;
    } else if (void* rows = zu_mem_reallocdebug(g.handle, uint32_t(sizeof(zu_tfilehandle) * n), kFileSource, __LINE__)) {
        // A shrink the allocator cannot serve keeps the larger table.
        g.handle = static_cast<zu_tfilehandle*>(rows);
    }
}

// ---- driver file reads through the cache ----

// The window is a ring: sliding it on refills the half or quarter it no longer
// needs in place, where the bytes it keeps lie, instead of moving them down.
// Copies count bytes of the window from file position k.
inline void windowCopy(const zu_tfilehandle* h, uint8_t* out, int32_t k, int32_t count)
{
    // k must lie in the window and count must not run past its end. With a size of 16, cachehead 8
    // and cachestart 100, four bytes from position 106 begin at index 14: two come from there and
    // two from index 0.
    const int32_t s = h->cachesize;
    int32_t at = h->cachehead + (k - h->cachestart);
    if (at >= s) at -= s;
    const int32_t first = count < s - at ? count : s - at;
    std::memcpy(out, h->cachebuffer + at, size_t(first));
    if (count > first) std::memcpy(out + first, h->cachebuffer, size_t(count - first));
}

// Slides the window up by step bytes (a half or a quarter): the next step
// bytes of the file go where its first step bytes were.
void windowSlide(zu_tfilehandle* h, int32_t step)
{
    // Needs the driver to stand at the window's end and the cursor to be at least step bytes into
    // it, or unread bytes would be overwritten.
    const int32_t s = h->cachesize;
    const int32_t at = h->cachehead;
    // cachehead moves in whole quarters, so the refill wraps only when a half step starts at the
    // last quarter: with 4096 bytes and head 3072, 1024 bytes go to the end and 1024 to the front.
    const int32_t first = step < s - at ? step : s - at;
    // Near the end of the file the driver delivers less and old bytes stay in the ring. They are
    // not handed out, because reads are first cut to the file's size.
    zu_driver_fileread(h->driverfile, h->cachebuffer + at, first);
    if (step > first) zu_driver_fileread(h->driverfile, h->cachebuffer, step - first);
    h->cachehead = at + step >= s ? at + step - s : at + step;
    h->cachestart += step;
}

int32_t driverRead(zu_tfilehandle* h, uint8_t* out, int32_t count)
{
    // Takes one of four roads: a copy from the window, a direct driver read, a fresh window fill,
    // or the rest of the window followed by a direct read. The handle's position and the window
    // cursor must move together on each of them.
    const int32_t s = h->cachesize;
    if (h->cachecursor >= 0 && !ptr_tfileglobal.asyncpending) {
        // The common case: the window holds the whole read and less than half
        // of it is consumed afterwards, so it does not slide. No driver call:
        // nothing is pending that could still land in the window.
        const int32_t k = h->cachecursor;
        const int32_t w = h->cachestart;
        if (count > h->size - k) count = h->size - k;
        if (count <= 0) return 0;
        // The sum is done in 64 bits so that positions near the 32-bit limit do not wrap.
        if (int64_t(k) + count - w < s / 2) {
            windowCopy(h, out, k, count);
            h->cachecursor = k + count;
            h->position += count;
            return count;
        }
    }
    // Every road below may call the driver or refill the window, so a pending transfer has to
    // finish first.
    waitAsync();
    // With no window, a read of a quarter of the cache size or more goes straight to the caller's
    // buffer, which saves a copy. With a cache of 4096, 1024 bytes are read directly while 1000
    // bytes fill the window first.
    if (h->cachecursor < 0) {
        // Without its window buffer (the allocator refused it) the handle
        // reads straight from the driver.
        if (s != 0 && count < s / 4 && !h->cachebuffer)
            h->cachebuffer = static_cast<uint8_t*>(zu_mem_allocdebug(uint32_t(s), kFileSource, __LINE__));
        if (s == 0 || count >= s / 4 || !h->cachebuffer) {
            int32_t got = zu_driver_fileread(h->driverfile, out, count);
            h->position += count;
            return got;
        }
        const int32_t w = h->position;
        if (w >= h->size) return 0;
        if (count > h->size - w) count = h->size - w;
        // The new window begins at the current position, where the driver already stands, so no
        // seek is needed before the fill.
        h->cachestart = w;
        h->cachehead = 0;
        h->cachecursor = w + count;
        // Only what the file still holds is requested; cachesize remains the window's nominal
        // length in the arithmetic elsewhere.
        int32_t fill = h->size - w < s ? h->size - w : s;
        zu_driver_fileread(h->driverfile, h->cachebuffer, fill);
        std::memcpy(out, h->cachebuffer, size_t(count));
        h->position += count;
        return count;
    }
    int32_t k = h->cachecursor;
    const int32_t w = h->cachestart;
    if (count > h->size - k) count = h->size - k;
    if (count <= 0) return 0;
    // The compare is strict: a read that ends exactly at the window's end takes the other branch,
    // which drops the used-up window.
    if (int64_t(k) + count < int64_t(w) + s) {
        windowCopy(h, out, k, count);
        k += count;
        h->cachecursor = k;
        const int32_t consumed = k - w;
        // With 4096 bytes, 3072 or more consumed slides by 2048, and 2048 to 3071 slides by 1024.
        // Either way 1024 to 2047 read bytes stay behind the cursor, so a short seek backwards
        // needs no driver call.
        if (consumed >= 3 * (s / 4))
            windowSlide(h, s / 2);
        else if (consumed >= s / 2)
            windowSlide(h, s / 4);
    } else {
        // The driver stands at the window's end, so the remainder follows on without a seek. With
        // w 0, s 4096, k 1000 and 5000 bytes asked of a large enough file, 3096 come from the
        // window and 1904 from the driver, which ends at 6000, the new position.
        const int32_t left = w + s - k;
        windowCopy(h, out, k, left);
        if (count > left) zu_driver_fileread(h->driverfile, out + left, count - left);
        dropWindow(h);
    }
    h->position += count;
    return count;
}

// Asynchronous start of a driver-file read: like driverRead, but the bytes
// that come straight from the driver arrive later.
void driverReadAsync(zu_tfilehandle* h, uint8_t* out, int32_t count)
{
    // One flag serves all files, so an earlier transfer is finished before another may start.
    waitAsync();
    const int32_t s = h->cachesize;
    if (h->cachecursor < 0) {
        // A short read would fill the window asynchronously and owe the caller
        // a copy out of it afterwards; read it at once instead (the window is
        // then ready for the reads that follow).
        if (s != 0 && count < s / 4) {
            driverRead(h, out, count);
            return;
        }
        // The position moves at once although the bytes land later. The caller's buffer must stay
        // valid until the transfer is delivered.
        zu_driver_filereadasync(h->driverfile, out, count);
        ptr_tfileglobal.asyncpending = 1;
        h->position += count;
        return;
    }
    int32_t k = h->cachecursor;
    const int32_t w = h->cachestart;
    if (count > h->size - k) count = h->size - k;
    if (count <= 0) return;
    // The window holds these bytes, so the read is served now and nothing is left pending.
    if (int64_t(k) + count < int64_t(w) + s) {
        driverRead(h, out, count);
        return;
    }
    const int32_t left = w + s - k;
    // The window's share is copied at once; only the rest behind it is left to the driver.
    windowCopy(h, out, k, left);
    if (count > left) {
        zu_driver_filereadasync(h->driverfile, out + left, count - left);
        ptr_tfileglobal.asyncpending = 1;
    }
    dropWindow(h);
    h->position += count;
}

}  // namespace

// ---- cache size ----

void zu_file_setcachesize(int32_t size) { ptr_tfileglobal.cachesize = size < 0 ? 0 : size & ~3; }
// A handle copies this value when it is opened, so a change reaches only files opened afterwards.
int32_t zu_file_getcachesize() { return ptr_tfileglobal.cachesize; }

// ---- open ----

int32_t zu_file_open(const char* name, int32_t* handle, int32_t mode)
{
    // Looks for the name among the memory files first, then in the archives, then on the drive.
    // The first that has it wins, so a memory file hides a drive file of the same name.
    if (emptyName(name)) {
        zu_file_error = -1;
        if (handle) *handle = -1;
        return -1;
    }
    // The row is taken before the lookup, so every failure from here on must give it back, as the
    // end of the function does.
    const int32_t index = appendRow();
    if (index < 0) {
        zu_file_error = -1;
        if (handle) *handle = -1;
        return -1;
    }
    zu_tfilehandle* h = file_row(index);
    h->cachesize = ptr_tfileglobal.cachesize;
    // A cleared row would have cursor 0, which reads as a live window at the file's start; -1 says
    // there is none yet.
    h->cachecursor = -1;
    zu_file_error = 0;
    if (handle) *handle = index;

    bool ok = false;
    int32_t memory = findMemoryNewest(name);
    if (memory >= 0) {
        // Replacing empties a memory file already at the open, for all handles on it. Its capacity
        // stays for the writes to come.
        if (mode == ZU_FILE_REPLACE) ptr_tfileglobal.memory[memory].data->length = 0;
        h->kind = ZU_FILE_KIND_MEMORY;
        h->index = memory;
        h->size = ptr_tfileglobal.memory[memory].data->length;
        ok = true;
    } else {
        int32_t entry = 0;
        // Archive entries can only be read, so any other mode passes them by and goes to the
        // drive.
        zu_tfilevirtual* archive = mode == ZU_FILE_READ ? zu_filevirtual_findfile(name, &entry) : nullptr;
        if (archive) {
            int32_t ah = zu_filevirtual_gethandle(archive);
            // An entry is read through its archive's own handle, which must be open. When it is
            // not, the open fails and does not fall back to the drive.
            if (ah >= 0 && ah < ptr_tfileglobal.nbhandle && ptr_tfileglobal.handle[ah].kind != ZU_FILE_KIND_CLOSED &&
                ptr_tfileglobal.handle[ah].kind != ZU_FILE_KIND_OPENING) {
                // The lookup may have opened files and so moved the table; the row is fetched
                // again before it is written.
                h = file_row(index);
                h->kind = ZU_FILE_KIND_VIRTUAL;
                h->archivehandle = ah;
                h->index = entry;
                h->size = zu_filevirtual_getfilesize(archive, entry);
                // An entry's byte p lies at entryoffset + p in the archive; reads and seeks on the
                // entry add this offset.
                h->entryoffset = zu_filevirtual_getfileoffset(archive, entry);
                ok = true;
                zu_file_seek(index, 0, ZU_FILE_SEEK_START);
            }
        } else {
            waitAsync();
            int32_t size = 0;
            zu_tdriverfile* file = zu_driver_fileopen(name, mode, &size);
            if (file) {
                h->kind = ZU_FILE_KIND_DRIVER;
                h->driverfile = file;
                h->size = size;
                ok = true;
            }
        }
    }
    // Marking the row closed lets removeLastRows drop it again, so a failed open does not lengthen
    // the table.
    if (!ok) {
        file_row(index)->kind = ZU_FILE_KIND_CLOSED;
        removeLastRows();
        zu_file_error = -1;
        if (handle) *handle = -1;
        return -1;
    }
    zu_file_error = 0;
    return index;
}

// The drive itself is not asked: 1 means only that neither a memory file nor an archive has the
// name, so a missing file answers 1 too.
int32_t zu_file_isdriverfile(const char* name)
{
    if (emptyName(name) || findMemoryNewest(name) >= 0) return 0;
    int32_t entry = 0;
    return zu_filevirtual_findfile(name, &entry) ? 0 : 1;
}

// ---- read ----

int32_t zu_file_read(int32_t handle, void* buffer, int32_t n)
{
    // A zero-length read returns before the handle is checked and leaves zu_file_error as it was.
    if (n == 0) return 0;
    // A short read of a driver file that its window holds whole, taken at
    // once: the good handle, the bounds and driverRead's first case, as the
    // road below takes them (typed values and chunk headers are read so).
    if (handle >= 0 && handle < ptr_tfileglobal.nbhandle && n > 0 && n <= 16 && buffer) {
        zu_tfilehandle* h = file_row(handle);
        const int32_t k = h->cachecursor;
        if (h->state == 0 && h->kind == ZU_FILE_KIND_DRIVER && k >= 0 && !ptr_tfileglobal.asyncpending &&
            n <= h->size - h->position && n <= h->size - k && int64_t(k) + n - h->cachestart < h->cachesize / 2) {
            zu_file_error = 0;
            const int32_t s = h->cachesize;
            // The same ring arithmetic as in windowCopy. The half-window limit tested above means
            // no slide is due after this read.
            int32_t at = h->cachehead + (k - h->cachestart);
            if (at >= s) at -= s;
            auto* out = static_cast<uint8_t*>(buffer);
            if (at + n <= s) {
                const uint8_t* in = h->cachebuffer + at;
                for (int32_t i = 0; i < n; ++i) out[i] = in[i];
            } else {
                windowCopy(h, out, k, n);
            }
            h->cachecursor = k + n;
            h->position += n;
            return n;
        }
        // The same for a memory file that holds the bytes: the good handle
        // and the memory road's bounds.
        if (h->state == 0 && h->kind == ZU_FILE_KIND_MEMORY && h->index >= 0 && h->index < ptr_tfileglobal.nbmemory) {
            const zu_tfilememorydata* d = ptr_tfileglobal.memory[h->index].data;
            const int32_t p = h->position;
            // Both limits are needed: another handle may have emptied or shortened the file since
            // this one was opened, leaving h->size above d->length.
            if (d && n <= h->size - p && n <= d->length - p) {
                zu_file_error = 0;
                const uint8_t* in = d->data + p;
                auto* out = static_cast<uint8_t*>(buffer);
                for (int32_t i = 0; i < n; ++i) out[i] = in[i];
                h->position = p + n;
                return n;
            }
        }
    }
    zu_tfilehandle* h = checkHandle(handle);
    if (!h) return 0;
    if (!buffer) return 0;
    if (n < 0) n = 0;
    // A read past the end is cut short and is no failure: size 100, position 90 and n 20 give 10
    // bytes.
    if (n > h->size - h->position) n = h->size - h->position;
    if (n < 0) n = 0;
    auto* out = static_cast<uint8_t*>(buffer);
    switch (h->kind) {
        case ZU_FILE_KIND_MEMORY: {
            zu_tfilememorydata* d = memoryData(h);
            if (!d) return 0;
            if (n > d->length - h->position) n = d->length - h->position;
            if (n <= 0) return 0;
            std::memcpy(out, d->data + h->position, size_t(n));
            h->position += n;
            return n;
        }
        case ZU_FILE_KIND_VIRTUAL: {
            // The archive's handle is shared: place it on this entry's position.
            const int32_t ah = h->archivehandle;
            // Kept in locals because the nested calls below may make h stale.
            const int32_t pos = h->position;
            const int32_t at = h->entryoffset + pos;
            int32_t got = 0;
            if (n > 0) {
                zu_file_seek(ah, at, ZU_FILE_SEEK_START);
                // A seek clamps to the archive's size without failing, so comparing the position
                // is what shows that the entry's bytes lie outside the archive.
                if (zu_file_error == 0 && zu_file_getpos(ah) == at) got = zu_file_read(ah, out, n);
            }
            h = file_row(handle);
            // Getting no bytes fails an entry's handle, also at the entry's end, where n is 0.
            // Callers should stop at the file size and not read on until 0 comes back.
            if (got <= 0) {
                failHandle(h);
                return 0;
            }
            zu_file_error = 0;
            h->position = pos + got;
            return got;
        }
        case ZU_FILE_KIND_DRIVER:
            if (n <= 0) return 0;
            return driverRead(h, out, n);
        default:
            return 0;
    }
}

// Hands out the memory file's own bytes without a copy. Unlike zu_file_read it gives all n bytes
// or null, and on null the position does not move. The pointer holds until the file grows, since
// growing may move its data, or until the file is removed.
const uint8_t* zu_file_readinplace(int32_t handle, int32_t n)
{
    zu_tfilehandle* h = checkHandle(handle);
    if (!h || h->kind != ZU_FILE_KIND_MEMORY || n <= 0) return nullptr;
    const zu_tfilememorydata* d = memoryData(h);
    // The bounds of zu_file_read: the handle's size and the data's length.
    if (!d || n > h->size - h->position || n > d->length - h->position) return nullptr;
    const uint8_t* bytes = d->data + h->position;
    h->position += n;
    return bytes;
}

const uint8_t* zu_file_heldbytes(int32_t handle, int32_t* length)
{
    *length = 0;
    // Leaves both the position and zu_file_error alone. The pointer is to the file's first byte,
    // not to the current position, and has the same lifetime as one from zu_file_readinplace.
    if (handle < 0 || handle >= ptr_tfileglobal.nbhandle) return nullptr;
    const zu_tfilehandle* h = file_row(handle);
    if (h->state != 0 || h->kind != ZU_FILE_KIND_MEMORY) return nullptr;
    const zu_tfilememorydata* d = memoryData(h);
    if (!d || !d->data) return nullptr;
    *length = h->size < d->length ? h->size : d->length;
    return d->data;
}

int32_t zu_file_readcpu(int32_t handle, void* buffer, int32_t n)
{
    // Files hold little-endian values, as does this processor.
    return zu_file_read(handle, buffer, n);
}

// ---- write ----

int32_t zu_file_write(int32_t handle, const void* buffer, int32_t n)
{
    // Driver files write through to the drive, memory files grow as needed, and archive entries
    // refuse. A short or failed write marks the handle as failed, so nothing more is accepted on
    // it.
    if (n == 0) return 0;
    zu_tfilehandle* h = checkHandle(handle);
    if (!h) return 0;
    if (!buffer || n < 0) return 0;
    int32_t written = 0;
    switch (h->kind) {
        case ZU_FILE_KIND_DRIVER:
            waitAsync();
            // With a live window the driver stands at the window's end, not where the caller is.
            // Without this seek, a write at 100 under a window reaching 4096 would land at 4096.
            // The window is then dropped, as its bytes may be out of date.
            if (h->cachecursor >= 0) {
                if (zu_driver_fileseek(h->driverfile, h->cachecursor, ZU_FILE_SEEK_START) != 0) {
                    failHandle(h);
                    return 0;
                }
                dropWindow(h);
            }
            written = zu_driver_filewrite(h->driverfile, buffer, n);
            if (written < 0) written = 0;
            if (written > 0) ++ptr_tfileglobal.changes;
            h->position += written;
            // A partial write fails the handle, so that closing discards the file and does not
            // keep half of it.
            if (written < n) failHandle(h);
            break;
        case ZU_FILE_KIND_VIRTUAL:
            // Only the status is set; the handle itself stays good for reading.
            zu_file_error = -1;
            return 0;
        case ZU_FILE_KIND_MEMORY: {
            zu_tfilememorydata* d = memoryData(h);
            if (!d) return 0;
            int64_t end = int64_t(h->position) + n;
            if (h->position > d->length) end = int64_t(d->length) + (h->position - d->length) + n;
            // Room is made before any byte or length changes, so a refusal leaves the file's
            // contents whole.
            if (!memoryReserve(d, end)) {
                failHandle(h);
                return 0;
            }
            // The position can lie behind the data when another handle emptied the file. With
            // length 0, position 10 and 4 bytes to write, ten zeros come first and the length
            // becomes 14.
            if (h->position > d->length) std::memset(d->data + d->length, 0, size_t(h->position - d->length));
            std::memcpy(d->data + h->position, buffer, size_t(n));
            ++ptr_tfileglobal.changes;
            h->position += n;
            // Overwriting bytes inside the file keeps its length; only a write past the end
            // extends it.
            if (h->position > d->length) d->length = h->position;
            written = n;
            break;
        }
        default:
            return 0;
    }
    // Only this handle's size is raised. Other handles on the same file keep the size they have.
    if (h->position > h->size) h->size = h->position;
    return written;
}

int32_t zu_file_writecpu(int32_t handle, const void* buffer, int32_t n) { return zu_file_write(handle, buffer, n); }

// ---- seek, position, cache ----

void zu_file_seek(int32_t handle, int32_t offset, int32_t whence)
{
    // Targets are clamped to the file, so a seek beyond either end stops at that end and is not an
    // error.
    zu_tfilehandle* h = checkHandle(handle);
    if (!h) return;
    int32_t size = h->size;
    if (h->kind == ZU_FILE_KIND_MEMORY) {
        zu_tfilememorydata* d = memoryData(h);
        // From the end, a memory file's present length counts, which other handles may have
        // changed since this one was opened.
        if (whence == ZU_FILE_SEEK_END) size = d ? d->length : 0;
    }
    int64_t target;
    switch (whence) {
        case ZU_FILE_SEEK_START:
            if (offset < 0) offset = 0;
            if (offset > size) offset = size;
            target = offset;
            break;
        case ZU_FILE_SEEK_CURRENT: {
            int64_t t = int64_t(h->position) + offset;
            if (t < 0) t = 0;
            if (t > size) t = size;
            // offset is cut as well as the target, because it is passed on to the driver with the
            // same whence. At position 90 of 100, an offset of 20 becomes 10.
            offset = int32_t(t - h->position);
            target = t;
            break;
        }
        case ZU_FILE_SEEK_END:
            // Offsets from the end run backwards: -30 in a file of 100 bytes gives 70, and a
            // positive one is taken as 0.
            if (offset > 0) offset = 0;
            if (offset < -size) offset = -size;
            target = int64_t(size) + offset;
            break;
        default:
            return;
    }
    switch (h->kind) {
        case ZU_FILE_KIND_DRIVER: {
            waitAsync();
            h->position = int32_t(target);
            // Without a window the driver stands at the handle's old position, so the clamped
            // offset and whence mean the same to it.
            if (h->cachecursor < 0) {
                if (zu_driver_fileseek(h->driverfile, offset, whence) != 0) failHandle(h);
                return;
            }
            const int32_t k = h->cachecursor;
            const int32_t w = h->cachestart;
            const int32_t s = h->cachesize;
            int64_t d = whence == ZU_FILE_SEEK_CURRENT ? int64_t(offset) : target - k;
            if (d == 0) return;
            // Going back to the window's start or before it gives the window up; the next read
            // starts a new one from there.
            if (target <= w) {
                dropWindow(h);
                if (zu_driver_fileseek(h->driverfile, int32_t(target), ZU_FILE_SEEK_START) != 0) failHandle(h);
            } else if (d < 0) {
                // The bytes behind the cursor are still in the window, so moving the cursor is
                // enough and the driver stays put.
                h->cachecursor = int32_t(k + d);
            } else {
                if (k + d > h->size) d = h->size - k;
                if (k + d < int64_t(w) + s) {
                    h->cachecursor = int32_t(k + d);
                } else {
                    dropWindow(h);
                    // The driver stands at w + s, so the distance is counted from there. With w 0,
                    // s 4096 and k 100, a target of 5000 gives 4900 - 3996 = 904, and 4096 + 904
                    // is 5000.
                    if (zu_driver_fileseek(h->driverfile, int32_t(d - (int64_t(w) + s - k)), ZU_FILE_SEEK_CURRENT) != 0)
                        failHandle(h);
                }
            }
            return;
        }
        case ZU_FILE_KIND_VIRTUAL: {
            // The target was clamped to the entry's size, so the position stays within the entry.
            h->position = int32_t(target);
            const int32_t ah = h->archivehandle;
            const int32_t at = h->entryoffset + h->position;
            zu_file_seek(ah, at, ZU_FILE_SEEK_START);
            // Trouble with the archive's seek is not reported here; zu_file_read places the
            // archive anew and checks the result itself.
            zu_file_error = 0;
            return;
        }
        case ZU_FILE_KIND_MEMORY:
            h->position = int32_t(target);
            return;
        default:
            return;
    }
}

// 0 is also the answer for a bad handle; zu_file_error tells the two apart.
int32_t zu_file_getpos(int32_t handle)
{
    zu_tfilehandle* h = checkHandle(handle);
    return h ? h->position : 0;
}

int32_t zu_file_getfilesize(int32_t handle)
{
    zu_tfilehandle* h = checkHandle(handle);
    if (!h || h->kind == ZU_FILE_KIND_CLOSED || h->kind == ZU_FILE_KIND_OPENING) return 0;
    // A memory file answers with its present length, not the size noted when the handle was
    // opened.
    if (h->kind == ZU_FILE_KIND_MEMORY) {
        const zu_tfilememorydata* d = memoryData(h);
        return d ? d->length : 0;
    }
    return h->size;
}

// Treats an empty file like a missing one: the handle is closed again and -1 comes back, so a
// handle returned here has at least one byte to read.
int32_t zu_file_openread(const char* name, int32_t* size)
{
    const int32_t handle = zu_file_open(name, nullptr, ZU_FILE_READ);
    const int32_t n = handle >= 0 ? zu_file_getfilesize(handle) : 0;
    if (size) *size = n > 0 ? n : 0;
    if (n > 0) return handle;
    // Closing -1 returns at once and does not touch zu_file_error, so the status of a failed open
    // survives.
    zu_file_close(handle);
    return -1;
}

namespace {

// The copies of zu_file_openreadheld are named with this prefix (a byte no
// file name holds) and a serial, so that loads inside loads keep apart.
constexpr char kHeldPrefix[] = "\x01held:";
uint32_t s_heldserial = 0;

// The terminator is left out of the length, so any name that begins with the prefix matches.
bool isHeldName(const char* name) { return name && std::strncmp(name, kHeldPrefix, sizeof(kHeldPrefix) - 1) == 0; }

}  // namespace

// Reads a drive file of up to most bytes into a private memory file and returns a handle to that,
// so later reads need no driver. Other files, and cases where the copy cannot be made, give an
// ordinary handle. Callers close with zu_file_closeheld in either case, or the copy would stay
// installed.
int32_t zu_file_openreadheld(const char* name, int32_t* size, int32_t most)
{
    if (size) *size = 0;
    const int32_t handle = zu_file_openread(name, size);
    if (handle < 0) return -1;
    const zu_tfilehandle* h = file_row(handle);
    const int32_t n = h->size;
    if (h->kind != ZU_FILE_KIND_DRIVER || n > most || !zu_mem_canalloc(uint32_t(n))) return handle;
    // The prefix takes 6 characters, the serial at most 10 and the terminator 1, so 32 bytes are
    // enough.
    char held[32];
    std::snprintf(held, sizeof(held), "%s%u", kHeldPrefix, ++s_heldserial);
    zu_tfilememorydata* d = zu_filememory_directcreate(held);
    if (d) {
        // The block is sized exactly to the file and attached by hand. The length is set only
        // after a complete read, so until then the memory file counts as empty.
        d->data = static_cast<uint8_t*>(zu_mem_allocdebug(uint32_t(n), kFileSource, __LINE__));
        d->capacity = d->data ? n : 0;
    }
    if (!d || !d->data) {
        zu_filememory_uninstall(held);
        return handle;
    }
    const int32_t got = zu_file_read(handle, d->data, n);
    // Looked up before the close, because closing may remove the row.
    const bool failed = file_row(handle)->state != 0;
    zu_file_close(handle);
    if (got != n || failed) {
        // The drive gave less than the file holds: the plain road reads it.
        zu_filememory_uninstall(held);
        return zu_file_openread(name, size);
    }
    d->length = n;
    // Opening by the private name finds the memory file just made and gives it an ordinary handle
    // at position 0.
    const int32_t copy = zu_file_open(held, nullptr, ZU_FILE_READ);
    if (copy < 0) {
        zu_filememory_uninstall(held);
        return zu_file_openread(name, size);
    }
    if (size) *size = n;
    return copy;
}

// Takes any handle: one that does not lead to a held copy is simply closed.
int32_t zu_file_closeheld(int32_t handle)
{
    if (handle < 0 || handle >= ptr_tfileglobal.nbhandle) return zu_file_close(handle);
    const zu_tfilehandle* h = file_row(handle);
    if (h->kind != ZU_FILE_KIND_MEMORY || h->index < 0 || h->index >= ptr_tfileglobal.nbmemory ||
        !isHeldName(ptr_tfileglobal.memory[h->index].name))
        return zu_file_close(handle);
    // The name is copied out because uninstalling removes the memory file that owns it. The handle
    // is closed first, so no open handle points at the removed file.
    char held[32];
    std::snprintf(held, sizeof(held), "%s", ptr_tfileglobal.memory[h->index].name);
    const int32_t result = zu_file_close(handle);
    zu_filememory_uninstall(held);
    return result;
}

void zu_file_resetcache(int32_t handle)
{
    if (handle < 0 || handle >= ptr_tfileglobal.nbhandle || file_row(handle)->state != 0) {
        zu_file_error = -1;
        return;
    }
    zu_tfilehandle* h = file_row(handle);
    // With no live window there is nothing to forget, and the driver already stands at the
    // position.
    if (h->kind != ZU_FILE_KIND_DRIVER || h->cachecursor < 0) return;
    waitAsync();
    // Brings the driver back from the window's end to the caller's place, so the next read fetches
    // the bytes from the drive again.
    if (zu_driver_fileseek(h->driverfile, h->cachecursor, ZU_FILE_SEEK_START) != 0) {
        failHandle(h);
        return;
    }
    dropWindow(h);
}

// ---- close ----

namespace {
// Closes a driver file of the handle: a failed handle's writes are dropped
// (the old file stays). False when the file did not close as written.
bool closeDriverFile(zu_tfilehandle* h)
{
    // A row whose file is already closed counts as good.
    if (!h->driverfile) return true;
    bool good = true;
    if (h->state != 0) zu_driver_filediscard(h->driverfile);
    else good = zu_driver_fileclose(h->driverfile) == 0;
    h->driverfile = nullptr;
    return good;
}
}  // namespace

// Returns 0 or -1. An earlier failure of the handle is reported here too, so a caller may write
// many times and test only the close.
int32_t zu_file_close(int32_t handle)
{
    if (handle < 0) return -1;
    zu_file_error = 0;
    // The rows of closed handles are cut from the end of the table, so a handle beyond it is taken
    // as closed already.
    if (handle >= ptr_tfileglobal.nbhandle) return 0;
    zu_tfilehandle* h = file_row(handle);
    if (h->state != 0) zu_file_error = -1;
    if (h->kind == ZU_FILE_KIND_DRIVER) {
        // A transfer may still be running on this file; it has to end before the file goes away.
        waitAsync();
        if (!closeDriverFile(h)) zu_file_error = -1;
    }
    if (h->cachebuffer) {
        zu_mem_deallocdebug(h->cachebuffer, kFileSource, __LINE__);
        h->cachebuffer = nullptr;
    }
    h->kind = ZU_FILE_KIND_CLOSED;
    h->cachecursor = -1;
    // The table may shrink and move here, so h must not be used after this.
    removeLastRows();
    return zu_file_error;
}

// Lets a caller give up a file it finds bad while writing: the later close then discards the
// driver file and keeps the old one.
void zu_file_fail(int32_t handle)
{
    if (handle < 0 || handle >= ptr_tfileglobal.nbhandle) return;
    zu_tfilehandle* h = file_row(handle);
    if (h->kind == ZU_FILE_KIND_CLOSED || h->kind == ZU_FILE_KIND_OPENING) return;
    failHandle(h);
}

// ---- typed values ----

namespace {

// n may be at most 8. Only the low n bytes count, lowest first: -2 written as two bytes is FE FF.
// The value goes out in a single write.
int32_t writeLE(int32_t handle, uint64_t value, int32_t n)
{
    uint8_t b[8];
    for (int32_t i = 0; i < n; ++i) b[i] = uint8_t(value >> (8 * i));
    return zu_file_write(handle, b, n);
}

// Bytes that could not be read count as 0: if only 34 12 arrive of four bytes, the value is 0x1234
// and the result is 2. Callers must compare the result to notice a short read.
int32_t readLE(int32_t handle, uint64_t* value, int32_t n)
{
    uint8_t b[8] = {};
    int32_t got = zu_file_read(handle, b, n);
    uint64_t v = 0;
    for (int32_t i = 0; i < n; ++i) v |= uint64_t(b[i]) << (8 * i);
    *value = v;
    return got;
}

// Reads sizeof(S) little-endian bytes as an S and hands it over as the
// caller's type; the value is left alone when value is null.
template <class S, class O>
int32_t readAs(int32_t handle, O* value)
{
    // S sets the width and the sign: a byte FF gives -1 as int8_t and 255 as uint8_t, although
    // both land in an int32_t.
    if constexpr (std::endian::native == std::endian::little) {
        // The file's bytes are the value's (bytes not read are 0, as below).
        uint8_t b[sizeof(S)] = {};
        const int32_t got = zu_file_read(handle, b, int32_t(sizeof(S)));
        if (value) {
            S s;
            std::memcpy(&s, b, sizeof(S));
            *value = O(s);
        }
        return got;
    }
    uint64_t v;
    int32_t got = readLE(handle, &v, int32_t(sizeof(S)));
    if (value) {
        S s;
        if constexpr (std::is_integral_v<S>) {
            s = S(v);
        } else {
            uint8_t b[sizeof(S)];
            for (size_t i = 0; i < sizeof(S); ++i) b[i] = uint8_t(v >> (8 * i));
            std::memcpy(&s, b, sizeof(S));
        }
        *value = O(s);
    }
    return got;
}

}  // namespace

// Only the low eight bits are kept, so -1 and 255 write the same byte, and the choice of reader
// decides which one comes back.
int32_t zu_file_writeint8(int32_t handle, int32_t value) { return writeLE(handle, uint32_t(value), 1); }

int32_t zu_file_readint8(int32_t handle, int32_t* value) { return readAs<int8_t>(handle, value); }

int32_t zu_file_readuint8(int32_t handle, int32_t* value) { return readAs<uint8_t>(handle, value); }

int32_t zu_file_readint16(int32_t handle, int32_t* value) { return readAs<int16_t>(handle, value); }

int32_t zu_file_readuint16(int32_t handle, int32_t* value) { return readAs<uint16_t>(handle, value); }

int32_t zu_file_writeint16(int32_t handle, int32_t value) { return writeLE(handle, uint32_t(value), 2); }

int32_t zu_file_readint32(int32_t handle, int32_t* value) { return readAs<int32_t>(handle, value); }

int32_t zu_file_readuint32(int32_t handle, uint32_t* value) { return readAs<uint32_t>(handle, value); }

int32_t zu_file_writeint32(int32_t handle, int32_t value) { return writeLE(handle, uint32_t(value), 4); }

// Stores exactly four bytes through memcpy, so value may point at any 32-bit type and need not be
// aligned.
int32_t zu_file_readint(int32_t handle, void* value)
{
    uint64_t v;
    int32_t got = readLE(handle, &v, 4);
    if (value) {
        uint32_t u = uint32_t(v);
        std::memcpy(value, &u, 4);
    }
    return got;
}

int32_t zu_file_writeint(int32_t handle, int32_t value) { return writeLE(handle, uint32_t(value), 4); }

int32_t zu_file_readfloat32(int32_t handle, float* value) { return readAs<float>(handle, value); }

// The bits of the float are copied, not converted, so the exact pattern is kept in the file.
int32_t zu_file_writefloat32(int32_t handle, float value)
{
    uint32_t u;
    std::memcpy(&u, &value, 4);
    return writeLE(handle, u, 4);
}

int32_t zu_file_readfloat64(int32_t handle, double* value) { return readAs<double>(handle, value); }

int32_t zu_file_writefloat64(int32_t handle, double value)
{
    uint64_t u;
    std::memcpy(&u, &value, 8);
    return writeLE(handle, u, 8);
}

// ---- fixed string field ----

int32_t zu_file_readstring(int32_t handle, char* buffer)
{
    if (!buffer) return 0;
    int32_t got = zu_file_read(handle, buffer, ZU_FILE_STRINGSIZE);
    // After a short read the rest of the field is cleared, so no old bytes of the caller's buffer
    // remain behind the text.
    if (got < ZU_FILE_STRINGSIZE) std::memset(buffer + (got > 0 ? got : 0), 0, size_t(ZU_FILE_STRINGSIZE - (got > 0 ? got : 0)));
    // A full field may come without a terminator; the last byte is given up to guarantee one.
    buffer[ZU_FILE_STRINGSIZE - 1] = '\0';
    return got;
}

int32_t zu_file_writestring(int32_t handle, const char* text)
{
    // The cleared field fills the space behind the text with zeros. A longer text is cut to
    // ZU_FILE_STRINGSIZE - 1 bytes, and a null text gives an empty field.
    char field[ZU_FILE_STRINGSIZE] = {};
    if (text) {
        size_t n = std::strlen(text);
        if (n > size_t(ZU_FILE_STRINGSIZE - 1)) n = ZU_FILE_STRINGSIZE - 1;
        std::memcpy(field, text, n);
    }
    return zu_file_write(handle, field, ZU_FILE_STRINGSIZE);
}

// ---- packed strings and data blocks ----

int32_t zu_file_writepackedstring(int32_t handle, const char* text)
{
    char field[ZU_FILE_STRINGSIZE] = {};
    if (text) {
        size_t n = std::strlen(text);
        if (n > size_t(ZU_FILE_STRINGSIZE - 1)) n = ZU_FILE_STRINGSIZE - 1;
        std::memcpy(field, text, n);
    }
    // The terminator is packed along with the text: "abc" has an unpacked size of 4 and an empty
    // string has 1.
    const int32_t unpacked = int32_t(std::strlen(field)) + 1;
    auto* block = static_cast<uint8_t*>(zu_mem_allocdebug(uint32_t(zu_crunch_getsize(unpacked)), kFileSource, __LINE__));
    int32_t packed = unpacked;
    // Method 3 is not stored in the record; zu_file_readpackedstring uses the same fixed number,
    // so the two must agree.
    if (zu_crunch_pack(field, nullptr, block, 0, &packed, 3) != 0) packed = 0;
    // The record is the unpacked size and the packed size, two bytes each, then the packed bytes.
    // The result adds up the bytes of all three writes.
    int32_t written = zu_file_writeint16(handle, unpacked);
    written += zu_file_writeint16(handle, packed);
    written += zu_file_write(handle, block, packed);
    zu_mem_deallocdebug(block, kFileSource, __LINE__);
    return written;
}

int32_t zu_file_readpackedstring(int32_t handle, char* buffer)
{
    // The buffer starts out as an empty string, so a failed header or a refused size leaves a
    // valid text.
    if (buffer) buffer[0] = '\0';
    int32_t unpacked = 0, packed = 0;
    if (zu_file_readuint16(handle, &unpacked) != 2 || zu_file_readuint16(handle, &packed) != 2) return 0;
    auto* block = static_cast<uint8_t*>(zu_mem_allocdebug(uint32_t(packed > 0 ? packed : 1), kFileSource, __LINE__));
    // The packed bytes are read even when buffer is null or the string will be refused, which
    // keeps the file placed on the next record.
    int32_t got = zu_file_read(handle, block, packed);
    // The caller's buffer holds one 512-byte string: a longer one is refused.
    if (buffer && got == packed && unpacked > 0 && unpacked <= ZU_FILE_STRINGSIZE) {
        const uint8_t* src = block;
        auto* dst = reinterpret_cast<uint8_t*>(buffer);
        if (zu_crunch_unpack(&src, &dst, unpacked, 3, packed) != 0) buffer[0] = '\0';
        buffer[unpacked - 1] = '\0';
    }
    zu_mem_deallocdebug(block, kFileSource, __LINE__);
    // This is the length of the record as its header states it, not the number of bytes that
    // arrived.
    return 4 + packed;
}

// The result is 0 in every case, so it tells nothing about success.
int32_t zu_file_readdata(int32_t handle, int32_t packedsize, int32_t unpackedsize, void* buffer, int32_t method)
{
    if (!buffer || packedsize < 0 || unpackedsize < 0) return 0;
    if (method == 0) {
        // Stored data goes straight into the caller's buffer. Here packedsize alone sets the
        // count, so the buffer must hold that many bytes.
        zu_file_read(handle, buffer, packedsize);
        return 0;
    }
    // Only what the file still holds is read (and held): a packed size beyond
    // it cannot be unpacked.
    const zu_tfilehandle* h = checkHandle(handle);
    // A bad handle leaves 0 bytes to read.
    const int32_t left = h && h->size > h->position ? h->size - h->position : 0;
    const int32_t n = packedsize < left ? packedsize : left;
    auto* block = static_cast<uint8_t*>(zu_mem_allocdebug(uint32_t(n > 0 ? n : 1), kFileSource, __LINE__));
    if (!block) return 0;
    int32_t got = zu_file_read(handle, block, n);
    // With fewer bytes than packedsize nothing is unpacked and the caller's buffer stays
    // untouched.
    if (got == packedsize) {
        const uint8_t* src = block;
        auto* dst = static_cast<uint8_t*>(buffer);
        zu_crunch_unpack(&src, &dst, unpackedsize, method, packedsize);
    }
    zu_mem_deallocdebug(block, kFileSource, __LINE__);
    return 0;
}

int32_t zu_file_writedata(int32_t handle, int32_t size, const void* buffer, int32_t method)
{
    if (!buffer || size <= 0) return 0;
    // The result is the number of bytes put in the file, not size. For packed data the caller must
    // store it, because zu_file_readdata asks for it as packedsize.
    if (method == 0) return zu_file_write(handle, buffer, size);
    auto* block = static_cast<uint8_t*>(zu_mem_allocdebug(uint32_t(zu_crunch_getsize(size)), kFileSource, __LINE__));
    int32_t packed = size;
    int32_t written = 0;
    // A refused pack writes nothing and returns 0; there is no fallback to stored data as in
    // zu_file_memorycardsave.
    if (zu_crunch_pack(buffer, nullptr, block, 0, &packed, method) == 0) written = zu_file_write(handle, block, packed);
    zu_mem_deallocdebug(block, kFileSource, __LINE__);
    return written;
}

// ---- whole files by name ----

void zu_file_kill(const char* name)
{
    if (emptyName(name)) return;
    int32_t memory = findMemoryNewest(name);
    if (memory >= 0) {
        // A memory file is emptied but stays installed, so its name is still found and still hides
        // a drive file.
        ptr_tfileglobal.memory[memory].data->length = 0;
        return;
    }
    waitAsync();
    zu_driver_filekill(name);
}

// A missing file and an empty one both give 0. Memory files and archive entries are answered from
// their tables; only a drive file is opened for it.
int32_t zu_file_getsize(const char* name)
{
    if (emptyName(name)) return 0;
    int32_t memory = findMemoryOldest(name);
    if (memory >= 0) return ptr_tfileglobal.memory[memory].data->length;
    int32_t entry = 0;
    if (zu_tfilevirtual* archive = zu_filevirtual_findfile(name, &entry)) return zu_filevirtual_getfilesize(archive, entry);
    int32_t handle = zu_file_open(name, nullptr, ZU_FILE_READ);
    if (handle < 0) return 0;
    zu_file_seek(handle, 0, ZU_FILE_SEEK_END);
    int32_t size = zu_file_getpos(handle);
    zu_file_close(handle);
    return size;
}

namespace {

// Copies size bytes from the source handle to the destination handle in
// 65,536-byte blocks, then closes the source before the destination.
void copyBytes(int32_t source, int32_t destination, int32_t size)
{
    auto* block = static_cast<uint8_t*>(zu_mem_allocdebug(ZU_FILE_COPYBLOCK, kFileSource, __LINE__));
    // 150,000 bytes make two full blocks (131,072 bytes) and a rest of 18,928.
    for (int32_t i = 0; i < size / ZU_FILE_COPYBLOCK; ++i) {
        zu_file_read(source, block, ZU_FILE_COPYBLOCK);
        zu_file_write(destination, block, ZU_FILE_COPYBLOCK);
    }
    if (size % ZU_FILE_COPYBLOCK) {
        zu_file_read(source, block, size % ZU_FILE_COPYBLOCK);
        zu_file_write(destination, block, size % ZU_FILE_COPYBLOCK);
    }
    zu_file_close(source);
    zu_file_close(destination);
    zu_mem_deallocdebug(block, kFileSource, __LINE__);
}

}  // namespace

void zu_file_append(const char* source, const char* destination)
{
    if (emptyName(source) || emptyName(destination)) return;
    // Measured before the destination is opened, so the amount to copy is fixed. An empty or
    // missing source returns without touching the destination.
    int32_t size = zu_file_getsize(source);
    if (size == 0) return;
    int32_t out = zu_file_open(destination, nullptr, ZU_FILE_WRITE);
    zu_file_seek(out, 0, ZU_FILE_SEEK_END);
    int32_t in = zu_file_open(source, nullptr, ZU_FILE_READ);
    copyBytes(in, out, size);
}

void zu_file_copy(const char* source, const char* destination)
{
    if (emptyName(source) || emptyName(destination)) return;
    // Deleting the destination first would delete the source itself.
    if (sameFile(source, destination)) return;
    int32_t size = zu_file_getsize(source);
    // Must come before the destination is opened: opening to replace would empty a memory file
    // even though there is nothing to copy.
    if (size == 0) return;
    // Written as a replacement: the old destination goes only at the close.
    int32_t out = zu_file_open(destination, nullptr, ZU_FILE_REPLACE);
    int32_t in = zu_file_open(source, nullptr, ZU_FILE_READ);
    copyBytes(in, out, size);
}

void zu_file_middle(const char* source, const char* destination, int32_t offset, int32_t length)
{
    if (emptyName(source) || emptyName(destination)) return;
    if (sameFile(source, destination)) return;
    int32_t size = zu_file_getsize(source);
    // The sum is taken in 64 bits, so a large offset and length cannot wrap and pass. A length of
    // 0 is accepted and makes an empty destination.
    if (size == 0 || offset < 0 || length < 0 || int64_t(offset) + length > size) return;
    int32_t out = zu_file_open(destination, nullptr, ZU_FILE_REPLACE);
    int32_t in = zu_file_open(source, nullptr, ZU_FILE_READ);
    zu_file_seek(in, offset, ZU_FILE_SEEK_START);
    copyBytes(in, out, length);
}

void zu_file_backup(const char* name)
{
    if (emptyName(name) || zu_file_getsize(name) == 0) return;
    size_t n = std::strlen(name);
    // Five bytes are kept free for ".bak" and its terminator; a longer name gets no backup, as a
    // cut name could hit another file.
    if (n > size_t(ZU_FILE_STRINGSIZE - 5)) return;
    char backup[ZU_FILE_STRINGSIZE];
    std::memcpy(backup, name, n);
    std::memcpy(backup + n, ".bak", 5);
    zu_file_copy(name, backup);
}

// ---- asynchronous block reads ----

zu_tfileasync* zu_file_asyncstart(int32_t handle, int32_t n, void* buffer, int32_t blocksize)
{
    // The caller passes the record to zu_file_asyncread until that answers 0, and hands it to
    // zu_file_asyncstop to be freed. The buffer must stay valid all that time.
    auto* a = static_cast<zu_tfileasync*>(zu_mem_clearallocdebug(sizeof(zu_tfileasync), kFileSource, __LINE__));
    if (!a) {
        // No record to follow the transfer with: the bytes are read at once
        // and the null record reads as finished.
        if (buffer && n > 0) zu_file_read(handle, buffer, n);
        return nullptr;
    }
    a->handle = handle;
    a->total = n;
    a->done = 0;
    a->buffer = static_cast<uint8_t*>(buffer);
    a->blocksize = blocksize;
    // An answer of -1 means the driver has no asynchronous reads: nothing is started here, and
    // zu_file_asyncread does the reading piece by piece.
    if (zu_driver_fileisasyncready() == -1 || n == 0) return a;
    zu_tfilehandle* h = checkHandle(handle);
    if (!h || !buffer) return a;
    if (n < 0) n = 0;
    if (n > h->size - h->position) n = h->size - h->position;
    if (n <= 0) return a;
    switch (h->kind) {
        case ZU_FILE_KIND_MEMORY:
            zu_file_read(handle, buffer, n);
            break;
        case ZU_FILE_KIND_VIRTUAL: {
            // Started on the archive's own handle, placed on this entry.
            const int32_t ah = h->archivehandle;
            const int32_t pos = h->position;
            zu_file_seek(ah, h->entryoffset + pos, ZU_FILE_SEEK_START);
            // The nested call makes its own record for the archive's handle, and that one goes
            // back to the caller, so this one is freed first.
            zu_mem_deallocdebug(a, kFileSource, __LINE__);
            a = zu_file_asyncstart(ah, n, buffer, blocksize);
            // The row is fetched again after the nested calls, and the entry's position moves as
            // if the bytes had already arrived.
            file_row(handle)->position = pos + n;
            break;
        }
        case ZU_FILE_KIND_DRIVER:
            driverReadAsync(h, static_cast<uint8_t*>(buffer), n);
            break;
        default:
            break;
    }
    return a;
}

// Answers 1 while there is more to come and 0 when finished; a null record is finished.
int32_t zu_file_asyncread(zu_tfileasync* async)
{
    if (!async) return 0;
    int32_t ready = zu_driver_fileisasyncready();
    if (ready == -1) {
        if (async->done < async->total) {
            // Without asynchronous reads each call reads one block now. 100 bytes in blocks of 40
            // end at 40, 80 and 100, and the third call answers 0. A blocksize of 0 or less reads
            // all the rest in one go.
            int32_t step = async->blocksize > 0 ? async->blocksize : async->total - async->done;
            int32_t end = async->total - async->done < step ? async->total : async->done + step;
            zu_file_read(async->handle, async->buffer + async->done, end - async->done);
            async->done = end;
        }
        return async->done >= async->total ? 0 : 1;
    }
    if (ready == 0) return 1;
    if (ready == 1) {
        // Clearing the flag lets later reads use the window again without first stopping the
        // driver.
        ptr_tfileglobal.asyncpending = 0;  // delivered
        return 0;
    }
    return 1;
}

// This finishes the transfer and does not cancel it: it loops until all bytes are delivered, then
// frees the record.
void zu_file_asyncstop(zu_tfileasync* async)
{
    if (!async) return;
    while (zu_file_asyncread(async) != 0) {
    }
    zu_mem_deallocdebug(async, kFileSource, __LINE__);
}

// ---- directories and volumes ----

void zu_file_getfirstfile(char* name) { zu_driver_getfirstfile(name); }
// This and the calls around it go straight to the driver; the memory files and archives are not
// looked at here.
void zu_file_getnextfile(char* name) { zu_driver_getnextfile(name); }
void zu_file_closegetfile() { zu_driver_closegetfile(); }
void zu_file_getfirstdirectory(char* name) { zu_driver_getfirstdirectory(name); }
void zu_file_getnextdirectory(char* name) { zu_driver_getnextdirectory(name); }
void zu_file_closegetdirectory() { zu_driver_closegetdirectory(); }
void zu_file_getfirstvolume(char* name) { zu_driver_getfirstvolume(name); }
void zu_file_getnextvolume(char* name) { zu_driver_getnextvolume(name); }
void zu_file_closegetvolume() { zu_driver_closegetvolume(); }
void zu_file_getcurrentdirectory(char* name) { zu_driver_getcurrentdirectory(name); }
int32_t zu_file_setcurrentdirectory(const char* name) { return zu_driver_setcurrentdirectory(name); }
int32_t zu_file_setrootdirectory() { return zu_driver_setrootdirectory(); }
int32_t zu_file_setparentdirectory() { return zu_driver_setparentdirectory(); }
int32_t zu_file_createdirectory(const char* path) { return zu_driver_createdirectory(path); }
int32_t zu_file_deletedirectory(const char* path) { return zu_driver_deletedirectory(path); }
void zu_file_getcurrentvolume(char* name) { zu_driver_getcurrentvolume(name); }
int32_t zu_file_setcurrentvolume(const char* name) { return zu_driver_setcurrentvolume(name); }

void zu_file_createdirectoryrecursive(const char* path)
{
    if (!path) return;
    size_t n = std::strlen(path);
    if (n >= size_t(ZU_FILE_STRINGSIZE)) return;
    char prefix[ZU_FILE_STRINGSIZE];
    // Creates each parent before its child: "a/b/c" makes "a/" and "a/b/". The part after the last
    // '/' is taken as a file name and is not created, so a directory path needs a '/' at its end.
    for (size_t i = 0; i < n; ++i) {
        if (path[i] != '/') continue;
        std::memcpy(prefix, path, i + 1);
        prefix[i + 1] = '\0';
        zu_driver_createdirectory(prefix);
    }
}

void zu_file_deletedirectoryrecursive(const char* path)
{
    if (!path) return;
    size_t n = std::strlen(path);
    if (n >= size_t(ZU_FILE_STRINGSIZE)) return;
    char prefix[ZU_FILE_STRINGSIZE];
    // Goes from the end so that the deepest directory goes first and its parent may then be empty:
    // "a/b/" deletes "a/b/" and then "a/". The index is unsigned, so it is tested before it is
    // lowered.
    for (size_t i = n; i-- > 0;) {
        if (path[i] != '/') continue;
        std::memcpy(prefix, path, i + 1);
        prefix[i + 1] = '\0';
        zu_driver_deletedirectory(prefix);
    }
}

// ---- reset ----

void zu_file_reset()
{
    auto& g = ptr_tfileglobal;
    for (int32_t i = 0; i < g.nbhandle; ++i) {
        zu_tfilehandle* h = &g.handle[i];
        // A handle already marked as failed has its writes discarded here too, as in
        // zu_file_close.
        if (h->kind == ZU_FILE_KIND_DRIVER) closeDriverFile(h);
        if (h->cachebuffer) zu_mem_deallocdebug(h->cachebuffer, kFileSource, __LINE__);
    }
    if (g.handle) zu_mem_deallocdebug(g.handle, kFileSource, __LINE__);
    for (int32_t i = 0; i < g.nbmemory; ++i) {
        zu_tfilememory* m = &g.memory[i];
        // A memory file is made of three allocations: its bytes, the record that points at them,
        // and its name. The bytes go before the record, because the pointer to them is read from
        // it.
        if (m->data) {
            if (m->data->data) zu_mem_deallocdebug(m->data->data, kFileSource, __LINE__);
            zu_mem_deallocdebug(m->data, kFileSource, __LINE__);
        }
        if (m->name) zu_mem_deallocdebug(m->name, kFileSource, __LINE__);
    }
    if (g.memory) zu_mem_deallocdebug(g.memory, kFileSource, __LINE__);
    // The count of changes goes on: bytes kept from before the reset are not
    // taken for the files after it.
    const uint32_t changes = g.changes + 1;
    // All fields go back to their defaults, the cache size included, so it must be set again for
    // files opened after a reset. Handles from before are no longer valid.
    g = zu_tfileglobal{};
    g.changes = changes;
    zu_file_error = 0;
}
