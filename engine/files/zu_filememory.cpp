/*
 * Keeps an array of named byte blocks in the state shared with the file layer, filled from a file
 * on disk or from a caller's buffer. Cells are appended at the end and looked up from the front,
 * so with duplicate names the earliest one answers until it is removed, and then the next. Each
 * cell owns its name, its data record and the bytes, which are released together.
 */
#include "zu_filememory.h"

#include <cstring>

#include "zu_mem.h"
#include "zu_str.h"

namespace {

constexpr const char* kFilememorySource = "zu_filememory";

int32_t findOldest(const char* name)
{
    if (!name) return -1;
    for (int32_t i = 0; i < ptr_tfileglobal.nbmemory; ++i)
        if (zu_str_samename(ptr_tfileglobal.memory[i].name, name)) return i;
    return -1;
}

// Appends a cell with a copy of the name and a data block of size bytes
// (zeroed); answers the data.
zu_tfilememorydata* appendCell(const char* name, int32_t size)
{
    auto& g = ptr_tfileglobal;
    // Counts up on every cell added or removed, so that whatever was derived from the earlier set
    // can be told to be stale.
    ++g.changes;
    if (size < 0) size = 0;
    // Growing may move the cells, so pointers to them don't survive an append; the separately
    // allocated data record stays put, which is why it is what gets returned.
    g.memory = static_cast<zu_tfilememory*>(zu_mem_reallocdebug(
        g.memory, uint32_t(sizeof(zu_tfilememory) * (g.nbmemory + 1)), kFilememorySource, __LINE__));
    zu_tfilememory* cell = &g.memory[g.nbmemory++];
    size_t n = name ? std::strlen(name) : 0;
    cell->name = static_cast<char*>(zu_mem_allocdebug(uint32_t(n + 1), kFilememorySource, __LINE__));
    if (n) std::memcpy(cell->name, name, n);
    cell->name[n] = '\0';
    cell->data = static_cast<zu_tfilememorydata*>(
        zu_mem_clearallocdebug(sizeof(zu_tfilememorydata), kFilememorySource, __LINE__));
    if (size > 0) {
        cell->data->data = static_cast<uint8_t*>(zu_mem_clearallocdebug(uint32_t(size), kFilememorySource, __LINE__));
        cell->data->capacity = size;
        cell->data->length = size;
    }
    return cell->data;
}

}  // namespace

void zu_filememory_install(const char* name)
{
    int32_t size = 0;
    const int32_t handle = zu_file_openread(name, &size);
    if (handle < 0) return;
    zu_tfilememorydata* d = appendCell(name, size);
    zu_file_read(handle, d->data, size);
    zu_file_close(handle);
}

void zu_filememory_directinstall(const char* name, const void* buffer, int32_t size)
{
    zu_tfilememorydata* d = appendCell(name, buffer ? size : 0);
    // The size test matters for a negative size too: the cell is then empty, and size_t would turn
    // it into a huge count.
    if (buffer && size > 0) std::memcpy(d->data, buffer, size_t(size));
}

zu_tfilememorydata* zu_filememory_directcreate(const char* name) { return appendCell(name, 0); }

void zu_filememory_getbuffer(const char* name, void** data, int32_t* size)
{
    if (data) *data = nullptr;
    if (size) *size = 0;
    int32_t i = findOldest(name);
    if (i < 0) return;
    // Hands out the cell's own bytes, not a copy; they die with the uninstall.
    if (data) *data = ptr_tfileglobal.memory[i].data->data;
    if (size) *size = ptr_tfileglobal.memory[i].data->length;
}

void zu_filememory_uninstall(const char* name)
{
    auto& g = ptr_tfileglobal;
    int32_t i = findOldest(name);
    if (i < 0) return;
    ++g.changes;
    zu_tfilememory* cell = &g.memory[i];
    if (cell->data->data) zu_mem_deallocdebug(cell->data->data, kFilememorySource, __LINE__);
    zu_mem_deallocdebug(cell->data, kFilememorySource, __LINE__);
    zu_mem_deallocdebug(cell->name, kFilememorySource, __LINE__);
    // Closes the gap and keeps the order: removing index 1 of 4 moves 4 - 1 - 1 = 2 cells down.
    std::memmove(&g.memory[i], &g.memory[i + 1], sizeof(zu_tfilememory) * size_t(g.nbmemory - i - 1));
    if (--g.nbmemory == 0) {
        zu_mem_deallocdebug(g.memory, kFilememorySource, __LINE__);
        g.memory = nullptr;
    }
}
