// Level editor: the project file (PRJT), its reader and its writer.
//
// PRJT holds VERS, PACK, MFLD (the project field's FIEL), PCHD (the
// precompiled header image, packed with the PACK method) and BASI (or the
// older SCPT): a count, then per script source LEVL, KOXN, LOCA, FLAG,
// POSI, ETXT and KOXB. Record strings are fixed 512-byte fields before
// version 6227 and packed strings from it on.
//
// The reader checks what the file holds against the bytes that hold it
// before it allocates: a record count the BASI bytes cannot hold, a string
// chunk too short for its string (or a packed string longer than 511
// characters), a PCHD with a negative size, an unknown method or an image
// that its bytes cannot give, a KOXB whose code passes its chunk, or an ETXT
// the toolkit's reader refuses is damage. Damage closes every chunk the
// reader opened, leaves no project open (records, field and header image
// freed) and says "zu_baseed_loadproject() error: [<tag>] damaged!".
#include <cstring>
#include <string>

#include "zu_array.h"
#include "zu_base.h"
#include "zu_baseed_internal.h"
#include "zu_crunch.h"
#include "zu_field.h"
#include "zu_file.h"
#include "zu_filechunck.h"
#include "zu_mem.h"
#include "zu_report.h"
#include "zu_syslog.h"
#include "zu_version.h"
#include "zu_wbtexteditor.h"

namespace {

// The version from which record strings are packed.
constexpr int32_t prjt_kPackedStrings = 6227;
// The version a file without VERS is read as.
constexpr int32_t prjt_kOldVersion = 5888;
// The methods an image may be packed with.
constexpr int32_t prjt_kMaxMethod = 6;
// At most this many image bytes per packed byte (the packers' best ratio
// is far below it) and never more than this in all.
constexpr int64_t prjt_kMaxRatio = 1024;
constexpr int32_t prjt_kMaxImage = 256 * 1024 * 1024;

class prjt_reader {
public:
    prjt_reader(int32_t file, int32_t size) : c(file, size) {}

    // The whole project read into the record; false (and the tag in what)
    // for damage, or a missing PRJT (what null).
    bool read(const char** what)
    {
        *what = nullptr;
        if (c.open("PRJT", 0) < 0) return false;
        readall();
        if (fault) {
            *what = fault;
            while (c.opened > 0) c.close();
            return false;
        }
        c.close();
        return true;
    }

private:
    zu_tchunkcursor c;
    int32_t version = prjt_kOldVersion;
    int32_t method = 0;
    const char* fault = nullptr;  // the tag of the first damaged chunk

    // Marks the chunk damaged; false, for the callers' early returns.
    bool damage(const char* tag)
    {
        if (!fault) fault = tag;
        return false;
    }

    // An int32 chunk's value, or the fallback when the chunk is missing.
    int32_t intchunk(const char* tag, int32_t fallback, int32_t offset = 0)
    {
        int32_t body = 0;
        if (c.open(tag, offset, &body) < 0) return fallback;
        if (body < 4) {
            damage(tag);
            return fallback;
        }
        const int32_t value = c.readint();
        c.close();
        return value;
    }

    void readall()
    {
        version = intchunk("VERS", prjt_kOldVersion);
        method = intchunk("PACK", 0);
        int32_t body = 0;
        if (c.open("MFLD", 0, &body) >= 0) {
            if (body > 0) ptr_tbaseed.projectfield = zu_field_loadchunck(c.file, c.limit, 0);
            c.close();
        }
        if (fault || !readimage()) return;
        if (!readsources("BASI") && !fault) readsources("SCPT");
    }

    bool readimage()
    {
        int32_t body = 0;
        if (c.open("PCHD", 0, &body) < 0) return true;
        if (body < 4) return damage("PCHD");
        const int32_t size = c.readint();
        const int32_t packed = body - 4;
        if (size < 0) return damage("PCHD");
        if (size > 0) {
            if (method < 0 || method > prjt_kMaxMethod) return damage("PCHD");
            if (method == 0 ? packed < size : (packed <= 0 || int64_t(size) > int64_t(packed) * prjt_kMaxRatio))
                return damage("PCHD");
            if (size > prjt_kMaxImage || !zu_mem_canalloc(uint32_t(size))) return damage("PCHD");
            const int32_t take = method == 0 ? size : packed;
            if (!zu_mem_canalloc(uint32_t(take))) return damage("PCHD");
            auto* bytes = static_cast<uint8_t*>(zu_mem_allocdebug(uint32_t(take), kBaseedSource, __LINE__));
            auto* image = method == 0 ? bytes : static_cast<uint8_t*>(zu_mem_allocdebug(uint32_t(size), kBaseedSource, __LINE__));
            bool good = bytes && image && zu_file_read(c.file, bytes, take) == take;
            if (good && method != 0) {
                const uint8_t* source = bytes;
                uint8_t* destination = image;
                good = zu_crunch_unpack(&source, &destination, size, method, packed) == 0;
            }
            if (bytes && bytes != image) zu_mem_deallocdebug(bytes, kBaseedSource, __LINE__);
            if (!good) {
                if (image) zu_mem_deallocdebug(image, kBaseedSource, __LINE__);
                return damage("PCHD");
            }
            ptr_tbaseed.pchdata = image;
            ptr_tbaseed.pchsize = size;
        }
        c.close();
        return true;
    }

    // One record string into a 512-byte buffer; missing: left empty.
    bool readstring(const char* tag, int32_t offset, char* out)
    {
        int32_t body = 0;
        if (c.open(tag, offset, &body) < 0) return true;
        if (version < prjt_kPackedStrings) {
            if (body < ZU_FILECHUNCK_STRINGSIZE) return damage(tag);
            zu_filechunck_readstring(c.file, out);
            out[ZU_BASEED_TEXTSIZE - 1] = 0;
        } else {
            if (body < 4) return damage(tag);
            const int32_t at = zu_file_getpos(c.file);
            int32_t length = 0, packed = 0;
            zu_file_readuint16(c.file, &length);
            zu_file_readuint16(c.file, &packed);
            if (length < 1 || length > ZU_BASEED_TEXTSIZE || packed > body - 4) return damage(tag);
            zu_file_seek(c.file, at, ZU_FILE_SEEK_START);
            zu_filechunck_readpackedstring(c.file, out);
            out[ZU_BASEED_TEXTSIZE - 1] = 0;
        }
        c.close();
        return true;
    }

    bool readobject(int32_t offset, zu_tbaseedbasic& b)
    {
        int32_t body = 0;
        if (c.open("KOXB", offset, &body) < 0) return true;
        if (body < 4) return damage("KOXB");
        const int32_t size = c.readint();
        if (size < 0 || size > body - 4) return damage("KOXB");
        if (size > 0) {
            if (!zu_mem_canalloc(uint32_t(size))) return damage("KOXB");
            void* object = zu_mem_allocdebug(uint32_t(size), kBaseedSource, __LINE__);
            if (!object) return damage("KOXB");
            if (zu_file_read(c.file, object, size) != size) {
                zu_mem_deallocdebug(object, kBaseedSource, __LINE__);
                return damage("KOXB");
            }
            b.object = object;
            b.objectsize = size;
        }
        c.close();
        return true;
    }

    // The records of the chunk; false when there is no such chunk.
    bool readsources(const char* tag)
    {
        int32_t body = 0;
        if (c.open(tag, 0, &body) < 0) return false;
        if (body < 4) return damage(tag);
        const int32_t count = c.readint();
        // Every record the writer makes holds seven chunks: a count its
        // bytes cannot hold one header each for is damage.
        if (count < 0 || int64_t(count) > int64_t(body - 4) / ZU_FILECHUNCK_HEADER) return damage(tag);
        if (count > 0) {
            const int64_t bytes = int64_t(count) * int64_t(sizeof(zu_tbaseedbasic));
            if (bytes > INT32_MAX || !zu_mem_canalloc(uint32_t(bytes))) return damage(tag);
            auto* records = static_cast<zu_tbaseedbasic*>(zu_mem_allocdebug(uint32_t(bytes), kBaseedSource, __LINE__));
            if (!records) return damage(tag);
            memset(records, 0, size_t(bytes));
            ptr_tbaseed.basic = records;
            ptr_tbaseed.nbbasic = count;
        }
        int32_t offset = 4;
        for (int32_t i = 0; i < count; ++i) {
            zu_tbaseedbasic& b = ptr_tbaseed.basic[i];
            if (!readstring("LEVL", offset, b.level) || !readstring("KOXN", offset, b.koxname) ||
                !readstring("LOCA", offset, b.location))
                return false;
            b.flag = intchunk("FLAG", 0, offset);
            if (fault) return false;
            int32_t posbody = 0;
            if (c.open("POSI", offset, &posbody) >= 0) {
                if (posbody < 8) return damage("POSI");
                b.cursorline = c.readint();
                b.cursorcolumn = c.readint();
                c.close();
            }
            int32_t next = -1, textbody = 0;
            if (c.open("ETXT", offset, &textbody) >= 0) next = c.close();
            // An empty ETXT is the writer's record without a document.
            if (next >= 0 && textbody > 0) {
                b.texteditor = zu_winbox_texteditorloadchunck(c.file, c.limit, offset);
                if (!b.texteditor) return damage("ETXT");
            }
            // The search goes on behind the text: the object code follows it.
            if (next >= 0) offset = next;
            if (!readobject(offset, b)) return false;
        }
        c.close();
        return true;
    }
};

void prjt_writestring(int32_t file, const char* tag, const char* text)
{
    zu_filechunck_writepackedstringchunk(file, tag, text);
}

}  // namespace

zu_tbase* zu_baseed_loadproject(zu_tbase* level, const char* name)
{
    if (!name || zu_file_getsize(name) == 0) return level;
    zu_tbase* result = level == ptr_tbaseed.base ? nullptr : level;
    zu_baseed_closeproject();
    int32_t size = 0;
    const int32_t file = zu_file_openread(name, &size);
    if (file < 0) return result;
    prjt_reader r(file, size);
    const char* what = nullptr;
    const bool good = r.read(&what);
    zu_file_close(file);
    if (!good) {
        zu_baseed_freeprojectrecords();
        if (!what) {
            zu_report_printcolor("zu_baseed_loadproject() error: [PRJT] not found!", zu_color::kDarkRed);
        } else {
            std::string line = std::string("zu_baseed_loadproject() error: [") + what + "] damaged!";
            zu_report_printcolor(line.c_str(), zu_color::kDarkRed);
        }
        return result;
    }
    zu_baseed_update(result);
    return result;
}

int32_t zu_baseed_writeproject(const char* name)
{
    if (!name || !name[0]) return -1;
    const int32_t file = zu_file_open(name, nullptr, ZU_FILE_REPLACE);
    if (file < 0) return -1;
    zu_filechunck_openwrite(file, "PRJT");
    zu_filechunck_writeintchunk(file, "VERS", zu_version::kNumber);
    const int32_t method = zu_sys_getpack();
    zu_filechunck_writeintchunk(file, "PACK", method);
    zu_filechunck_openwrite(file, "MFLD");
    if (ptr_tbaseed.projectfield) zu_field_savechunck(ptr_tbaseed.projectfield, file);
    zu_filechunck_close(file);
    zu_filechunck_openwrite(file, "PCHD");
    zu_filechunck_writeint(file, ptr_tbaseed.pchsize);
    if (ptr_tbaseed.pchsize > 0 && ptr_tbaseed.pchdata)
        zu_filechunck_writedata(file, ptr_tbaseed.pchsize, ptr_tbaseed.pchdata, method);
    zu_filechunck_close(file);
    zu_sys_setpack(2);
    zu_filechunck_openwrite(file, "BASI");
    zu_filechunck_writeint(file, ptr_tbaseed.nbbasic);
    for (int32_t i = 0; i < ptr_tbaseed.nbbasic; ++i) {
        const zu_tbaseedbasic& b = ptr_tbaseed.basic[i];
        prjt_writestring(file, "LEVL", b.level);
        prjt_writestring(file, "KOXN", b.koxname);
        prjt_writestring(file, "LOCA", b.location);
        zu_filechunck_writeintchunk(file, "FLAG", b.flag);
        const int32_t pos[2] = {b.cursorline, b.cursorcolumn};
        zu_filechunck_writeintschunk(file, "POSI", pos, 2);
        zu_winbox_texteditorsavechunck(b.texteditor, file);
        zu_filechunck_openwrite(file, "KOXB");
        const int32_t objectsize = b.object ? b.objectsize : 0;
        zu_filechunck_writeint(file, objectsize);
        if (objectsize > 0) zu_filechunck_write(file, b.object, objectsize);
        zu_filechunck_close(file);
    }
    zu_filechunck_close(file);
    zu_sys_setpack(method);
    zu_filechunck_close(file);
    return zu_file_close(file) == 0 ? 0 : -1;
}

void zu_baseed_saveproject(const char* name) { zu_baseed_writeproject(name); }
