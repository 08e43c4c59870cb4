/*
 * Owns the list of sounds from construction to destruction, and sets the starting values of a
 * sound's record.
 */
#include "WGSoundManager.h"

// Volume starts full in both forms, the factor 1.0 and the integers 255. Voice -1 is the value
// StartVoice answers with.
WGSoundData::WGSoundData() : m_pVariants(nullptr), m_fVolume(1.0f), m_iBaseVolume(255), m_iCurrentVolume(255), m_iVoice(-1), m_iPitch(256) {}

WGSoundManager::WGSoundManager() : m_pSounds(new zu_xarraytemplate<WGSoundData*>()) {}
// FreeSounds comes first, while the list still exists; then the list is freed and its pointer
// cleared.
WGSoundManager::~WGSoundManager() { FreeSounds(); if (m_pSounds) m_pSounds->free(); m_pSounds = nullptr; }
void WGSoundManager::LoadSoundsFromFile(const char*) {}
void WGSoundManager::PlaySound(const char*, int32_t, int32_t, float, zu_vector3d*, float) {}
void WGSoundManager::StopSound(const char*) {}
void WGSoundManager::SetSoundPaused(const char*, int32_t) {}
int32_t WGSoundManager::IsPlaying(const char*) { return 0; }
// Callers must test for null before using the record.
WGSoundData* WGSoundManager::GetSoundData(const char*) { return nullptr; }
void WGSoundManager::SetEndSoundCallback(const char*, WGSoundEndCallback, void*) {}
void WGSoundManager::StopSoundFade(const char*, float) {}
void WGSoundManager::StartSoundFade(const char*, float) {}
void WGSoundManager::Update() {}
void WGSoundManager::FreeSounds() {}
int32_t WGSoundManager::GetSoundCount() { return 0; }
WGSoundData* WGSoundManager::GetSound(int32_t) { return nullptr; }
int32_t WGSoundManager::StartVoice(WGSoundData*) { return -1; }
void WGSoundManager::StopSound(WGSoundData*) {}
