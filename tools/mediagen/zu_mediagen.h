// The sound module's sample files, made in memory through the module's own
// writers: SOUN files at every codec level (mono and stereo, odd sample
// counts), 16-bit WAV files, playable SOUN images (level-0 sounds whose data
// is a DSP-ADPCM sample image for the driver's voices) and one sound over
// 4,096 bytes; and the video streams' sample files (zu_mediagen_videos):
// ZUVD streams at every picture method family, sound-only streams, picture
// sequences with their companion sounds; and a node graph of every element
// kind (zu_mediagen_graphs). The tool zu_mediagen writes them into the data
// folder; the tests, fuzz targets and benchmarks build them here.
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

// ---- video streams (videos/mediagen) ----------------------------------------
//
// Written through the video stream module's writers (ZUVD files and picture
// sequences) and the bitmap and sound writers beside them.

// What a video sample file holds, as it must read back. For a ZUVD file every
// field applies; for a picture file the size (one frame); for a sound file
// (WAV or SOUN) the rate, stereo flag and sampleperframe = its samples.
struct zu_mediagenvideo {
    std::string name;
    std::string bytes;            // the file; empty when its writer or check failed
    int32_t sizex = 0;            // frame size; 0 without pictures
    int32_t sizey = 0;
    int32_t method = 0;           // picture method of a ZUVD file
    int32_t framepersecond = 0;   // 0: no pictures
    int32_t nbframe = 0;
    int32_t soundfrequency = 0;   // 0: no sound
    int32_t soundstereo = 0;
    int32_t sampleperframe = 0;
    int32_t maxsizeperframe = 0;  // the writer's settings
    int32_t quantization = 0;
};

// Every video sample file, in a fixed order. Needs the host and the engine's
// modules started.
std::vector<zu_mediagenvideo> zu_mediagen_videos();

// Frame `frame` of the moving picture of the 320x240 streams, drawn into a
// 16-bit bitmap of any size: a square crossing a black picture, its colours
// changing, so that every frame differs from the last.
struct zu_tbitmap;
void zu_mediagen_drawmoving(zu_tbitmap* bitmap, int32_t frame);
// Frame `frame` of a busy picture: gradients and diagonal bands that move
// all over the picture, so that no block stays as it was.
void zu_mediagen_drawbusy(zu_tbitmap* bitmap, int32_t frame);

// A ZUVD file of `frames` frames of the moving picture (or the busy one),
// w x h, 25 frames per second, no sound, written through the stream writer
// with the method, the maximum size per frame and the quantization; empty
// when the writer fails. The benchmarks make their streams with it.
std::string zu_mediagen_movingvid(const char* name, int32_t w, int32_t h, int32_t method, int32_t frames,
                                  int32_t maxsizeperframe, int32_t quantization, bool busy);

// ---- node graphs (graphs/mediagen) --------------------------------------------

// A node graph holding every kind of element, each with a field of its own:
//   - name "Quarry map", tiny nodes, background colour 10, 20, 30, 40 and
//     bitmap 1;
//   - bitmaps "stone" and "water": 4 x 4 pictures of 32 bits whose pixels
//     follow the seeds 1 and 2 (zu_mediagen_graphpixel);
//   - reference types "Door" (bitmap 0) and "Path" (bitmap 1), colours
//     255, r, 2r, 3r, fields open=1; key=brass (none);
//   - nodes room0 .. room2 (types Door, Path, Door) at 100n, -50n, colour
//     200, n, 300, -7 as stored, bitmaps 0, 1 and none; fields depth=n, with
//     a field inner=yes nested under room0's key;
//   - links room0 -> room1 and room0 -> room2 (room0 the target of none) and
//     room2 -> room1 (room1 leaves by none), named to<target>, type Path,
//     colour 1, 2, 3, target, fields cost=<from + to>;
//   - events "flood" (no bitmap) and "collapse" (bitmap 0) with positions,
//     sizes, colours and fields when=spring (never).
// The caller frees it. Needs the engine's modules started.
struct zu_tgrapheditor;
zu_tgrapheditor* zu_mediagen_graph();
// The pixel (x, y) of the 4 x 4 picture of the seed.
int32_t zu_mediagen_graphpixel(int32_t seed, int32_t x, int32_t y);

// The graph files, made through the graph and field writers and read back:
//   everykind.grp   the graph alone (one GRPH chunk)
//   everykind.fld   a field (level=quarry) carrying the graph in its FIEL
// Bytes empty when a writer or the read-back check failed.
struct zu_mediagengraphfile {
    std::string name;
    std::string bytes;
};
std::vector<zu_mediagengraphfile> zu_mediagen_graphs();
