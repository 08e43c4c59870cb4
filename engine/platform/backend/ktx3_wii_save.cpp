// Save data on the console's flash memory: the save files and the banner
// that the console's data manager shows, both in the title's home directory.
//
// A save named N is the file of the first 8 characters of N followed by
// ".sav"; the name "banner.bin" (in any case) is used as it is. A name that
// does not make one strict flash file name (separators, "..", characters
// outside printable ASCII) is refused as an invalid flash call.
//
// A file reaches the home directory complete whenever the flash has room for
// it beside the file it replaces: it is written under the same name in the
// flash's temporary directory and then moved into the home directory,
// replacing the old file in one step. A failure on the way leaves the old
// file as it was.
//
// A save that replaces a file needs no room for the old one, which goes when
// the new one is in place: its blocks and its entry count as free in the
// space check (a save of the old length is not checked at all). When the
// flash is so full that the new file fits only once the old one is gone,
// the save is written where the old one was: a save of the same length over
// it, one of another length after deleting it. A save that does not fit even
// then is refused as "no room" (4) and the old file stays.
//
// The banner's write when none exists (run 61) asks whether one is there by
// the load's own looks at the flash (open, length, close, with the same
// results and reports) without reading its bytes. The check (run 62)
// compares the stored banner with the prepared record byte for byte first
// and works the checksums out only when they differ. The record's picture
// and icons are kept from the last preparation, in host memory, while every
// file they came from would give the same bytes (the driver's watch over
// them, and no memory file or archive taking their names); the header is
// made anew each time.
//
// Every failure sets the error kind and the flash result and goes through
// the error report: the save-data error callback (after disconnecting every
// remote when the result is fatal, -4 or -64; a fatal result that is still
// there after the callback stops the program through the halt hook), then
// the error-cleared callback.
#include <algorithm>
#include <cstring>
#include <string>

#include "host/host_flash.h"
#include "host/host_os.h"
#include "ktx3_wii.h"
#include "zu_driveroption.h"
#include "zu_dsp.h"
#include "zu_file.h"
#include "zu_lowmem.h"
#include "zu_mem.h"
#include "zu_str.h"

namespace {

constexpr const char* kBannerName = "banner.bin";
constexpr const char* kBannerPicture = "wii/savebanner.raw";
constexpr const char* kBannerIcon = "wii/saveicon";
constexpr int32_t kSaveNameChars = 8;
constexpr int32_t kBlock = static_cast<int32_t>(host::kFlashBlockSize);
constexpr int32_t kIconSpeed = 2;
// The picture and the icons follow the header, in this order.
constexpr int32_t kWiiSaveBannerFiles = 1 + zu_cppdriver::bannerMaxIcons;
constexpr int32_t kWiiSaveBannerFilesSize =
    zu_cppdriver::bannerPictureSize + zu_cppdriver::bannerMaxIcons * zu_cppdriver::bannerIconSize;

// Load, save and check answers.
constexpr int32_t kLoaded = 0;
constexpr int32_t kNoSave = 1;
constexpr int32_t kLoadError = 2;
constexpr int32_t kSaved = 0;
constexpr int32_t kNothingToSave = 1;
constexpr int32_t kNoRoom = 4;
constexpr int32_t kSaveError = 5;

zu_tcppdriverglobal& wii_save_g() { return ptr_tcppdriverglobal; }

bool fatal(int32_t result) { return result == host::kFlashCorrupt || result == host::kFlashUnknown; }

void report()
{
    zu_tcppdriverglobal& d = wii_save_g();
    if (d.saveerrorcallback) {
        if (fatal(d.saveresult)) zu_driver_extsetint(ZU_OPTION_REMOTECOUNT, -1);
        d.saveerrorcallback();
        // The callback has shown the final message: the program does not go on.
        if (fatal(d.saveresult)) host::halt(host::kHaltPanic, "fatal flash error");
    }
    if (d.disccleared) d.disccleared();
}

// Sets the kind and the result, then reports.
void fail(int32_t kind, int32_t result)
{
    wii_save_g().saveerrorkind = kind;
    wii_save_g().saveresult = result;
    report();
}

void clearError()
{
    wii_save_g().saveerrorkind = zu_cppdriver::saveErrorNone;
    wii_save_g().saveresult = 0;
}

// The simulated flash failures that load and save look at first; true when
// one applies (it is already reported).
bool simulatedFailure()
{
    int32_t result;
    switch (wii_save_g().simulatederror) {
        case ZU_SIMULATE_FLASHCORRUPT: result = host::kFlashCorrupt; break;
        case ZU_SIMULATE_FLASHUNKNOWN: result = host::kFlashUnknown; break;
        case ZU_SIMULATE_FLASHAUTH: result = host::kFlashAuthentication; break;
        case ZU_SIMULATE_FLASHECC: result = host::kFlashEccCrit; break;
        case ZU_SIMULATE_FLASHALLOC: result = host::kFlashAllocFailed; break;
        default: return false;
    }
    fail(zu_cppdriver::saveErrorFlash, result);
    return true;
}

bool isBanner(const char* name) { return zu_str_samename(name, kBannerName); }

// The flash file name of a save name; false (reported as an invalid call)
// when it does not make a strict file name.
bool saveFile(const char* name, std::string* file)
{
    if (name && isBanner(name)) {
        *file = name;
    } else {
        *file = name ? std::string(name, strnlen(name, kSaveNameChars)) : std::string();
        *file += ".sav";
    }
    if (name && host::flashNameIsValid(*file)) return true;
    fail(zu_cppdriver::saveErrorFlash, host::kFlashInvalid);
    return false;
}

bool enterHome()
{
    const int32_t r = host::flashHome();
    if (r >= 0) return true;
    fail(zu_cppdriver::saveErrorFlash, r);
    return false;
}

// Room for a save file and the banner beside it, in whole blocks.
int32_t roomForSave(int32_t size)
{
    const int64_t dataBlocks = (int64_t(size) + kBlock - 1) / kBlock;
    const int64_t bannerBlocks = (int64_t(zu_cppdriver::bannersize()) + kBlock - 1) / kBlock;
    const int64_t bytes = (dataBlocks + bannerBlocks) * kBlock;
    return bytes > INT32_MAX ? INT32_MAX : static_cast<int32_t>(bytes);
}

void freeBanner()
{
    if (wii_save_g().banner) zu_lowmem::deallocalign(wii_save_g().banner);
    wii_save_g().banner = nullptr;
}

// The banner's file names in the order of their places in the record: the
// picture, then the icons.
std::string wii_save_bannerfilename(int32_t i)
{
    return i == 0 ? std::string(kBannerPicture) : kBannerIcon + std::to_string(i - 1) + ".raw";
}

// Reads a disc file into place; what is missing stays zero. 1 when the file
// gave all of its bytes that have a place, 0 when it could not be opened, -1
// when a read or the close failed.
int32_t readDisc(const char* name, uint8_t* destination, int32_t size)
{
    int32_t handle = -1;
    if (zu_file_open(name, &handle, ZU_FILE_READ) < 0) return 0;
    const int32_t expected = std::min(size, zu_file_getfilesize(handle));
    const bool whole = zu_file_read(handle, destination, size) == expected;
    return zu_file_close(handle) == 0 && whole ? 1 : -1;
}

}  // namespace

// The picture and icons of the banner as read from the disc, with a watch
// over the files they came from.
struct zu_tbannerfiles {
    uint8_t bytes[kWiiSaveBannerFilesSize];
    zu_tdriverwatch* watch = nullptr;
    ~zu_tbannerfiles() { zu_driver_watchfree(watch); }
};

void zu_cppdriver::releasebannerfiles()
{
    delete wii_save_g().bannerfiles;
    wii_save_g().bannerfiles = nullptr;
}

namespace {

// The kept picture and icons, when every file they came from would give the
// same bytes now: read from the driver's files (no memory file or archive
// holds the name) that have not changed since. The drive and the buttons
// are looked at as a read of them would.
const uint8_t* wii_save_keptbannerfiles()
{
    const zu_tbannerfiles* kept = wii_save_g().bannerfiles;
    if (!kept) return nullptr;
    zu_cppdriver::checkresetshutdown();
    zu_cppdriver::checkdvderror();
    for (int32_t i = 0; i < kWiiSaveBannerFiles; ++i)
        if (!zu_file_isdriverfile(wii_save_bannerfilename(i).c_str())) return nullptr;
    return zu_driver_watchsame(kept->watch) ? kept->bytes : nullptr;
}

// Reads the picture and icons into place (after the header) and keeps them
// when they can be watched: each file whole from the driver's files. The
// watch is taken before the reads, so that a change during them is seen by
// the next look.
void wii_save_readbannerfiles(uint8_t* files)
{
    zu_cppdriver::releasebannerfiles();
    zu_tdriverwatch* watch = zu_driver_watchnew();
    bool keep = watch != nullptr;
    int32_t found[kWiiSaveBannerFiles] = {};
    for (int32_t i = 0; i < kWiiSaveBannerFiles && keep; ++i) {
        const std::string name = wii_save_bannerfilename(i);
        keep = zu_file_isdriverfile(name.c_str()) && zu_driver_watchadd(watch, name.c_str(), &found[i]);
    }
    for (int32_t i = 0; i < kWiiSaveBannerFiles; ++i) {
        const int32_t at = i == 0 ? 0 : zu_cppdriver::bannerPictureSize + (i - 1) * zu_cppdriver::bannerIconSize;
        const int32_t size = i == 0 ? zu_cppdriver::bannerPictureSize : zu_cppdriver::bannerIconSize;
        // A file that is there is kept when read whole, a missing one (its
        // place all zero) when it is missing for the watch too: an open that
        // failed for another reason may not fail the next time.
        const int32_t read = readDisc(wii_save_bannerfilename(i).c_str(), files + at, size);
        if (read != (found[i] ? 1 : 0)) keep = false;
    }
    if (!keep) {
        zu_driver_watchfree(watch);
        return;
    }
    auto* kept = new zu_tbannerfiles;
    std::memcpy(kept->bytes, files, kWiiSaveBannerFilesSize);
    kept->watch = watch;
    wii_save_g().bannerfiles = kept;
}

// The banner record: header, picture and the 8 icons. The header is made
// anew each time (the title, subtitle and icon count may change between
// two); the picture and icons come from the kept copy while their files
// stay as they were.
void prepareBanner()
{
    if (wii_save_g().banner) return;
    const int32_t full = zu_cppdriver::bannerHeadSize + zu_cppdriver::bannerMaxIcons * zu_cppdriver::bannerIconSize;
    auto* record = static_cast<uint8_t*>(zu_lowmem::allocalign(full, 32));
    if (!record) return;
    std::memset(record, 0, host::kFlashBannerHeaderSize);
    // Only texts given as the title and subtitle are read as such.
    const auto* title = static_cast<const char16_t*>(zu_cppdriver::extpointer(0, ZU_OPTION_BANNERTITLE));
    const auto* subtitle = static_cast<const char16_t*>(zu_cppdriver::extpointer(1, ZU_OPTION_BANNERSUBTITLE));
    host::flashInitBanner(record, zu_cppdriver::bannerFlags, title, subtitle);
    uint8_t* files = record + host::kFlashBannerHeaderSize;
    if (const uint8_t* kept = wii_save_keptbannerfiles()) {
        std::memcpy(files, kept, kWiiSaveBannerFilesSize);
    } else {
        std::memset(files, 0, kWiiSaveBannerFilesSize);
        wii_save_readbannerfiles(files);
    }
    uint32_t speeds = 0;
    for (int32_t i = 0; i < wii_save_g().nbbannericon && i < zu_cppdriver::bannerMaxIcons; ++i)
        speeds |= uint32_t(kIconSpeed) << (2 * i);
    record[host::kFlashBannerSpeedOffset] = static_cast<uint8_t>(speeds);
    record[host::kFlashBannerSpeedOffset + 1] = static_cast<uint8_t>(speeds >> 8);
    wii_save_g().banner = record;
}

int64_t blocksOf(int64_t bytes) { return (bytes + kBlock - 1) / kBlock; }

// Writes the data through a 32-byte aligned buffer into an open file and
// closes it. A short write is reported as kind 3 (the unfinished file is
// deleted when it is a copy in the temporary directory), a failed close as
// kind 2.
bool writeAndClose(host::FlashFile* f, host::FlashDir dir, const std::string& file, const void* data, int32_t size)
{
    auto* buffer = static_cast<uint8_t*>(zu_lowmem::allocalign(static_cast<uint32_t>(size), 32));
    const int32_t written = buffer ? (std::memcpy(buffer, data, size), host::flashWrite(f, buffer, size))
                                   : int32_t(host::kFlashAllocFailed);
    if (buffer) zu_lowmem::deallocalign(buffer);
    if (written < size) {
        const int32_t closed = host::flashClose(f);
        // An unfinished copy goes, so that it does not hold room.
        if (dir == host::FlashDir::kTemp) host::flashDelete(dir, file);
        fail(zu_cppdriver::saveErrorBlocks, written < 0 ? written : closed);
        return false;
    }
    const int32_t r = host::flashClose(f);
    if (r < 0) {
        fail(zu_cppdriver::saveErrorFlash, r);
        return false;
    }
    return true;
}

// Writes the file into the temporary directory and moves it home.
int32_t writeThroughTemp(const std::string& file, const void* data, int32_t size)
{
    int32_t r = host::flashDelete(host::FlashDir::kTemp, file);
    if (r < 0 && r != host::kFlashNoExists) {
        fail(zu_cppdriver::saveErrorFlash, r);
        return kSaveError;
    }
    host::FlashFile* f = nullptr;
    r = host::flashCreate(host::FlashDir::kTemp, file);
    if (r >= 0) r = host::flashOpen(host::FlashDir::kTemp, file, host::kFlashReadWrite, &f);
    if (r < 0) {
        fail(zu_cppdriver::saveErrorFlash, r);
        return kSaveError;
    }
    if (!writeAndClose(f, host::FlashDir::kTemp, file, data, size)) return kSaveError;
    r = host::flashMove(host::FlashDir::kTemp, file, host::FlashDir::kHome);
    if (r < 0) {
        fail(zu_cppdriver::saveErrorFlash, r);
        return kSaveError;
    }
    clearError();
    return kSaved;
}

// Writes the file where the old one is, for a flash without room for both:
// over it at the same length, after deleting it at another length.
int32_t writeOverOld(const std::string& file, const void* data, int32_t size, bool sameSize)
{
    int32_t r = 0;
    if (!sameSize) {
        r = host::flashDelete(host::FlashDir::kHome, file);
        if (r < 0 && r != host::kFlashNoExists) {
            fail(zu_cppdriver::saveErrorFlash, r);
            return kSaveError;
        }
        r = host::flashCreate(host::FlashDir::kHome, file);
    }
    host::FlashFile* f = nullptr;
    if (r >= 0) r = host::flashOpen(host::FlashDir::kHome, file, host::kFlashReadWrite, &f);
    if (r < 0) {
        fail(zu_cppdriver::saveErrorFlash, r);
        return kSaveError;
    }
    if (!writeAndClose(f, host::FlashDir::kHome, file, data, size)) return kSaveError;
    clearError();
    return kSaved;
}

// Whether a copy of size bytes fits beside the files there now (asked
// quietly: an answer of no room is no error, and a failed question counts
// as room, so the write goes the safe way and reports what really fails).
bool copyFits(int32_t size)
{
    uint32_t answer = 0;
    if (host::flashCheck(static_cast<uint32_t>(blocksOf(size)), 1, &answer) < 0) return true;
    return (answer & (host::kFlashShortBlocks | host::kFlashShortSystemBlocks | host::kFlashShortFiles |
                      host::kFlashShortSystemFiles)) == 0;
}

// The length the load of the named file would give (0 when it gives none),
// found by the load's own looks at the flash (the simulated failures, the
// home directory, the open, the length and the close) with the same results
// and reports, without moving the file's bytes: for a caller that only asks
// whether the file is there.
int32_t wii_save_storedsize(const char* name)
{
    clearError();
    if (simulatedFailure()) return 0;
    if (wii_save_g().simulatederror == ZU_SIMULATE_NOSAVE) return 0;
    if (wii_save_g().simulatederror == ZU_SIMULATE_EMPTYSAVE) {
        void* empty = zu_mem::clearalloc(4);
        if (!empty) return 0;
        zu_mem::dealloc(empty);
        return 4;
    }
    std::string file;
    if (!enterHome() || !saveFile(name, &file)) return 0;
    host::FlashFile* f = nullptr;
    int32_t r = host::flashOpen(host::FlashDir::kHome, file, host::kFlashRead, &f);
    if (r == host::kFlashNoExists) {
        fail(zu_cppdriver::saveErrorMissing, r);
        return 0;
    }
    if (r < 0) {
        fail(zu_cppdriver::saveErrorFlash, r);
        return 0;
    }
    uint32_t size = 0;
    r = host::flashLength(f, &size);
    if (r < 0) {
        host::flashClose(f);
        fail(zu_cppdriver::saveErrorFlash, r);
        return 0;
    }
    if (size == 0) {
        wii_save_g().saveerrorkind = zu_cppdriver::saveErrorFlash;
        wii_save_g().saveresult = host::flashClose(f);
        if (wii_save_g().saveresult < 0) report();
        return 0;
    }
    if (size > uint32_t(INT32_MAX) - 31) {
        host::flashClose(f);
        fail(zu_cppdriver::saveErrorFlash, host::kFlashAllocFailed);
        return 0;
    }
    r = host::flashClose(f);
    if (r < 0) {
        fail(zu_cppdriver::saveErrorFlash, r);
        return 0;
    }
    clearError();
    return static_cast<int32_t>(size);
}

}  // namespace

int32_t zu_cppdriver::bannersize() { return bannerHeadSize + wii_save_g().nbbannericon * bannerIconSize; }

int32_t zu_cppdriver::memorycardload(const char* name, void** buffer, int32_t* length)
{
    if (buffer) *buffer = nullptr;
    if (length) *length = 0;
    if (!buffer || !length) return kLoadError;
    clearError();
    if (simulatedFailure()) return kLoadError;
    if (wii_save_g().simulatederror == ZU_SIMULATE_NOSAVE) return kNoSave;
    if (wii_save_g().simulatederror == ZU_SIMULATE_EMPTYSAVE) {
        *buffer = zu_mem::clearalloc(4);
        if (*buffer) *length = 4;
        return *buffer ? kLoaded : kLoadError;
    }
    std::string file;
    if (!enterHome() || !saveFile(name, &file)) return kLoadError;
    host::FlashFile* f = nullptr;
    int32_t r = host::flashOpen(host::FlashDir::kHome, file, host::kFlashRead, &f);
    if (r == host::kFlashNoExists) {
        fail(saveErrorMissing, r);
        return kNoSave;
    }
    if (r < 0) {
        fail(saveErrorFlash, r);
        return kLoadError;
    }
    uint32_t size = 0;
    r = host::flashLength(f, &size);
    if (r < 0) {
        host::flashClose(f);
        fail(saveErrorFlash, r);
        return kLoadError;
    }
    if (size == 0) {
        wii_save_g().saveerrorkind = saveErrorFlash;
        wii_save_g().saveresult = host::flashClose(f);
        if (wii_save_g().saveresult < 0) report();
        return kNoSave;
    }
    // The transfer moves whole 32-byte units.
    if (size > uint32_t(INT32_MAX) - 31) {
        host::flashClose(f);
        fail(saveErrorFlash, host::kFlashAllocFailed);
        return kLoadError;
    }
    const uint32_t rounded = (size + 31) & ~uint32_t(31);
    auto* transfer = static_cast<uint8_t*>(zu_lowmem::allocalign(rounded, 32));
    if (!transfer) {
        host::flashClose(f);
        fail(saveErrorFlash, host::kFlashAllocFailed);
        return kLoadError;
    }
    const int32_t got = host::flashRead(f, transfer, rounded);
    if (got < int64_t(size)) {
        zu_lowmem::deallocalign(transfer);
        const int32_t closed = host::flashClose(f);
        fail(saveErrorMissing, got < 0 ? got : closed);
        return kLoadError;
    }
    r = host::flashClose(f);
    if (r < 0) {
        zu_lowmem::deallocalign(transfer);
        fail(saveErrorFlash, r);
        return kLoadError;
    }
    void* out = zu_mem::alloc(size);
    if (!out) {
        zu_lowmem::deallocalign(transfer);
        fail(saveErrorFlash, host::kFlashAllocFailed);
        return kLoadError;
    }
    zu_dsp_move(transfer, out, static_cast<int32_t>(size));
    zu_lowmem::deallocalign(transfer);
    *buffer = out;
    *length = static_cast<int32_t>(size);
    clearError();
    return kLoaded;
}

int32_t zu_cppdriver::memorycardsave(const char* name, const void* data, int32_t size)
{
    if (size < 1 || !data) return kNothingToSave;
    clearError();
    if (simulatedFailure()) return kSaveError;
    std::string file;
    if (!enterHome() || !saveFile(name, &file)) return kSaveError;
    const bool banner = isBanner(name);
    bool sameSize = false;
    bool replaces = false;  // a save file of that name is there
    uint32_t oldLength = 0;
    if (banner) {
        const int32_t r = host::flashDelete(host::FlashDir::kHome, file);
        if (r < 0 && r != host::kFlashNoExists) {
            fail(saveErrorFlash, r);
            return kSaveError;
        }
    } else {
        host::FlashFile* f = nullptr;
        int32_t r = host::flashOpen(host::FlashDir::kHome, file, host::kFlashRead, &f);
        if (r >= 0) {
            r = host::flashLength(f, &oldLength);
            if (r < 0) {
                host::flashClose(f);
                fail(saveErrorFlash, r);
                return kSaveError;
            }
            replaces = true;
            sameSize = oldLength == uint32_t(size);
            r = host::flashClose(f);
            if (r < 0) {
                fail(saveErrorFlash, r);
                return kSaveError;
            }
        } else if (r != host::kFlashNoExists) {
            fail(saveErrorFlash, r);
            return kSaveError;
        }
    }
    const bool besideOld = !replaces || copyFits(size);
    // A file of the same size is replaced without a space check; any other
    // needs room for itself and, beside a save, for the banner, where the
    // file it replaces counts as gone.
    if (!sameSize) {
        int64_t bytes = banner ? size : roomForSave(size);
        int32_t files = banner ? 1 : 2;
        if (replaces) {
            bytes = std::max<int64_t>(0, bytes - blocksOf(oldLength) * kBlock);
            files -= 1;
        }
        extsetint(ZU_OPTION_PARAMETERB, files);
        extsetint(ZU_OPTION_PARAMETERA, static_cast<int32_t>(bytes));
        if (extgetint(ZU_OPTION_PARAMETERA) == 0) return kNoRoom;
    }
    return besideOld ? writeThroughTemp(file, data, size) : writeOverOld(file, data, size, sameSize);
}

int32_t zu_cppdriver::memorycardchecksize(int32_t bytes, int32_t files)
{
    clearError();
    const int64_t blocks = bytes > 0 ? (int64_t(bytes) + kBlock - 1) / kBlock : 0;
    uint32_t answer = 0;
    const int32_t r = host::flashCheck(static_cast<uint32_t>(blocks), files > 0 ? uint32_t(files) : 0u, &answer);
    switch (wii_save_g().simulatederror) {
        case ZU_SIMULATE_NOFREEBLOCKS: answer |= host::kFlashShortBlocks | host::kFlashShortSystemBlocks; break;
        case ZU_SIMULATE_NOFREEFILES: answer |= host::kFlashShortFiles | host::kFlashShortSystemFiles; break;
        case ZU_SIMULATE_NOFREESPACE: answer |= 15; break;
        default: break;
    }
    if (r < 0) {
        fail(saveErrorFlash, r);
        return 0;
    }
    if (answer & (host::kFlashShortBlocks | host::kFlashShortSystemBlocks)) {
        fail(saveErrorBlocks, r);
        return 0;
    }
    if (answer & (host::kFlashShortFiles | host::kFlashShortSystemFiles)) {
        fail(saveErrorFiles, r);
        return 0;
    }
    return 1;
}

void zu_cppdriver::memorycardsavebanner(int32_t force)
{
    if (!force) {
        const int32_t size = wii_save_storedsize(kBannerName);
        const bool none =
            size == 0 && (wii_save_g().saveresult == 0 || wii_save_g().saveresult == host::kFlashNoExists);
        if (!none) {
            freeBanner();
            return;
        }
    }
    prepareBanner();
    if (wii_save_g().banner) memorycardsave(kBannerName, wii_save_g().banner, bannersize());
    freeBanner();
}

void zu_cppdriver::memorycardchecksavebanner()
{
    prepareBanner();
    void* stored = nullptr;
    int32_t size = 0;
    const int32_t r = memorycardload(kBannerName, &stored, &size);
    if (r == kNoSave) {
        if (stored) zu_mem::dealloc(stored);
        return;  // the prepared record waits for a later write
    }
    if (r != kLoaded) {
        memorycardsavebanner(1);
        return;
    }
    const int32_t expected = bannersize();
    if (wii_save_g().simulatederror == ZU_SIMULATE_SHORTBANNER && size == expected) size = expected - 1;
    if (size == 0) {
        zu_mem::dealloc(stored);
        return;
    }
    // Equal bytes have equal checksums: the checksums are only worked out
    // for a banner that differs.
    const uint8_t* prepared = wii_save_g().banner;
    const bool same = size == expected && prepared &&
                      (std::memcmp(stored, prepared, size_t(expected)) == 0 ||
                       zu_dsp_getcrc(stored, expected) == zu_dsp_getcrc(prepared, expected));
    zu_mem::dealloc(stored);
    if (same) freeBanner();
    else memorycardsavebanner(1);
}

void zu_cppdriver::memorycarddeletesave(const char* name)
{
    clearError();
    std::string file;
    if (!enterHome() || !saveFile(name, &file)) return;
    const int32_t r = host::flashDelete(host::FlashDir::kHome, file);
    if (r < 0 && r != host::kFlashNoExists) fail(saveErrorFlash, r);
}

void zu_cppdriver::returntodatamanager()
{
    blackout();
    host::flashReturnToDataManager();
}
