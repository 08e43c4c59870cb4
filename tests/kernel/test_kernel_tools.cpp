// The kernel's interactive tools: load and run a script, pack and unpack a
// file, extract and attach an archive; the names they write stay plain.
#include "kernel_testutil.h"
#include "zu_crypt.h"
#include "zu_file.h"
#include "zu_filememory.h"
#include "zu_filevirtual.h"
#include "zu_kos.h"
#include "zu_packfile.h"
#include "zu_sys.h"

namespace {

// Every test here starts from an embedded install and drives the tools without a user: the answers
// are queued first, then the tool runs and takes them. Answers of one dialog kind are taken in the
// order they were queued, so a test must queue them in the order the tool asks.
class KernelTools : public KernelTest {
protected:
    void SetUp() override
    {
        KernelTest::SetUp();
        // A fatal failure here makes GoogleTest skip the test body, so no tool runs on a kernel
        // that did not install.
        ASSERT_EQ(zu_kestrune_install(ZU_KESTRUNE_EMBEDDED), 1);
    }
};

TEST_F(KernelTools, SafeBaseNames)
{
    struct Case {
        const char* name;
        const char* base;  // null: refused
    };
    // An accepted name is cut down to what follows its last slash or backslash. A ".." component
    // refuses the whole name wherever it stands, and so do a leading slash, a drive prefix and a
    // last part that is empty or ".". "..hidden" passes because only a component of exactly two
    // dots counts as the parent directory.
    const Case cases[] = {
        {"plain.txt", "plain.txt"},   {"deep/dir/name.txt", "name.txt"}, {"dir\\win.txt", "win.txt"},
        {"../escape.txt", nullptr},   {"a/../../b.txt", nullptr},        {"/etc/passwd", nullptr},
        {"C:/x.txt", nullptr},        {"", nullptr},                     {"dir/", nullptr},
        {"..", nullptr},              {"dir/.", nullptr},                {"..hidden", "..hidden"},
    };
    for (const Case& c : cases) {
        // Left uninitialised, so it is read only when the name was accepted.
        char out[512];
        EXPECT_EQ(zu_kestrune_safebasename(c.name, out), c.base ? 1 : 0) << c.name;
        if (c.base) {
            EXPECT_STREQ(out, c.base) << c.name;
        }
    }
}

// The public-key cipher shows the key derived from the password, which the
// reader of the pack needs, on the screen only: neither the password nor the
// key reaches the log file.
TEST_F(KernelTools, PackWithTheCipherShowsTheDerivedKey)
{
    writefile(work() / "secret.txt", "the plans");
    zu_sys_enablelog();
    // The first file answer is the source and the second the pack to write; likewise the first
    // selection is the crunch level and the second the cipher. Swapping two answers of the same
    // kind would change what is packed.
    zu_winbox_answerqueue(ZU_WINBOX_DIALOG_FILE, 0, "secret.txt");
    zu_winbox_answerqueue(ZU_WINBOX_DIALOG_FILE, 0, "out.pak");
    zu_winbox_answerqueue(ZU_WINBOX_DIALOG_SELECT, 1, nullptr);  // crunch level 1
    zu_winbox_answerqueue(ZU_WINBOX_DIALOG_MODIFY, 0, "hunter2hunter2");
    zu_winbox_answerqueue(ZU_WINBOX_DIALOG_SELECT, 2, nullptr);  // the public-key cipher
    zu_winbox_answerqueue(ZU_WINBOX_DIALOG_CONSOL, 0, "");       // the console shows the key
    zu_kestrune_packfile();
    // A count of 0 proves that the console window opened and took its answer.
    EXPECT_EQ(zu_winbox_answercount(ZU_WINBOX_DIALOG_CONSOL), 0);
    zu_sys_disablelog();
    ASSERT_TRUE(std::filesystem::exists(work() / "out.pak"));

    char key[64] = {};
    // The key is derived again from the same password, independently of the tool, to know which
    // text to look for.
    zu_crypt_generatepublickey("hunter2hunter2", key, 2);
    // Both guards give the searches below their meaning: an empty key would be found in any text,
    // and a key equal to the password could not be both shown and withheld.
    ASSERT_TRUE(key[0]);
    ASSERT_NE(std::string(key), "hunter2hunter2");
    const std::string log = readfile(work() / "console.log");
    // Searching for the first seven characters also catches a password that was cut short.
    for (const std::string& line : console()) EXPECT_EQ(line.find("hunter2"), std::string::npos) << line;
    EXPECT_TRUE(consolehas("Public key used: \"" + std::string(key) + "\""));
    EXPECT_EQ(log.find(key), std::string::npos);
    EXPECT_EQ(log.find("Public key"), std::string::npos);
    EXPECT_EQ(log.find("hunter2"), std::string::npos);

    // Unpacked with the derived key, under the pack's own name.
    std::filesystem::remove(work() / "secret.txt");
    // The source was removed first, so the text read back can only come from the pack. The answer
    // to the password prompt is the derived key, not the password.
    zu_winbox_answerqueue(ZU_WINBOX_DIALOG_FILE, 0, "out.pak");
    zu_winbox_answerqueue(ZU_WINBOX_DIALOG_MODIFY, 0, key);
    zu_kestrune_unpackfile();
    EXPECT_EQ(readfile(work() / "secret.txt"), "the plans");
}

TEST_F(KernelTools, CancellingAStepWritesNothing)
{
    writefile(work() / "secret.txt", "the plans");
    zu_winbox_answerqueue(ZU_WINBOX_DIALOG_FILE, 0, "secret.txt");
    zu_winbox_answerqueue(ZU_WINBOX_DIALOG_FILE, 0, "out.pak");
    // Both names are already chosen when the crunch level is cancelled, so this shows that the
    // output is not created before the selections are complete.
    zu_winbox_answerqueue(ZU_WINBOX_DIALOG_SELECT, -1, nullptr);
    zu_kestrune_packfile();
    EXPECT_FALSE(std::filesystem::exists(work() / "out.pak"));
    zu_winbox_answerqueue(ZU_WINBOX_DIALOG_FILE, -1, nullptr);  // the file selector cancelled
    zu_kestrune_packfile();
    EXPECT_FALSE(std::filesystem::exists(work() / "out.pak"));
}

TEST_F(KernelTools, UnpackWritesOnlyThePacksBaseName)
{
    struct Case {
        const char* inner;
        const char* written;  // under the work root; null: refused
    };
    const Case cases[] = {
        {"deep/dir/name.txt", "name.txt"},
        {"../../escape.txt", nullptr},
        {"/abs.txt", nullptr},
    };
    for (const Case& c : cases) {
        // The pack is written directly with the inner name under test, since the interactive tool
        // would not produce such names. 5 is the length of "data!", and 0 means success.
        ASSERT_EQ(zu_packfile_save("in.pak", c.inner, "data!", 0, 5, "", 0), 0) << c.inner;
        zu_winbox_answerqueue(ZU_WINBOX_DIALOG_FILE, 0, "in.pak");
        zu_winbox_answerqueue(ZU_WINBOX_DIALOG_MODIFY, 0, "");
        zu_kestrune_unpackfile();
        if (c.written) {
            EXPECT_EQ(readfile(work() / c.written), "data!") << c.inner;
        } else {
            EXPECT_TRUE(consolehas("zu_kestrune: refused to write")) << c.inner;
        }
    }
    EXPECT_FALSE(std::filesystem::exists(zu_test_tmpdir() / "escape.txt"));
    EXPECT_FALSE(std::filesystem::exists(work() / "deep"));
}

TEST_F(KernelTools, ExtractAndAttach)
{
    writefile(work() / "a.txt", "alpha");
    writefile(work() / "b.txt", "beta");
    ASSERT_EQ(zu_filevirtual_createopen("arc.dsk"), 0);
    // Stored under a directory on purpose: extraction must drop "sub/" and write a.txt straight
    // into the work root.
    ASSERT_EQ(zu_filevirtual_createaddfile("a.txt", "sub/a.txt"), 0);
    ASSERT_EQ(zu_filevirtual_createaddfile("b.txt", "b.txt"), 0);
    zu_filevirtual_createclose();
    std::filesystem::remove(work() / "a.txt");
    std::filesystem::remove(work() / "b.txt");

    zu_winbox_answerqueue(ZU_WINBOX_DIALOG_FILE, 0, "arc.dsk");
    zu_kestrune_extractfilevirtual();
    EXPECT_EQ(readfile(work() / "a.txt"), "alpha");
    EXPECT_EQ(readfile(work() / "b.txt"), "beta");
    EXPECT_FALSE(std::filesystem::exists(work() / "sub"));
    // Extraction must not leave the archive mounted.
    EXPECT_EQ(zu_filevirtual_getnamedfilevirtual("arc.dsk"), nullptr);

    // Attach the archive to a target: the target keeps a base name.
    writefile(work() / "program.bin", "PROGRAM");
    zu_winbox_answerqueue(ZU_WINBOX_DIALOG_FILE, 0, "arc.dsk");
    zu_winbox_answerqueue(ZU_WINBOX_DIALOG_FILE, 0, "../program.bin");
    zu_kestrune_attachfilevirtual();
    EXPECT_EQ(readfile(work() / "program.bin"), "PROGRAM");
    // The file selector refuses the name before the kernel sees it.
    EXPECT_TRUE(consolehas("zu_winbox_fileselect() error: name refused!"));
    zu_winbox_answerqueue(ZU_WINBOX_DIALOG_FILE, 0, "arc.dsk");
    zu_winbox_answerqueue(ZU_WINBOX_DIALOG_FILE, 0, "program.bin");
    zu_kestrune_attachfilevirtual();
    // Only growth is checked, not the layout of what was attached.
    EXPECT_GT(readfile(work() / "program.bin").size(), std::string("PROGRAM").size());
}

TEST_F(KernelTools, LoadAndRunAScript)
{
    writefile(work() / "calc.kos", "class calc\nlabel twice\n    add $d0,$d0\n    mul $f0,3.0\n    ret\n");
    zu_winbox_answerqueue(ZU_WINBOX_DIALOG_FILE, 0, "calc.kos");
    zu_tkos* k = zu_kestrune_loadkos();
    ASSERT_NE(k, nullptr);
    // A label's address is 0 or more when the class has it.
    EXPECT_GE(zu_kos_getlabeladress(k, "twice"), 0);
    zu_kos_freelink(k);

    zu_winbox_answerqueue(ZU_WINBOX_DIALOG_FILE, 0, "calc.kos");
    zu_winbox_answerqueue(ZU_WINBOX_DIALOG_CONSOL, 0, "");  // the console after the run
    int32_t d = 21;
    float f = 0.5f;
    // The values go in and come back through the same pointers: 21 + 21 = 42 and 0.5 * 3.0 = 1.5.
    // These floats are exact in binary, so they can be compared for equality.
    zu_kestrune_runkos("twice", &d, &f, nullptr);
    EXPECT_EQ(d, 42);
    EXPECT_EQ(f, 1.5f);
    EXPECT_TRUE(consolehas("Operations done."));

    zu_winbox_answerqueue(ZU_WINBOX_DIALOG_FILE, 0, "missing.kos");
    EXPECT_EQ(zu_kestrune_loadkos(), nullptr);
    writefile(work() / "broken.kos", "class broken\nlabel x\n    nosuch 1\n");
    zu_winbox_answerqueue(ZU_WINBOX_DIALOG_FILE, 0, "broken.kos");
    // A script that fails to compile opens the console too, so an answer must be waiting; the
    // count of 0 below shows it was taken.
    zu_winbox_answerqueue(ZU_WINBOX_DIALOG_CONSOL, 0, "");
    zu_kestrune_runkos("x", nullptr, nullptr, nullptr);
    EXPECT_EQ(zu_winbox_answercount(ZU_WINBOX_DIALOG_CONSOL), 0);
    EXPECT_EQ(console().back(), "Errors found!");
}

}  // namespace
