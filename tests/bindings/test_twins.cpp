// Scripts calling the engine's twins: a sample of every module, their
// results, the by-reference arguments they write back, the null handles they
// refuse and the source place they tag allocations with.
#include <cstring>
#include <string>

#include "twins_testutil.h"
#include "zu_bitmap.h"
#include "zu_driver.h"
#include "zu_driver_twins.h"
#include "zu_field.h"
#include "zu_keyboard.h"
#include "zu_kosbinder.h"
#include "zu_kostools.h"
#include "zu_lowmem.h"
#include "zu_math.h"
#include "zu_mouse.h"
#include "zu_plugin.h"
#include "zu_screen.h"
#include "zu_testpack.h"
#include "zu_testscreen.h"
#include "zu_winbox.h"
#include "zu_winbox_consoletwins.h"

namespace {

using Twins = TwinTest;

// The toolkit from the built-in pack, as the kernel installs it, on a screen
// of w x h when one is given.
void toolkit(int32_t w = 0, int32_t h = 0)
{
    // Zero sizes leave the screen unset, which is how the console test calls it; the window tests
    // pass 320x240 or 640x528. The size is set before the toolkit is installed.
    if (w > 0) zu_test_setscreen(w, h);
    zu_test_installtoolkit();
}

// A 512-byte script text buffer in the class's bytes.
void textbuffer(zu_kosbuilder& b, const std::string& name)
{
    // The label names the first of the bytes that follow. The tests that read k->bytedata as this
    // text rely on the buffer being the first byte data their class declares, so a new byte label
    // goes after it.
    b.labeldatabyte(name);
    // The zeros make the buffer an empty, terminated string before the script writes to it.
    for (int i = 0; i < 512; ++i) b.databyte(0);
}

// Shows the pattern of the tests here: the builder assembles one class with several labels, bind
// makes it callable, and run starts it at a label. Integer results come back in $d0, pointers in
// $a0 and floats in $f0; a mov keeps them in a variable before the next call replaces the
// register, and "end" hands its operand back as run's result.
TEST_F(Twins, Strings)
{
    zu_kosbuilder b("Strings");
    textbuffer(b, "buf");
    b.dimint("n").dimint("at").dimint("crc");
    b.label("edit");
    b.op("callcfunction", {"zu_str_copy", "buf", "string::hello"});
    b.op("callcfunction", {"zu_str_append", "buf", "string:: world"});
    b.op("callcfunction", {"zu_str_getsize", "buf"}).op("mov", {"n", "$d0"});
    b.op("callcfunction", {"zu_str_find", "buf", "string::world"}).op("mov", {"at", "$d0"});
    b.op("end", {"0"});
    // Each null case has its own label, so its return value and its report can be checked apart
    // from the successful calls.
    b.label("nullcopy").op("callcfunction", {"zu_str_copy", "0", "string::x"}).op("end", {"$d0"});
    b.label("nullfind").op("callcfunction", {"zu_str_find", "0", "string::x"}).op("end", {"$d0"});
    b.label("dectolong").op("callcfunction", {"zu_str_dectolong", "string::-12"}).op("end", {"$d0"});
    zu_tkos* k = bind(b);
    ASSERT_NE(k, nullptr);
    run(k, "edit");
    // "hello" has 5 characters and " world" 6, so the size is 11, and "world" starts at index 6,
    // after the space.
    EXPECT_EQ(intof(k, "n"), 11);
    EXPECT_EQ(intof(k, "at"), 6);
    EXPECT_STREQ(reinterpret_cast<const char*>(k->bytedata), "hello world");
    // A null buffer is refused with the row's failure value.
    EXPECT_EQ(run(k, "nullcopy"), -1);
    // Checked straight after its own run. A report does not carry over to later checks: other
    // tests here expect false after a run that follows a reported one.
    EXPECT_TRUE(refused("zu_str"));
    EXPECT_EQ(run(k, "nullfind"), 0);
    EXPECT_TRUE(refused("zu_str"));
    EXPECT_EQ(run(k, "dectolong"), -12);
    zu_kos_free(k);
}

// Three runs share one class and one file: "write" makes the chunk, "read" goes through the chunk
// calls and "raw" reads the same bytes through the plain file calls. They must run in that order,
// since the later two open what the first one wrote.
TEST_F(Twins, FilesAndChunkFiles)
{
    zu_kosbuilder b("Files");
    b.dimint("h").dimint("v").dimint("got").dimint("size").dimint("start").dimint("end").dimfloat("f");
    b.label("write");
    b.op("callcfunction", {"zu_file_open", "string::twins.bin", "h", "2"});
    // The chunk is written as "TEST" and opened for reading as "test", so the name has to match
    // whatever its case.
    b.op("callcfunction", {"zu_filechunck_openwrite", "h", "string::TEST"});
    // 4660 is 0x1234, the value both readers must give back.
    b.op("callcfunction", {"zu_filechunck_writeint16", "h", "4660"});
    // 2.5 has an exact binary form, so it survives being stored as a 64-bit float and read into a
    // script float, and the check can use plain equality.
    b.op("callcfunction", {"zu_filechunck_writefloat64", "h", "2.5"});
    b.op("callcfunction", {"zu_filechunck_close", "h"}).op("mov", {"size", "$d0"});
    b.op("callcfunction", {"zu_file_close", "h"}).op("end", {"0"});
    b.label("read");
    b.op("callcfunction", {"zu_file_open", "string::twins.bin", "h", "1"});
    b.op("callcfunction", {"zu_filechunck_openread", "h", "size", "string::test", "0"});
    b.op("callcfunction", {"zu_filechunck_getcurrentstart", "h"}).op("mov", {"start", "$d0"});
    b.op("callcfunction", {"zu_filechunck_getcurrentend", "h"}).op("mov", {"end", "$d0"});
    b.op("callcfunction", {"zu_filechunck_readint16", "h", "v"}).op("mov", {"got", "$d0"});
    b.op("callcfunction", {"zu_filechunck_readfloat64", "h", "f"});
    b.op("callcfunction", {"zu_filechunck_close", "h"});
    b.op("callcfunction", {"zu_file_close", "h"}).op("end", {"0"});
    b.label("raw");
    b.op("callcfunction", {"zu_file_open", "string::twins.bin", "h", "1"});
    // Offset 8 skips the chunk's header and lands on the 16-bit value, which was written first.
    b.op("callcfunction", {"zu_file_seek", "h", "8", "0"});
    b.op("callcfunction", {"zu_file_readuint16", "h", "v"}).op("mov", {"got", "$d0"});
    // This reuses "size", so the chunk size left there by the "write" run has to be checked before
    // "raw" is run.
    b.op("callcfunction", {"zu_file_read", "h", "0", "4"}).op("mov", {"size", "$d0"});
    b.op("callcfunction", {"zu_file_close", "h"}).op("end", {"0"});
    zu_tkos* k = bind(b);
    ASSERT_NE(k, nullptr);
    run(k, "write");
    EXPECT_GE(intof(k, "h"), 0);  // the handle came back through argument 1
    // The size returned by the close counts the 8-byte header as well as the data: 8 + 2 + 8 = 18.
    EXPECT_EQ(intof(k, "size"), 8 + 2 + 8);
    run(k, "read");
    // The bounds include the header too: the chunk starts at 0, the start of the file, and ends at
    // 18, the size returned when it was written.
    EXPECT_EQ(intof(k, "start"), 0);
    EXPECT_EQ(intof(k, "end"), 18);
    // The read call answers the number of bytes read, 2, and the value itself goes into the
    // variable passed as its second argument.
    EXPECT_EQ(intof(k, "got"), 2);
    EXPECT_EQ(intof(k, "v"), 0x1234);
    EXPECT_EQ(floatof(k, "f"), 2.5f);
    run(k, "raw");
    EXPECT_EQ(intof(k, "v"), 0x1234);
    EXPECT_EQ(intof(k, "got"), 2);
    // A null buffer: reported, -1, nothing read.
    EXPECT_EQ(intof(k, "size"), -1);
    EXPECT_TRUE(refused("zu_file"));
    zu_kos_free(k);
}

// The script creates, fills, queries and frees a field tree. The answers are copied into class
// variables first, so they can still be read after the tree is gone.
TEST_F(Twins, FieldTrees)
{
    zu_kosbuilder b("Fields");
    b.dimvoid("f").dimint("speed").dimint("keys");
    b.label("go");
    b.op("callcfunction", {"zu_field_new"}).op("mov", {"f", "$a0"});
    b.op("callcfunction", {"zu_field_insertkey", "f", "string::speed", "string::12", "string::"});
    // The key was stored as the text "12" and is read as a number; the expected 12 differs from
    // the -1 passed as the last argument.
    b.op("callcfunction", {"zu_field_getnamedkeyint", "f", "string::speed", "-1"}).op("mov", {"speed", "$d0"});
    b.op("callcfunction", {"zu_field_getnbkey", "f"}).op("mov", {"keys", "$d0"});
    b.op("callcfunction", {"zu_field_free", "f"}).op("end", {"0"});
    b.label("null").op("callcfunction", {"zu_field_getnbkey", "0"}).op("end", {"$d0"});
    b.label("freenull").op("callcfunction", {"zu_field_free", "0"}).op("end", {"$d0"});
    zu_tkos* k = bind(b);
    ASSERT_NE(k, nullptr);
    run(k, "go");
    EXPECT_EQ(intof(k, "speed"), 12);
    EXPECT_EQ(intof(k, "keys"), 1);
    // A count of 0 would also suit a field with no keys, so the report is what shows that the null
    // was refused.
    EXPECT_EQ(run(k, "null"), 0);
    EXPECT_TRUE(refused("zu_field"));
    // Freeing passes a null field on: no report.
    EXPECT_EQ(run(k, "freenull"), 0);
    EXPECT_FALSE(refused("zu_field"));
    zu_kos_free(k);
}

// The "go" run creates a 4x4 bitmap and leaves it in bm for the later runs. The bitmap outlives
// the script and is freed natively at the end of the test.
TEST_F(Twins, Bitmaps)
{
    zu_kosbuilder b("Bitmaps");
    b.dimvoid("bm").dimint("a").dimint("r").dimint("g").dimint("bl").dimint("ref").dimint("got");
    b.label("go");
    b.op("callcfunction", {"zu_bitmap_create", "string::pic", "4", "4", "32"}).op("mov", {"bm", "$a0"});
    b.op("callcfunction", {"zu_bitmap_drawpixel", "bm", "1", "2", "255", "10", "20", "30", "0", "255", "255", "255",
                           "255"});
    // The four components are written back through arguments 3 to 6, in the order alpha, red,
    // green, blue; $d0 holds only the status, 0 here.
    b.op("callcfunction", {"zu_bitmap_getpixel", "bm", "1", "2", "a", "r", "g", "bl"}).op("mov", {"got", "$d0"});
    b.op("callcfunction", {"zu_bitmap_addref", "bm"});
    b.op("callcfunction", {"zu_bitmap_getref", "bm"}).op("mov", {"ref", "$d0"});
    b.op("end", {"0"});
    b.label("sizex").op("callcfunction", {"zu_bitmap_getsizex", "0"}).op("end", {"$d0"});
    b.label("line").op("callcfunction", {"zu_bitmap_drawline", "0", "0.0", "0.0", "1.0", "1.0", "255", "1", "1", "1",
                                         "0", "255", "255", "255", "255"});
    b.op("end", {"$d0"});
    b.label("pixel").op("callcfunction", {"zu_bitmap_drawpixel", "0", "1", "1", "255", "1", "1", "1", "0", "255",
                                          "255", "255", "255"});
    b.op("end", {"$d0"});
    // The destination is the live bitmap from "go" and the source is null, so this label has to be
    // run after "go"; before it, bm would be null as well and a different argument would be
    // refused.
    b.label("source").op("callcfunction", {"zu_bitmap_drawbitmap", "bm", "0", "0", "0", "0", "255", "255", "255",
                                           "255"});
    b.op("end", {"$d0"});
    b.label("freenull").op("callcfunction", {"zu_bitmap_free", "0"}).op("end", {"$d0"});
    zu_tkos* k = bind(b);
    ASSERT_NE(k, nullptr);
    run(k, "go");
    EXPECT_EQ(intof(k, "got"), 0);
    EXPECT_EQ(intof(k, "a"), 255);
    EXPECT_EQ(intof(k, "r"), 10);
    EXPECT_EQ(intof(k, "g"), 20);
    EXPECT_EQ(intof(k, "bl"), 30);
    // One addref on a new bitmap gives 1, so the count starts at 0 for a bitmap with no added
    // references.
    EXPECT_EQ(intof(k, "ref"), 1);
    // The failure values of a null bitmap: -1 for the record's queries and
    // the pixel primitive, 0 for the other drawing; one report for a null
    // source after a valid destination; free passes a null bitmap on.
    struct Case {
        const char* label;
        int32_t result;
        bool report;
    };
    // Each row names a label, the value its run must end with and whether a report is due. "line"
    // and "freenull" both end with 0, so the report column is what tells a refusal from an
    // accepted null.
    for (const Case& c : {Case{"sizex", -1, true}, Case{"line", 0, true}, Case{"pixel", -1, true},
                          Case{"source", 0, true}, Case{"freenull", 0, false}}) {
        EXPECT_EQ(run(k, c.label), c.result) << c.label;
        EXPECT_EQ(refused("zu_bitmap"), c.report) << c.label;
    }
    auto* bm = static_cast<zu_tbitmap*>(voidof(k, "bm"));
    // The script's addref was never matched by a release, so the count still stands at 1. It is
    // put back to its starting 0 before the native free.
    bm->refcount = 0;
    zu_bitmap_free(bm);
    zu_kos_free(k);
}

// The mode has to be known before the script can set it, so it is inserted natively first. The
// script then sets the mode, allocates the buffer, and draws and reads a pixel, in that order.
TEST_F(Twins, TheScreen)
{
    zu_screen_insertmode(16, 8, 16, 0, nullptr, nullptr, "wii");
    zu_kosbuilder b("Screen");
    b.dimint("r").dimint("g").dimint("bl").dimint("w").dimvoid("name");
    b.label("go");
    b.op("callcfunction", {"zu_screen_setmode", "16", "8", "16", "-1", "string::"});
    b.op("callcfunction", {"zu_screen_allocbuffer"});
    b.op("callcfunction", {"zu_screen_getsizex"}).op("mov", {"w", "$d0"});
    // 248 is 31 x 8, which five bits can hold exactly, so the red and blue read back from the
    // 16-bit mode equal those drawn, with no rounding to allow for.
    b.op("callcfunction", {"zu_screen_drawpixel", "3", "2", "255", "248", "0", "248", "0", "255", "255", "255",
                           "255"});
    b.op("callcfunction", {"zu_screen_getpixel", "3", "2", "r", "g", "bl"});
    // The first argument is the bitmap, null here. The bitmap twin reports a null source, but this
    // one passes it over, so the run must end with no report at all.
    b.op("callcfunction", {"zu_screen_drawbitmap", "0", "0", "0", "0", "255", "255", "255", "255"});
    b.op("callcfunction", {"zu_screen_getdrivername"}).op("mov", {"name", "$a0"}).op("end", {"0"});
    zu_tkos* k = bind(b);
    ASSERT_NE(k, nullptr);
    run(k, "go");
    EXPECT_EQ(intof(k, "w"), 16);
    EXPECT_EQ(intof(k, "r"), 248);
    EXPECT_EQ(intof(k, "g"), 0);
    EXPECT_EQ(intof(k, "bl"), 248);
    EXPECT_STREQ(static_cast<const char*>(voidof(k, "name")), "wii");
    // A null bitmap draws nothing and is not reported.
    EXPECT_FALSE(refused("zu_screen"));
    zu_kos_free(k);
}

TEST_F(Twins, TheDriver)
{
    zu_kosbuilder b("Driver");
    // The non-zero starting values make the results visible: date and time must change to 0, the
    // file handle must become null, and size must still be 77 after the failed open.
    b.dimint("date", 5).dimint("time", 6).dimint("size", 77).dimvoid("file", 9).dimfloat("root").dimvoid("name");
    b.label("go");
    b.op("callcfunction", {"zu_driver_getdate", "date", "time"});
    b.op("callcfunction", {"zu_driver_fileopen", "string::missing.bin", "1", "size"}).op("mov", {"file", "$a0"});
    b.op("callcfunction", {"zu_driver_sqrt", "16.0"}).op("mov", {"root", "$f0"});
    b.op("callcfunction", {"zu_driver_getmachinename"}).op("mov", {"name", "$a0"}).op("end", {"0"});
    // line(7) gives the call a source line, which the report must then print when the null library
    // is refused.
    b.label("library").op("callcfunction", {"zu_driver_getlibrary", "0", "string::entry"}).line(7);
    b.op("end", {"$d0"});
    zu_tkos* k = bind(b);
    ASSERT_NE(k, nullptr);
    run(k, "go");
    // The two date words come back through arguments 0 and 1.
    EXPECT_EQ(intof(k, "date"), 0);
    EXPECT_EQ(intof(k, "time"), 0);
    // A missing file: a null handle, the size argument left as it was.
    EXPECT_EQ(voidof(k, "file"), nullptr);
    EXPECT_EQ(intof(k, "size"), 77);
    // The expected value comes from the same engine function on the same input, so this checks how
    // the argument and the result travel, not how exact the root is.
    EXPECT_EQ(floatof(k, "root"), zu_driver_sqrt(16.0f));
    EXPECT_STREQ(static_cast<const char*>(voidof(k, "name")), "ppc_wii_revolution");
    // A null library: the report names the driver's source, nothing is called.
    EXPECT_EQ(run(k, "library"), 0);
    EXPECT_TRUE(refused("zu_driver"));
    EXPECT_TRUE(printed("  Error KOS line:7"));
    // Registering twice keeps the one facade object.
    void* facade = zu_driver_ginstall(k);
    EXPECT_NE(facade, nullptr);
    // The facade is the object recorded as the class's parent, so a second registration can answer
    // it again instead of adding another. With a null class there is no parent to hold it, and the
    // answer is null.
    EXPECT_EQ(facade, zu_kos_getparentclass(k));
    EXPECT_EQ(zu_driver_ginstall(k), facade);
    EXPECT_EQ(zu_driver_ginstall(nullptr), nullptr);
    zu_kos_free(k);
}

// The keyboard and the pointer are installed natively before the script uses their twins; the
// joystick part checks a null class passed to a registration function.
TEST_F(Twins, PointerKeyboardAndJoystick)
{
    zu_keyboard_install();
    zu_mouse_install();
    zu_kosbuilder b("Input");
    // x and y start at -1, so the 3 and 4 expected later can only have been written by the call
    // that reads the offset.
    b.dimint("x", -1).dimint("y", -1).dimint("got").dimint("z").dimint("key82").dimint("key5");
    b.label("go");
    b.op("callcfunction", {"zu_mouse_setcursoroffset", "3", "4"});
    b.op("callcfunction", {"zu_mouse_getcursoroffset", "x", "y"}).op("mov", {"got", "$d0"});
    b.op("callcfunction", {"zu_mouse_resetclipping"});
    // 40000 is more than a signed 16-bit value can hold, and the position must read back as 32767,
    // the upper limit. The clipping is reset just before, so no narrower range is in force.
    b.op("callcfunction", {"zu_mouse_setposz", "0", "40000"});
    b.op("callcfunction", {"zu_mouse_getposz", "0"}).op("mov", {"z", "$d0"});
    // Key 5 is given a translation to itself and key 82 none. Both are then pressed, but only key
    // 5 reads back as down: key 82 stays 0.
    b.op("callcfunction", {"zu_keyboard_settranslation", "5", "5"});
    b.op("callcfunction", {"zu_keyboard_setkey", "82", "1"});
    b.op("callcfunction", {"zu_keyboard_setkey", "5", "1"});
    b.op("callcfunction", {"zu_keyboard_getkey", "82"}).op("mov", {"key82", "$d0"});
    b.op("callcfunction", {"zu_keyboard_getkey", "5"}).op("mov", {"key5", "$d0"});
    b.op("end", {"0"});
    b.label("joystick").op("callcfunction", {"zu_joystick_ginstall", "0"}).op("end", {"$d0"});
    zu_tkos* k = bind(b);
    ASSERT_NE(k, nullptr);
    run(k, "go");
    EXPECT_EQ(intof(k, "got"), 0);
    EXPECT_EQ(intof(k, "x"), 3);
    EXPECT_EQ(intof(k, "y"), 4);
    EXPECT_EQ(intof(k, "z"), 32767);
    EXPECT_EQ(intof(k, "key82"), 0);
    EXPECT_EQ(intof(k, "key5"), 1);
    // A null class: reported, nothing registered.
    const int32_t before = zu_plugin_callbackgetnbfunction();
    EXPECT_EQ(run(k, "joystick"), 0);
    EXPECT_TRUE(refused("zu_joystick"));
    // The count is compared because a native ginstall called with null fills the callback list,
    // which is how the registry audit collects its names. Called from a script, a null class must
    // add nothing there.
    EXPECT_EQ(zu_plugin_callbackgetnbfunction(), before);
    zu_kos_free(k);
}

// Checks that an allocation made by a script is recorded under the script's own file and line: the
// class name "Placed" with ".kos" added, and the line given to the calling instruction.
TEST_F(Twins, AllocationsCarryTheScriptsPlace)
{
    // The low memory is set up with 1 MiB (1 << 20) before the script allocates; its block is then
    // expected at index 0.
    zu_lowmem_init(1 << 20);
    zu_kosbuilder b("Placed");
    b.dimvoid("block");
    b.label("go").op("callcfunction", {"zu_lowmem_alloc", "100"}).line(42).op("mov", {"block", "$a0"});
    b.op("end", {"0"});
    b.label("free").op("callcfunction", {"zu_lowmem_dealloc", "block"}).op("end", {"0"});
    zu_tkos* k = bind(b);
    ASSERT_NE(k, nullptr);
    run(k, "go");
    ASSERT_NE(voidof(k, "block"), nullptr);
    EXPECT_EQ(zu_lowmem_getblock(0), voidof(k, "block"));
    EXPECT_STREQ(zu_lowmem_getblockfile(0), "Placed.kos");
    EXPECT_EQ(zu_lowmem_getblockline(0), 42);
    const int32_t used = zu_lowmem_getnbusedblock();
    run(k, "free");
    // Compared with the count taken just before the free, so the check does not depend on how many
    // other blocks are in use.
    EXPECT_EQ(zu_lowmem_getnbusedblock(), used - 1);
    zu_kos_free(k);
}

// Covers float results, a vector the script allocates and frees itself, and two integers changed
// by reference.
TEST_F(Twins, MathVectorsAndReferences)
{
    zu_kosbuilder b("Maths");
    b.dimvoid("v").dimfloat("size").dimfloat("square").dimint("a", 9000).dimint("c", 100).dimfloat("x", 4.0f);
    b.dimfloat("y", 6.0f).dimfloat("z", 16777217.0f);
    b.label("go");
    b.op("callcfunction", {"zu_math_vector3new"}).op("mov", {"v", "$a0"});
    b.op("callcfunction", {"zu_math_vector3set", "v", "3.0", "-4.0", "12.0"});
    b.op("callcfunction", {"zu_math_vector3getsize", "v"}).op("mov", {"size", "$f0"});
    b.op("callcfunction", {"zu_math_vector3getsquaresize", "v"}).op("mov", {"square", "$f0"});
    b.op("callcfunction", {"zu_math_vector3free", "v"});
    b.op("callcfunction", {"zu_math_prepinterpolang", "a", "c"}).op("end", {"0"});
    b.label("getx").op("callcfunction", {"zu_math_vector3getx", "0"}).op("end", {"$d0"});
    zu_tkos* k = bind(b);
    ASSERT_NE(k, nullptr);
    run(k, "go");
    // The squared size is exact: 9 + 16 + 144 = 169. The size is pinned to the engine's own
    // answer, 13.28125, and not to the true root, 13; replacing it with 13 would make the test
    // fail.
    EXPECT_EQ(floatof(k, "size"), 13.28125f);
    EXPECT_EQ(floatof(k, "square"), 169.0f);
    int32_t a = 9000;
    int32_t c = 100;
    // The native call starts from the same 9000 and 100 as the script's variables, so both pairs
    // must end equal whatever the function does to them.
    zu_math_prepinterpolang(&a, &c);
    EXPECT_EQ(intof(k, "a"), a);
    EXPECT_EQ(intof(k, "c"), c);
    run(k, "getx");
    // The label ends with $d0, an integer register, so the float answer for the null vector is
    // read from the script machine's float result instead of run's return value.
    EXPECT_EQ(zu_kos_getvariablefresult(), 0.0f);
    EXPECT_TRUE(refused("zu_math"));
    zu_kos_free(k);
}

// Two named cells are put in the callback list, then a script looks them up, steps past the last
// one and removes a name. The class is loaded without bind, since the index and count checks need
// a list with no other cells.
TEST_F(Twins, CallbacksAndBlocks)
{
    zu_plugin_callbackinsert("first", reinterpret_cast<void*>(&zu_driver_getmachinetype), 1);
    zu_plugin_callbackinsert("second", reinterpret_cast<void*>(&zu_driver_getmachinetype), 1);
    zu_kosbuilder b("Callbacks");
    textbuffer(b, "name");
    b.labeldatabyte("abc").datastring("abc");
    // next and function start at 5, so the nulls expected after stepping past the last cell must
    // have been written by the script.
    b.dimvoid("first").dimvoid("second").dimvoid("next", 5).dimvoid("function", 5).dimint("index").dimint("crc");
    b.dimint("count");
    b.label("go");
    b.op("callcfunction", {"zu_plugin_callbackgetnamedfunction", "string::first"}).op("mov", {"first", "$a0"});
    b.op("callcfunction", {"zu_plugin_callbackgetnamedfunction", "string::second"}).op("mov", {"second", "$a0"});
    // Indexes follow the order of insertion from 0, so "second" is 1. The index is taken before
    // the name "first" is removed.
    b.op("callcfunction", {"zu_plugin_callbackgetindex", "second"}).op("mov", {"index", "$d0"});
    b.op("callcfunction", {"zu_plugin_callbackgetnextfunction", "second", "name", "function"});
    b.op("mov", {"next", "$a0"});
    b.op("callcfunction", {"zu_plugin_callbackremovename", "first"});
    // Counted after the removal: the answer is still 2, because removing a name keeps its cell in
    // the list.
    b.op("callcfunction", {"zu_plugin_callbackgetnbfunction"}).op("mov", {"count", "$d0"});
    b.op("callcfunction", {"zu_dsp_getcrc", "abc", "3"}).op("mov", {"crc", "$d0"}).op("end", {"0"});
    b.label("run").op("callcfunction", {"zu_plugin_callbackrunintfunction", "0"}).op("end", {"$d0"});
    zu_tkos* k = b.load();
    ASSERT_NE(k, nullptr);
    // Registered class by class here: the callback list holds only the two cells.
    zu_modules_findmodule("zu_plugin")->ginstall(k);
    zu_modules_findmodule("zu_dsp")->ginstall(k);
    run(k, "go");
    EXPECT_NE(voidof(k, "first"), nullptr);
    EXPECT_EQ(intof(k, "index"), 1);
    // Past the last cell: 0, an empty name and 0 in the function output.
    EXPECT_EQ(voidof(k, "next"), nullptr);
    EXPECT_EQ(voidof(k, "function"), nullptr);
    EXPECT_EQ(k->bytedata[0], 0);
    // The nameless cell still counts but is no longer found by name.
    EXPECT_EQ(intof(k, "count"), 2);
    EXPECT_EQ(zu_plugin_callbackgetnamedfunction("first"), nullptr);
    // The cast is needed because the top bit of this value is set: as a signed script integer it
    // is negative.
    EXPECT_EQ(uint32_t(intof(k, "crc")), 0xCA6598D0u);
    EXPECT_EQ(run(k, "run"), 0);
    EXPECT_TRUE(refused("zu_plugin"));
    zu_kos_free(k);
}

TEST_F(Twins, PluginBindingHooksRunWithTheClass)
{
    // Static, because a lambda without captures can reach it, and only such a lambda converts to
    // the plain function pointer the callback list takes. It is cleared on the next line since it
    // keeps its value if the test runs again in the same process.
    static zu_tkos* seen = nullptr;
    seen = nullptr;
    auto hook = +[]() -> int32_t {
        // The hook receives the class being registered as its parameter 0.
        seen = static_cast<zu_tkos*>(zu_plugin_callbackgetvoidparameter(0));
        return 0;
    };
    zu_plugin_callbackinsert("ZU_externplugin_ginstallcb", reinterpret_cast<void*>(hook), 1);
    zu_kosbuilder b("Hooked");
    b.op("end", {"0"});
    zu_tkos* k = b.load();
    // The first character must match exactly: this cell is no hook.
    zu_modules_findmodule("zu_plugin")->ginstall(k);
    EXPECT_EQ(seen, nullptr);
    // The first letter matches exactly and the rest differs only in case, which is accepted. The
    // first cell is still in the list, so the hook now runs because of this one.
    zu_plugin_callbackinsert("zu_externplugin_GINSTALLCB", reinterpret_cast<void*>(hook), 1);
    zu_modules_findmodule("zu_plugin")->ginstall(k);
    EXPECT_EQ(seen, k);
    zu_kos_free(k);
}

TEST_F(Twins, TheExternPluginTableCarriesTheArgumentReaders)
{
    zu_texternplugin table{};
    zu_plugin_filltable(&table, nullptr);
    // The order matters: entry i of the table is compared with element i here, so these eight
    // readers fill entries 0 to 7 in this sequence.
    const void* readers[] = {
        reinterpret_cast<void*>(&zu_kos_getargumentstringonly), reinterpret_cast<void*>(&zu_kos_getargumentstring),
        reinterpret_cast<void*>(&zu_kos_getargumentint),        reinterpret_cast<void*>(&zu_kos_getargumentfloat),
        reinterpret_cast<void*>(&zu_kos_getargumentvoid),       reinterpret_cast<void*>(&zu_kos_setargumentint),
        reinterpret_cast<void*>(&zu_kos_setargumentfloat),      reinterpret_cast<void*>(&zu_kos_setargumentvoid),
    };
    EXPECT_EQ(table.library, nullptr);
    for (size_t i = 0; i < std::size(readers); ++i) EXPECT_EQ(table.entry[i], readers[i]) << i;
    // Every slot has to be filled, including those after the eight readers.
    for (void* entry : table.entry) EXPECT_NE(entry, nullptr);
}

// The console rows are registered on their own from their table, so the class is loaded without
// bind. The script prints a line and reads it back with its colour.
TEST_F(Twins, TheConsole)
{
    toolkit();
    ASSERT_EQ(zu_winbox_isinstalled(), 1);
    zu_kosbuilder b("Console");
    // The line is copied into this buffer, so it must hold the text and its terminator: "scripted"
    // takes 9 of the 71 bytes.
    b.labeldatabyte("line");
    for (int i = 0; i < 71; ++i) b.databyte(0);
    b.dimint("colour").dimint("lines");
    b.label("go");
    b.op("callcfunction", {"zu_winbox_printcolorconsol", "string::scripted", "1234"});
    b.op("callcfunction", {"zu_winbox_getconsolnbline"}).op("mov", {"lines", "$d0"});
    // With 500 lines reported, 499 is the last index, where the line just printed is found. Its
    // text and colour come back through arguments 1 and 2, and $d0 is 0 on success.
    b.op("callcfunction", {"zu_winbox_getconsolline", "499", "line", "colour"}).op("end", {"$d0"});
    zu_tkos* k = b.load();
    ASSERT_NE(k, nullptr);
    zu_kos_registerbindings(k, zu_winbox_consolebindings, zu_winbox_nbconsolebinding);
    EXPECT_EQ(run(k, "go"), 0);
    EXPECT_TRUE(printed("scripted"));
    EXPECT_EQ(intof(k, "lines"), 500);
    EXPECT_STREQ(reinterpret_cast<const char*>(k->bytedata), "scripted");
    EXPECT_EQ(intof(k, "colour"), 1234);
    zu_kos_free(k);
}

// The script builds a menu, a background bitmap that uses it, and a window on that bitmap, each
// step needing the pointer from the one before. Names are looked up in another case than they were
// given, both for the menu and for the box resource.
TEST_F(Twins, MenusAndWindows)
{
    toolkit(320, 240);
    ASSERT_EQ(zu_winbox_isinstalled(), 1);
    zu_kosbuilder b("Windows");
    b.dimvoid("m").dimvoid("bm").dimvoid("w").dimint("code").dimint("sx").dimint("r").dimint("g").dimint("bl");
    b.dimint("x").dimint("y").dimint("sizer");
    b.label("go");
    b.op("callcfunction", {"zu_winbox_createmenu"}).op("mov", {"m", "$a0"});
    b.op("callcfunction", {"zu_winbox_addmenu", "m", "string::File", "string::Open"});
    b.op("callcfunction", {"zu_winbox_addmenu", "m", "string::Edit", "string::Undo"});
    b.op("callcfunction", {"zu_winbox_getmenu", "m", "string::edit", "string::undo"}).op("mov", {"code", "$d0"});
    // The last of the three colours is the one read back later. 50712 is 0xC618; split into 5, 6
    // and 5 bits it gives 24, 48 and 24, which scale to 192 (24 x 8, 48 x 4, 24 x 8), the light
    // grey expected below.
    b.op("callcfunction", {"zu_winbox_windowcreatebitmap", "string::back", "20", "10", "m", "16904", "33808",
                           "50712"});
    b.op("mov", {"bm", "$a0"});
    b.op("callcfunction", {"zu_winbox_windowcreate", "string::Script", "bm", "m", "0", "10", "10"});
    b.op("mov", {"w", "$a0"});
    b.op("callcfunction", {"zu_winbox_windowcreateboxressource", "w", "string::box", "string::", "2", "12", "5", "5",
                           "0"});
    b.op("callcfunction", {"zu_winbox_windowgetsizexressource", "w", "string::BOX"}).op("mov", {"sizer", "$d0"});
    // The window is displayed before its pixel is read, and killed last, once every value has been
    // copied into the class.
    b.op("callcfunction", {"zu_winbox_windowdisplay", "w"});
    b.op("callcfunction", {"zu_winbox_windowgetsizex", "w"}).op("mov", {"sx", "$d0"});
    b.op("callcfunction", {"zu_winbox_windowgetpixel", "w", "0", "30", "r", "g", "bl"});
    b.op("callcfunction", {"zu_winbox_windowkill", "w"}).op("end", {"0"});
    b.label("nulltest").op("callcfunction", {"zu_winbox_windowtest", "0", "x", "y"}).op("end", {"$d0"});
    b.label("nullmenu").op("callcfunction", {"zu_winbox_getmenu", "0", "string::a", "string::b"}).op("end", {"$d0"});
    zu_tkos* k = bind(b);
    ASSERT_NE(k, nullptr);
    run(k, "go");
    EXPECT_EQ(intof(k, "code"), 257);
    // The window is 50 wide, more than the 20 asked for when the bitmap was created.
    EXPECT_EQ(intof(k, "sx"), 42 + 2 * 4);
    EXPECT_EQ(intof(k, "sizer"), 14);
    // Client pixel (0, 30) is the background's left edge, colour 3 (light grey).
    EXPECT_EQ(intof(k, "r"), 192);
    EXPECT_EQ(intof(k, "bl"), 192);
    EXPECT_FALSE(refused("zu_winbox"));
    EXPECT_EQ(run(k, "nulltest"), -1);
    EXPECT_TRUE(refused("zu_winbox"));
    EXPECT_EQ(run(k, "nullmenu"), 0);
    EXPECT_TRUE(refused("zu_winbox"));
    zu_kos_free(k);
}

// A request normally waits for a user, so its answer is queued before the script runs; the
// progress box needs none.
TEST_F(Twins, RequestAndProgress)
{
    toolkit(640, 528);
    ASSERT_EQ(zu_winbox_isinstalled(), 1);
    zu_kosbuilder b("Boxes");
    b.dimvoid("w").dimint("answer");
    b.label("go");
    b.op("callcfunction", {"zu_winbox_request", "string::Sure?", "-1", "-1"}).op("mov", {"answer", "$d0"});
    b.op("callcfunction", {"zu_winbox_installprogress", "10", "10"}).op("mov", {"w", "$a0"});
    b.op("callcfunction", {"zu_winbox_progress", "w", "string::Working", "0", "128"});
    b.op("callcfunction", {"zu_winbox_uninstallprogress", "w"}).op("end", {"0"});
    b.label("nullprogress").op("callcfunction", {"zu_winbox_progress", "0", "string::x", "0", "1"}).op("end", {"$d0"});
    zu_tkos* k = bind(b);
    ASSERT_NE(k, nullptr);
    zu_winbox_answerqueue(ZU_WINBOX_DIALOG_REQUEST, -1, nullptr);
    run(k, "go");
    EXPECT_EQ(intof(k, "answer"), -1);
    // The count is back at 0, so the request took the queued answer and left none for a later
    // dialog.
    EXPECT_EQ(zu_winbox_answercount(ZU_WINBOX_DIALOG_REQUEST), 0);
    // The window has been uninstalled by now; the pointer is compared with null and must not be
    // followed.
    EXPECT_NE(voidof(k, "w"), nullptr);
    EXPECT_FALSE(refused("zu_winbox"));
    EXPECT_EQ(run(k, "nullprogress"), 0);
    EXPECT_TRUE(refused("zu_winbox"));
    zu_kos_free(k);
}


// One answer is queued for each of the three dialogs "go" opens, before it runs. "nullpath" has no
// answer queued for it, as the null path must be refused.
TEST_F(Twins, FileSelectorColourPickerAndConsoleViews)
{
    toolkit(640, 528);
    ASSERT_EQ(zu_winbox_isinstalled(), 1);
    zu_kosbuilder b("Dialogs");
    b.labeldatabyte("path");
    for (int i = 0; i < 512; ++i) b.databyte(0);
    b.dimint("a").dimint("r").dimint("g").dimint("bl");
    b.label("go");
    b.op("callcfunction", {"zu_winbox_fileselect", "string::Pick", "string::bpk,*", "path", "-1", "-1"});
    b.op("callcfunction", {"zu_winbox_selectcolor", "a", "r", "g", "bl"});
    b.op("callcfunction", {"zu_winbox_consol", "-1", "-1"}).op("end", {"$d0"});
    b.label("nullpath").op("callcfunction", {"zu_winbox_fileselect", "string::Pick", "string::*", "0", "0", "0"});
    b.op("end", {"$d0"});
    zu_tkos* k = bind(b);
    ASSERT_NE(k, nullptr);
    // The answer has no extension; the path must come back as "logo.bpk", with the first one in
    // the filter list "bpk,*" added.
    zu_winbox_answerqueue(ZU_WINBOX_DIALOG_FILE, 0, "logo");
    // One byte for each component, alpha in the highest: 0x01020304 gives a = 1, r = 2, g = 3 and
    // bl = 4.
    zu_winbox_answerqueue(ZU_WINBOX_DIALOG_COLOR, 0x01020304, nullptr);
    // The text stands for a line entered in the console window and is run as a shell command, so
    // its echo must appear in the output.
    zu_winbox_answerqueue(ZU_WINBOX_DIALOG_CONSOL, 0, "echo \"from the window\"");
    EXPECT_EQ(run(k, "go"), 0);
    // The path is edited in the script's buffer, the components written back
    // into arguments 0 to 3.
    EXPECT_STREQ(reinterpret_cast<const char*>(k->bytedata), "logo.bpk");
    EXPECT_EQ(intof(k, "a"), 1);
    EXPECT_EQ(intof(k, "r"), 2);
    EXPECT_EQ(intof(k, "g"), 3);
    EXPECT_EQ(intof(k, "bl"), 4);
    EXPECT_TRUE(printed("from the window"));
    EXPECT_FALSE(refused("zu_winbox"));
    EXPECT_EQ(run(k, "nullpath"), 0);
    EXPECT_TRUE(refused("zu_winbox"));
    zu_kos_free(k);
}

}  // namespace
