// The file selector: its listings, a queued answer, and the real loop walking
// directories, filtering by extension, creating and deleting inside the work
// root and refusing names that leave the roots.
#include <cstring>
#include <filesystem>
#include <string>

#include "winbox_golden.h"
#include "winbox_seeing.h"
#include "zu_file.h"
#include "zu_testfiles.h"
#include "zu_winbox_internal.h"
#include "zu_xarray.h"

namespace fs = std::filesystem;

namespace {

// The window is centred: at (0, 64), its client area from (4, 82). Rows of
// the list start at (8, 108), 12 pixels apart.
constexpr int32_t kOx = 4, kOy = 82;
// The added 8 puts the point inside a row's 12 pixels: row 0 covers y 108 to 119 and gives 116,
// row 1 gives 128.
int32_t rowy(int32_t row) { return 108 + 12 * row + 8; }
constexpr int32_t kRowX = 18;

// Each helper that takes an InputScript appends to it and returns it, so presses and pauses chain
// in the order the dialog will read them. The geometry is fixed, so moving the window or one of
// its controls means changing the numbers here.
class FileSelect : public SeeingTest {
protected:
    // Serves as both input and output of the dialog: tests preload it to see whether it gets
    // overwritten, then read the answer from it.
    char path[512] = "";

    void SetUp() override
    {
        SeeingTest::SetUp();
        std::memset(path, 0, sizeof path);
    }
    static fs::path work() { return zu_test_tmpdir() / "work"; }
    static fs::path disc() { return zu_test_tmpdir() / "disc"; }
    static void put(const fs::path& p, const std::string& bytes)
    {
        zu_test_writehostfile(p, std::vector<uint8_t>(bytes.begin(), bytes.end()));
    }
    static std::string contents(const fs::path& p)
    {
        const std::vector<uint8_t> b = zu_test_readhostfile(p);
        return std::string(b.begin(), b.end());
    }
    // Buttons by their client positions.
    static InputScript& button(InputScript& s, int32_t cx, int32_t cy) { return s.click(kOx + cx + 4, kOy + cy + 4); }
    // The position is the button's corner in the client area; button() adds the client origin and
    // 4 pixels to land inside it. Here that is x 4 + 442 + 4 = 450 and y 82 + 354 + 4 = 440.
    static InputScript& select(InputScript& s) { return button(s, 442, 354); }
    static InputScript& cancel(InputScript& s) { return button(s, 544, 354); }
    static InputScript& parent(InputScript& s) { return button(s, 528, 32); }
    static InputScript& createdir(InputScript& s) { return button(s, 528, 58); }
    static InputScript& createfile(InputScript& s) { return button(s, 528, 84); }
    static InputScript& erase(InputScript& s) { return button(s, 528, 110); }
    // The Extension drop list, then row n of its menu (rolled out below it).
    static InputScript& extension(InputScript& s, int32_t n)
    {
        // Two presses are needed, the first to roll the menu out and the second to pick from it.
        // Menu items are 12 pixels apart below the drop list, whose height is taken from its skin,
        // so only the item's offset depends on n.
        button(s, 504, 322);
        const int32_t y = kOy + 322 + zu_winbox_skinh(ZU_WINBOX_SKIN_DROPLIST) + 10 + 12 * n + 5;
        return s.at(300, 480).click(540, y);
    }
    static InputScript& typed(InputScript& s, const char* text)
    {
        // The click gives the name field the input at (188, 412), and key 13, Enter, ends the
        // editing. Enter does not close the dialog, so a caller still has to press a button
        // afterwards.
        return s.click(kOx + 174 + 10, kOy + 324 + 6).type(text).key(13);
    }

    // Runs the dialog to its end and checks that it consumed the script to within one input. A
    // dialog that closes too early, for example on a wrong press, fails here even if the path
    // happens to match.
    void choose(InputScript& s, const char* extensions)
    {
        run(s, [&] { zu_winbox_fileselect("Open", extensions, path, -1, -1); });
        // The press that ends it is the last input read.
        EXPECT_GE(s.used() + 1, s.size()) << s.used() << " of " << s.size();
    }
};

// ---- listings ----

TEST_F(FileSelect, ListingsAreSortedFilteredAndNullWhenEmpty)
{
    // The mixed case matters: by byte value "B" comes before "a", so finding a.BPK first shows
    // that sorting ignores case, and finding it at all shows that the filter does too.
    put(work() / "B.bpk", "bb");
    put(work() / "a.BPK", "a");
    put(disc() / "c.txt", "c");
    zu_txarray* bpk = zu_winbox_getfile("bpk");
    ASSERT_NE(bpk, nullptr);
    ASSERT_EQ(zu_xarray_getnbcell(bpk), 2);
    EXPECT_STREQ(static_cast<char*>(zu_xarray_getcell(bpk, 0, 0)), "a.BPK");
    EXPECT_STREQ(static_cast<char*>(zu_xarray_getcell(bpk, 1, 0)), "B.bpk");
    EXPECT_EQ(zu_xarray_getsize(bpk), 512);
    zu_xarray_freedebug(bpk, __FILE__, __LINE__);
    zu_txarray* all = zu_winbox_getfile("*");
    EXPECT_EQ(zu_xarray_getnbcell(all), 3);
    zu_xarray_freedebug(all, __FILE__, __LINE__);
    // A directory with files but none passing: an empty array, not null.
    zu_txarray* none = zu_winbox_getfile("wav");
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(zu_xarray_getnbcell(none), 0);
    zu_xarray_freedebug(none, __FILE__, __LINE__);
    // Unlike the file listing above, which is an empty array when nothing passes the filter, these
    // two give null when there is nothing to list.
    EXPECT_EQ(zu_winbox_getdir(), nullptr);
    EXPECT_EQ(zu_winbox_getvol(), nullptr);
    // One directory goes in each root, so the count of 2 shows that the listing merges both, and
    // "alpha" coming first shows that the merged list is sorted.
    fs::create_directories(work() / "Zeta");
    fs::create_directories(disc() / "alpha");
    zu_txarray* dirs = zu_winbox_getdir();
    ASSERT_NE(dirs, nullptr);
    ASSERT_EQ(zu_xarray_getnbcell(dirs), 2);
    EXPECT_STREQ(static_cast<char*>(zu_xarray_getcell(dirs, 0, 0)), "alpha");
    zu_xarray_freedebug(dirs, __FILE__, __LINE__);
    // The compare callback: 1 when a does not sort before b, case ignored.
    char a[] = "a", B[] = "B", A[] = "A";
    EXPECT_EQ(zu_winbox_sortfileselect(a, B, nullptr), 0);
    EXPECT_EQ(zu_winbox_sortfileselect(B, a, nullptr), 1);
    EXPECT_EQ(zu_winbox_sortfileselect(a, A, nullptr), 1);
    zu_winbox_uninstall();
    EXPECT_EQ(zu_winbox_getfile("*"), nullptr);
}

// ---- the responder ----

TEST_F(FileSelect, AQueuedAnswerIsTheTypedPath)
{
    // The first entry of the extension list decides: "bpk,*" turns "logo" into "logo.bpk", while
    // "*,bpk" leaves "notes.txt" alone. Directories are dropped from the answer, and a cancelled
    // or refused one gives an empty path.
    struct C {
        int32_t result;
        const char* text;
        const char* extensions;
        const char* expected;
    } cases[] = {
        {0, "logo", "bpk,*", "logo.bpk"},           // the filter's extension is added
        {0, "pictures/logo.txt", "bpk", "logo.bpk"},  // the file-name part takes it
        {0, "logo.BPK", "bpk", "logo.BPK"},         // already right, case ignored
        {0, "notes.txt", "*,bpk", "notes.txt"},      // "*" keeps every path
        {-1, "logo", "bpk", ""},                    // cancelled
        {0, "../logo.bpk", "bpk", ""},              // refused: out of the roots
        {0, "/etc/passwd", "*", ""},
        {0, "c:logo.bpk", "*", ""},
    };
    InputScript none;
    for (const C& c : cases) {
        SCOPED_TRACE(c.text);
        // Preloaded so that an empty result proves the dialog cleared the buffer and did not
        // merely leave it alone.
        std::strcpy(path, "previous");
        ASSERT_EQ(zu_winbox_answerqueue(ZU_WINBOX_DIALOG_FILE, c.result, c.text), 0);
        run(none, [&] { zu_winbox_fileselect("Open", c.extensions, path, -1, -1); });
        EXPECT_STREQ(path, c.expected);
    }
    // A queued answer replaces the whole interactive loop, so no input may be read.
    EXPECT_EQ(reads(), 0);
    EXPECT_EQ(line(499), "zu_winbox_fileselect() error: name refused!");
}

TEST_F(FileSelect, WithoutTheToolkitThePathIsCleared)
{
    zu_winbox_uninstall();
    std::strcpy(path, "something");
    InputScript none;
    run(none, [&] { zu_winbox_fileselect("Open", "*", path, -1, -1); });
    EXPECT_STREQ(path, "");
}

// ---- the real loop ----

TEST_F(FileSelect, WalksIntoADirectoryAndBackAndChoosesAFile)
{
    // The size of 3000 bytes is looked up again after the dialog, to show that the bare name
    // resolves inside "textures".
    put(work() / "textures" / "wood.bpk", std::string(3000, 'w'));
    put(work() / "textures" / "wood.txt", "w");
    put(work() / "top.bpk", "t");
    // Rows: "textures" then "top.bpk"; inside: "wood.bpk".
    InputScript s;
    s.at(300, 480, 2).click(kRowX, rowy(0)).at(300, 480, 2);
    parent(s).at(300, 480, 2).click(kRowX, rowy(0)).at(300, 480, 2);
    // Must be computed before the final click is appended, since it counts from the script's
    // current size.
    const int32_t golden = int32_t(s.size()) + 2;  // the frame before the press on the row
    s.click(kRowX, rowy(0));
    seeread(golden);
    const std::vector<uint8_t> before = snapshot();
    choose(s, "bpk,txt,*");
    EXPECT_STREQ(path, "wood.bpk");
    // The file layer stays in the directory the user walked into.
    EXPECT_EQ(zu_file_getsize("wood.bpk"), 3000);
    // Closing the dialog has to restore the pixels it covered.
    EXPECT_TRUE(snapshot() == before);
    ASSERT_FALSE(seen().empty());
    const uint64_t hash = zu_test_golden(seen(), SW, SH, "fileselect");
    EXPECT_EQ(hash, 0x7e70ffc0d37acf20ull) << zu_test_hex(hash);
}

TEST_F(FileSelect, FiltersByTheExtensionChosenInItsMenu)
{
    put(work() / "wood.bpk", "w");
    put(work() / "wood.txt", "w");
    put(work() / "notes.txt", "n");
    // The row depends on the filter. With "txt" the list is notes.txt, wood.txt, so row 1 is
    // wood.txt; with "*" it is notes.txt, wood.bpk, wood.txt, so row 1 is wood.bpk; with "bpk"
    // only wood.bpk is left, at row 0.
    struct C {
        int32_t item;      // of "bpk,txt,*"
        int32_t row;       // clicked
        const char* path;  // chosen
    } cases[] = {{1, 1, "wood.txt"}, {2, 1, "wood.bpk"}, {0, 0, "wood.bpk"}};
    for (const C& c : cases) {
        SCOPED_TRACE(c.item);
        // The last two cases expect the same name, so a leftover from the previous one could hide
        // a failure.
        path[0] = 0;
        InputScript s;
        s.at(300, 480, 2);
        extension(s, c.item).at(300, 480, 2).click(kRowX, rowy(c.row));
        choose(s, "bpk,txt,*");
        EXPECT_STREQ(path, c.path);
    }
}

TEST_F(FileSelect, ATypedPathTakesTheFiltersExtension)
{
    // No such file is created beforehand: a typed name is accepted without existing on disk.
    struct C {
        const char* extensions;
        const char* expected;
    } cases[] = {{"bpk", "mytexture.bpk"}, {"*,bpk", "mytexture"}};
    for (const C& c : cases) {
        SCOPED_TRACE(c.extensions);
        path[0] = 0;
        InputScript s;
        s.at(300, 480, 2);
        typed(s, "mytexture").at(300, 480, 2);
        select(s);
        choose(s, c.extensions);
        EXPECT_STREQ(path, c.expected);
    }
}

TEST_F(FileSelect, CreatesAndDeletesInsideTheWorkRoot)
{
    // Answers of one kind are taken in the order queued, so these two must match the presses
    // below: the file first, then the directory.
    zu_winbox_answerqueue(ZU_WINBOX_DIALOG_MODIFY, 0, "made.txt");
    zu_winbox_answerqueue(ZU_WINBOX_DIALOG_MODIFY, 0, "newdir");
    zu_winbox_answerqueue(ZU_WINBOX_DIALOG_REQUEST, 0, nullptr);  // delete: Ok
    InputScript s;
    s.at(300, 480, 2);
    createfile(s).at(300, 480, 2);
    createdir(s).at(300, 480, 2);
    // Rows: "newdir", "made.txt". A middle press copies a row's name.
    s.other(kRowX, rowy(1), true).at(300, 480, 2);
    // Deletes whatever the name field holds, which is why the middle press on the row has to come
    // first.
    erase(s).at(300, 480, 2);
    cancel(s);
    bool seenmade = false;
    run(s, [&] {
        zu_winbox_fileselect("Files", "*", path, -1, -1);
        seenmade = true;
    });
    EXPECT_TRUE(seenmade);
    // All of the script must be used, a stricter check than the one in choose().
    EXPECT_TRUE(s.exhausted());
    EXPECT_STREQ(path, "");  // cancelled
    EXPECT_TRUE(fs::is_directory(work() / "newdir"));
    EXPECT_FALSE(fs::exists(work() / "made.txt"));
    EXPECT_TRUE(printed("Do you want to delete made.txt?"));
    EXPECT_EQ(zu_winbox_answercount(ZU_WINBOX_DIALOG_REQUEST), 0);
    EXPECT_EQ(zu_winbox_answercount(ZU_WINBOX_DIALOG_MODIFY), 0);
}

TEST_F(FileSelect, ACreatedFileHoldsOneBlankAndAnExistingOneIsKept)
{
    put(work() / "kept.txt", "precious");
    zu_winbox_answerqueue(ZU_WINBOX_DIALOG_MODIFY, 0, "fresh.txt");
    // The second name already exists, so it leads to a notice, which the queued request answer
    // dismisses.
    zu_winbox_answerqueue(ZU_WINBOX_DIALOG_MODIFY, 0, "kept.txt");
    zu_winbox_answerqueue(ZU_WINBOX_DIALOG_REQUEST, 0, nullptr);  // "File allready exist."
    InputScript s;
    s.at(300, 480, 2);
    createfile(s).at(300, 480, 2);
    createfile(s).at(300, 480, 2);
    cancel(s);
    choose(s, "*");
    EXPECT_EQ(contents(work() / "fresh.txt"), " ");
    EXPECT_EQ(contents(work() / "kept.txt"), "precious");
    EXPECT_TRUE(printed("File allready exist."));
}

TEST_F(FileSelect, NamesLeavingTheRootsAreRefused)
{
    put(disc() / "rom.bpk", "disc data");
    zu_winbox_answerqueue(ZU_WINBOX_DIALOG_MODIFY, 0, "../escape.txt");
    zu_winbox_answerqueue(ZU_WINBOX_DIALOG_MODIFY, 0, "/abs");
    zu_winbox_answerqueue(ZU_WINBOX_DIALOG_MODIFY, 0, "c:dir");
    InputScript s;
    s.at(300, 480, 2);
    createfile(s).at(300, 480, 2);
    createdir(s).at(300, 480, 2);
    createdir(s).at(300, 480, 2);
    // The work root itself is never deleted, nor asked about.
    typed(s, ".").at(300, 480, 2);
    // The field now holds ".", which is refused before any question is asked. No request answer is
    // queued for it.
    erase(s).at(300, 480, 2);
    cancel(s);
    choose(s, "*");
    EXPECT_FALSE(fs::exists(zu_test_tmpdir() / "escape.txt"));
    EXPECT_FALSE(fs::exists("/abs"));
    EXPECT_TRUE(fs::is_directory(work()));
    EXPECT_FALSE(printed("Do you want to delete .?"));
    int32_t refused = 0;
    for (const std::string& l : history()) refused += l == "zu_winbox_fileselect() error: name refused!";
    // Three refused names from the create buttons, plus the "." given to delete.
    EXPECT_EQ(refused, 4);
}

// Here the question is asked and answered with Ok, and the file must still survive; for "." not
// even the question appears.
TEST_F(FileSelect, DeletingNeverTouchesTheDiscRoot)
{
    put(disc() / "rom.bpk", "disc data");
    zu_winbox_answerqueue(ZU_WINBOX_DIALOG_REQUEST, 0, nullptr);
    InputScript s;
    // rom.bpk is the only entry, so it is at row 0, and the middle press copies its name into the
    // field for the delete button.
    s.at(300, 480, 2).other(kRowX, rowy(0), true).at(300, 480, 2);
    erase(s).at(300, 480, 2);
    cancel(s);
    choose(s, "*");
    EXPECT_TRUE(printed("Do you want to delete rom.bpk?"));
    EXPECT_EQ(contents(disc() / "rom.bpk"), "disc data");
}

}  // namespace
