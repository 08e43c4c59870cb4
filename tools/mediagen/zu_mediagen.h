// The sound module's sample files, made in memory through the module's own
// writers: SOUN files at every codec level (mono and stereo, odd sample
// counts), 16-bit WAV files, playable SOUN images (level-0 sounds whose data
// is a DSP-ADPCM sample image for the driver's voices) and one sound over
// 4,096 bytes. The tool zu_mediagen writes them into the data folder; the
// tests and fuzz targets build them here.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// What a file holds, as it must read back.
struct zu_mediagenfile {
    std::string name;   // file name, "snd" or "wav"
    std::string bytes;  // the file
    int32_t level;      // codec level 0-5
    int32_t frequency;  // Hz
    int32_t stereo;     // 0 or 1
    int32_t samples;    // per channel (for an image, its bytes / 2)
    bool image;         // a DSP-ADPCM sample image held at level 0
};

// Every file, in a fixed order; a file whose writer or read-back check
// failed has empty bytes. Needs the host and the engine's modules started.
std::vector<zu_mediagenfile> zu_mediagen_files();

// Unpacked bytes of the file's sound (samples x 2 << stereo).
inline int32_t zu_mediagen_size(const zu_mediagenfile& file) { return file.samples * 2 << file.stereo; }
