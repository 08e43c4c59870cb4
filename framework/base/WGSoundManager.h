// Named sounds of the current level.
//
// The level's sound list (Directory + "/Sounds", an element tree) gives each
// name a volume and one or more files under "sounds_wii/"; PlaySound picks one
// of them at random and plays it once or looping, in 2D or at a 3D position
// heard from the level's camera, after a delay in milliseconds, with its pitch
// following the game speed, with a fade-in or fade-out. Update runs once per
// frame from the application's update: it starts delayed sounds, follows the
// game speed and the 3D position, runs the fades and calls the end callbacks.
//
// A variant's file is measured before it is played, and a missing or empty
// one is not played (asked again at the next play, so a file that comes
// later is heard); a file once found with bytes is remembered as there for
// the rest of the run, the disc being read-only.
//
// Sound file names come from data: they are resolved inside the disc root
// (WGMediaNames.h) and a joined name longer than 511 characters is
// refused, so such a sound is simply not played.
#pragma once
#include <cstdint>
#include <vector>

#include "WGAlloc.h"
#include "zu_string.h"
#include "zu_vector.h"
#include "zu_xarray.h"

class WGTimer;
struct WGSoundData;

// Called when a named sound ends (its voice finished, or a stop of a delayed
// sound took effect).
typedef void (*WGSoundEndCallback)(WGSoundData* sound, void* userData);

struct WGSoundData : public WGAlloc {
    zu_string m_sName;                             // compared without regard to case
    zu_xarraytemplate<zu_string>* m_pVariants;     // "sounds_wii/" + file, in file order
    std::vector<uint8_t> m_aVariantFound;          // per variant: 1 once its file was found with bytes
    uint8_t m_bAllVariantsFound = 0;               // 1 once every variant was (the flags are not read again)
    zu_string m_sCurrentFile;                      // variant chosen by the last PlaySound
    float m_fVolume;                               // from the list (1.0)
    int32_t m_iBaseVolume;                         // 0..255, volume of the last PlaySound (255)
    int32_t m_iCurrentVolume;                      // base volume as changed by fades (255)
    int32_t m_iVoice;                              // engine voice while playing, else -1
    int32_t m_iFollowGameSpeed;                    // 1: pitch = 255 x game speed each frame
    int32_t m_iLoop;                               // 1: looping mode
    int32_t m_iPitch;                              // pitch handed to the engine (256)
    float m_fDelay;                                // milliseconds left before a pending start
    int32_t m_iPending;                            // 1 while a requested sound has not started
    int32_t m_iStopRequested;                      // StopSound while pending
    zu_vector3d* m_pPosition;                      // followed while playing; null for 2D
    WGSoundEndCallback m_pEndCallback;
    void* m_pEndUserData;
    WGTimer* m_pFadeOutTimer;
    WGTimer* m_pFadeInTimer;

    WGSoundData();
};

// A sound that a caller plays often, held between its plays so that a play
// skips the lookup by name (WGSoundManager::PlayHeldSound). It answers what
// the lookup would while the manager's list of sounds is unchanged: every
// change of the list, and every manager, has an epoch of its own, and a
// hold of another epoch looks the name up again.
struct WGHeldSound {
    WGSoundData* sound = nullptr;
    uint64_t epoch = 0;
};

class WGSoundManager : public WGAlloc {
public:
    WGSoundManager();
    virtual ~WGSoundManager();

    void LoadSoundsFromFile(const char* file);
    void PlaySound(const char* name, int32_t loop = 0, int32_t followGameSpeed = 0, float volume = 1.0f,
                   zu_vector3d* position = nullptr, float delay = 0.0f);
    // As PlaySound(name, ...), the sound held in `held`, which must always
    // be given the same name.
    void PlayHeldSound(WGHeldSound& held, const char* name, int32_t loop = 0, int32_t followGameSpeed = 0,
                       float volume = 1.0f, zu_vector3d* position = nullptr, float delay = 0.0f);
    void StopSound(const char* name);
    void SetSoundPaused(const char* name, int32_t paused);
    int32_t IsPlaying(const char* name);
    WGSoundData* GetSoundData(const char* name);
    void SetEndSoundCallback(const char* name, WGSoundEndCallback callback, void* userData);
    void StopSoundFade(const char* name, float seconds);
    void StartSoundFade(const char* name, float seconds);
    void Update();
    void FreeSounds();

    // The list of named sounds, in list order (for the tests and the debug
    // display).
    int32_t GetSoundCount();
    WGSoundData* GetSound(int32_t index);

private:
    // Starts the sound's current file at once (PlaySound's step 8); the
    // voice, or -1.
    int32_t StartVoice(WGSoundData* sound);
    // PlaySound once its sound is found.
    void PlayFound(WGSoundData* sound, int32_t loop, int32_t followGameSpeed, float volume, zu_vector3d* position,
                   float delay);
    // A new epoch of the list (see WGHeldSound).
    void NewEpoch();
    void StopSound(WGSoundData* sound);
    // The sound of that name, or null. A name names one sound at most (a
    // list adds no name already there), so the sounds found lately are asked
    // first, their names compared again, before the list is walked; the
    // list's changes forget them.
    WGSoundData* FindSound(const char* name);
    int32_t WalkSounds(const char* name);

    static constexpr int32_t kFoundSounds = 4;
    struct Found {
        WGSoundData* sound = nullptr;
    };

    zu_xarraytemplate<WGSoundData*>* m_pSounds;
    Found m_aFound[kFoundSounds];
    int32_t m_iNextFound = 0;
    uint64_t m_uEpoch = 0;
};

