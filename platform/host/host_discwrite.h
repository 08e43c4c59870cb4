// Host disc service, writing side: files of the work root opened for writing.
//
// A file opened for writing keeps its existing contents (as a reader would see
// them: the work root first, then the disc root). All writes go to a temporary
// file beside the target in the work root; closing the file flushes it and
// renames it into place, so a crash never leaves a half-written file. Names
// resolve inside the work root exactly as for reading (see host_disc.h).
#pragma once
#include <cstdint>
#include <string_view>

namespace host {

struct DiscWriteFile;  // owned by the caller until discWriteClose

// Opens name for writing in the work root (missing folders are created);
// *size gets the existing size (0 for a new file, and always 0 with empty
// set: the file then starts empty and replaces the old one only at close).
// Null when the name is refused or the temporary file cannot be made.
DiscWriteFile* discOpenWrite(std::string_view name, int64_t* size, bool empty = false);
// Writes n bytes at offset; the bytes written (-1 on an error of the host).
// A write that fails marks the file: its close discards it.
int64_t discWriteAt(DiscWriteFile* file, int64_t offset, const void* buffer, int64_t n);
// Reads up to n bytes at offset of what the file holds now.
int64_t discWriteFileRead(DiscWriteFile* file, int64_t offset, void* buffer, int64_t n);
// Flushes and renames the file into place; false (target untouched, the
// temporary removed) when that fails or when a write to the file failed. The
// record is freed either way.
bool discWriteClose(DiscWriteFile* file);
// Drops what was written: the temporary is removed, the target untouched, the
// record freed.
void discWriteDiscard(DiscWriteFile* file);

// Test control: after the next `after` writes (discWriteAt calls that write
// something), the `count` writes that follow fail as a full disc would,
// writing nothing (UINT32_MAX: every one until the reset).
void discFailWrites(uint32_t after, uint32_t count = UINT32_MAX);
// Writes that failed through discFailWrites since the last reset, and every
// write (discWriteAt calls that write something, failed ones included).
uint64_t discFailedWrites();
uint64_t discWrites();
// Clears the write faults and their count.
void discWriteReset();

// Deletes the work-root file of that name. When the disc root still holds the
// name, an empty work-root file is left in its place, so that the name reads
// as empty and a writer starts from nothing. False when the name is refused
// or the host refuses the deletion.
bool discDelete(std::string_view name);

}  // namespace host
