// Class files: the KOSX round trip, version gates, packs, missing and damaged
// chunks, link groups of repeated loads, freeing and memory optimisation.
#include <cstring>

#include "kos_testutil.h"
#include "zu_file.h"
#include "zu_filememory.h"
#include "zu_kos_internal.h"
#include "zu_packfile.h"
#include "zu_stringarray.h"

namespace {

using KosFile = KosTest;

// A class that fills every sub-chunk.
zu_kosbuilder fullclass(const char* name = "Full")
{
    // The counts checked later come from this script: 8 instructions, 3 labels (start at 0, done
    // at 5, sub at 6), 12 bytes of string data for "hello" and "world" with their zeros, 3 data
    // words and 6 data bytes. Adding anything here changes those numbers, and the damage cases
    // that sit just past them.
    zu_kosbuilder b(name);
    b.dimint("count", 3).dimfloat("scale", 1.5f).dimvoid("handle", -8);
    b.conststring("greeting", "hello").conststring("other", "world");
    b.labeldata("words").dataint(11).datafloat(2.5f).dataint(-4);
    b.labeldatabyte("bytes").databyte(1).databyte(2).datastring("abc");
    b.label("start").op("add", {"count", "1"}).line(10);
    b.op("mov", {"handle", "greeting"}).op("mov", {"scale", "2.25"});
    b.op("ifgreat", {"count", "100", "done"}).op("gosub", {"sub"});
    b.label("done").op("end", {"count"});
    b.label("sub").op("add", {"count", "sizeof::long"}).op("ret");
    return b;
}

// Writes the class to a memory file and returns a copy of its bytes. The copy must be taken before
// the uninstall, which gives up the file the buffer belongs to. With no buffer the result is an
// empty vector.
std::vector<uint8_t> saved(zu_tkos* k)
{
    zu_filememory_directcreate("saved.kox");
    zu_kos_save(k, "saved.kox");
    void* data = nullptr;
    int32_t size = 0;
    zu_filememory_getbuffer("saved.kox", &data, &size);
    std::vector<uint8_t> out;
    if (data) out.assign(static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
    zu_filememory_uninstall("saved.kox");
    return out;
}

// Joins byte runs in the given order. It serves both for whole KOSX chunks set one after another
// in a file and for the fields of a single payload.
std::vector<uint8_t> concat(std::initializer_list<std::vector<uint8_t>> parts)
{
    std::vector<uint8_t> out;
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

// Puts the bytes under a memory file name and loads them from there. The result is null when the
// first class is refused as damaged, so callers that expect success assert on it first.
zu_tkos* loadbytes(const std::vector<uint8_t>& bytes, const char* name = "test.kox")
{
    zu_kos_putmemoryfile(name, bytes);
    return zu_kos_load(name);
}

TEST_F(KosFile, RoundTripKeepsEverySubChunkAndWritesNoAddress)
{
    const std::vector<uint8_t> original = fullclass().kosx();
    zu_tkos* k = loadbytes(original);
    ASSERT_NE(k, nullptr);
    EXPECT_STREQ(k->name, "Full");
    EXPECT_EQ(k->nbinstruction, 8);
    EXPECT_EQ(k->nblabel, 3);
    EXPECT_EQ(k->nbvariable, 3);
    EXPECT_EQ(k->nbstringtable, 2);
    EXPECT_EQ(k->nbstringdata, 12);
    EXPECT_EQ(k->nbworddata, 3);
    EXPECT_EQ(k->nbbytedata, 6);
    // A float in the data words is held as its 32-bit pattern, widened with zeros to 64 bits, and
    // not as a converted number.
    EXPECT_EQ(k->worddata[1], uint64_t(std::bit_cast<uint32_t>(2.5f)));
    // The literal is split because "\x02abc" would read a, b and c as further hex digits of the
    // escape. Comparing 6 bytes takes in the zero that ends "abc".
    EXPECT_EQ(std::memcmp(k->bytedata, "\x01\x02" "abc", 6), 0);
    EXPECT_EQ(zu_kos_getlabeladress(k, "sub"), 6);
    // The file holds the value in 32 bits, so -8 has to be sign-extended to the width of a
    // pointer.
    EXPECT_EQ(kos_void(k, "handle"), reinterpret_cast<void*>(intptr_t(-8)));
    EXPECT_EQ(k->instruction[0].line, 10);
    EXPECT_EQ(k->flags, ZU_KOS_FLAG_RESOLVED | ZU_KOS_FLAG_BOUND);
    EXPECT_NE(k->paramblock, nullptr);
    // The operands of all instructions lie in one block. The first add has two, so the operands of
    // the next instruction begin at index 2.
    EXPECT_EQ(k->instruction[0].param, k->paramblock);
    EXPECT_EQ(k->instruction[1].param, k->paramblock + 2);

    // Running sets a pointer into the class in a variable; the writer stores
    // none of it, so a second writing gives the same bytes.
    EXPECT_EQ(kos_run(k, "start"), 0);
    // count starts at 3, the first add makes it 4, 4 is not greater than 100 so the jump to done
    // is not taken, and the subroutine adds sizeof::long, which is 4 here: 8 in all.
    EXPECT_EQ(kos_int(k, "count"), 8);
    EXPECT_STREQ(static_cast<const char*>(kos_void(k, "handle")), "hello");
    const std::vector<uint8_t> again = saved(k);
    EXPECT_EQ(zu_kos_child(again, "VARB"), zu_kos_child(saved(k), "VARB"));
    // These chunks are compared with the bytes from before the load, since neither binding nor
    // running may show in them. VARB can't be, because the run changed the variables' values; it
    // is compared with another save instead.
    EXPECT_EQ(zu_kos_child(again, "KYWD"), zu_kos_child(original, "KYWD"));
    EXPECT_EQ(zu_kos_child(again, "TABS"), zu_kos_child(original, "TABS"));
    EXPECT_EQ(zu_kos_child(again, "DATA"), zu_kos_child(original, "DATA"));
    EXPECT_EQ(zu_kos_child(again, "KYWT"), zu_kos_child(original, "KYWT"));
    EXPECT_EQ(zu_kos_child(again, "LABE"), zu_kos_child(original, "LABE"));
    // The host address now held by "handle" is written as 0.
    const std::vector<uint8_t> varb = zu_kos_child(again, "VARB");
    // handle is the last variable declared, so its value is the last 4 bytes of VARB. The size
    // check keeps the iterator arithmetic below in range.
    ASSERT_GE(varb.size(), 4u);
    EXPECT_EQ(std::vector<uint8_t>(varb.end() - 4, varb.end()), zu_kos_le32(0));
    zu_kos_free(k);
}

TEST_F(KosFile, SubChunksInTheWriterOrderAndTheBanner)
{
    const std::vector<uint8_t> bytes = fullclass().kosx();
    const char* order[] = {"VERS", "CLAS", "NSTK", "NSTK", "NLAB", "LABE", "NKWD", "KYWD", "KYWT", "NTBS", "TABS",
                           "NDTS", "DATS", "NTAB", "TABL", "NDAT", "DATA", "NTBB", "TABB", "NDTB", "DATB", "NVAR",
                           "VARB", "GSRC", "INFO"};
    // Skips the tag and size of the outer KOSX chunk, 4 bytes each, to reach the first sub-chunk.
    size_t p = 8;
    for (const char* tag : order) {
        // Both the tag and the size are read from these 8 bytes, so they must lie inside the file
        // before either is touched.
        ASSERT_LE(p + 8, bytes.size()) << tag;
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes.data() + p), 4), tag);
        // The size is little-endian and counts its own 8-byte header, so adding it to the start of
        // a chunk gives the start of the next. After the last tag the position must equal the file
        // size, which rules out trailing bytes.
        p += size_t(bytes[p + 4] | bytes[p + 5] << 8 | bytes[p + 6] << 16 | bytes[p + 7] << 24);
    }
    EXPECT_EQ(p, bytes.size());
    // The two NSTK chunks differ only by position: the first is the call stack, the second the
    // data stack. Code that looks them up by tag has to keep that order.
    EXPECT_EQ(zu_kos_child(bytes, "VERS"), zu_kos_le32(8194));
    EXPECT_EQ(zu_kos_child(bytes, "NSTK"), zu_kos_le32(256));
    // A class without source keeps an empty ETXT chunk.
    EXPECT_EQ(zu_kos_child(bytes, "GSRC"), zu_kos_chunk("ETXT", {}));
    const std::vector<uint8_t> info = zu_kos_child(bytes, "INFO");
    EXPECT_FALSE(info.empty());
    // The banner text is stored without a closing zero, so a reader can't treat the payload as a C
    // string.
    EXPECT_NE(info.back(), 0);
    // A null class is an empty KOSX chunk.
    zu_filememory_directcreate("empty.kox");
    int32_t h = -1;
    zu_file_open("empty.kox", &h, 2);
    // 8 is the bare header, a tag and a size with no payload.
    EXPECT_EQ(zu_kos_savechunck(nullptr, h), 8);
    zu_file_close(h);
}

TEST_F(KosFile, ASecondLoadSharesTheClassInANewGroup)
{
    const std::vector<uint8_t> bytes = fullclass().kosx();
    zu_tkos* a = loadbytes(bytes);
    zu_tkos* b = loadbytes(bytes);
    // The second load returns the class already in memory, so there is one class but two link
    // groups, and the reference count reads 1 after two loads.
    EXPECT_EQ(a, b);
    EXPECT_EQ(zu_kos_getref(a), 1);
    EXPECT_EQ(ptr_tkos.nblink, 2);
    EXPECT_EQ(zu_kos_getnbclass(), 1);
    // a and b are the same pointer, so each load is paid back by one free on it. The first only
    // drops the extra reference; the second removes the class and the last link group.
    zu_kos_free(a);
    EXPECT_EQ(zu_kos_getnbclass(), 1);
    EXPECT_EQ(zu_kos_getnblink(a), 1);
    zu_kos_free(a);
    EXPECT_EQ(zu_kos_getnbclass(), 0);
    EXPECT_EQ(ptr_tkos.nblink, 0);
}

TEST_F(KosFile, RegistersComeFirstAndVariablesGoWithTheirClass)
{
    zu_kosbuilder first("First");
    first.dimint("p").dimint("q");
    zu_tkos* f = first.load();
    // The registers take indices 0 to 383, in triples of $d, $f and $a: $a127 is 127 * 3 + 2 =
    // 383. The two variables of this class follow at 384 and 385, which makes 386.
    EXPECT_EQ(zu_kos_getnbvariable(), 386);
    EXPECT_STREQ(zu_kos_getvariablename(0), "$d0");
    EXPECT_STREQ(zu_kos_getvariablename(1), "$f0");
    EXPECT_STREQ(zu_kos_getvariablename(383), "$a127");
    EXPECT_EQ(kos_var(f, "p"), 384);
    zu_kosbuilder second("Second");
    second.dimint("x").op("mov", {"x", "5"}).op("end", {"x"});
    zu_tkos* s = second.load();
    EXPECT_EQ(kos_var(s, "x"), 386);
    zu_kos_free(f);
    // Freeing the first class closes the gap of two in the variable table, so x moves from 386 to
    // 384. A bound operand keeps the variable's index in its kind, so that has to be renumbered
    // too, or the mov would write to the wrong slot.
    EXPECT_EQ(kos_var(s, "x"), 384);
    EXPECT_EQ(s->instruction[0].param[0].kind, 384);
    EXPECT_EQ(kos_run(s), 0);
    EXPECT_EQ(kos_int(s, "x"), 5);
    zu_kos_free(s);
    // The registers go with the last class as well, so the count falls to 0 and not to 384.
    EXPECT_EQ(zu_kos_getnbvariable(), 0);
}

// The uninstall keeps the classes; once the last is freed it gives the class
// table back (a program that ran one script stopped with it allocated).
TEST_F(KosFile, UninstallKeepsTheClassesAndGivesAnEmptiedTableBack)
{
    zu_tkos* k = fullclass().load();
    ASSERT_NE(k, nullptr);
    zu_kos_uninstall();
    EXPECT_EQ(zu_kos_getnbclass(), 1);
    EXPECT_NE(ptr_tkos.klass, nullptr);
    zu_kos_free(k);
    EXPECT_EQ(zu_kos_getnbclass(), 0);
    EXPECT_NE(ptr_tkos.klass, nullptr);  // kept for the next class until then
    zu_kos_uninstall();
    // Pointer and capacity are cleared together; a capacity left over beside a null table would
    // stop the next load from growing it.
    EXPECT_EQ(ptr_tkos.klass, nullptr);
    EXPECT_EQ(ptr_tkos.capclass, 0);
    zu_tkos* again = fullclass().load();  // the table grows again
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(zu_kos_getnbclass(), 1);
    zu_kos_free(again);
}

TEST_F(KosFile, VersionGates)
{
    const std::vector<uint8_t> good = fullclass("Good").kosx();
    // 6226 keeps the name in a fixed 512-byte field.
    std::vector<uint8_t> field(512, 0);
    // Only the three letters are copied; the zero that ends the name comes from the zeroed field.
    std::memcpy(field.data(), "Old", 3);
    const std::vector<uint8_t> old =
        zu_kos_replacechild(zu_kos_replacechild(good, "VERS", zu_kos_le32(6226)), "CLAS", field);
    zu_tkos* k = loadbytes(old);
    ASSERT_NE(k, nullptr);
    EXPECT_STREQ(k->name, "Old");
    zu_kos_free(k);
    // 6227 has the packed name of the current writer.
    k = loadbytes(zu_kos_replacechild(good, "VERS", zu_kos_le32(6227)));
    ASSERT_NE(k, nullptr);
    EXPECT_STREQ(k->name, "Good");
    zu_kos_free(k);
    // A short fixed field is damage.
    EXPECT_EQ(loadbytes(zu_kos_replacechild(old, "CLAS", {'O', 0})), nullptr);

    // Out of the range: refused with three lines, the next class loads.
    for (int32_t version : {6225, 9000}) {
        host::debugClear();
        const std::vector<uint8_t> refused =
            zu_kos_replacechild(fullclass("Late").kosx(), "VERS", zu_kos_le32(version));
        // The refused class stands between two good ones, so the count of 2 shows that a wrong
        // version skips that class and goes on reading the file.
        k = loadbytes(concat({good, refused, fullclass("Third").kosx()}));
        ASSERT_NE(k, nullptr);
        EXPECT_STREQ(k->name, "Good");
        EXPECT_EQ(zu_kos_getnbclass(), 2);
        EXPECT_NE(zu_kos_getnamedclass("Third"), nullptr);
        EXPECT_TRUE(kos_printed("zu_kos_loadchunck() error: wrong version found, class: Late"));
        EXPECT_TRUE(kos_printed("Internal error"));
        EXPECT_TRUE(kos_printed("Line:0"));
        // Frees every class that came from the same file. A plain free of k would leave Third
        // loaded.
        zu_kos_freelink(k);
        EXPECT_EQ(zu_kos_getnbclass(), 0);
    }
}

TEST_F(KosFile, MissingChunksStopTheLoad)
{
    const std::vector<uint8_t> good = fullclass("Good").kosx();
    const std::vector<uint8_t> base = fullclass("Broken").kosx();
    const char* tags[] = {"VERS", "CLAS", "NLAB", "LABE", "NKWD", "KYWD", "NTBS", "TABS", "NDTS", "DATS", "NTAB",
                          "TABL", "NDAT", "DATA", "NTBB", "TABB", "NDTB", "DATB", "NVAR", "VARB"};
    // Each pass drops one required chunk. The zero counts check that whatever was set up before
    // the gap was found, such as the class entry, its variables and its link group, is undone.
    for (const char* tag : tags) {
        host::debugClear();
        EXPECT_EQ(loadbytes(zu_kos_removechild(base, tag)), nullptr) << tag;
        EXPECT_TRUE(kos_printed(std::string("zu_kos_loadchunck() error: [") + tag + "] not found!")) << tag;
        EXPECT_EQ(zu_kos_getnbclass(), 0) << tag;
        EXPECT_EQ(zu_kos_getnbvariable(), 0) << tag;
        EXPECT_EQ(ptr_tkos.nblink, 0) << tag;
    }
    host::debugClear();
    // Index 1 picks the second NSTK, the data stack, which the loader reports under the name NSTD.
    // To get the NSTK message both have to be removed, as below.
    EXPECT_EQ(loadbytes(zu_kos_removechild(base, "NSTK", 1)), nullptr);
    EXPECT_TRUE(kos_printed("zu_kos_loadchunck() error: [NSTD] not found!"));
    EXPECT_EQ(loadbytes(zu_kos_removechild(zu_kos_removechild(base, "NSTK"), "NSTK")), nullptr);
    EXPECT_TRUE(kos_printed("zu_kos_loadchunck() error: [NSTK] not found!"));

    // The classes read before the broken one stay loaded and bound.
    zu_tkos* k = loadbytes(concat({good, zu_kos_removechild(base, "KYWD"), fullclass("After").kosx()}));
    ASSERT_NE(k, nullptr);
    EXPECT_STREQ(k->name, "Good");
    EXPECT_EQ(zu_kos_getnbclass(), 1);
    EXPECT_EQ(kos_run(k, "start"), 0);
    zu_kos_free(k);

    // Optional chunks: without GSRC the class loads with no source.
    k = loadbytes(zu_kos_removechild(base, "GSRC"));
    ASSERT_NE(k, nullptr);
    EXPECT_EQ(k->source, nullptr);
    zu_kos_free(k);
}

TEST_F(KosFile, DamagedChunksAreRefused)
{
    const std::vector<uint8_t> base = fullclass("Bad").kosx();
    // Builds a KYWD payload for one instruction: a 16-byte head whose last two words are the
    // opcode and the stated operand count, then extra operands of 7 zero words, 28 bytes each.
    // Passing a count that differs from extra makes a record that claims more operands than it
    // holds.
    auto kywd = [](int32_t opcode, int32_t count, int32_t extra) {
        std::vector<uint8_t> b = concat({zu_kos_le32(1), zu_kos_le32(1), zu_kos_le32(opcode), zu_kos_le32(count)});
        for (int32_t i = 0; i < extra * 7; ++i) {
            const std::vector<uint8_t> w = zu_kos_le32(0);
            b.insert(b.end(), w.begin(), w.end());
        }
        return b;
    };
    // Takes the base bytes last so that calls can be nested, each replacing one more chunk.
    auto one = [](const char* tag, const std::vector<uint8_t>& payload, const std::vector<uint8_t>& b) {
        return zu_kos_replacechild(b, tag, payload);
    };
    // A chunk whose stated size passes the bytes around it.
    auto cut = [](std::vector<uint8_t> chunk) {
        chunk.resize(chunk.size() / 2);
        return chunk;
    };
    // A class cut to one instruction must also lose its labels: those of the base class point at
    // instructions 0, 5 and 6, and the last two would then lie past the code and be reported as
    // LABE instead of KYWD.
    auto withone = [&](const std::vector<uint8_t>& payload) {
        return one("KYWD", payload, one("NKWD", zu_kos_le32(1), one("NLAB", zu_kos_le32(0), base)));
    };
    // The tag is the chunk the loader is expected to name, which is not always the one altered. A
    // count too large in NKWD, for example, only shows when the instructions in KYWD run out.
    struct Damage {
        const char* what;
        std::vector<uint8_t> bytes;
        const char* tag;
    };
    // Several cases sit just past a limit of the base class: 4 words where 3 exist, 13 string
    // bytes where there are 12, byte offset 7 in 6 bytes. The DATS case keeps all 12 bytes and
    // replaces only the final zero, so the count still fits and the fault appears when TABS refers
    // to the string. The values near 1 << 30 are for sizes that could overflow when multiplied or
    // be allocated before they are checked.
    const Damage cases[] = {
        {"instruction count past the bytes", one("NKWD", zu_kos_le32(1 << 28), base), "KYWD"},
        {"negative instruction count", one("NKWD", zu_kos_le32(-1), base), "NKWD"},
        {"opcode rem", withone(kywd(0, 0, 0)), "KYWD"},
        {"opcode of a directive", withone(kywd(0x54, 0, 0)), "KYWD"},
        {"opcode past the table", withone(kywd(500, 0, 0)), "KYWD"},
        {"negative opcode", withone(kywd(-3, 0, 0)), "KYWD"},
        {"nop with an operand", withone(kywd(0x01, 1, 1)), "KYWD"},
        {"add with one operand", withone(kywd(0x1b, 1, 1)), "KYWD"},
        {"operands past the bytes", withone(kywd(0x1b, 2, 1)), "KYWD"},
        {"huge operand count", withone(kywd(0x4d, 1 << 30, 0)), "KYWD"},
        {"label count past the bytes", one("NLAB", zu_kos_le32(1000), base), "LABE"},
        {"label past the code",
         one("LABE", concat({zu_kos_le32(99), zu_kos_le32(2), {'x', 0}, zu_kos_le32(0)}), one("NLAB", zu_kos_le32(1), base)),
         "LABE"},
        {"name longer than its chunk",
         one("LABE", concat({zu_kos_le32(0), zu_kos_le32(1 << 30), zu_kos_le32(0)}), one("NLAB", zu_kos_le32(1), base)),
         "LABE"},
        {"string offset past the data", one("TABS", concat({zu_kos_le32(2), {'s', 0}, zu_kos_le32(40)}), one("NTBS", zu_kos_le32(1), base)), "TABS"},
        {"string without its zero", one("DATS", {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd', '!'}, base), "TABS"},
        {"word cell past the data", one("TABL", concat({zu_kos_le32(2), {'w', 0}, zu_kos_le32(4)}), one("NTAB", zu_kos_le32(1), base)), "TABL"},
        {"byte offset past the data", one("TABB", concat({zu_kos_le32(2), {'b', 0}, zu_kos_le32(7)}), one("NTBB", zu_kos_le32(1), base)), "TABB"},
        {"word count past the bytes", one("NDAT", zu_kos_le32(4), base), "DATA"},
        {"string data count past the bytes", one("NDTS", zu_kos_le32(13), base), "DATS"},
        {"byte data count past the bytes", one("NDTB", zu_kos_le32(1 << 30), base), "DATB"},
        {"negative table count", one("NTBB", zu_kos_le32(-2), base), "NTBB"},
        {"variable record cut", one("VARB", concat({zu_kos_le32(2), {'v', 0}, zu_kos_le32(0)}), one("NVAR", zu_kos_le32(1), base)), "VARB"},
        {"variable count past the bytes", one("NVAR", zu_kos_le32(1 << 20), base), "VARB"},
        {"negative call stack", one("NSTK", zu_kos_le32(-1), base), "NSTK"},
        {"huge data stack", zu_kos_replacechild(base, "NSTK", zu_kos_le32(1 << 30), 1), "NSTK"},
        {"empty VERS", one("VERS", {}, base), "VERS"},
        {"symbol names cut short", one("KYWT", cut(zu_kos_child(base, "KYWT")), base), "KYWT"},
    };
    for (const Damage& c : cases) {
        // Clears the console so that a message from the case before can't satisfy this one.
        host::debugClear();
        EXPECT_EQ(loadbytes(c.bytes), nullptr) << c.what;
        EXPECT_TRUE(kos_printed(std::string("zu_kos_loadchunck() error: [") + c.tag + "] damaged!") ||
                    kos_printed(std::string("zu_kos_loadchunck() error: [") + c.tag + "] not found!"))
            << c.what;
        EXPECT_EQ(zu_kos_getnbclass(), 0) << c.what;
        EXPECT_EQ(zu_kos_getnbvariable(), 0) << c.what;
        EXPECT_EQ(ptr_tkos.nblink, 0) << c.what;
        // The stacks must not stay allocated when no class was loaded.
        EXPECT_EQ(ptr_tkos.stackcap, 0) << c.what;
    }
    // A file that is no chunk file at all gives null quietly.
    host::debugClear();
    // With no class chunk at the start there is nothing to name in a message; an empty file takes
    // the same way out.
    EXPECT_EQ(loadbytes({'n', 'o', 't', ' ', 'k', 'o', 's', 'x', '!', '!'}), nullptr);
    EXPECT_EQ(loadbytes({}), nullptr);
}

TEST_F(KosFile, AStoredVariableIndexIsNeverTrusted)
{
    // A number whose operand claims to be variable 5: the stored index means
    // nothing in this run; the operand falls back to the constant 0 and the
    // run reads no slot through it.
    zu_kosbuilder b("Idx");
    b.op("iflow", {"3", "4", "yes"}).op("end", {"0"}).label("yes").op("end", {"1"});
    std::vector<uint8_t> bytes = b.kosx();
    std::vector<uint8_t> kywd = zu_kos_child(bytes, "KYWD");
    const std::vector<uint8_t> five = zu_kos_le32(5);
    // The first instruction's head takes 16 bytes and the kind is the second word of its operand,
    // hence 16 + 4.
    std::copy(five.begin(), five.end(), kywd.begin() + 16 + 4);  // operand 0's kind
    zu_tkos* k = loadbytes(zu_kos_replacechild(bytes, "KYWD", kywd));
    ASSERT_NE(k, nullptr);
    EXPECT_EQ(k->instruction[0].param[0].kind, ZU_KOS_KIND_INT);
    EXPECT_EQ(kos_run(k), 0);
    EXPECT_EQ(zu_kos_getvariabledresult(), 1);  // 0 < 4
    zu_kos_free(k);
}

TEST_F(KosFile, PlainAndEncipheredPacks)
{
    const std::vector<uint8_t> bytes = fullclass("Packed").kosx();
    zu_kos_putmemoryfile("plain.kox", bytes);
    ASSERT_EQ(zu_packfile_save("a.koz", "plain.kox", bytes.data(), 3, int(bytes.size()), "", 0), 0);
    // Sets the password used for loading. The save calls get theirs as an argument, so this only
    // has to come before the first load of the enciphered pack.
    zu_kos_setpackpassword("owner's secret");
    ASSERT_EQ(zu_packfile_save("a.koc", "plain.kox", bytes.data(), 3, int(bytes.size()), "owner's secret", 1), 0);
    zu_tkos* z = zu_kos_load("a.koz");
    ASSERT_NE(z, nullptr);
    EXPECT_STREQ(z->name, "Packed");
    zu_tkos* c = zu_kos_load("a.koc");
    // Both packs hold the same class, so the second load shares the first one's and raises its
    // reference count. Two frees are needed before the next part starts with no class loaded.
    EXPECT_EQ(c, z);
    EXPECT_EQ(zu_kos_getref(z), 1);
    zu_kos_free(z);
    zu_kos_free(z);

    // A pack of a pack.
    const int32_t n = zu_file_getsize("a.koc");
    // Keeps at least one byte so that a failed size query doesn't turn into a huge vector size;
    // the read check below then ends the test.
    std::vector<uint8_t> packed(size_t(n > 0 ? n : 1));
    int32_t h = -1;
    ASSERT_GE(zu_file_open("a.koc", &h, 1), 0);
    ASSERT_EQ(zu_file_read(h, packed.data(), n), n);
    zu_file_close(h);
    // The outer pack is plain and the inner one enciphered, so loading b.koz unpacks twice and
    // still needs the password set above.
    ASSERT_EQ(zu_packfile_save("b.koz", "a.koc", packed.data(), 0, n, "", 0), 0);
    zu_tkos* p = zu_kos_load("b.koz");
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(kos_run(p, "start"), 0);
    zu_kos_free(p);

    // Another password opens nothing; the default password is not this one.
    zu_kos_setpackpassword("wrong");
    EXPECT_EQ(zu_kos_load("a.koc"), nullptr);
    zu_kos_setpackpassword(nullptr);
    EXPECT_EQ(zu_kos_load("a.koc"), nullptr);
    EXPECT_EQ(zu_kos_getnbclass(), 0);
    // The password never reaches the console.
    for (const std::string& l : kos_lines()) EXPECT_EQ(l.find("secret"), std::string::npos) << l;
}

TEST_F(KosFile, SaveAndLoadThroughTheWorkRoot)
{
    zu_tkos* k = fullclass("Disk").load();
    zu_kos_save(k, "disk.kox");
    // The class is freed before the load so that what comes back is built from the file and not
    // shared with the one in memory.
    zu_kos_free(k);
    EXPECT_GT(zu_file_getsize("disk.kox"), 0);
    k = zu_kos_load("disk.kox");
    ASSERT_NE(k, nullptr);
    EXPECT_STREQ(k->name, "Disk");
    zu_kos_free(k);
    // Every loaded class into one file.
    zu_tkos* a = fullclass("A").load();
    zu_tkos* b = fullclass("B").load();
    zu_kos_saveall("all.kox");
    zu_kos_free(a);
    zu_kos_free(b);
    a = zu_kos_load("all.kox");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(zu_kos_getnbclass(), 2);
    // Both classes of the file belong to one link group, which is why a single freelink on the
    // first empties the table.
    EXPECT_EQ(zu_kos_getnblink(a), 2);
    zu_kos_freelink(a);
    EXPECT_EQ(zu_kos_getnbclass(), 0);
}

TEST_F(KosFile, WithoutSymbolNamesNumbersStayAndNamesGoToZero)
{
    zu_kosbuilder b("NoNames");
    // number starts at instruction 0 and name at instruction 1, which the two execute calls below
    // pick by number because no symbol names are kept.
    b.dimint("x", 3).label("number").op("end", {"42"}).label("name").op("end", {"x"}).nosymbols();
    zu_tkos* k = b.load();
    ASSERT_NE(k, nullptr);
    EXPECT_EQ(k->symbol, nullptr);
    EXPECT_EQ(zu_kos_execute(k, 0, 0, nullptr, 0.0f), 0);
    EXPECT_EQ(zu_kos_getvariabledresult(), 42);
    // The variable operand has no name to bind: it is the constant 0.
    EXPECT_EQ(zu_kos_execute(k, 1, 0, nullptr, 0.0f), 0);
    EXPECT_EQ(zu_kos_getvariabledresult(), 0);
    // Registering by name finds nothing.
    EXPECT_EQ(zu_kos_registerintfunction(k, "x", +[]() -> int32_t { return 0; }), -1);
    zu_kos_free(k);
}

TEST_F(KosFile, OptimisedClassesKeepLabelsStringsAndNumbers)
{
    zu_kosbuilder b("Opt");
    b.dimint("x", 1).conststring("msg", "hi");
    b.label("start").op("gosub", {"@l1"}).op("end", {"x"});
    b.label("@l1").op("add", {"x", "5"}).op("ret");
    b.label("text").op("end", {"string::text"});
    b.label("number").op("end", {"42"});
    zu_tkos* k = b.load();
    zu_kos_optimizememory(k);
    EXPECT_EQ(zu_kos_getlabeladress(k, "start"), 0);
    // The optimiser renames a label that starts with @ but keeps its address, 2, after the gosub
    // and end of start. The gosub was resolved before that, so it still reaches the subroutine.
    EXPECT_EQ(zu_kos_getlabeladress(k, "@l1"), -1);
    EXPECT_EQ(zu_kos_getlabeladress(k, "@unreferenced"), 2);
    EXPECT_EQ(zu_stringarray_getstring(k->stringtablename, 0), std::string("unreferenced"));
    EXPECT_EQ(kos_run(k, "start"), 0);
    // x starts at 1 and the subroutine adds 5.
    EXPECT_EQ(zu_kos_getvariabledresult(), 6);
    EXPECT_EQ(kos_run(k, "text"), 0);
    EXPECT_STREQ(static_cast<const char*>(zu_kos_getvariablearesult()), "text");
    // The string operand and the number must survive both the optimiser and the file, so the same
    // labels are run again on the reloaded class. The first one is freed before that so the load
    // can't share it.
    const std::vector<uint8_t> bytes = saved(k);
    zu_kos_free(k);
    k = loadbytes(bytes);
    ASSERT_NE(k, nullptr);
    // The variable's name is gone: x reads as the constant 0.
    EXPECT_EQ(kos_run(k, "start"), 0);
    EXPECT_EQ(zu_kos_getvariabledresult(), 0);
    EXPECT_EQ(kos_run(k, "text"), 0);
    EXPECT_STREQ(static_cast<const char*>(zu_kos_getvariablearesult()), "text");
    EXPECT_EQ(kos_run(k, "number"), 0);
    EXPECT_EQ(zu_kos_getvariabledresult(), 42);
    zu_kos_free(k);
}

}  // namespace

namespace {

TEST_F(KosFile, TheLastClassTakesTheStacksWithIt)
{
    zu_tkos* k = zu_kosbuilder("Last").load();
    EXPECT_EQ(ptr_tkos.datacap, 256);
    // Leaves one value on the data stack on purpose, so that freeing the last class finds it in
    // use. The class must still be removed and the stack given back, with a message and no
    // failure.
    zu_kos_pushint(3);
    host::debugClear();
    zu_kos_free(k);
    EXPECT_TRUE(kos_printed("Error: zu_kos_deletecontainer() stackdata not empty"));
    EXPECT_TRUE(kos_printed("No classes"));
    EXPECT_EQ(ptr_tkos.datacap, 0);
    EXPECT_EQ(ptr_tkos.datadepth, 0);
    EXPECT_EQ(ptr_tkos.data, nullptr);
    EXPECT_EQ(ptr_tkos.stack, nullptr);
}

}  // namespace
