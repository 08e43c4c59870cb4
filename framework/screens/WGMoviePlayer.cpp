#include "WGMoviePlayer.h"

#include <string>

#include "WGDiscNames.h"
#include "WGMediaNames.h"
#include "WGUtils.h"
#include "zu_field.h"
#include "zu_filememory.h"
#include "zu_screen.h"
#include "zu_voxem.h"

namespace {

// The video player's flags for the start-up movies.
constexpr int32_t kMovieFlags = 4;

}  // namespace

WGMoviePlayer::WGMoviePlayer() {}

WGMoviePlayer::~WGMoviePlayer() {}

void WGMoviePlayer::PlayMoviesFromCFG(const char* file)
{
    m_iPlayed = 0;
    zu_tfield* list = WGUtils::CreateFieldFromFile(file);
    if (!list) return;
    const WGDriverHeapScope driverHeap;

    // After the count, each movie takes the next two keys: its file and its
    // memory flag. The count is bounded by the pairs the list holds.
    const int32_t count = zu_field_getnamedkeyint(list, WGDisc::kMovieCount, -1);
    const int32_t at = zu_field_getkeyindex(list, WGDisc::kMovieCount);
    const int32_t keys = zu_field_getnbkey(list);
    for (int32_t i = 0; at >= 0 && i < count && i < kMaxMovies; ++i) {
        const int32_t key = at + 1 + 2 * i;
        if (key + 1 >= keys) break;
        const char* value = zu_field_getindexedkeyvalue(list, key);
        const std::string name = value ? value : "";
        const int32_t inMemory = zu_field_getindexedkeyint(list, key + 1, -1);
        zu_screen::clear();
        zu_screen::flush();
        if (!WGMedia_IsDiscName(name.c_str())) continue;
        if (inMemory == 1) zu_filememory::install(name.c_str());
        zu_voxem::viewvideo(name.c_str(), nullptr, 0, 0, kMovieFlags);
        if (inMemory == 1) zu_filememory::uninstall(name.c_str());
        ++m_iPlayed;
    }

    zu_field_free(list);
}
