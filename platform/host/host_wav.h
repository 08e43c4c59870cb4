// Host WAV files: the reader and writer of plain PCM WAV ("RIFF"/"WAVE").
//
// The reader takes format 1 (integer PCM) with 8-bit (unsigned) or 16-bit
// samples, 1 or 2 channels and a rate of 1 to 192,000 Hz; it walks the
// chunks, checking every size against the bytes it holds (a "data" chunk cut
// short by the end of the file keeps the whole frames it has). Anything else
// is refused with a reason.
//
// The stream writer writes 16-bit PCM into the work root (names resolve as in
// host_disc.h): frames go to a temporary file that replaces the named one
// when the stream is closed with the final sizes, so a run that stops early
// never leaves a half-written file in place. A stream stops taking frames
// once the file would pass 2 GiB.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace host {

constexpr uint32_t kWavMaxRate = 192000;
constexpr size_t kWavHeaderSize = 44;

struct WavData {
    uint32_t rate = 0;
    uint16_t channels = 0;
    std::vector<int16_t> samples;  // interleaved, 16-bit
    // The frames the data chunk's header declares; more than samples hold
    // when the file is cut short (what is there is read).
    uint64_t declaredFrames = 0;
};

// A whole 16-bit PCM WAV image of frames x channels interleaved samples.
std::vector<uint8_t> wavEncode(uint32_t rate, uint16_t channels, const int16_t* samples, size_t frames);
// Parses a WAV image; false (and *error set when given) when refused.
bool wavDecode(const uint8_t* data, size_t size, WavData* out, std::string* error = nullptr);

struct WavStream;  // owned by the caller until wavClose
// Null when the name is refused or the temporary file cannot be made.
WavStream* wavOpen(std::string_view name, uint32_t rate, uint16_t channels);
// Appends frames; false once the stream is full or failed.
bool wavAppend(WavStream* stream, const int16_t* samples, size_t frames);
// Writes the sizes and puts the file in place; the record is freed either way.
bool wavClose(WavStream* stream);

}  // namespace host
