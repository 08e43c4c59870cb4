// The paint tool's movie player entry and video information (see zu_voxem.h).
//
// Host note: the sound module's init releases a state it already holds, so a
// movie started while sounds are cached leaks nothing; the reset at the end
// drops them all the same.
#include <cstring>
#include <iterator>
#include <string>

#include "zu_bitmap.h"
#include "zu_kosbinder.h"
#include "zu_sound.h"
#include "zu_str.h"
#include "zu_videostream.h"
#include "zu_voxem.h"
#include "zu_winbox.h"

namespace {

constexpr char kVoxemVideoSource[] = "zu_voxem";
constexpr int32_t kNameMax = 511;

// The directory part of the path followed by its file name up to the first
// '.', cut at 511 characters.
std::string streamname(const char* path)
{
    const size_t size = std::strlen(path) + 1;
    std::string directory(size, '\0');
    std::string file(size, '\0');
    zu_str_getfiledirectory(directory.data(), path);
    zu_str_getfilename(file.data(), path);
    std::string name = std::string(directory.c_str()) + file.c_str();
    if (name.size() > size_t(kNameMax)) name.resize(kNameMax);
    return name;
}

void printvalue(const char* label, int32_t value)
{
    char number[32] = {};
    zu_str_inttodec(number, value);
    zu_winbox_printconsol((std::string(label) + number).c_str());
}

const zu_tkosbinding kVideoBindings[] = {
    ZU_KOSBIND(kVoxemVideoSource, zu_voxem_viewvideo),
    ZU_KOSBIND(kVoxemVideoSource, zu_voxem_printvideoinfo),
};

}  // namespace

void zu_voxem_viewvideo(const char* filename, const char* soundname, int32_t, int32_t, int32_t flags)
{
    const char* path = filename ? filename : "";
    zu_sound_init();
    zu_tvideostream* stream = zu_videostream_new();
    zu_videostream_open(stream, path, ZU_VIDEOSTREAM_READ);
    zu_videostream_setname(stream, streamname(path).c_str());
    zu_tvideoplayer* player = zu_videostream_newplayer(stream, flags | ZU_VIDEOPLAYER_DRAW);
    zu_videostream_setplayeraudiostream(player, soundname ? soundname : "");
    zu_videostream_runplayer(player);
    zu_videostream_freeplayer(player);
    zu_videostream_close(stream);
    zu_videostream_free(stream);
    zu_sound_reset();
}

void zu_voxem_printvideoinfo()
{
    char path[512] = {};
    zu_winbox_fileselect("Select video", "vid,avi,bpk,bpq,tga,bmp,dds,gif,iff,lbm,pcx", path, -1, -1);
    if (!path[0]) return;
    zu_tvideostream* stream = zu_videostream_new();
    if (zu_videostream_open(stream, path, ZU_VIDEOSTREAM_READ) != 1) {
        zu_videostream_free(stream);
        return;
    }
    zu_tbitmap* bitmap = zu_videostream_getbitmap(stream);
    zu_tsound* sound = zu_videostream_getsound(stream);
    zu_winbox_printconsol("");
    zu_winbox_printconsol("Video informations:");
    zu_winbox_printconsol((std::string("Name: ") + zu_videostream_getname(stream)).c_str());
    printvalue("Nbframe: ", zu_videostream_getnbframe(stream));
    printvalue("Framepersecond: ", zu_videostream_getframepersecond(stream));
    printvalue("Sizex: ", bitmap ? zu_bitmap_getsizex(bitmap) : 0);
    printvalue("Sizey: ", bitmap ? zu_bitmap_getsizey(bitmap) : 0);
    printvalue("Frequency: ", sound ? zu_sound_getfreq(sound) : 0);
    printvalue("Stereo: ", sound ? zu_sound_getstereo(sound) : 0);
    zu_videostream_close(stream);
    zu_videostream_free(stream);
    zu_winbox_consol(-1, -1);
}

int32_t zu_gvoxem_viewvideo() { return kVideoBindings[0].intfunction(); }
int32_t zu_gvoxem_printvideoinfo() { return kVideoBindings[1].intfunction(); }

const zu_tkosbinding* zu_voxem_videobindings(size_t* count)
{
    if (count) *count = std::size(kVideoBindings);
    return kVideoBindings;
}
