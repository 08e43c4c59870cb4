/*
 * Moves each slot through idle, requested, loading, loaded and playing. The two Play methods only
 * record a request; the work happens in Update, which opens the file, reads it in the background,
 * installs it as a memory file and starts the voice over successive calls. Both slots share
 * m_iLoadingBusy, set when a read starts and cleared when it finishes or is deleted. Delete brings
 * a slot back to idle, releasing what its current state holds.
 */
#include "WGSoundVoice.h"

#include <string>

#include "WGLocales.h"
#include "WGMediaNames.h"
#include "WGSoundManager.h"
#include "zu_file.h"
#include "zu_filememory.h"
#include "zu_mem.h"
#include "zu_report.h"
#include "zu_singleton.h"
#include "zu_sound_facade.h"
#include "zu_sys.h"

namespace {

constexpr int32_t kSoundVoiceNameBuffer = 512;
constexpr int32_t kPlayOnce = 2;
constexpr int32_t kStreamPitch = 255;

// Takes the pointer by reference so the caller's field is nulled too and a second call does
// nothing.
void freeBuffer(void*& buffer)
{
    if (buffer) zu_mem_deallocdebug(buffer, kWGAllocFile, kWGAllocLine);
    buffer = nullptr;
}

}  // namespace

WGSoundVoice::WGSoundVoice()
{
    for (SoundStream& s : m_aStreams) {
        s.m_iVoice = -1;
        s.m_iFile = -1;
    }
}

WGSoundVoice::~WGSoundVoice()
{
    Delete(SLOT_VOICE);
    Delete(SLOT_SOUND);
}

WGSoundVoice::SoundStream* WGSoundVoice::GetStream(int32_t slot)
{
    return slot >= 0 && slot < SLOT_COUNT ? &m_aStreams[slot] : nullptr;
}

void WGSoundVoice::Request(int32_t slot, const char* file, int32_t volume, ISoundVoiceListener* listener)
{
    // Whatever the slot still holds goes first, and its old listener gets no SoundVoiceEnd. The
    // index below is unchecked, so slot must be a real one.
    Delete(slot);
    SoundStream& s = m_aStreams[slot];
    s.m_sFileName = file;
    s.m_iVolume = volume;
    s.m_pListener = listener;
    s.m_iState = STREAM_REQUESTED;
}

int32_t WGSoundVoice::PlayVoiceStream(const char* id, ISoundVoiceListener* listener)
{
    // Zero-filled, so without a WGLocales the name stays empty and nothing is requested.
    char file[kSoundVoiceNameBuffer] = {};
    if (WGLocales* locales = zu_singleton<WGLocales>::getinstance()) locales->GetSoundFromID(id, file);
    // No voice for the id, or a name that would leave the disc: nothing.
    if (!file[0] || !WGMedia_IsDiscName(file)) return 1;
    Request(SLOT_VOICE, file, 255, listener);
    return 1;
}

int32_t WGSoundVoice::PlaySoundStream(const char* name)
{
    WGSoundManager* sounds = zu_singleton<WGSoundManager>::getinstanceifexists();
    WGSoundData* sound = sounds ? sounds->GetSoundData(name) : nullptr;
    if (!sound) return 0;
    // A sound without a file (every one it named was refused) is not known.
    zu_string* first = sound->m_pVariants ? (*sound->m_pVariants)[0] : nullptr;
    if (!first) return 0;
    // The volume is read once, here; later fades of the named sound do not reach the stream.
    Request(SLOT_SOUND, first->getstrbuffer(), sound->m_iCurrentVolume, nullptr);
    return 1;
}

void WGSoundVoice::ReleaseLoaded(SoundStream& s)
{
    // Uninstalling needs the name, so the name is cleared only afterwards.
    zu_filememory::uninstall(s.m_sFileName.getstrbuffer());
    if (s.m_iFile >= 0) zu_file::close(s.m_iFile);
    freeBuffer(s.m_pBuffer);
    s.m_sFileName.clear();
    s.m_iFile = -1;
    s.m_iSize = 0;
}

void WGSoundVoice::Delete(int32_t slot)
{
    SoundStream* stream = GetStream(slot);
    if (!stream) return;
    SoundStream& s = *stream;
    switch (s.m_iState) {
        case STREAM_PLAYING:
            // File and buffer were released when the voice started, so only the voice is left.
            zu_sound::stop(s.m_iVoice);
            s.m_iVoice = -1;
            s.m_pListener = nullptr;
            break;
        case STREAM_LOADING:
            // The read fills the buffer, so it is stopped before the file is closed and the buffer
            // freed.
            if (s.m_pAsync) zu_file::asyncstop(s.m_pAsync);
            if (s.m_iFile >= 0) zu_file::close(s.m_iFile);
            freeBuffer(s.m_pBuffer);
            s.m_sFileName.clear();
            s.m_iFile = -1;
            s.m_iSize = 0;
            s.m_pAsync = nullptr;
            s.m_pListener = nullptr;
            m_iLoadingBusy = 0;
            break;
        case STREAM_LOADED: {
            // A load the sound module started from the memory file must not
            // read on after the file has gone.
            const int32_t pending = zu_sound::pendingfind(s.m_sFileName.getstrbuffer());
            if (pending >= 0) zu_sound::pendingremove(pending);
            ReleaseLoaded(s);
            s.m_pListener = nullptr;
            break;
        }
        // A requested slot keeps its name, volume and listener; Update relies on this when it
        // calls Delete just before loading.
        default: break;
    }
    s.m_iState = STREAM_IDLE;
}

void WGSoundVoice::ReInit()
{
    Delete(SLOT_VOICE);
    Delete(SLOT_SOUND);
}

void WGSoundVoice::PauseAll(int32_t paused)
{
    for (SoundStream& s : m_aStreams) {
        // Outside the playing state m_iVoice is -1, so there is nothing to pause.
        if (s.m_iState != STREAM_PLAYING) continue;
        if (paused)
            zu_sound::pause(s.m_iVoice);
        else
            zu_sound::resume(s.m_iVoice);
    }
}

int32_t WGSoundVoice::Update()
{
    for (int32_t slot = 0; slot < SLOT_COUNT; ++slot) {
        SoundStream& s = m_aStreams[slot];
        switch (s.m_iState) {
            case STREAM_PLAYING:
                if (zu_sound::getstate(s.m_iVoice) == 0) {
                    zu_sound::stop(s.m_iVoice);
                    // The slot is idle before the listener is called, so SoundVoiceEnd may request
                    // the next line on it; a later Update picks that up.
                    s.m_iState = STREAM_IDLE;
                    s.m_iVoice = -1;
                    if (s.m_pListener) s.m_pListener->SoundVoiceEnd();
                }
                break;

            case STREAM_REQUESTED: {
                // The request simply waits for the other slot's read. When both are requested,
                // slot 0 is reached first and loads first.
                if (m_iLoadingBusy) break;
                int32_t file = -1;
                if (zu_file::open(s.m_sFileName.getstrbuffer(), &file, ZU_FILE_READ) < 0) return 0;
                Delete(slot);
                const int32_t size = zu_file::getfilesize(file);
                // A size of zero or less takes the same path as a failed allocation; Delete has
                // already made the slot idle.
                void* buffer = size > 0 ? zu_mem_allocdebug(uint32_t(size), kWGAllocFile, kWGAllocLine) : nullptr;
                if (!buffer) {
                    // An empty or unreadable file gives no line.
                    zu_file::close(file);
                    zu_report_print(("WGSoundVoice: cannot read " + std::string(s.m_sFileName.getstrbuffer())).c_str());
                    s.m_sFileName.clear();
                    s.m_pListener = nullptr;
                    break;
                }
                s.m_iFile = file;
                s.m_iSize = size;
                s.m_pBuffer = buffer;
                s.m_pAsync = zu_file::asyncstart(file, size, buffer, kBlockSize);
                s.m_iState = STREAM_LOADING;
                m_iLoadingBusy = 1;
                return 1;
            }

            case STREAM_LOADING:
                if (zu_file::asyncread(s.m_pAsync) == 0) {
                    // Installed under the file's own name, which is the name play2d is given
                    // later.
                    zu_filememory::directinstall(s.m_sFileName.getstrbuffer(), s.m_pBuffer, s.m_iSize);
                    zu_file::asyncstop(s.m_pAsync);
                    s.m_pAsync = nullptr;
                    s.m_iState = STREAM_LOADED;
                    s.m_fWait = 0.0f;
                    m_iLoadingBusy = 0;
                }
                break;

            case STREAM_LOADED: {
                // The timer's milliseconds are added as seconds: at 16 per call the sum is 0.192
                // after 12 calls and 0.208 after 13, so the 13th is the first to ask for a voice.
                s.m_fWait += float(zu_sys::gettimer()) / 1000.0f;
                if (s.m_fWait <= kStartWait) break;
                // The sound module may only queue a file it has not cached
                // (it loads it in the background and the caller asks again):
                // the memory file stays until a voice has really started.
                const int32_t voice =
                    zu_sound::play2d(s.m_sFileName.getstrbuffer(), s.m_iVolume, kStreamPitch, 0, kPlayOnce);
                if (voice == -1) {
                    // Counted from the end of the load, so the limit is 0.2 + 2.0 = 2.2 seconds.
                    // The listener then hears neither begin nor end.
                    if (s.m_fWait > kStartWait + kVoiceWaitLimit) {
                        zu_report_print(
                            ("WGSoundVoice: no voice for " + std::string(s.m_sFileName.getstrbuffer())).c_str());
                        Delete(slot);
                    }
                    break;
                }
                // An earlier try may have left the name queued; the entry goes before the memory
                // file does.
                const int32_t pending = zu_sound::pendingfind(s.m_sFileName.getstrbuffer());
                if (pending >= 0) zu_sound::pendingremove(pending);
                ReleaseLoaded(s);
                s.m_iVoice = voice;
                s.m_iState = STREAM_PLAYING;
                // Called last, once the slot is fully in its playing state, so the listener may
                // call Delete from here.
                if (s.m_pListener) s.m_pListener->SoundVoiceBegin();
                break;
            }

            default: break;
        }
    }
    return 1;
}
