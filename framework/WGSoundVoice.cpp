/*
 * Keeps a fixed array of sound streams, whose voice and file start at -1, and hands them out by
 * slot number.
 */
#include "WGSoundVoice.h"

WGSoundVoice::WGSoundVoice()
{
    // Taken by reference, so the marks land in the array and not in a copy.
    for (SoundStream& s : m_aStreams) {
        s.m_iVoice = -1;
        s.m_iFile = -1;
    }
}
WGSoundVoice::~WGSoundVoice() {}
int32_t WGSoundVoice::PlayVoiceStream(const char*, ISoundVoiceListener*) { return 1; }
int32_t WGSoundVoice::PlaySoundStream(const char*) { return 0; }
int32_t WGSoundVoice::Update() { return 1; }
void WGSoundVoice::Delete(int32_t) {}
void WGSoundVoice::ReInit() {}
void WGSoundVoice::PauseAll(int32_t) {}
WGSoundVoice::SoundStream* WGSoundVoice::GetStream(int32_t slot)
{
    // The pointer leads into this object: do not delete it.
    return slot >= 0 && slot < SLOT_COUNT ? &m_aStreams[slot] : nullptr;
}
void WGSoundVoice::Request(int32_t, const char*, int32_t, ISoundVoiceListener*) {}
void WGSoundVoice::ReleaseLoaded(SoundStream&) {}
