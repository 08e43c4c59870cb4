// Memory and pixel block primitives: the engine's general fill and copy, the
// block CRC, and line and box operations on 16-bit pixels.
//
// Sizes and counts are signed 32-bit; a size or count of 0 or below does
// nothing. Nothing here allocates or checks its pointers: the caller owns the
// memory and its bounds.
//
// 16-bit pixels are RGB565 values stored low byte first (the layout of the
// engine's 2D frame buffer); the line and box operations read and write them
// as 16-bit units in that order whatever the addresses' alignment.
//
// The fill and the copy first offer the job to the driver; a zero answer
// means the driver did nothing and the module's own loops run.
//
// The copies are safe for overlapping areas: they copy in ascending address
// order, except when the destination starts inside the source, where they
// copy in descending order so that no byte is overwritten before it is read.
//
// The fill and the copies give the C library's memset and memmove results (a
// copy between overlapping areas reads every byte before it is overwritten,
// whatever the units), so they run through them, written here so that a
// short block costs no more than the C library's call; the unit and
// alignment rules below stay the copies' contract.
#pragma once
#include <cstdint>
#include <cstring>

#include "zu_driver.h"

// Fills size bytes with the low 8 bits of value (driver first).
inline void zu_dsp_fill(void* destination, int32_t value, int32_t size)
{
    if (zu_driver_dspfill(destination, value, size) != 0 || size <= 0) return;
    std::memset(destination, static_cast<uint8_t>(value), static_cast<size_t>(size));
}
// The same result with 64-bit stores; never asks the driver.
inline void zu_dsp_fill64(void* destination, int32_t value, int32_t size)
{
    if (size > 0) std::memset(destination, static_cast<uint8_t>(value), static_cast<size_t>(size));
}
// Copies size bytes (driver first, else zu_dsp_move32).
inline void zu_dsp_move(const void* source, void* destination, int32_t size)
{
    if (zu_driver_dspmove(source, destination, size) != 0 || size <= 0 || source == destination) return;
    std::memmove(destination, source, static_cast<size_t>(size));
}
void zu_dsp_move8(const void* source, void* destination, int32_t size);
// By 16-bit units when both addresses share their lowest bit, else by bytes.
void zu_dsp_move16(const void* source, void* destination, int32_t size);
// By 32-bit units when both addresses share their low two bits, else as move16.
void zu_dsp_move32(const void* source, void* destination, int32_t size);
// CRC-32 of the bytes with the system's step: register from 0, reflected
// table, no final complement ("abc" gives 0xCA6598D0).
uint32_t zu_dsp_getcrc(const void* buffer, int32_t size);

// Line conversions over count source items through a caller's table (256
// entries for an 8-bit source, 65,536 for a 16-bit one; entry width as named).
void zu_dsp_flush8to16(const void* source, void* destination, const void* table16, int32_t count);
void zu_dsp_flushdouble16(const void* source, void* destination, int32_t count);
void zu_dsp_flush16to8(const void* source, void* destination, const void* table8, int32_t count);
void zu_dsp_flushdouble16to8(const void* source, void* destination, const void* table8, int32_t count);
void zu_dsp_flush16to15(const void* source, void* destination, const void* table32, int32_t count);
void zu_dsp_flushdouble16to15(const void* source, void* destination, const void* table32, int32_t count);
// Three bytes per item: entry bits 23-16, 15-8, 7-0.
void zu_dsp_flush16to24(const void* source, void* destination, const void* table32, int32_t count);
// Six bytes per item: entry bits 7-0, 15-8, 23-16, twice (the opposite order).
void zu_dsp_flushdouble16to24(const void* source, void* destination, const void* table32, int32_t count);
void zu_dsp_flush16to32(const void* source, void* destination, const void* table32, int32_t count);
void zu_dsp_flushdouble16to32(const void* source, void* destination, const void* table32, int32_t count);
// Each destination unit becomes the carry-free average of itself and the source unit.
void zu_dsp_flushblur16(const void* source, void* destination, int32_t count);

// Box operations: boxes are stored row after row, the stride being the width.
// Doubles a box in both directions, averaging neighbours (destination 2w x 2h).
void zu_dsp_boxdouble16(const void* source, void* destination, int32_t width, int32_t height);
// Doubles a box by repetition, swapping the bytes of every pixel.
void zu_dsp_boxdoubleinvert16(const void* source, void* destination, int32_t width, int32_t height);
// Nearest-neighbour resize in 16.16 fixed point.
void zu_dsp_boxzoom16(const void* source, int32_t sourcewidth, int32_t sourceheight, void* destination,
                      int32_t destinationwidth, int32_t destinationheight);
void zu_dsp_boxzoominvert16(const void* source, int32_t sourcewidth, int32_t sourceheight, void* destination,
                            int32_t destinationwidth, int32_t destinationheight);
// Swaps the two bytes of every 16-bit unit (size in bytes; source may be the destination).
void zu_dsp_invert16(const void* source, void* destination, int32_t size);
// Resizes along rows (x) or columns (y), averaging when shrinking and
// interpolating in single precision when enlarging.
void zu_dsp_bilinearzoomx16(const void* source, int32_t sourcewidth, int32_t height, void* destination,
                            int32_t destinationwidth);
void zu_dsp_bilinearzoomy16(const void* source, int32_t width, int32_t sourceheight, void* destination,
                            int32_t destinationheight);

// Class facade: forwards unchanged.
class zu_dsp {
public:
    static void fill(void* address, int32_t value, int32_t size) { zu_dsp_fill(address, value, size); }
    static void move(const void* source, void* destination, int32_t size) { zu_dsp_move(source, destination, size); }
    static uint32_t getcrc(const void* address, int32_t size) { return zu_dsp_getcrc(address, size); }
};
