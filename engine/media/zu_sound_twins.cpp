// Script twins of the sound module (see zu_sound_twins.h).
//
// Adapters: loadwav and initmusic look at the file's size before the
// operation; the editor answers an address (always null) and takes a null
// sound. Everything else is the operation bound as it is.
#include "zu_sound_twins.h"

#include <iterator>

#include "zu_file.h"
#include "zu_kosbinder.h"
#include "zu_sound.h"

namespace {

// Publishes the sound module to scripts: a constant table pairs script names with C functions, and
// zu_sound_ginstall hands the whole table to the binder in one call. A script call then lands
// either directly in a zu_sound operation or in one of the small adapters below, which do their
// extra step and pass the arguments on unchanged. Nothing here keeps state of its own; voices,
// cache and music live in the module's global record. The source name below serves both the table
// entries and the errors the adapters raise.
constexpr char kSoundTwinsSource[] = "zu_sound";

// Answers null both for a file of size 0, which also raises a script error, and for whatever
// zu_sound_loadwav itself answers null to, so only the first case is reported from here.
zu_tsound* loadwav(const char* filename)
{
    // Only a size of exactly 0 is refused; any other answer of zu_file_getsize goes on to the
    // loader.
    if (zu_file_getsize(filename) == 0) {
        // The line tells this refusal from the one in initmusic, since both report under the same
        // source name.
        zu_kostools_error(kSoundTwinsSource, __LINE__);
        return nullptr;
    }
    return zu_sound_loadwav(filename);
}

// Gives scripts a result that zu_sound_initmusic, which returns nothing, cannot: -1 when the size
// check refuses the file, 0 once the operation has been called.
int32_t initmusic(const char* filename, int32_t volume, int32_t last)
{
    // Checked ahead of the operation, which closes the music already open before it looks at the
    // new file: a refused name therefore leaves the current music playing.
    if (zu_file_getsize(filename) == 0) {
        zu_kostools_error(kSoundTwinsSource, __LINE__);
        return -1;
    }
    zu_sound_initmusic(filename, volume, last);
    // 0 does not mean that music started: the operation also returns quietly when sound is
    // disabled or the file is not 16-bit mono or stereo with at least one whole frame.
    return 0;
}

// The result carries no information; it exists so that the bound function has an address to
// answer.
void* editor(zu_tsound* sound)
{
    zu_sound_editor(sound);
    return nullptr;
}

// Parameter masks for the table: bit n stands for parameter n counted from 0, so kFirst marks the
// editor's sound.
constexpr uint32_t kFirst = 1u << 0;
constexpr uint32_t kThird = 1u << 2;
// Bits 2 and 3, value 12: the third and fourth parameters of zu_sound_getsample, bound by
// reference so that one call can hand back two values.
constexpr uint32_t kLeftRight = (1u << 2) | (1u << 3);

// The adapters need ZU_KOSBINDAS with the script name spelled out, because their own names lack
// the zu_sound_ prefix. Two families look alike but read different things: zu_sound_getvolume asks
// the driver about a playing voice, while zu_sound_voicegetvolume reads the module's script voice
// record.
const zu_tkosbinding kSoundTwinsBindings[] = {
    ZU_KOSBIND(kSoundTwinsSource, zu_sound_ginstall),
    ZU_KOSBIND(kSoundTwinsSource, zu_sound_getparentclass),
    ZU_KOSBIND(kSoundTwinsSource, zu_sound_setparentclass),
    ZU_KOSBIND(kSoundTwinsSource, zu_sound_load),
    ZU_KOSBIND(kSoundTwinsSource, zu_sound_loadchunck),
    ZU_KOSBIND(kSoundTwinsSource, zu_sound_loadall),
    ZU_KOSBINDAS(kSoundTwinsSource, "zu_sound_loadwav", loadwav),
    ZU_KOSBIND(kSoundTwinsSource, zu_sound_save),
    ZU_KOSBIND(kSoundTwinsSource, zu_sound_savechunck),
    ZU_KOSBIND(kSoundTwinsSource, zu_sound_saveall),
    ZU_KOSBIND(kSoundTwinsSource, zu_sound_savewav),
    ZU_KOSBINDWITH(kSoundTwinsSource, zu_sound_free, .fail = -1),
    ZU_KOSBIND(kSoundTwinsSource, zu_sound_addref),
    ZU_KOSBIND(kSoundTwinsSource, zu_sound_create),
    ZU_KOSBIND(kSoundTwinsSource, zu_sound_copy),
    ZU_KOSBIND(kSoundTwinsSource, zu_sound_getname),
    ZU_KOSBIND(kSoundTwinsSource, zu_sound_setname),
    ZU_KOSBIND(kSoundTwinsSource, zu_sound_getsize),
    ZU_KOSBIND(kSoundTwinsSource, zu_sound_getbuffer),
    ZU_KOSBIND(kSoundTwinsSource, zu_sound_getfreq),
    ZU_KOSBIND(kSoundTwinsSource, zu_sound_setfreq),
    ZU_KOSBIND(kSoundTwinsSource, zu_sound_getstereo),
    ZU_KOSBIND(kSoundTwinsSource, zu_sound_crunch),
    ZU_KOSBIND(kSoundTwinsSource, zu_sound_getcrunch),
    ZU_KOSBIND(kSoundTwinsSource, zu_sound_getcrunchsize),
    ZU_KOSBIND(kSoundTwinsSource, zu_sound_convert),
    ZU_KOSBIND(kSoundTwinsSource, zu_sound_getnbsample),
    ZU_KOSBIND(kSoundTwinsSource, zu_sound_insertsample),
    ZU_KOSBIND(kSoundTwinsSource, zu_sound_deletesample),
    ZU_KOSBINDWITH(kSoundTwinsSource, zu_sound_getsample, .byref = kLeftRight),
    ZU_KOSBIND(kSoundTwinsSource, zu_sound_setsample),
    ZU_KOSBIND(kSoundTwinsSource, zu_sound_clear),
    ZU_KOSBIND(kSoundTwinsSource, zu_sound_generatesinus),
    ZU_KOSBIND(kSoundTwinsSource, zu_sound_generatesquare),
    ZU_KOSBINDWITH(kSoundTwinsSource, zu_sound_copysound, .open = kThird),
    ZU_KOSBIND(kSoundTwinsSource, zu_sound_appendsound),
    ZU_KOSBIND(kSoundTwinsSource, zu_sound_changevolume),
    ZU_KOSBIND(kSoundTwinsSource, zu_sound_mixsound),
    ZU_KOSBIND(kSoundTwinsSource, zu_sound_normalize),
    ZU_KOSBIND(kSoundTwinsSource, zu_sound_smooth),
    ZU_KOSBIND(kSoundTwinsSource, zu_sound_smoothmore),
    ZU_KOSBIND(kSoundTwinsSource, zu_sound_removesilence),
    ZU_KOSBIND(kSoundTwinsSource, zu_sound_init),
    ZU_KOSBIND(kSoundTwinsSource, zu_sound_reset),
    ZU_KOSBIND(kSoundTwinsSource, zu_sound_getstreamblocksize),
    ZU_KOSBIND(kSoundTwinsSource, zu_sound_setstreamblocksize),
    ZU_KOSBIND(kSoundTwinsSource, zu_sound_getglobalvolume),
    ZU_KOSBIND(kSoundTwinsSource, zu_sound_setglobalvolume),
    ZU_KOSBIND(kSoundTwinsSource, zu_sound_play2d),
    ZU_KOSBIND(kSoundTwinsSource, zu_sound_play3d),
    ZU_KOSBIND(kSoundTwinsSource, zu_sound_playvoice2d),
    ZU_KOSBIND(kSoundTwinsSource, zu_sound_playvoice3d),
    ZU_KOSBIND(kSoundTwinsSource, zu_sound_pause),
    ZU_KOSBIND(kSoundTwinsSource, zu_sound_resume),
    ZU_KOSBIND(kSoundTwinsSource, zu_sound_pauseall),
    ZU_KOSBIND(kSoundTwinsSource, zu_sound_resumeall),
    ZU_KOSBIND(kSoundTwinsSource, zu_sound_getcachesize),
    ZU_KOSBIND(kSoundTwinsSource, zu_sound_setcachesize),
    ZU_KOSBIND(kSoundTwinsSource, zu_sound_cache),
    ZU_KOSBIND(kSoundTwinsSource, zu_sound_uncache),
    ZU_KOSBIND(kSoundTwinsSource, zu_sound_uncacheall),
    ZU_KOSBIND(kSoundTwinsSource, zu_sound_stop),
    ZU_KOSBIND(kSoundTwinsSource, zu_sound_stopall),
    ZU_KOSBIND(kSoundTwinsSource, zu_sound_update2d),
    ZU_KOSBIND(kSoundTwinsSource, zu_sound_update3d),
    ZU_KOSBIND(kSoundTwinsSource, zu_sound_mixer),
    ZU_KOSBIND(kSoundTwinsSource, zu_sound_getstate),
    ZU_KOSBIND(kSoundTwinsSource, zu_sound_getpos),
    ZU_KOSBIND(kSoundTwinsSource, zu_sound_getvolume),
    ZU_KOSBIND(kSoundTwinsSource, zu_sound_getpitch),
    ZU_KOSBIND(kSoundTwinsSource, zu_sound_getpanning),
    ZU_KOSBINDAS(kSoundTwinsSource, "zu_sound_initmusic", initmusic),
    ZU_KOSBIND(kSoundTwinsSource, zu_sound_updatemusic),
    ZU_KOSBIND(kSoundTwinsSource, zu_sound_resetmusic),
    ZU_KOSBINDAS(kSoundTwinsSource, "zu_sound_editor", editor, .open = kFirst),
    ZU_KOSBIND(kSoundTwinsSource, zu_sound_editorload),
    ZU_KOSBIND(kSoundTwinsSource, zu_sound_editorsave),
    ZU_KOSBIND(kSoundTwinsSource, zu_sound_editorsaveas),
    ZU_KOSBIND(kSoundTwinsSource, zu_sound_getfreevoice),
    ZU_KOSBIND(kSoundTwinsSource, zu_sound_voicegetstatus),
    ZU_KOSBIND(kSoundTwinsSource, zu_sound_voicesetstatus),
    ZU_KOSBIND(kSoundTwinsSource, zu_sound_voicegetfrequency),
    ZU_KOSBIND(kSoundTwinsSource, zu_sound_voicesetfrequency),
    ZU_KOSBIND(kSoundTwinsSource, zu_sound_voicegetvolume),
    ZU_KOSBIND(kSoundTwinsSource, zu_sound_voicesetvolume),
    ZU_KOSBIND(kSoundTwinsSource, zu_sound_voicegetpitch),
    ZU_KOSBIND(kSoundTwinsSource, zu_sound_voicesetpitch),
    ZU_KOSBIND(kSoundTwinsSource, zu_sound_voicegetpanning),
    ZU_KOSBIND(kSoundTwinsSource, zu_sound_voicesetpanning),
    ZU_KOSBIND(kSoundTwinsSource, zu_sound_voicegetsize),
    ZU_KOSBIND(kSoundTwinsSource, zu_sound_voicesetsize),
    ZU_KOSBIND(kSoundTwinsSource, zu_sound_voicegetbuffer),
    ZU_KOSBIND(kSoundTwinsSource, zu_sound_voicesetbuffer),
    ZU_KOSBIND(kSoundTwinsSource, zu_sound_voicegetuservalue),
    ZU_KOSBIND(kSoundTwinsSource, zu_sound_voicesetuservalue),
    ZU_KOSBIND(kSoundTwinsSource, zu_sound_voicegetuserpointer),
    ZU_KOSBIND(kSoundTwinsSource, zu_sound_voicesetuserpointer),
};
// Adding or dropping an entry stops the build until this number follows, for example 98 after one
// addition. It checks the count alone, not names or masks.
static_assert(std::size(kSoundTwinsBindings) == 97);

}  // namespace

// Also the table's first entry, so scripts can call it themselves.
void zu_sound_ginstall(zu_tkos* klass)
{
    // The table has static storage, so the pointer stays valid after this call returns.
    zu_kos_registerbindings(klass, kSoundTwinsBindings, std::size(kSoundTwinsBindings));
}
