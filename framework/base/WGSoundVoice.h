// Two long sounds streamed from the disc without stalling a frame: slot 0 the
// coach's spoken lines (by text id, in the current language), slot 1 one
// named sound. A stream is read asynchronously in 4096-byte blocks into
// memory, installed as a memory file, and played from there after a short
// wait; only one stream loads at a time. A listener is told when a spoken
// line begins and ends.
//
// A loaded stream asks the engine for a voice every frame until one comes:
// the sound module may only queue an uncached file, and the line must not be
// lost then. The memory file stays installed until the voice has started;
// after two seconds without a voice the line is given up with a console line.
#pragma once
#include <cstdint>

#include "WGAlloc.h"
#include "zu_string.h"

struct zu_tfileasync;

class ISoundVoiceListener {
public:
    virtual void SoundVoiceBegin() = 0;
    virtual void SoundVoiceEnd() = 0;
    virtual ~ISoundVoiceListener() {}
};

class WGSoundVoice : public WGAlloc {
public:
    enum eStreamState {
        STREAM_IDLE = 0,
        STREAM_REQUESTED = 1,
        STREAM_LOADING = 2,
        STREAM_LOADED = 3,
        STREAM_PLAYING = 4,
    };
    enum eSlot {
        SLOT_VOICE = 0,
        SLOT_SOUND = 1,
        SLOT_COUNT = 2,
    };

    struct SoundStream {
        int32_t m_iState;                 // eStreamState
        int32_t m_iVoice;                 // -1
        zu_string m_sFileName;
        int32_t m_iFile;                  // file handle, -1
        int32_t m_iSize;
        zu_tfileasync* m_pAsync;          // asynchronous read
        void* m_pBuffer;
        int32_t m_iVolume;
        float m_fWait;                    // seconds in the loaded state
        ISoundVoiceListener* m_pListener;
    };

    WGSoundVoice();
    virtual ~WGSoundVoice();

    int32_t PlayVoiceStream(const char* id, ISoundVoiceListener* listener);
    int32_t PlaySoundStream(const char* name);
    int32_t Update();
    void Delete(int32_t slot);
    void ReInit();
    void PauseAll(int32_t paused);

    // The slot's record (for the tests and the debug display); null out of
    // range.
    SoundStream* GetStream(int32_t slot);
    int32_t IsLoadingBusy() const { return m_iLoadingBusy; }

    // Seconds a loaded stream waits before it asks for a voice, and how long
    // it keeps asking before the line is given up.
    static constexpr float kStartWait = 0.2f;
    static constexpr float kVoiceWaitLimit = 2.0f;
    static constexpr int32_t kBlockSize = 4096;

private:
    void Request(int32_t slot, const char* file, int32_t volume, ISoundVoiceListener* listener);
    // Drops a loaded stream's memory file, file and buffer.
    void ReleaseLoaded(SoundStream& stream);

    int32_t m_iLoadingBusy;
    SoundStream m_aStreams[SLOT_COUNT];
};
