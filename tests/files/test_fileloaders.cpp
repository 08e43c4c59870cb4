// The loaders built on the file layer that learn a file's size from the one
// open that reads it: a missing file and an empty one answer alike (nothing
// loaded, no console line, no handle or chunk left open), a file that holds
// its bytes loads whole, from the disc root as from the work root.
#include <functional>
#include <string>
#include <vector>

#include "host/host_debug.h"
#include "zu_field.h"
#include "zu_file.h"
#include "zu_filechunck.h"
#include "zu_filememory.h"
#include "zu_filevirtual.h"
#include "zu_help.h"
#include "zu_localizer.h"
#include "zu_mem.h"
#include "zu_packfile.h"
#include "zu_testfiles.h"
#include "zu_testfixture.h"
#include "zu_xarray.h"

namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<uint8_t>;

class FileLoaders : public ZuTest {
protected:
    void SetUp() override
    {
        ZuTest::SetUp();
        zu_file_setcachesize(8192);
        zu_filevirtual_install();
        zu_localizer_install();
    }
    static fs::path root(bool work) { return zu_test_tmpdir() / (work ? "work" : "disc"); }
};

// What the engine writes under a name, taken from a memory file.
Bytes written(const std::function<void(const char*)>& write)
{
    zu_filememory_directcreate("made.tmp");
    write("made.tmp");
    void* data = nullptr;
    int32_t size = 0;
    zu_filememory_getbuffer("made.tmp", &data, &size);
    const auto* p = static_cast<const uint8_t*>(data);
    Bytes out = p ? Bytes(p, p + size) : Bytes{};
    zu_filememory_uninstall("made.tmp");
    return out;
}

Bytes text(const std::string& t) { return Bytes(t.begin(), t.end()); }

size_t count(const std::string& text, const std::string& word)
{
    size_t n = 0;
    for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) ++n;
    return n;
}

std::string hostText(const fs::path& p)
{
    const Bytes b = zu_test_readhostfile(p);
    return std::string(b.begin(), b.end());
}

// Each loader reads the name "in.bin"; load describes what it got ("nothing"
// when nothing was loaded).
struct Loader {
    const char* name;
    std::function<Bytes()> good;
    std::function<std::string()> load;
    std::string loaded;  // the description for the good file
};

TEST_F(FileLoaders, MissingAndEmptyFilesLoadNothingAndAFullOneLoads)
{
    const std::vector<Loader> loaders = {
        {"field",
         [] {
             return written([](const char* name) {
                 zu_tfield* f = zu_field_new();
                 zu_field_insertkey(f, "colour", "red", "");
                 zu_field_save(f, name);
                 zu_field_free(f);
             });
         },
         [] {
             zu_tfield* f = zu_field_load("in.bin");
             if (!f) return std::string("nothing");
             const char* v = zu_field_getnamedkeyvalue(f, "colour");
             std::string out = v ? v : "no key";
             zu_field_free(f);
             return out;
         },
         "red"},
        {"memory copy", [] { return text("twelve bytes"); },
         [] {
             zu_filememory_install("in.bin");
             void* data = nullptr;
             int32_t size = 0;
             zu_filememory_getbuffer("in.bin", &data, &size);
             if (!data) return std::string("nothing");
             std::string out(static_cast<const char*>(data), size_t(size));
             zu_filememory_uninstall("in.bin");
             return out;
         },
         "twelve bytes"},
        {"archive",
         [] {
             zu_filememory_directinstall("entry.bin", "entry", 5);
             Bytes b = written([](const char* name) {
                 zu_filevirtual_createopen(name);
                 zu_filevirtual_createaddfile("entry.bin", "inside/entry.bin");
                 zu_filevirtual_createclose();
             });
             zu_filememory_uninstall("entry.bin");
             return b;
         },
         [] {
             zu_tfilevirtual* r = zu_filevirtual_insert("in.bin", 0);
             if (!r) return std::string("nothing");
             std::string out = std::to_string(zu_file_getsize("inside/entry.bin")) + " bytes inside";
             zu_filevirtual_delete(r);
             return out;
         },
         "5 bytes inside"},
        {"pack",
         [] {
             return written([](const char* name) { zu_packfile_save(name, "inner.txt", "packed text", 3, 11, "", 0); });
         },
         [] {
             char inner[ZU_FILECHUNCK_STRINGSIZE] = {};
             int method = -1, cipher = -1, size = -1;
             zu_packfile_getinfo("in.bin", inner, &method, &cipher, &size);
             void* data = nullptr;
             int bytes = 0;
             zu_packfile_load("in.bin", nullptr, &data, &bytes, "");
             if (!data) return std::string(method == 0 && size == 0 && !inner[0] ? "nothing" : "information only");
             std::string out = std::string(inner) + " " + std::to_string(method) + " " +
                               std::string(static_cast<const char*>(data), size_t(bytes));
             zu_mem_deallocdebug(data, "zu_packfile", __LINE__);
             return out;
         },
         "inner.txt 3 packed text"},
        {"localizer",
         [] {
             Bytes b{0xFF, 0xFE};
             for (char c : std::string("greet, hi, \"Hello\", 100\n")) {
                 b.push_back(uint8_t(c));
                 b.push_back(0);
             }
             return b;
         },
         [] {
             zu_localizer_load("in.bin");
             const int32_t n = zu_localizer_getnbid();
             zu_localizer_free();
             return n ? std::to_string(n) + " entry" : std::string("nothing");
         },
         "1 entry"},
        // Both documents take the lines from the one open: the second reads
        // them again from the start.
        {"help include", [] { return text("alpha\nbeta\n"); },
         [] {
             zu_help_textopen("help.txt");
             zu_help_htmlopen("help.html", "T");
             host::debugClear();  // the documents' own notes
             zu_help_ifile("in.bin", 255, 0, 0, 0);
             const std::vector<std::string> said = host::debugLines();
             zu_help_textclose();
             zu_help_htmlclose();
             host::debugClear();
             if (!said.empty()) return "line " + said.front();
             const std::string t = hostText(root(true) / "help.txt");
             const std::string h = hostText(root(true) / "help.html");
             const size_t lines = count(t, "    alpha") + count(t, "    beta") + count(h, "alpha") + count(h, "beta");
             return lines ? "text " + std::to_string(count(t, "    alpha") + count(t, "    beta")) + ", html " +
                                std::to_string(count(h, "alpha") + count(h, "beta"))
                          : std::string("nothing");
         },
         "text 2, html 2"},
    };
    enum State { missing, empty, full };
    for (const Loader& l : loaders) {
        const Bytes good = l.good();
        ASSERT_FALSE(good.empty()) << l.name;
        for (bool work : {false, true}) {
            for (State state : {missing, empty, full}) {
                SCOPED_TRACE(std::string(l.name) + (work ? ", work root, " : ", disc root, ") +
                             (state == missing ? "missing" : state == empty ? "empty" : "full"));
                fs::remove(root(false) / "in.bin");
                fs::remove(root(true) / "in.bin");
                if (state != missing) zu_test_writehostfile(root(work) / "in.bin", state == full ? good : Bytes{});
                host::debugClear();
                EXPECT_EQ(l.load(), state == full ? l.loaded : std::string("nothing"));
                EXPECT_TRUE(host::debugLines().empty()) << host::debugLines().front();
                EXPECT_EQ(ptr_tfileglobal.nbhandle, 0);
                EXPECT_EQ(ptr_tfilechunck.stack ? zu_xarray_getnbcell(ptr_tfilechunck.stack) : 0, 0);
            }
        }
    }
}

// Two memory files may share a name; an open finds the newest. A memory copy
// of that name holds the whole file the open finds, its length taken from
// the same open (not the oldest file's length).
TEST_F(FileLoaders, MemoryCopyHoldsTheWholeFileTheOpenFinds)
{
    zu_filememory_directinstall("dup.bin", "old", 3);
    zu_filememory_directinstall("dup.bin", "newest", 6);
    zu_filememory_install("dup.bin");
    ASSERT_EQ(ptr_tfileglobal.nbmemory, 3);
    const zu_tfilememorydata* copy = ptr_tfileglobal.memory[2].data;
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(copy->data), size_t(copy->length)), "newest");
    EXPECT_EQ(ptr_tfileglobal.nbhandle, 0);
}

// The archive builder takes a file to add from one open: a missing or empty
// file is "not found" (one line, nothing added); a full one that cannot be
// added (no archive being built) is closed again.
TEST_F(FileLoaders, ArchiveBuilderAddsOnlyFilesThatHoldBytes)
{
    zu_test_writehostfile(root(false) / "empty.bin", {});
    zu_test_writehostfile(root(false) / "full.bin", text("full"));
    host::debugClear();
    EXPECT_EQ(zu_filevirtual_createaddfile("full.bin", "full.bin"), -1);  // no archive open
    EXPECT_EQ(ptr_tfileglobal.nbhandle, 0);

    ASSERT_EQ(zu_filevirtual_createopen("out.fvr"), 0);
    struct Case {
        const char* source;
        int32_t result;
        const char* line;
    };
    const Case cases[] = {{"missing.bin", -1, "Error: File not found:"},
                          {"empty.bin", -1, "Error: File not found:"},
                          {"full.bin", 0, nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        host::debugClear();
        EXPECT_EQ(zu_filevirtual_createaddfile(c.source, c.source), c.result);
        bool said = false;
        for (const std::string& l : host::debugLines()) said = said || l.find("File not found") != std::string::npos;
        EXPECT_EQ(said, c.line != nullptr);
        host::debugClear();
        EXPECT_EQ(zu_filevirtual_createaddpackfile(c.source, "packed.bin", 0, "", 0) == -1, c.result == -1);
        said = false;
        for (const std::string& l : host::debugLines()) said = said || l.find("Error: File not found!") != std::string::npos;
        EXPECT_EQ(said, c.line != nullptr);
    }
    zu_filevirtual_createclose();
    EXPECT_EQ(ptr_tfileglobal.nbhandle, 0);
    zu_tfilevirtual* r = zu_filevirtual_insert("out.fvr", 0);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(zu_filevirtual_getnbfile(r), 2);  // full.bin and its packed copy
    zu_filevirtual_delete(r);
}

// Attach reads the archive from one open and asks the target by name (an
// open for writing would make it): a missing or empty archive or target
// leaves everything as it was.
TEST_F(FileLoaders, AttachNeedsAFullArchiveAndAnExistingTarget)
{
    const Bytes archive = text("archive bytes");
    const Bytes target = text("head");
    struct Case {
        const char* name;
        const Bytes* archive;  // null: missing
        const Bytes* target;
        bool attached;
    };
    const Bytes none;
    const Case cases[] = {
        {"missing archive", nullptr, &target, false}, {"empty archive", &none, &target, false},
        {"missing target", &archive, nullptr, false}, {"empty target", &archive, &none, false},
        {"both full", &archive, &target, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const char* name : {"a.fvr", "t.bin"}) {
            fs::remove(root(false) / name);
            fs::remove(root(true) / name);
        }
        if (c.archive) zu_test_writehostfile(root(false) / "a.fvr", *c.archive);
        if (c.target) zu_test_writehostfile(root(true) / "t.bin", *c.target);
        host::debugClear();
        zu_filevirtual_attach("a.fvr", "t.bin");
        EXPECT_TRUE(host::debugLines().empty());
        EXPECT_EQ(ptr_tfileglobal.nbhandle, 0);
        if (c.attached) {
            Bytes expected = target;
            expected.insert(expected.end(), archive.begin(), archive.end());
            for (uint8_t b : {4, 0, 0, 0}) expected.push_back(b);
            EXPECT_EQ(zu_test_readhostfile(root(true) / "t.bin"), expected);
        } else {
            EXPECT_EQ(fs::exists(root(true) / "t.bin"), c.target != nullptr);
            if (c.target) {
                EXPECT_EQ(zu_test_readhostfile(root(true) / "t.bin"), *c.target);
            }
        }
    }
}

}  // namespace
