// Host video: the video output, the graphics processor's embedded frame
// buffer and the frame sink that stands in for the television.
//
// Display buffers belong to the caller. A display buffer holds 16-bit
// RGB565 pixels in host byte order, row after row, each row
// displayStride(width) pixels long. The embedded frame buffer (EFB) holds
// 32-bit ARGB pixels; a display copy turns it into a display buffer.
//
// Headless and deterministic: a retrace wait advances the virtual clock by
// one field period (the real clock sleeps it); every flush that brings a new
// display buffer on screen is one presented frame: the sink keeps the last
// frame, the frame count, and dumps every Nth frame as a picture into the
// work root when the configuration asks for it. The frame's RGB bytes and
// hash are made only when asked for (a dump, sinkLastFrame, sinkLastHash);
// the history of hashes is kept while sinkKeepHashes is on (off after a
// reset), which hashes every frame as it comes.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "host/host_config.h"

namespace host {

// ---- video output ----

// Pixels per display-buffer row for a width: rounded down to 16 after adding 15.
constexpr int32_t displayStride(int32_t width) { return (width + 15) & ~15; }

// The TV format and scan mode of the configuration (a test may override them).
TvFormat videoTvFormat();
ScanMode videoScanMode();
void videoSetTvFormat(TvFormat format);
void videoSetScanMode(ScanMode mode);

// Field period of the current TV format in microseconds.
uint64_t videoFieldPeriodUs();

void videoInit();
// Size of the display buffers from now on (width in pixels, height in rows).
void videoConfigure(int32_t width, int32_t height);
// The display buffer to show after the next flush.
void videoSetNextBuffer(const uint16_t* buffer);
// A display buffer of the given bytes that, from now until
// videoRemoveCopyTarget, only the display copies below write
// (gfxCopyDisplay, gfxFlush565): a frame shown from it is left there
// until the sink is asked for it, or until a copy into it or its removal
// would change it, instead of being copied at its flush. Whoever owns the
// buffer removes it before writing it otherwise or freeing it. False when
// four are already registered (the buffer is then treated as any other).
// A copy into a target leaves alone the rows that already hold what it
// would write when the last copy there wrote one value into every pixel.
bool videoAddCopyTarget(const uint16_t* buffer, size_t bytes);
void videoRemoveCopyTarget(const uint16_t* buffer);
// Makes the pending buffer the one on screen: the sink records a frame.
void videoFlush();
// Waits for the next vertical retrace (one field).
void videoWaitRetrace();
void videoSetBlack(bool black);
bool videoIsBlack();
uint64_t videoRetraceCount();
const uint16_t* videoShownBuffer();

// ---- graphics processor ----

void gfxInit(void* fifo, uint32_t size);
// Size of the embedded frame buffer (clipped to 1024 x 1024).
void gfxSetEfbSize(int32_t width, int32_t height);
int32_t gfxEfbWidth();
int32_t gfxEfbHeight();
// Writes one ARGB pixel into the EFB; outside is ignored.
void gfxPokeArgb(int32_t x, int32_t y, uint32_t argb);
// Writes the first count pixels of row y from 16-bit RGB565 pixels stored
// low byte first, each as the opaque ARGB pixel gfxPokeArgb would be given
// (red 8 bits from the top 5, ...); what falls outside is ignored.
void gfxPokeRow565(int32_t y, const uint8_t* pixels, int32_t count);
uint32_t gfxPeekArgb(int32_t x, int32_t y);
// The EFB's pixels (ARGB) and its 24-bit depth buffer, row after row,
// gfxEfbWidth() per row; null before a size was set. The 3D service
// (host_gpu.h) draws into them.
uint32_t* gfxEfbPixels();
uint32_t* gfxEfbDepth();
// Colour and depth that a clearing copy leaves in the EFB.
void gfxSetCopyClear(uint32_t argb, uint32_t depth);
// Source rows of the EFB copied into a display buffer of dstHeight rows.
void gfxSetDisplayCopy(int32_t width, int32_t srcHeight, int32_t dstHeight);
// Copies the EFB into a display buffer (rows scaled to the copy's height);
// with clear, the EFB is then filled with the clear colour, the depth buffer
// with the clear depth, and the 3D service's frame trace starts anew.
void gfxCopyDisplay(uint16_t* destination, bool clear);
// The same as writing height rows of width 16-bit RGB565 pixels (low byte
// first) with gfxPokeRow565 and then gfxCopyDisplay, in one pass: the
// screen's pixels go straight into the display buffer.
void gfxFlush565(const uint8_t* screen, int32_t width, int32_t height, uint16_t* destination, bool clear);
// Waits until the copies issued so far are done (immediate here).
void gfxDrawDone();
void gfxInvalidateCaches();
uint64_t gfxCopyCount();

// ---- frame sink ----

uint64_t sinkFrameCount();
// Keeps a hash of every frame from now on (off after videoReset).
void sinkKeepHashes(bool on);
// Hashes of the last frames while keeping was on (at most 4096, oldest first).
std::vector<uint64_t> sinkHashes();
uint64_t sinkLastHash();
// The last presented frame as RGB bytes (width x height x 3); empty before one.
const std::vector<uint8_t>& sinkLastFrame();
int32_t sinkWidth();
int32_t sinkHeight();
// FNV-1a (64 bit) over RGB bytes: the hash the sink gives a frame.
uint64_t frameHash(const uint8_t* rgb, size_t size);
// Writes the last frame into the work root as a picture; false on failure
// (no frame yet, refused name, write error), with the reason in *error when
// given. A frame dump that fails is reported once on stderr and makes the
// orderly stop exit with host::kHaltOutput.
bool sinkWritePicture(const std::string& name, PictureFormat format, std::string* error = nullptr);

// Picture encoders over RGB bytes (PNG compressed with zlib, binary PPM).
std::vector<uint8_t> encodePng(int32_t width, int32_t height, const uint8_t* rgb);
std::vector<uint8_t> encodePpm(int32_t width, int32_t height, const uint8_t* rgb);

void videoReset();

}  // namespace host
