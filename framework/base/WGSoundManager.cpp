#include "WGSoundManager.h"

#include <algorithm>
#include <cstring>

#include "WGContext.h"
#include "WGData.h"
#include "WGDiscNames.h"
#include "WGMediaNames.h"
#include "WGTimer.h"
#include "zu_base_facade.h"
#include "zu_file.h"
#include "zu_numeric.h"
#include "zu_sound_facade.h"
#include "zu_str.h"
#include "zu_sys.h"
#include "zu_vector.h"

namespace {

// Engine play modes: once, or looping (both keep the voice).
constexpr int32_t kModeOnce = 2;
constexpr int32_t kModeLoop = 6;
constexpr float kRange3d = 10000.0f;
constexpr int32_t kSoundManagerNameBuffer = 512;

float gameSpeed() { return WGContext_GetGameSpeed(); }

int32_t speedPitch() { return zu_ftoi(255.0f * gameSpeed()); }

// The level whose camera hears 3D sounds: the current mini game's.
zu_base* currentLevel() { return WGContext_GetLevel(); }

// Names compare without regard to case; an 8-bit name is compared in place
// (the string's own comparison copies the other text into a new string
// first), a 16-bit or an overlong one through the string.
bool sameName(const WGSoundData* sound, const char* name)
{
    const zu_string& own = sound->m_sName;
    if (own.isunicode() || std::strlen(name) >= size_t(kSoundManagerNameBuffer - 1)) return own == name;
    return zu_str::cmpcase(own.getstrbuffer(), name) == 0;
}

// Plays in 3D from the level's camera; the voice or -1.
int32_t play3d(WGSoundData* sound, zu_base* level, const int32_t* angle, int32_t volume, int32_t pitch, int32_t mode)
{
    float cx = 0.0f, cy = 0.0f, cz = 0.0f;
    level->getcamerapos(&cx, &cy, &cz);
    const zu_vector3d& p = *sound->m_pPosition;
    return zu_sound::play3d(sound->m_sCurrentFile.getstrbuffer(), cx, cy, cz, angle[0], angle[1], angle[2], p.x,
                            p.y, p.z, volume, pitch, kRange3d, mode);
}

void update3d(WGSoundData* sound, zu_base* level, const int32_t* angle, int32_t voice, int32_t pitch)
{
    float cx = 0.0f, cy = 0.0f, cz = 0.0f;
    level->getcamerapos(&cx, &cy, &cz);
    const zu_vector3d& p = *sound->m_pPosition;
    zu_sound::update3d(voice, cx, cy, cz, angle[0], angle[1], angle[2], p.x, p.y, p.z, sound->m_iCurrentVolume, pitch,
                       kRange3d);
}

void deleteTimer(WGTimer*& timer)
{
    delete timer;
    timer = nullptr;
}

// A fade timer: the time given, no loop, following the game speed, running.
WGTimer* newFadeTimer(float seconds)
{
    WGTimer* timer = new WGTimer();
    timer->Init(seconds, 0, 1, "", 0, nullptr, nullptr, nullptr, nullptr);
    timer->Restart();
    return timer;
}

}  // namespace

WGSoundData::WGSoundData()
    : m_pVariants(nullptr),
      m_fVolume(1.0f),
      m_iBaseVolume(255),
      m_iCurrentVolume(255),
      m_iVoice(-1),
      m_iPitch(256)
{
}

WGSoundManager::WGSoundManager() : m_pSounds(new zu_xarraytemplate<WGSoundData*>()) { NewEpoch(); }

void WGSoundManager::NewEpoch()
{
    // Counted across managers: a hold taken from a manager since deleted
    // matches no later one, wherever it is allocated.
    static uint64_t epochs = 0;
    m_uEpoch = ++epochs;
}

WGSoundManager::~WGSoundManager()
{
    FreeSounds();
    if (m_pSounds) m_pSounds->free();
    m_pSounds = nullptr;
}

int32_t WGSoundManager::GetSoundCount() { return m_pSounds ? m_pSounds->getnbcell() : 0; }

WGSoundData* WGSoundManager::GetSound(int32_t index)
{
    WGSoundData** cell = m_pSounds ? (*m_pSounds)[index] : nullptr;
    return cell ? *cell : nullptr;
}

int32_t WGSoundManager::WalkSounds(const char* name)
{
    const int32_t count = GetSoundCount();
    for (int32_t i = 0; i < count; ++i) {
        WGSoundData* sound = GetSound(i);
        if (sound && sameName(sound, name)) return i;
    }
    return -1;
}

WGSoundData* WGSoundManager::FindSound(const char* name)
{
    // Latest first: a sound played again is found at the first try. Any
    // remembered sound that matches is the one the walk finds (a list holds
    // a name once). A remembered sound is still in the list, so it is not
    // looked up there again: the list changes only in LoadSoundsFromFile and
    // FreeSounds, which forget the remembered sounds.
    for (int32_t k = 1; k <= kFoundSounds; ++k) {
        const Found& f = m_aFound[(m_iNextFound + kFoundSounds - k) % kFoundSounds];
        if (f.sound && sameName(f.sound, name)) return f.sound;
    }
    const int32_t index = WalkSounds(name);
    if (index < 0) return nullptr;
    WGSoundData* sound = GetSound(index);
    m_aFound[m_iNextFound] = Found{sound};
    m_iNextFound = (m_iNextFound + 1) % kFoundSounds;
    return sound;
}

WGSoundData* WGSoundManager::GetSoundData(const char* name) { return name ? FindSound(name) : nullptr; }

void WGSoundManager::LoadSoundsFromFile(const char* file)
{
    WGData* data = WGData::GetData(file);
    if (!data) return;
    char name[kSoundManagerNameBuffer];
    char variant[kSoundManagerNameBuffer];
    for (WGData* element = data->FirstChildElement(WGDisc::kSoundElement); element;
         element = element->NextSiblingElement()) {
        element->GetStringAttribute("name", name, -1);
        if (GetSoundData(name)) continue;
        WGSoundData* sound = new WGSoundData();
        sound->m_sName = name;
        sound->m_fVolume = element->GetFloatAttribute("volume", -1);
        sound->m_pVariants = new zu_xarraytemplate<zu_string>();
        for (WGData* child = element->FirstChildElement(WGDisc::kFileElement); child;
             child = child->NextSiblingElement()) {
            child->GetStringAttribute("name", variant, -1);
            // A variant whose name leaves the disc or overflows the engine's
            // buffers is left out (as a missing file would be at play time).
            zu_string path(WGDisc::kSoundFolder);
            if (std::strlen(WGDisc::kSoundFolder) + std::strlen(variant) > size_t(kWGMediaNameMax)) continue;
            path.append(variant);
            if (!WGMedia_IsDiscName(path.getstrbuffer())) continue;
            sound->m_pVariants->add(path);
        }
        sound->m_aVariantFound.assign(size_t(sound->m_pVariants->getnbcell()), 0);
        m_pSounds->add(sound);
        for (Found& f : m_aFound) f = Found{};
        NewEpoch();
    }
    delete data;
}

int32_t WGSoundManager::StartVoice(WGSoundData* sound)
{
    const int32_t mode = sound->m_iLoop == 1 ? kModeLoop : kModeOnce;
    // The level and the camera (plain reads) are asked for a positioned
    // sound only.
    if (sound->m_pPosition) {
        zu_base* level = currentLevel();
        const int32_t* angle = WGContext_GetCameraAngle();
        if (level && angle) return play3d(sound, level, angle, sound->m_iCurrentVolume, sound->m_iPitch, mode);
    }
    sound->m_pPosition = nullptr;
    const int32_t volume = sound->m_pFadeInTimer ? 0 : sound->m_iCurrentVolume;
    return zu_sound::play2d(sound->m_sCurrentFile.getstrbuffer(), volume, sound->m_iPitch, 0, mode);
}

void WGSoundManager::PlaySound(const char* name, int32_t loop, int32_t followGameSpeed, float volume,
                               zu_vector3d* position, float delay)
{
    if (!name || std::strcmp(name, "null") == 0) return;
    // The sound of that name (one at most): its fade-out is dropped, and it
    // plays if it has a file.
    WGSoundData* sound = GetSoundData(name);
    if (sound) PlayFound(sound, loop, followGameSpeed, volume, position, delay);
}

void WGSoundManager::PlayHeldSound(WGHeldSound& held, const char* name, int32_t loop, int32_t followGameSpeed,
                                   float volume, zu_vector3d* position, float delay)
{
    // The list holds the same sounds, under the same names, until its epoch
    // changes: the held answer is the lookup's (null for "null" and for a
    // name the list does not hold).
    if (held.epoch != m_uEpoch) {
        held.sound = name && std::strcmp(name, "null") != 0 ? GetSoundData(name) : nullptr;
        held.epoch = m_uEpoch;
    }
    if (held.sound) PlayFound(held.sound, loop, followGameSpeed, volume, position, delay);
}

void WGSoundManager::PlayFound(WGSoundData* sound, int32_t loop, int32_t followGameSpeed, float volume,
                               zu_vector3d* position, float delay)
{
    if (sound->m_pFadeOutTimer) {
        sound->m_iCurrentVolume = sound->m_iBaseVolume;
        deleteTimer(sound->m_pFadeOutTimer);
    }
    const int32_t variants = sound->m_pVariants ? sound->m_pVariants->getnbcell() : 0;
    if (variants <= 0) return;

    const int32_t chosen = zu_sys::getsegmentrandom(0, variants - 1);
    zu_string* variant = (*sound->m_pVariants)[chosen];
    if (!variant) return;
    // The file's size is asked of the disc until it is found with bytes;
    // once every variant was, their flags are not read again.
    if (!sound->m_bAllVariantsFound) {
        uint8_t* found = chosen >= 0 && size_t(chosen) < sound->m_aVariantFound.size()
                             ? &sound->m_aVariantFound[size_t(chosen)]
                             : nullptr;
        if (!found || !*found) {
            if (zu_file::getsize(variant->getstrbuffer()) < 1) return;
            if (found) *found = 1;
            const std::vector<uint8_t>& flags = sound->m_aVariantFound;
            sound->m_bAllVariantsFound =
                flags.size() == size_t(variants) && std::find(flags.begin(), flags.end(), 0) == flags.end() ? 1 : 0;
        }
    }

    // The voice of an earlier play is stopped and forgotten: a replay that
    // waits for its delay must be seen as not started, and the stopped voice
    // must not be reported as an end.
    if (sound->m_iVoice != -1) {
        zu_sound::stop(sound->m_iVoice);
        sound->m_iVoice = -1;
    }
    sound->m_iBaseVolume = sound->m_iCurrentVolume = zu_ftoi(255.0f * sound->m_fVolume * volume);
    if (followGameSpeed == 1) {
        sound->m_iPitch = speedPitch();
        sound->m_iFollowGameSpeed = 1;
    }
    sound->m_sCurrentFile = *variant;
    sound->m_iLoop = loop;
    sound->m_fDelay = delay;
    if (delay == 0.0f) {
        sound->m_pPosition = position;
        sound->m_iVoice = StartVoice(sound);
    } else {
        sound->m_pPosition = position;
    }
    sound->m_iPending = sound->m_iVoice == -1 ? 1 : 0;
    sound->m_iStopRequested = 0;
}

void WGSoundManager::StopSound(WGSoundData* sound)
{
    if (sound->m_iPending) {
        sound->m_iStopRequested = 1;
        sound->m_iVoice = -1;
        sound->m_iLoop = 0;
        sound->m_pPosition = nullptr;
        return;
    }
    zu_sound::stop(sound->m_iVoice);
    sound->m_iStopRequested = 0;
    sound->m_iPending = 0;
    sound->m_iVoice = -1;
    sound->m_iLoop = 0;
    sound->m_pPosition = nullptr;
}

void WGSoundManager::StopSound(const char* name)
{
    WGSoundData* sound = GetSoundData(name);
    if (sound) StopSound(sound);
}

void WGSoundManager::SetSoundPaused(const char* name, int32_t paused)
{
    WGSoundData* sound = GetSoundData(name);
    if (!sound) return;
    if (paused)
        zu_sound::pause(sound->m_iVoice);
    else
        zu_sound::resume(sound->m_iVoice);
}

int32_t WGSoundManager::IsPlaying(const char* name)
{
    WGSoundData* sound = GetSoundData(name);
    if (!sound) return 0;
    if (sound->m_iVoice == -1 && !sound->m_iPending) return 0;
    if (zu_sound::getstate(sound->m_iVoice) != 0) return 1;
    return sound->m_iStopRequested ? 0 : 1;
}

void WGSoundManager::SetEndSoundCallback(const char* name, WGSoundEndCallback callback, void* userData)
{
    WGSoundData* sound = GetSoundData(name);
    if (!sound) return;
    sound->m_pEndCallback = callback;
    sound->m_pEndUserData = userData;
}

void WGSoundManager::StopSoundFade(const char* name, float seconds)
{
    WGSoundData* sound = GetSoundData(name);
    if (!sound || sound->m_pFadeOutTimer) return;
    sound->m_pFadeOutTimer = newFadeTimer(seconds);
}

void WGSoundManager::StartSoundFade(const char* name, float seconds)
{
    WGSoundData* sound = GetSoundData(name);
    if (!sound) return;
    if (sound->m_pFadeInTimer) {
        deleteTimer(sound->m_pFadeInTimer);
        sound->m_iCurrentVolume = sound->m_iBaseVolume;
    }
    sound->m_pFadeInTimer = newFadeTimer(seconds);
}

void WGSoundManager::Update()
{
    const int32_t count = GetSoundCount();
    for (int32_t i = 0; i < count; ++i) {
        WGSoundData* sound = GetSound(i);
        if (!sound) continue;
        const int32_t v = sound->m_iVoice;
        zu_base* level = currentLevel();

        if (v != -1) {
            if (sound->m_iFollowGameSpeed == 1) {
                const int32_t pitch = speedPitch();
                const int32_t* angle = WGContext_GetCameraAngle();
                if (sound->m_pPosition && level && angle)
                    update3d(sound, level, angle, v, pitch);
                else
                    zu_sound::update2d(v, sound->m_iCurrentVolume, pitch, 0);
            }
            if (zu_sound::getstate(v) == 0) {
                zu_sound::stop(v);
                sound->m_iVoice = -1;
                sound->m_pPosition = nullptr;
                sound->m_iLoop = 0;
                if (sound->m_pEndCallback) sound->m_pEndCallback(sound, sound->m_pEndUserData);
            }
        } else if (sound->m_fDelay <= 0.0f) {
            if (sound->m_iLoop == 1 || sound->m_iPending) {
                const int32_t voice = StartVoice(sound);
                sound->m_iVoice = voice;
                if (voice != -1) {
                    sound->m_iPending = 0;
                    if (sound->m_iStopRequested) {
                        // A stop asked for while the sound waited: it ends
                        // at once, and only once.
                        zu_sound::stop(voice);
                        sound->m_iVoice = -1;
                        if (sound->m_pEndCallback) sound->m_pEndCallback(sound, sound->m_pEndUserData);
                        sound->m_iStopRequested = 0;
                    }
                }
            }
        } else {
            sound->m_fDelay -= gameSpeed() * float(zu_sys::gettimer());
        }

        const bool active = sound->m_iVoice != -1 || sound->m_iPending;
        const bool stoppedAtOnce = zu_sound::getstate(v) == 0 && sound->m_iStopRequested;
        const int32_t pitch = sound->m_iFollowGameSpeed == 1 ? speedPitch() : sound->m_iPitch;
        if (WGTimer* fade = sound->m_pFadeOutTimer) {
            if (fade->GetRemainingTime() <= 0.0f) {
                if (active && !stoppedAtOnce) {
                    StopSound(sound);
                    sound->m_iCurrentVolume = sound->m_iBaseVolume;
                    deleteTimer(sound->m_pFadeOutTimer);
                }
            } else {
                const float duration = fade->GetDuration();
                sound->m_iCurrentVolume =
                    duration > 0.0f ? zu_ftoi(float(sound->m_iBaseVolume) * fade->GetRemainingTime() / duration) : 0;
                zu_sound::update2d(sound->m_iVoice, sound->m_iCurrentVolume, pitch, 0);
            }
        }
        if (WGTimer* fade = sound->m_pFadeInTimer) {
            if (fade->GetRemainingTime() <= 0.0f) {
                if (active && !stoppedAtOnce) {
                    sound->m_iCurrentVolume = sound->m_iBaseVolume;
                    deleteTimer(sound->m_pFadeInTimer);
                }
            } else {
                const float duration = fade->GetDuration();
                sound->m_iCurrentVolume = duration > 0.0f
                                              ? zu_ftoi(float(sound->m_iBaseVolume) * fade->GetElapsedTime() / duration)
                                              : sound->m_iBaseVolume;
                zu_sound::update2d(sound->m_iVoice, sound->m_iCurrentVolume, pitch, 0);
            }
        }
    }
}

void WGSoundManager::FreeSounds()
{
    if (!m_pSounds) return;
    const int32_t count = GetSoundCount();
    for (int32_t i = 0; i < count; ++i) {
        WGSoundData* sound = GetSound(i);
        if (!sound) continue;
        if (sound->m_iVoice != -1) StopSound(sound);
        if (sound->m_pVariants) {
            sound->m_pVariants->removeall();
            sound->m_pVariants->free();
            sound->m_pVariants = nullptr;
        }
        sound->m_aVariantFound.clear();
        deleteTimer(sound->m_pFadeOutTimer);
        deleteTimer(sound->m_pFadeInTimer);
        delete sound;
    }
    m_pSounds->removeall();
    for (Found& f : m_aFound) f = Found{};
    NewEpoch();
}
