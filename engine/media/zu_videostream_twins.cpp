// Script twins of the video stream module (see zu_videostream_twins.h).
//
// Adapters: the getters and setters of fields that only scripts reach, and
// getplayervideostream. Everything else is the operation bound as it is.
#include "zu_videostream_twins.h"

#include <iterator>

#include "zu_bitmap.h"
#include "zu_kosbinder.h"
#include "zu_sound.h"
#include "zu_videostream.h"

namespace {

// Exposes the video stream module to scripts through one constant table, which
// zu_videostream_ginstall hands to the binder. Operations that already have a suitable signature
// are bound directly, while the small adapters read or store stream fields. The adapters
// dereference their first argument without a test of their own, so they depend on the binding
// having rejected null before the call.
constexpr char kVideostreamTwinsSource[] = "zu_videostream";

using stream = zu_tvideostream;

// Bit 1, value 2: with bits counted from the first argument at bit 0, it marks the second one, the
// picture or sound that may be null.
constexpr uint32_t kSecond = 1u << 1;

// The live bitmap wins over the stored size: with a bitmap 320 wide and sizex at 640, the answer
// is 320.
int32_t getsizex(stream* s) { return s->bitmap ? zu_bitmap_getsizex(s->bitmap) : s->sizex; }
int32_t getsizey(stream* s) { return s->bitmap ? zu_bitmap_getsizey(s->bitmap) : s->sizey; }
int32_t getsoundfrequency(stream* s) { return s->sound ? zu_sound_getfreq(s->sound) : s->soundfrequency; }
int32_t getsoundstereo(stream* s) { return s->sound ? zu_sound_getstereo(s->sound) : s->soundstereo; }
int32_t getvideocrunch(stream* s) { return s->videocrunch; }
int32_t getquantization(stream* s) { return s->quantization; }
int32_t getcurrentframe(stream* s) { return s->currentframe; }
void* getvideopointer(stream* s) { return s->videopointer; }
void* getsoundpointer(stream* s) { return s->soundpointer; }
int32_t getsoundcrunch(stream* s) { return s->soundcrunch; }
// Counted per channel: the ZUVD back end takes 1000 samples in stereo as 1000 << 2, or 4000 bytes.
int32_t getsampleperframe(stream* s) { return s->sampleperframe; }
int32_t getfilemode(stream* s) { return s->filemode; }
int32_t getmaxsizeperframe(stream* s) { return s->maxsizeperframe; }
// This does not seek. The ZUVD reader takes its next chunks from its own file position, so storing
// 3 makes the next read answer 4 without skipping data. With 10 frames, storing 9 makes it start
// the loop again.
void setcurrentframe(stream* s, int32_t frame) { s->currentframe = frame; }
// An open ZUVD stream keeps its file record here; its read, write and close do nothing when the
// field is null.
void setvideopointer(stream* s, void* data) { s->videopointer = data; }
void setsoundpointer(stream* s, void* data) { s->soundpointer = data; }
// Opening a ZUVD file for writing with sound recomputes this field, so a value stored earlier is
// lost: 22050 Hz at 25 frames gives 882.
void setsampleperframe(stream* s, int32_t samples) { s->sampleperframe = samples; }
// A ZUVD writer numbers its frames from this count and stores it in the file at close; a reader
// wraps by it.
void setnbframe(stream* s, int32_t count) { s->nbframe = count; }
// Hands out the player's own pointer and adds no reference.
zu_tvideostream* getplayervideostream(zu_tvideoplayer* p) { return p->stream; }

// The script name is built from the adapter's name, so renaming an adapter also renames what
// scripts call.
#define ZU_VIDEOSTREAMADAPTER(name) ZU_KOSBINDAS(kVideostreamTwinsSource, "zu_videostream_" #name, name)

const zu_tkosbinding kVideostreamTwinsBindings[] = {
    ZU_KOSBIND(kVideostreamTwinsSource, zu_videostream_ginstall),
    ZU_KOSBIND(kVideostreamTwinsSource, zu_videostream_getparentclass),
    ZU_KOSBIND(kVideostreamTwinsSource, zu_videostream_setparentclass),
    ZU_KOSBIND(kVideostreamTwinsSource, zu_videostream_new),
    ZU_KOSBIND(kVideostreamTwinsSource, zu_videostream_free),
    ZU_KOSBIND(kVideostreamTwinsSource, zu_videostream_addref),
    ZU_KOSBIND(kVideostreamTwinsSource, zu_videostream_getref),
    ZU_KOSBIND(kVideostreamTwinsSource, zu_videostream_open),
    ZU_KOSBIND(kVideostreamTwinsSource, zu_videostream_close),
    ZU_KOSBIND(kVideostreamTwinsSource, zu_videostream_getname),
    ZU_KOSBIND(kVideostreamTwinsSource, zu_videostream_getnbframe),
    ZU_KOSBIND(kVideostreamTwinsSource, zu_videostream_getframepersecond),
    ZU_KOSBIND(kVideostreamTwinsSource, zu_videostream_getbitmap),
    ZU_KOSBIND(kVideostreamTwinsSource, zu_videostream_getsound),
    ZU_VIDEOSTREAMADAPTER(getsizex),
    ZU_VIDEOSTREAMADAPTER(getsizey),
    ZU_VIDEOSTREAMADAPTER(getvideocrunch),
    ZU_VIDEOSTREAMADAPTER(getquantization),
    ZU_VIDEOSTREAMADAPTER(getsoundfrequency),
    ZU_VIDEOSTREAMADAPTER(getsoundstereo),
    ZU_VIDEOSTREAMADAPTER(getcurrentframe),
    ZU_VIDEOSTREAMADAPTER(getvideopointer),
    ZU_VIDEOSTREAMADAPTER(getsoundpointer),
    ZU_VIDEOSTREAMADAPTER(getsoundcrunch),
    ZU_VIDEOSTREAMADAPTER(getsampleperframe),
    ZU_VIDEOSTREAMADAPTER(getfilemode),
    ZU_VIDEOSTREAMADAPTER(getmaxsizeperframe),
    ZU_KOSBIND(kVideostreamTwinsSource, zu_videostream_read),
    ZU_KOSBIND(kVideostreamTwinsSource, zu_videostream_setname),
    ZU_KOSBIND(kVideostreamTwinsSource, zu_videostream_setsizex),
    ZU_KOSBIND(kVideostreamTwinsSource, zu_videostream_setsizey),
    ZU_KOSBIND(kVideostreamTwinsSource, zu_videostream_setvideocrunch),
    ZU_KOSBIND(kVideostreamTwinsSource, zu_videostream_setquantization),
    ZU_KOSBIND(kVideostreamTwinsSource, zu_videostream_setmaxsizeperframe),
    ZU_KOSBIND(kVideostreamTwinsSource, zu_videostream_setframepersecond),
    ZU_KOSBIND(kVideostreamTwinsSource, zu_videostream_setsoundfrequency),
    ZU_KOSBIND(kVideostreamTwinsSource, zu_videostream_setsoundstereo),
    ZU_KOSBINDWITH(kVideostreamTwinsSource, zu_videostream_setbitmap, .open = kSecond),
    ZU_KOSBINDWITH(kVideostreamTwinsSource, zu_videostream_setsound, .open = kSecond),
    ZU_VIDEOSTREAMADAPTER(setcurrentframe),
    ZU_VIDEOSTREAMADAPTER(setvideopointer),
    ZU_VIDEOSTREAMADAPTER(setsoundpointer),
    ZU_KOSBIND(kVideostreamTwinsSource, zu_videostream_setsoundcrunch),
    ZU_VIDEOSTREAMADAPTER(setsampleperframe),
    ZU_VIDEOSTREAMADAPTER(setnbframe),
    ZU_KOSBIND(kVideostreamTwinsSource, zu_videostream_write),
    ZU_KOSBIND(kVideostreamTwinsSource, zu_videostream_newplayer),
    ZU_VIDEOSTREAMADAPTER(getplayervideostream),
    ZU_KOSBIND(kVideostreamTwinsSource, zu_videostream_setplayeraudiostream),
    ZU_KOSBIND(kVideostreamTwinsSource, zu_videostream_streamplayer),
    ZU_KOSBIND(kVideostreamTwinsSource, zu_videostream_runplayer),
    ZU_KOSBIND(kVideostreamTwinsSource, zu_videostream_freeplayer),
};
// Adding or removing a row stops the build until this count is updated; the header's comment
// states the same number.
static_assert(std::size(kVideostreamTwinsBindings) == 52);

#undef ZU_VIDEOSTREAMADAPTER

}  // namespace

// The class goes to the binder unchanged, null included.
void zu_videostream_ginstall(zu_tkos* klass)
{
    zu_kos_registerbindings(klass, kVideostreamTwinsBindings, std::size(kVideostreamTwinsBindings));
}
