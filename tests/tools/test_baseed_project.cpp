// The level editor's project file: the writer and reader round trip, the
// older forms (fixed strings before 6227, SCPT), damaged files, and the
// operations that open, save and close a project with its level.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "baseed_rig.h"
#include "host/host_discwrite.h"
#include "zu_baseed_internal.h"
#include "zu_field.h"
#include "zu_file.h"
#include "zu_filechunck.h"
#include "zu_mem.h"
#include "zu_sys.h"
#include "zu_syslog.h"
#include "zu_wbtexteditor.h"
#include "zu_testdocument.h"

namespace baseedprojecttest {

using Bytes = std::vector<uint8_t>;

// Builds the bytes by shifting, low byte first, so the result does not depend on the host's byte
// order: 300 gives 2C 01 00 00 and -1 gives four FF bytes.
Bytes i32(int32_t v) { return {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)}; }
Bytes cat(std::initializer_list<Bytes> parts)
{
    Bytes out;
    for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}
// The size field counts the eight bytes of tag and size as well as the body, so chunk("FLAG",
// i32(5)) is 12 bytes long and says 12. Nesting works by passing finished chunks as the body,
// which keeps each outer size right without patching. The tag must have at least four characters.
Bytes chunk(const char* tag, const Bytes& body)
{
    Bytes out(tag, tag + 4);
    const Bytes size = i32(int32_t(body.size() + 8));
    out.insert(out.end(), size.begin(), size.end());
    out.insert(out.end(), body.begin(), body.end());
    return out;
}
// The zero fill supplies the terminator, so the text must stay under 512 characters; a longer one
// would be copied past the buffer's end.
Bytes fixed(const char* text)
{
    Bytes out(512, 0);
    std::memcpy(out.data(), text, std::strlen(text));
    return out;
}
// The helper returns void because ASSERT_GE needs that. A failed open leaves only this helper; the
// calling test is marked failed but runs on.
void writefile(const char* name, const Bytes& bytes)
{
    const int32_t file = zu_file_open(name, nullptr, ZU_FILE_REPLACE);
    ASSERT_GE(file, 0);
    zu_file_write(file, bytes.data(), int32_t(bytes.size()));
    zu_file_close(file);
}
// A file that cannot be opened gives an empty vector, the same as an empty file, so callers that
// need the file to exist must check for that separately.
Bytes readfile(const char* name)
{
    int32_t size = 0;
    const int32_t file = zu_file_openread(name, &size);
    if (file < 0) return {};
    Bytes out(size_t(size), 0);
    zu_file_read(file, out.data(), size);
    zu_file_close(file);
    return out;
}
// A document's ETXT chunk as the toolkit writes it.
Bytes etxt(const char* name, std::initializer_list<const char*> lines)
{
    // The document goes out through the real editor save and back from the scratch file doc.etx,
    // so the tests embed the toolkit's own bytes instead of a handmade imitation.
    zu_ttexteditor* doc = zu_winbox_texteditornew();
    zu_winbox_texteditorsetname(doc, name);
    for (const char* l : lines) zu_winbox_texteditorinsertline(doc, l, 0, -1, -1);
    zu_winbox_texteditorsave(doc, "doc.etx");
    zu_winbox_texteditorfree(doc);
    return readfile("doc.etx");
}

// The tests share the editor's record, rec(). source() fills it, dump() turns it into text to
// compare before and after a round trip, and closed() tells whether a project has left anything
// behind.
class BaseedProject : public baseedrig::BaseedRig {
protected:
    // A source appended with its strings, flags, cursor, text and code.
    static void source(const char* name, const char* lvl, int32_t flag, std::initializer_list<const char*> text,
                       int32_t codesize = 0)
    {
        // The reference is taken only after the insert, because the new record is the one at
        // nbbasic - 1 and does not exist before.
        zu_baseed_insertbasic();
        zu_tbaseedbasic& b = rec().basic[rec().nbbasic - 1];
        zu_winbox_texteditorsetname(b.texteditor, name);
        for (const char* l : text) zu_winbox_texteditorinsertline(b.texteditor, l, 0, -1, -1);
        std::strcpy(b.level, lvl);
        std::snprintf(b.koxname, sizeof b.koxname, "%s.kox", name);
        std::snprintf(b.location, sizeof b.location, "src/%s", name);
        b.flag = flag;
        // Line and column are nonzero and different, so a reader that loses or swaps them changes
        // the dump.
        b.cursorline = 3;
        b.cursorcolumn = 7;
        if (codesize) {
            // The code block comes from the toolkit's allocator because the record holds it from
            // here on; no test frees it directly.
            b.object = zu_mem_allocdebug(uint32_t(codesize), "test", __LINE__);
            // The bytes step by 7 and wrap at 256: index 36 holds 252 and index 37 holds 3. A
            // shifted or cut copy therefore shows in the dump.
            for (int32_t i = 0; i < codesize; ++i) static_cast<uint8_t*>(b.object)[i] = uint8_t(i * 7);
            b.objectsize = codesize;
        }
    }
    // What a project holds, comparable.
    static std::string dump()
    {
        std::string out = "pch " + std::to_string(rec().pchsize) + ":";
        for (int32_t i = 0; i < rec().pchsize; ++i) out += std::to_string(static_cast<uint8_t*>(rec().pchdata)[i]) + ",";
        out += "\nfield ";
        // A null field and a field without keys both print nothing here, so the dump cannot tell
        // them apart; closed() tests the pointer itself.
        if (zu_tfield* f = rec().projectfield)
            for (int32_t k = 0; k < zu_field_getnbkey(f); ++k)
                out += std::string(zu_field_getindexedkeyname(f, k)) + "=" + zu_field_getindexedkeyvalue(f, k) + ";";
        for (int32_t i = 0; i < rec().nbbasic; ++i) {
            const zu_tbaseedbasic& b = rec().basic[i];
            out += "\n" + std::string(b.texteditor ? zu_winbox_texteditorgetname(b.texteditor) : "(none)") + "|" +
                   b.level + "|" + b.koxname + "|" + b.location + "|" + std::to_string(b.flag) + "|" +
                   std::to_string(b.cursorline) + "," + std::to_string(b.cursorcolumn) + "|";
            for (const std::string& l : zu_test_doclines(b.texteditor)) out += l + "/";
            out += "|" + std::to_string(b.objectsize) + ":";
            for (int32_t k = 0; k < b.objectsize; ++k) out += std::to_string(static_cast<uint8_t*>(b.object)[k]) + ",";
        }
        return out;
    }
    static bool closed()
    {
        // Pointers are tested as well as counts, so a count set to zero with its array still
        // attached does not pass as closed.
        return !rec().projectfield && rec().nbbasic == 0 && !rec().basic && rec().pchsize == 0 && !rec().pchdata;
    }
};

TEST_F(BaseedProject, SaveAndLoadGiveTheSameProject)
{
    rec().projectfield = zu_field_new();
    zu_field_insertkey(rec().projectfield, "kestrunedir", "../..", "string");
    zu_field_insertkey(rec().projectfield, "level0", "levels/level01.bse", "string");
    rec().pchsize = 300;
    rec().pchdata = zu_mem_allocdebug(300, "test", __LINE__);
    for (int32_t i = 0; i < 300; ++i) static_cast<uint8_t*>(rec().pchdata)[i] = uint8_t(i % 5);
    source("basic/a.koh", "", ZU_BASEED_BASICPCH | ZU_BASEED_BASICAUTOSAVE, {"const A 1"});
    source("basic/a.kos", "level01", ZU_BASEED_BASICCOMPILE, {"include basic/a.koh", "class a", "end"}, 40);
    source("init.kos", "", 0, {});
    zu_tfield* system = zu_field_new();
    zu_field_insertkey(system, "kestrune_pack", "0", "");
    zu_sys_setfield(system);
    // The second turn saves what the first turn loaded, so the project survives two round trips in
    // a row, one under each pack method.
    for (int32_t method : {0, 3}) {
        SCOPED_TRACE(method);
        zu_sys_setpack(method);
        const std::string before = dump();
        zu_baseed_saveproject("p.prj");
        EXPECT_EQ(zu_sys_getpack(), method);  // restored after the records
        // The records are freed and seen to be gone before the load; otherwise the final
        // comparison could pass on data that never left memory.
        zu_baseed_freeprojectrecords();
        EXPECT_TRUE(closed());
        EXPECT_EQ(zu_baseed_loadproject(level, "p.prj"), level);
        EXPECT_EQ(dump(), before);
    }
    // The system lets go of the field before it is freed. The other order would leave it holding
    // freed memory for whatever runs next.
    zu_sys_resetfield();
    zu_field_free(system);
}

TEST_F(BaseedProject, AnEmptyProjectWritesAnEmptyHeaderChunk)
{
    zu_baseed_saveproject("empty.prj");
    const Bytes bytes = readfile("empty.prj");
    // With no image the chunk still exists and its body is just the zero size, 12 bytes in all.
    // The search looks for it anywhere in the file, so the test does not depend on the chunks
    // around it.
    const Bytes pchd = chunk("PCHD", i32(0));
    EXPECT_NE(std::search(bytes.begin(), bytes.end(), pchd.begin(), pchd.end()), bytes.end());
    EXPECT_EQ(zu_baseed_loadproject(nullptr, "empty.prj"), nullptr);
    EXPECT_TRUE(closed());
}

// Before 6227 the record strings are fixed 512-byte fields; BASI's old tag
// SCPT reads the same.
TEST_F(BaseedProject, OlderVersionsReadFixedStringsAndTheOldTag)
{
    const Bytes text = etxt("basic/old.kos", {"class old", "end"});
    for (const char* tag : {"BASI", "SCPT"}) {
        for (int32_t version : {6226, 6227}) {
            SCOPED_TRACE(std::string(tag) + " " + std::to_string(version));
            Bytes strings;
            if (version < 6227) {
                strings = cat({chunk("LEVL", fixed("level01")), chunk("KOXN", fixed("old.kox")),
                               chunk("LOCA", fixed("src/old.kos"))});
            } else {
                // Packed strings as the writer makes them.
                zu_tbaseed& r = rec();
                // One record is saved by the real writer, then the bytes from the LEVL tag up to
                // the next FLAG tag are cut out. This relies on the writer putting the three
                // strings together, LEVL first, and FLAG after them.
                zu_baseed_insertbasic();
                std::strcpy(r.basic[0].level, "level01");
                std::strcpy(r.basic[0].koxname, "old.kox");
                std::strcpy(r.basic[0].location, "src/old.kos");
                zu_baseed_saveproject("strings.prj");
                zu_baseed_freeprojectrecords();
                const Bytes all = readfile("strings.prj");
                const Bytes levl = {'L', 'E', 'V', 'L'};
                auto at = std::search(all.begin(), all.end(), levl.begin(), levl.end());
                ASSERT_NE(at, all.end());
                const Bytes flag = {'F', 'L', 'A', 'G'};
                auto end = std::search(at, all.end(), flag.begin(), flag.end());
                strings.assign(at, end);
            }
            // POSI holds line then column, and KOXB holds a byte count followed by that many
            // bytes. These values come back below as cursor 2,4 and three code bytes ending in 7.
            const Bytes record = cat({strings, chunk("FLAG", i32(5)), chunk("POSI", cat({i32(2), i32(4)})), text,
                                      chunk("KOXB", cat({i32(3), {9, 8, 7}}))});
            // The body of BASI, or SCPT, starts with the number of records, here 1, and the
            // record's chunks follow directly.
            writefile("old.prj",
                      chunk("PRJT", cat({chunk("VERS", i32(version)), chunk(tag, cat({i32(1), record}))})));
            zu_baseed_loadproject(nullptr, "old.prj");
            ASSERT_EQ(rec().nbbasic, 1);
            const zu_tbaseedbasic& b = rec().basic[0];
            EXPECT_STREQ(b.level, "level01");
            EXPECT_STREQ(b.koxname, "old.kox");
            EXPECT_STREQ(b.location, "src/old.kos");
            EXPECT_EQ(b.flag, 5);
            EXPECT_EQ(b.cursorline, 2);
            EXPECT_EQ(b.cursorcolumn, 4);
            EXPECT_EQ(zu_test_doclines(b.texteditor), std::vector<std::string>({"class old", "end"}));
            ASSERT_EQ(b.objectsize, 3);
            EXPECT_EQ(static_cast<uint8_t*>(b.object)[2], 7);
            // The list must be empty again for the next turn: the packed branch inserts a record
            // and then writes to basic[0], which is the new one only when nothing is before it.
            zu_baseed_freeprojectrecords();
        }
    }
}

// A fixed string of 512 bytes without a terminator is cut at 511.
TEST_F(BaseedProject, AFixedStringWithoutTerminatorIsCut)
{
    // fixed() would leave a terminator, so the field is filled by hand with 512 characters and no
    // zero.
    Bytes full(512, 'x');
    writefile("full.prj",
              chunk("PRJT", cat({chunk("BASI", cat({i32(1), chunk("LEVL", full)}))})));  // no VERS: 5888
    zu_baseed_loadproject(nullptr, "full.prj");
    ASSERT_EQ(rec().nbbasic, 1);
    EXPECT_EQ(std::strlen(rec().basic[0].level), 511u);
}

TEST_F(BaseedProject, DamagedFilesLeaveNoProjectAndSaySo)
{
    const Bytes text = etxt("a", {"x"});
    Bytes badtext = text;
    badtext[0] = 'E';  // still ETXT; its PACK made unknown below
    {
        const Bytes pack = {'P', 'A', 'C', 'K'};
        // Offset 8 skips the tag and size of PACK and lands on the low byte of its method. No size
        // changes, so the method alone is wrong and the chunks still nest correctly.
        auto at = std::search(badtext.begin(), badtext.end(), pack.begin(), pack.end());
        at[8] = 42;
    }
    // The tag is the chunk the log line must name: the innermost damaged one, not the BASI around
    // it. An unknown pack method is reported under PCHD, the chunk whose bytes it was to unpack.
    struct Case {
        const char* what;
        Bytes body;  // PRJT's body after VERS 8194
        const char* tag;
    };
    // Most cases claim more than they carry: KOXB announces 64 bytes and has 4, PCHD announces 100
    // and has 10, POSI has one of its two numbers. The overlong string starts with 0x0258, which
    // is 600 and above the limit of 511.
    const Case cases[] = {
        {"a count the bytes cannot hold", chunk("BASI", i32(1000000)), "BASI"},
        {"a negative count", chunk("BASI", i32(-1)), "BASI"},
        {"a negative image size", chunk("PCHD", i32(-5)), "PCHD"},
        {"an image longer than its plain bytes", chunk("PCHD", cat({i32(100), Bytes(10, 1)})), "PCHD"},
        {"an unknown method", cat({chunk("PACK", i32(42)), chunk("PCHD", cat({i32(4), Bytes(4, 1)}))}), "PCHD"},
        {"packed bytes that do not unpack", cat({chunk("PACK", i32(3)), chunk("PCHD", cat({i32(5000), Bytes(3, 0xFF)}))}),
         "PCHD"},
        {"code past its chunk", chunk("BASI", cat({i32(1), chunk("KOXB", cat({i32(64), Bytes(4, 0)}))})), "KOXB"},
        {"a packed string longer than 511", chunk("BASI", cat({i32(1), chunk("LEVL", cat({{0x58, 0x02, 0, 0}}))})),
         "LEVL"},
        {"a packed string past its chunk", chunk("BASI", cat({i32(1), chunk("KOXN", cat({{4, 0, 40, 0}, Bytes(2, 0)}))})),
         "KOXN"},
        {"a short POSI", chunk("BASI", cat({i32(1), chunk("POSI", i32(1))})), "POSI"},
        {"a damaged text", chunk("BASI", cat({i32(1), badtext})), "ETXT"},
        {"a short FLAG", chunk("BASI", cat({i32(1), chunk("FLAG", {1})})), "FLAG"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writefile("bad.prj", chunk("PRJT", cat({chunk("VERS", i32(8194)), c.body})));
        const std::string said = std::string("zu_baseed_loadproject() error: [") + c.tag + "] damaged!";
        // The log keeps growing over the cases and several share a message, so the count is taken
        // before each load. A rise of exactly one also proves that the damage is reported once.
        const int32_t before = lines(said);
        EXPECT_EQ(zu_baseed_loadproject(level, "bad.prj"), level);
        EXPECT_TRUE(closed());
        // An empty stack shows that the error path closed every chunk it had opened, including the
        // nested ones; a leftover would upset the next file read.
        EXPECT_EQ(ptr_tfilechunck.stack, nullptr);
        EXPECT_EQ(lines(said), before + 1);
    }
}

TEST_F(BaseedProject, WithoutPrjtTheProjectIsClosedAndTheLevelGivenBack)
{
    writefile("other.prj", chunk("XXXX", i32(1)));
    // A project with a field counts as open, so the load asks whether to save it before closing,
    // and the queued -1 declines.
    rec().projectfield = zu_field_new();
    answer(ZU_WINBOX_DIALOG_REQUEST, -1);  // not saved
    EXPECT_EQ(zu_baseed_loadproject(level, "other.prj"), level);
    EXPECT_TRUE(closed());
    EXPECT_EQ(lines("zu_baseed_loadproject() error: [PRJT] not found!"), 1);
    // A missing file changes nothing at all.
    rec().projectfield = zu_field_new();
    // No answer is queued here: the load gives up before it closes anything, so no question is
    // asked.
    EXPECT_EQ(zu_baseed_loadproject(level, "none.prj"), level);
    EXPECT_NE(rec().projectfield, nullptr);
    zu_baseed_freeprojectrecords();
}

TEST_F(BaseedProject, TheEditorsOwnLevelGivesNull)
{
    zu_baseed_saveproject("p.prj");
    // The level passed in is also the editor's own, so closing the old project frees it. The load
    // must then return null, not a dangling pointer, and the test must not free it.
    zu_tbase* own = zu_base_new();
    rec().base = own;
    EXPECT_EQ(zu_baseed_loadproject(own, "p.prj"), nullptr);
    EXPECT_EQ(rec().base, nullptr);  // the close freed it
}

TEST_F(BaseedProject, LoadProjectFileEntersTheFolderAndLoadsTheChosenLevel)
{
    zu_driver_createdirectory("games");
    zu_driver_createdirectory("games/one");
    zu_driver_createdirectory("games/one/levels");
    zu_base_save(level, "games/one/levels/level01.bse");
    rec().projectfield = zu_field_new();
    zu_field_insertkey(rec().projectfield, "level0", "levels/level01.bse", "string");
    // This file does not exist on purpose. The key only has to appear in the list; pick(0) takes
    // level0, so nothing tries to load it.
    zu_field_insertkey(rec().projectfield, "level1", "levels/none.bse", "string");
    zu_baseed_saveproject("games/one/one.prj");
    zu_baseed_freeprojectrecords();

    answer(ZU_WINBOX_DIALOG_FILE, 0, "games/one/one.prj");
    pick(0);
    zu_tbase* got = zu_baseed_loadprojectfile(nullptr);
    ASSERT_NE(got, nullptr);
    EXPECT_EQ(got, rec().base);
    EXPECT_STREQ(zu_base_getname(got), "arena");
    EXPECT_STREQ(rec().basefilename, "levels/level01.bse");
    // Once the folder is entered, names are kept relative to it, so the path of the chosen file is
    // gone. Every file name further down in this test is relative to games/one too.
    EXPECT_STREQ(rec().projectfilename, "one.prj");
    EXPECT_STREQ(rec().workingdirectory, "/games/one");

    // Saving writes both files beside ".bak" copies of the old ones.
    zu_base_setname(got, "renamed");
    zu_baseed_saveprojectfile();
    EXPECT_GT(zu_file_getsize("one.prj.bak"), 0);
    EXPECT_GT(zu_file_getsize("levels/level01.bse.bak"), 0);
    zu_tbase* reread = zu_base_load("levels/level01.bse");
    ASSERT_NE(reread, nullptr);
    EXPECT_STREQ(zu_base_getname(reread), "renamed");
    zu_base_free(reread);

    // No "level0": an empty list, and cancelling it leaves no level.
    zu_field_deletekey(rec().projectfield, 0);
    // Index 0 is deleted twice because the first deletion moves level1 down into its place.
    zu_field_deletekey(rec().projectfield, 0);
    zu_baseed_saveproject("one.prj");
    answer(ZU_WINBOX_DIALOG_REQUEST, -1);
    answer(ZU_WINBOX_DIALOG_FILE, 0, "one.prj");
    pick(-1);
    EXPECT_EQ(zu_baseed_loadprojectfile(nullptr), nullptr);
    EXPECT_EQ(rec().base, nullptr);
    // Cancelling the level list leaves the project open without a level, which is why the close
    // below needs its own queued answer.
    EXPECT_NE(rec().projectfield, nullptr);
    answer(ZU_WINBOX_DIALOG_REQUEST, -1);
    zu_baseed_closeproject();
    EXPECT_TRUE(closed());
}

TEST_F(BaseedProject, SavingWithoutALevelWritesOnlyTheProject)
{
    rec().projectfield = zu_field_new();
    std::strcpy(rec().projectfilename, "solo.prj");
    std::strcpy(rec().basefilename, "solo.bse");
    zu_baseed_saveproject("solo.prj");
    zu_baseed_saveprojectfile();
    EXPECT_GT(zu_file_getsize("solo.prj"), 0);
    // The level has a file name but rec().base is null, so nothing may be written for it; a
    // missing file reports size 0.
    EXPECT_EQ(zu_file_getsize("solo.bse"), 0);
    zu_baseed_freeprojectrecords();
}

// A project or level file that cannot be replaced (read only: its writes
// fail) asks to retry. A retry that gets through saves; when the file stays
// read only, Cancel ends the retries and the old file is left as it was.
TEST_F(BaseedProject, AReadOnlyFileIsRetriedAndKeptWhileItStaysSo)
{
    rec().projectfield = zu_field_new();
    zu_field_insertkey(rec().projectfield, "level0", "ro.bse", "string");
    std::strcpy(rec().projectfilename, "ro.prj");
    std::strcpy(rec().basefilename, "ro.bse");
    // The level is only lent to the editor. It has to be taken back before the load at the end,
    // whose closing of the old project would free it.
    rec().base = level;
    zu_baseed_saveproject("ro.prj");
    zu_base_save(level, "ro.bse");
    // Both the project and the level change after their first save, so old and new files differ
    // and the comparisons below can tell which one is on disk.
    zu_field_insertkey(rec().projectfield, "world", "arena,levels/arena.wld", "string");
    zu_base_setname(level, "renamed");
    // The writes of each file's backup, which comes first and must pass.
    host::discWriteReset();
    zu_file_backup("ro.prj");
    // This measures how many writes one backup takes. Letting exactly that many through makes the
    // first failure hit the project file itself and not its .bak copy.
    const uint32_t backupwrites = uint32_t(host::discWrites());
    EXPECT_GT(backupwrites, 0u);
    const Bytes oldproject = readfile("ro.prj"), oldlevel = readfile("ro.bse");
    // Collects the titles of the answered request dialogs in order, so a test can check which
    // question came up and how often.
    const auto requests = [] {
        std::vector<std::string> out;
        for (int32_t i = 0; i < zu_winbox_answerlognb(); ++i) {
            int32_t dialog = -1;
            const char* title = zu_winbox_answerlogget(i, &dialog);
            if (dialog == ZU_WINBOX_DIALOG_REQUEST) out.emplace_back(title ? title : "");
        }
        return out;
    };
    const std::string project = "Project is read only, do you want to retry?";
    const std::string base = "Base is read only, do you want to retry?";

    // Read only for good: one retry, then Cancel; the level's save fails
    // the same way and is cancelled at once.
    zu_winbox_answerclear();
    host::discWriteReset();
    // After the allowed writes all others fail. The three answers are then used as retry the
    // project, cancel the project, cancel the level, which gives the title order project, project,
    // base.
    host::discFailWrites(backupwrites);
    answer(ZU_WINBOX_DIALOG_REQUEST, 0);
    answer(ZU_WINBOX_DIALOG_REQUEST, -1);
    answer(ZU_WINBOX_DIALOG_REQUEST, -1);
    zu_baseed_saveprojectfile();
    // Writing must work again before anything else is saved, and the write count starts from zero
    // for the second half.
    host::discWriteReset();
    EXPECT_EQ(requests(), std::vector<std::string>({project, project, base}));
    EXPECT_EQ(ptr_tfilechunck.stack, nullptr);
    EXPECT_EQ(readfile("ro.prj"), oldproject);
    EXPECT_EQ(readfile("ro.bse"), oldlevel);

    // Read only at first: the retry saves both files.
    zu_winbox_answerclear();
    // Only one write fails after the backup. The retry then succeeds and the level saves without a
    // question, so a single answer is enough.
    host::discFailWrites(backupwrites, 1);
    answer(ZU_WINBOX_DIALOG_REQUEST, 0);
    zu_baseed_saveprojectfile();
    host::discWriteReset();
    EXPECT_EQ(requests(), std::vector<std::string>({project}));
    EXPECT_EQ(zu_winbox_answercount(ZU_WINBOX_DIALOG_REQUEST), 0);
    // The backup still holds the bytes from before the save, although the project was attempted
    // twice; the failed attempt did not end up in it.
    EXPECT_EQ(readfile("ro.prj.bak"), oldproject);
    EXPECT_EQ(readfile("ro.bse.bak"), oldlevel);
    rec().base = nullptr;
    zu_baseed_freeprojectrecords();
    EXPECT_EQ(zu_baseed_loadproject(nullptr, "ro.prj"), nullptr);
    EXPECT_NE(zu_field_getnamedkeyvalue(rec().projectfield, "world"), nullptr);
    zu_tbase* reread = zu_base_load("ro.bse");
    ASSERT_NE(reread, nullptr);
    EXPECT_STREQ(zu_base_getname(reread), "renamed");
    zu_base_free(reread);
}

TEST_F(BaseedProject, ThePasswordIsWipedWhenTheProjectIsFreed)
{
    std::strcpy(rec().password, "secret");
    zu_baseed_freeproject();
    // The whole array is checked because clearing just the first character would read as an empty
    // string and still leave "ecret" in memory.
    for (char c : rec().password) ASSERT_EQ(c, 0);
}

}  // namespace baseedprojecttest
