// The start-up videos: the movie list "config/Movies.cfg" names each video
// and whether it is read whole into memory first; every video is played full
// screen by the paint tool's video player, on the driver heap of option 43.
//
// The list comes from data: the movie count is bounded by the keys the list
// really holds, and each file name must stay inside the disc root.
#pragma once
#include <cstdint>

#include "WGAlloc.h"

class WGMoviePlayer : public WGAlloc {
public:
    WGMoviePlayer();
    virtual ~WGMoviePlayer();

    void PlayMoviesFromCFG(const char* file);

    // The number of movies the last PlayMoviesFromCFG played.
    int32_t GetPlayedCount() const { return m_iPlayed; }

    // The most movies one list may name (a headless run of a list with a
    // wild count must still end).
    static constexpr int32_t kMaxMovies = 64;

private:
    int32_t m_iPlayed;
};
