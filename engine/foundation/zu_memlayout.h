// Memory layout of the allocators on this 64-bit host.
//
// The allocator algorithms are written for records of 32-bit fields; on this
// host the records hold native pointers and user data is kept 16-byte
// aligned. Every size that depends on the pointer width lives here, so the
// heap manager, the general allocator, the growable arrays and their tests
// read one set of constants.
#pragma once
#include <cstdint>

namespace zu_memlayout {

// --- heap manager (zu_lowmem) ---

// Block sizes, heap starts and user data are multiples of the granule.
inline constexpr uint32_t kGranule = 16;
// Heap header: flags, size, high-water mark, (padding), used list, free list.
inline constexpr uint32_t kHeapHeaderSize = 32;
// Block header: four links, size, used, id, line, 16 bytes of source name,
// zero padding and the CRC of all the bytes before it.
inline constexpr uint32_t kBlockHeaderSize = 80;
inline constexpr uint32_t kBlockCrcBytes = kBlockHeaderSize - 4;
inline constexpr uint32_t kBlockFileSize = 16;  // 15 characters and the terminator
// Smallest block cut by allocation or resizing: a header and one granule.
inline constexpr uint32_t kMinBlockSize = kBlockHeaderSize + kGranule;
// High-water mark of a new heap: its header and its first block's header.
inline constexpr uint32_t kNewHeapMark = kHeapHeaderSize + kBlockHeaderSize;
// Growth when a request does not fit a standard heap: need + need / 2 + slack,
// or as a fallback need + fallback slack (the heap header comes on top of both).
inline constexpr uint32_t kGrowSlack = 65536;
inline constexpr uint32_t kGrowFallbackSlack = 4096;
// Initialisation lowers its request by an eighth while it stays above this.
inline constexpr uint32_t kInitMinSize = 1024;
// Byte of memory the heap manager took in but nobody wrote yet.
inline constexpr uint8_t kFillByte = 0x88;

// --- general allocator (zu_mem) ---

// Prefix in front of every block handed out after initialisation: the signed
// 32-bit class word (0..3 a size-class cell, -1 a heap block), a check word,
// padding. User data stays granule aligned.
inline constexpr uint32_t kMemPrefixSize = 16;
inline constexpr uint32_t kMemClassCount = 4;
inline constexpr uint32_t kMemClassStep = 128;  // class k has cells of (k + 1) * 128 bytes
// Largest request served by a size class: the biggest cell less the prefix.
inline constexpr uint32_t kMemMaxClassRequest = kMemClassCount * kMemClassStep - kMemPrefixSize;

// --- growable arrays (zu_xarray) ---

// Free-list cells and slot prefixes are multiples of this; cells stay aligned.
inline constexpr int32_t kXarrayCellAlign = 16;
// Slot prefix in front of each free-list cell: block address, reference count
// (and padding), list node of three addresses; rounded up to the alignment.
inline constexpr int32_t kXarrayCellPrefix = 48;
// Bytes of cells per free-list block: cells per block = this / cell size ...
inline constexpr int32_t kXarrayBlockBytes = 65536;
// ... for cells of at most this size; larger cells get kXarrayLargeBlockCells.
inline constexpr int32_t kXarrayLargeCell = 2048;
inline constexpr int32_t kXarrayLargeBlockCells = 32;
// Cells per block of a dynamic free list (the general allocator's size classes).
inline constexpr int32_t kXarrayDynamicBlockCells = 16;
// Array slack: cells in use >> shift, capped for kind 0 at 32 cells, or 256
// when the general allocator's free lists are off; kind 1 is uncapped.
inline constexpr int32_t kXarraySlackShift = 4;
inline constexpr int32_t kXarraySlackCap = 32;
inline constexpr int32_t kXarraySlackCapNoFreeList = 256;
// Byte held by spare array cells and, in debug mode, by deleted free-list cells.
inline constexpr uint8_t kXarrayFill = 0x88;

}  // namespace zu_memlayout
