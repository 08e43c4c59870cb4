// The start-up movies: ZUVD streams written through the video stream writer,
// each with the sound the player plays beside it (the movie's path with
// ".snd" in place of its extension: a SOUN file holding a DSP-ADPCM image).
//
// What to make comes from two sources: the movie list (the key-file source
// "cfg/config/Movies.cfgs": MOVIE_COUNT, then a file and a memory flag per
// movie, in key order) names the files, and "movies/movies.txt" gives each
// file's picture, one line each:
//     <disc file> <width> <height> <seconds>    # comment
// A movie of the list without a line, a line no movie uses, or a bad line
// stops the tool with the file, the line and the reason.
//
// Frames: 25 a second, 16-bit, stored at the lossless method 6; a slow
// gradient background with bars that sweep across and a block that crosses
// the picture, so that every frame differs from the last. Sound: 22,050 Hz
// mono, a tune of triangle notes as long as the movie. Integer arithmetic
// throughout: the same bytes on every build.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "zu_cfgc.h"

struct zu_moviegenmovie {
    std::string file;  // disc name, ".vid"
    int32_t width = 0;
    int32_t height = 0;
    int32_t seconds = 0;
    int line = 0;      // its line in movies.txt
};

constexpr int32_t ZU_MOVIEGEN_FPS = 25;
constexpr int32_t ZU_MOVIEGEN_METHOD = 6;
constexpr int32_t ZU_MOVIEGEN_SOUNDRATE = 22050;
constexpr int32_t ZU_MOVIEGEN_MAXSIDE = 1024;
constexpr int32_t ZU_MOVIEGEN_MAXSECONDS = 10;

// The movie files of a compiled movie list's keys, in order; false with the
// error when MOVIE_COUNT is missing or names more movies than keys follow.
bool zu_moviegen_listed(const std::vector<zu_cfgckey>& keys, const std::string& filename,
                        std::vector<zu_cfgckey>* files, zu_cfgcerror* error);

// The lines of movies.txt; false with the error on a bad line.
bool zu_moviegen_parse(const std::string& text, const std::string& filename, std::vector<zu_moviegenmovie>* movies,
                       zu_cfgcerror* error);

// The movie's sound file name: its path with ".snd" in place of the extension.
std::string zu_moviegen_soundname(const std::string& file);

// The ZUVD file, read back through the stream reader before it is answered;
// empty when the writer or that check fails. Needs the engine's modules.
std::string zu_moviegen_video(const zu_moviegenmovie& movie);
// The SOUN file of the movie's sound, read back likewise.
std::string zu_moviegen_sound(const zu_moviegenmovie& movie);
