/*
 * Movie player that sets m_iPlayed to 0 when asked to play a list.
 */
#include "WGMoviePlayer.h"

WGMoviePlayer::WGMoviePlayer() {}
WGMoviePlayer::~WGMoviePlayer() {}
void WGMoviePlayer::PlayMoviesFromCFG(const char*) { m_iPlayed = 0; }
