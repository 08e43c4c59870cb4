// The paint tool's record: opening and closing, the picture view (channel
// filter, zoom, scroll clamp, pointer read-out), the pointer mapping, the
// one-level undo and the accessors.
#include <cstring>
#include <string>
#include <vector>

#include "voxem_rig.h"
#include "zu_mem.h"
#include "zu_winboxfont.h"

namespace voxemstatetest {

using voxemrig::Pixel;
using voxemrig::VoxemRig;

// Checks the paint tool's record and its view against independent results. Noisy pictures are
// drawn by the tool and then by referenceview, which redraws them the slow, plain way, and the two
// screens must be equal. Other tests set fields of the record directly, display, and read pixels
// back from the 16-bit screen, or count references to see who owns a bitmap. The tool holds one
// picture at a time, so a loop that opens one for each case closes and frees it before the next.
class VoxemState : public VoxemRig {
protected:
    // A picture of pseudo-random pixels (and palette) of the depth.
    zu_tbitmap* noisy(int32_t w, int32_t h, int32_t depth, uint32_t seed)
    {
        zu_tbitmap* b = zu_bitmap_create("Noise", w, h, depth);
        uint32_t s = seed;
        auto next = [&] {
            // A multiply-and-add generator that wraps at 32 bits; the top byte is used because the
            // low bits of such a generator repeat quickly. The same seed gives the same picture.
            s = s * 1664525u + 1013904223u;
            return int32_t((s >> 24) & 255);
        };
        for (int32_t i = 0; i < 256; ++i) zu_bitmap_setpalette(b, i, next(), next(), next(), next());
        for (int32_t y = 0; y < h; ++y)
            for (int32_t x = 0; x < w; ++x) {
                if (depth == 8) zu_bitmap_setrawpixel(b, x, y, next());
                else put(x, y, {next(), next(), next(), next()}, b);
            }
        return b;
    }

    // The picture view as the whole copy would draw it: converted to 32
    // bits, filtered pixel by pixel, resampled to the zoomed size, drawn
    // at minus the (clamped) view.
    void referenceview()
    {
        zu_tvoxem& v = rec();
        zu_bitmap_setglobalflag(15);
        // 120 is 8 + 16 + 32 + 64, the four channels shown. With that and no zoom the picture
        // itself is drawn; otherwise a copy is changed, so the tool's picture stays intact.
        const bool all = (v.viewflag & 120) == 120;
        zu_tbitmap* shown = v.picture;
        if (!(v.zoom == 0 && all)) {
            shown = zu_bitmap_copy(v.picture);
            zu_bitmap_convert(shown, 32);
            if (!all)
                for (int32_t y = 0; y < zu_bitmap_getsizey(shown); ++y)
                    for (int32_t x = 0; x < zu_bitmap_getsizex(shown); ++x) {
                        Pixel p = pixel(x, y, shown);
                        const int32_t f = v.viewflag;
                        // Alpha shows as grey only when it is the sole channel on. With 8 + 64 the
                        // alpha bit adds nothing and blue alone remains; with no flag the three
                        // colours are cleared to black.
                        if ((f & 8) && !(f & 16) && !(f & 32) && !(f & 64)) {
                            p.r = p.g = p.b = p.a;
                        } else {
                            if (!(f & 16)) p.r = 0;
                            if (!(f & 32)) p.g = 0;
                            if (!(f & 64)) p.b = 0;
                        }
                        put(x, y, p, shown);
                    }
            if (v.zoom > 0)
                zu_bitmap_changesize(shown, zu_bitmap_getsizex(shown) << v.zoom,
                                     zu_bitmap_getsizey(shown) << v.zoom);
        }
        const int32_t sw = zu_bitmap_getsizex(shown), sh = zu_bitmap_getsizey(shown);
        // The upper limit comes first and zero last: a picture shown 80 wide gives 80 - 640 =
        // -560, which the next line raises to 0. The other order would leave a negative view.
        if (v.viewx > sw - SW) v.viewx = sw - SW;
        if (v.viewx < 0) v.viewx = 0;
        if (v.viewy > sh - SH) v.viewy = sh - SH;
        if (v.viewy < 0) v.viewy = 0;
        zu_screen_clear();
        zu_screen_drawbitmap(-v.viewx, -v.viewy, shown, 0, 255, 255, 255, 255);
        if (shown != v.picture) zu_bitmap_free(shown);
    }

    static Pixel onscreen(int32_t x, int32_t y)
    {
        // Only red, green and blue are read from the screen, so alpha is preset to 255 to allow
        // comparing whole pixels. A full channel of 255 reads back as 248 in red and blue and 252
        // in green.
        Pixel p{255, 0, 0, 0};
        zu_screen_getpixel(x, y, &p.r, &p.g, &p.b);
        return p;
    }
};

TEST_F(VoxemState, OpeningSetsTheStartValuesAndClosingHandsThePictureBack)
{
    zu_tbitmap* b = zu_bitmap_create("Mine", 8, 8, 24);
    // Values put into the record before the opening show that opening resets them rather than
    // relying on an earlier close.
    ptr_tvoxem->zoom = 3;
    ptr_tvoxem->brushred = 9;
    ASSERT_EQ(zu_voxem_open(b), 1);
    EXPECT_EQ(rec().picture, b);
    EXPECT_EQ(rec().drawmode, 10);
    EXPECT_EQ(rec().viewflag, 120);
    EXPECT_EQ(rec().precision, 255);
    EXPECT_EQ(rec().zoom, 0);
    EXPECT_EQ(rec().brushred, 0);
    EXPECT_EQ(rec().brush, nullptr);
    // A second opening while open is refused and changes nothing.
    zu_tbitmap* other = zu_bitmap_create("Other", 4, 4, 24);
    // A refused opening returns 0 and takes no ownership, so the caller still frees the bitmap
    // itself.
    EXPECT_EQ(zu_voxem_open(other), 0);
    EXPECT_EQ(rec().picture, b);
    zu_bitmap_free(other);

    zu_voxem_recordundo();
    EXPECT_NE(rec().undopicture, nullptr);
    EXPECT_EQ(zu_voxem_close(), b);
    EXPECT_EQ(rec().undopicture, nullptr);
    EXPECT_EQ(zu_voxem_close(), nullptr);
    zu_bitmap_free(b);

    // Null opens on a new 24-bit "Voxem" picture of the screen's size.
    ASSERT_EQ(zu_voxem_open(nullptr), 1);
    EXPECT_EQ(zu_bitmap_getsizex(rec().picture), SW);
    EXPECT_EQ(zu_bitmap_getsizey(rec().picture), SH);
    EXPECT_EQ(zu_bitmap_getbitpixel(rec().picture), 24);
    EXPECT_STREQ(zu_bitmap_getname(rec().picture), "Voxem");
}

TEST_F(VoxemState, WithNoToolOpenTheOperationsAndAccessorsDoNothing)
{
    zu_tbitmap* b = open(8, 8);
    zu_voxem_setbrushcolor(1, 2, 3, 4);
    ASSERT_EQ(zu_voxem_close(), b);
    // The record still names the picture the caller now owns.
    zu_bitmap_free(b);
    const auto before = screen();
    zu_mouse_setposx(0, 5);
    // The picture is already freed, so these calls have to test whether the tool is open before
    // they follow the record's pointer.
    zu_voxem_display();
    zu_voxem_displaywindow();
    zu_voxem_recordundo();
    zu_voxem_undo();
    EXPECT_EQ(screen(), before);
    EXPECT_EQ(zu_voxem_getbitmap(), nullptr);
    EXPECT_EQ(zu_voxem_getbrush(), nullptr);
    EXPECT_EQ(zu_voxem_getmousex(), 0);
    int32_t a = -1, r = -1, g = -1, bl = -1;
    zu_voxem_getbrushcolor(&a, &r, &g, &bl);
    EXPECT_EQ(a + r + g + bl, 0);
    zu_voxem_setbrushcolor(9, 9, 9, 9);
    EXPECT_EQ(rec().brushalpha, 1);
    zu_tbitmap* c = zu_bitmap_create("C", 2, 2, 32);
    // The result 0 is also that of a successful call, so it is the reference count below that
    // tells nothing was taken.
    EXPECT_EQ(zu_voxem_setbitmap(c), 0);
    EXPECT_EQ(zu_voxem_setbrush(c), 0);
    EXPECT_EQ(zu_owner_getref(c), 0);  // the tool took no reference
    zu_bitmap_free(c);
    EXPECT_EQ(zu_voxem_getprecision() + zu_voxem_getcurrentpalette(), 0);
}

// The shown part built from the picture gives the very pixels the whole
// converted, filtered and resampled copy gives, at every depth and zoom.
TEST_F(VoxemState, TheViewBuildsOnlyWhatTheScreenShowsWithTheWholeCopysPixels)
{
    struct Case {
        int32_t w, h, depth, zoom, flags, viewx, viewy;
    };
    // The views lie on both sides of the limits: 200 x 150 at zoom 2 is 800 x 600, where 77, 51
    // fits and 161, 999 comes down to 160, 72. An offset of 77 also starts inside a block of four
    // enlarged pixels, where an error in building only the shown part would appear.
    const Case cases[] = {
        {40, 30, 8, 1, 120, 0, 0},    {40, 30, 12, 2, 8, 0, 0},     {40, 30, 15, 3, 16 | 64, 0, 0},
        {40, 30, 16, 0, 32, 0, 0},    {40, 30, 24, 3, 120, 5, 5},   {40, 30, 32, 2, 8 | 16, 0, 0},
        {200, 150, 32, 2, 120, 77, 51}, {200, 150, 24, 2, 16, 161, 999}, {650, 540, 16, 0, 8, 33, 41},
        {90, 80, 32, 3, 0, 13, 7},    {650, 540, 8, 0, 120, 59, 31}, {85, 70, 12, 3, 64, 100, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " depth " << c.depth << " zoom " << c.zoom
                                        << " flags " << c.flags << " view " << c.viewx << "," << c.viewy);
        zu_tbitmap* b = noisy(c.w, c.h, c.depth, uint32_t(c.w * 31 + c.depth));
        ASSERT_EQ(zu_voxem_open(b), 1);
        rec().zoom = c.zoom;
        rec().viewflag = c.flags;
        rec().viewx = c.viewx;
        rec().viewy = c.viewy;
        zu_voxem_display();
        const auto fast = screen();
        const int32_t vx = rec().viewx, vy = rec().viewy;
        // Displaying wrote the limited view back into the record; the asked values are restored so
        // that the reference has to limit them itself.
        rec().viewx = c.viewx;
        rec().viewy = c.viewy;
        referenceview();
        EXPECT_EQ(rec().viewx, vx);
        EXPECT_EQ(rec().viewy, vy);
        EXPECT_TRUE(screen() == fast);
        zu_bitmap_free(zu_voxem_close());
    }
}

TEST_F(VoxemState, TheViewClampsItsScrollAndLeavesTheWriteMaskAsFound)
{
    struct Case {
        int32_t w, h, zoom, viewx, viewy, wantx, wanty;
    };
    // The screen is 640 x 528, so 1000 x 600 can scroll to 360, 72. The limit uses the zoomed
    // size: 800 - 640 = 160 and 800 - 528 = 272.
    const Case cases[] = {
        {100, 100, 0, 50, -9, 0, 0},          // narrower and lower than the screen
        {1000, 600, 0, 999, 999, 1000 - SW, 600 - SH},
        {200, 200, 2, 300, 300, 160, 272},    // 800 x 800 shown
        {200, 200, 2, -5, 10, 0, 10},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(zu_voxem_open(zu_bitmap_create("P", c.w, c.h, 24)), 1);
        rec().zoom = c.zoom;
        rec().viewx = c.viewx;
        rec().viewy = c.viewy;
        // 5 differs from the full mask 15, so a display that sets its own mask and does not put
        // this one back is noticed. The mask is global, hence the reset to 15 after the loop.
        zu_bitmap_setglobalflag(5);
        zu_voxem_display();
        EXPECT_EQ(zu_bitmap_getglobalflag(), 5);
        EXPECT_EQ(rec().viewx, c.wantx);
        EXPECT_EQ(rec().viewy, c.wanty);
        zu_bitmap_free(zu_voxem_close());
    }
    zu_bitmap_setglobalflag(15);
}

TEST_F(VoxemState, ChannelFlagsShowAlphaAsGreyOrBlackWithNoneOn)
{
    // Four different values, cut to 5, 6 and 5 bits on the screen: red 10 becomes 8, green 100
    // stays 100, blue 250 becomes 248, and alpha 200 stays 200 when shown as grey.
    open(16, 16, 32, {200, 10, 100, 250});
    struct Case {
        int32_t flags;
        Pixel shown;  // through the 16-bit screen
    };
    const Case cases[] = {
        {8, {255, 200, 200, 200}},  // alpha alone: grey
        {0, {255, 0, 0, 0}},
        {16, {255, 8, 0, 0}},
        {8 | 64, {255, 0, 0, 248}},
        {120, {255, 8, 100, 248}},
    };
    for (const Case& c : cases) {
        rec().viewflag = c.flags;
        zu_voxem_display();
        EXPECT_EQ(onscreen(3, 3), c.shown) << "flags " << c.flags;
    }
}

TEST_F(VoxemState, ThePointerMapsThroughZoomAndViewAndTheReadOutFollowsIt)
{
    open(400, 400, 24, {255, 255, 0, 0});
    rec().zoom = 2;
    rec().viewx = 10;
    rec().viewflag |= ZU_VOXEM_COORDINATE;
    zu_mouse_setposx(0, 30);
    zu_mouse_setposy(0, SH / 2);  // exactly half: the upper half
    // The scroll is added in screen pixels before the zoom is taken out: (30 + 10) >> 2 = 10. For
    // y, 528 / 2 = 264 and 264 >> 2 = 66.
    EXPECT_EQ(zu_voxem_getmousex(), 10);
    EXPECT_EQ(zu_voxem_getmousey(), SH / 2 >> 2);
    zu_voxem_display();
    EXPECT_EQ(rec().viewx, 10);
    const int32_t fh = zu_winbox_getfontsizey(2), fw = zu_winbox_getfontsizex(2);
    // The read-out at the bottom: "X=10 Y=66" over a black box; the top
    // shows the picture.
    const std::string text = "X=10 Y=" + std::to_string(SH / 2 >> 2);
    // The screen is kept before it is cleared, because the expected read-out is drawn on the same
    // screen and then compared with this copy.
    const auto shown = screen();
    EXPECT_EQ(onscreen(1, 1), (Pixel{255, 248, 0, 0}));
    zu_screen_clear();
    zu_screen_drawbox(0, SH - fh, int32_t(text.size()) * fw, fh, 255, 0, 0, 0, 0, 255, 255, 255, 255);
    zu_winbox_printfont(text.c_str(), 0, SH - fh, 2, 65535);
    const auto expected = screen();
    for (int32_t y = SH - fh; y < SH; ++y)
        for (int32_t x = 0; x < int32_t(text.size()) * fw; ++x)
            ASSERT_EQ(shown[size_t(y) * SW + x], expected[size_t(y) * SW + x]) << x << "," << y;
    // One pixel lower: the read-out moves to the top.
    zu_mouse_setposy(0, SH / 2 + 1);
    zu_voxem_display();
    EXPECT_EQ(onscreen(SW - 1, 1), (Pixel{255, 248, 0, 0}));
    int32_t black = 0;
    // Letters may cover part of the box's top row, so some black there is enough; the picture
    // itself is pure red.
    for (int32_t x = 0; x < int32_t(text.size()) * fw; ++x) black += onscreen(x, 0) == Pixel{255, 0, 0, 0};
    EXPECT_GT(black, 0);
    EXPECT_EQ(onscreen(1, SH - 1), (Pixel{255, 248, 0, 0}));
}

TEST_F(VoxemState, TheBrushAndTheCrossHairAreDrawnAtThePointer)
{
    open(64, 64, 24, {255, 0, 0, 0});
    zu_tbitmap* brush = zu_bitmap_create("B", 4, 2, 32);
    for (int32_t y = 0; y < 2; ++y)
        for (int32_t x = 0; x < 4; ++x) put(x, y, {255, 0, 255, 0}, brush);
    ASSERT_EQ(zu_voxem_setbrush(brush), 0);
    zu_bitmap_free(brush);  // the script's handle: the tool keeps its own reference
    rec().viewflag |= ZU_VOXEM_DRAWBAR;
    colour({255, 0, 0, 255});
    zu_mouse_setposx(0, 20);
    zu_mouse_setposy(0, 30);
    zu_voxem_display();
    // The brush centred: columns 18 .. 21, rows 29 .. 30, over the bar.
    EXPECT_EQ(onscreen(18, 29), (Pixel{255, 0, 252, 0}));
    EXPECT_EQ(onscreen(21, 30), (Pixel{255, 0, 252, 0}));
    EXPECT_EQ(onscreen(20, 28), (Pixel{255, 0, 0, 248}));
    // The bar has the brush colour, runs on past the 64-wide picture and is one pixel thick here,
    // as the row below is black.
    EXPECT_EQ(onscreen(100, 30), (Pixel{255, 0, 0, 248}));
    EXPECT_EQ(onscreen(100, 31), (Pixel{255, 0, 0, 0}));
    // At zoom 1 the brush is drawn twice as large.
    rec().zoom = 1;
    zu_voxem_display();
    EXPECT_EQ(onscreen(16, 28), (Pixel{255, 0, 252, 0}));
    EXPECT_EQ(onscreen(23, 31), (Pixel{255, 0, 252, 0}));
}

TEST_F(VoxemState, UndoSwapsPictureAndFileNameAndTwiceActsAsRedo)
{
    zu_tbitmap* b = open(4, 4, 24, {255, 1, 1, 1});
    zu_voxem_undo();  // nothing to undo right after the opening
    EXPECT_EQ(rec().picture, b);
    EXPECT_EQ(rec().undopicture, nullptr);

    std::strcpy(rec().filename, "first.bpk");
    zu_voxem_recordundo();
    zu_tbitmap* copy = rec().undopicture;
    ASSERT_NE(copy, nullptr);
    EXPECT_STREQ(rec().undofilename, "first.bpk");
    // The change goes to the live picture while the copy keeps 1, 1, 1, which tells the two apart
    // after the swap.
    put(0, 0, {255, 9, 9, 9});
    std::strcpy(rec().filename, "second.bpk");

    zu_voxem_undo();
    // Undo exchanges the two pointers and the two names. The former picture waits in the undo
    // slot, which is why a second call acts as a redo.
    EXPECT_EQ(rec().picture, copy);
    EXPECT_EQ(pixel(0, 0), (Pixel{255, 1, 1, 1}));
    EXPECT_STREQ(rec().filename, "first.bpk");
    EXPECT_STREQ(rec().undofilename, "second.bpk");
    zu_voxem_undo();
    EXPECT_EQ(rec().picture, b);
    EXPECT_EQ(pixel(0, 0), (Pixel{255, 9, 9, 9}));
    EXPECT_STREQ(rec().filename, "second.bpk");

    // A second record drops the former copy.
    zu_voxem_recordundo();
    EXPECT_NE(rec().undopicture, copy);
}

TEST_F(VoxemState, SetBitmapAndSetBrushTakeAReferenceOfTheirOwnAndRefuseNull)
{
    zu_tbitmap* first = open(4, 4);
    zu_tbitmap* mine = zu_bitmap_create("Script", 6, 6, 32);
    EXPECT_EQ(zu_voxem_setbitmap(nullptr), -1);
    EXPECT_EQ(zu_voxem_getbitmap(), first);
    ASSERT_EQ(zu_voxem_setbitmap(mine), 0);
    EXPECT_EQ(zu_voxem_getbitmap(), mine);
    // The script frees its handle: the picture stays valid for the tool.
    zu_bitmap_free(mine);
    EXPECT_EQ(zu_bitmap_getsizex(zu_voxem_getbitmap()), 6);
    // The same bitmap set again takes no second reference.
    EXPECT_EQ(zu_voxem_setbitmap(mine), 0);
    // The count holds the references beyond the first owner. The script's free took it from 1 to
    // 0, so 1 here would mean an extra reference that nobody gives back.
    EXPECT_EQ(zu_owner_getref(mine), 0);

    zu_tbitmap* brush = zu_bitmap_create("Brush", 3, 3, 32);
    EXPECT_EQ(zu_voxem_setbrush(nullptr), -1);
    EXPECT_EQ(zu_voxem_getbrush(), nullptr);
    ASSERT_EQ(zu_voxem_setbrush(brush), 0);
    EXPECT_EQ(zu_voxem_getbrush(), brush);
    EXPECT_EQ(zu_owner_getref(brush), 1);
    zu_bitmap_free(brush);

    zu_voxem_setbrushcolor(1, 2, 300, -4);  // not clamped
    int32_t a = 0, r = 0, g = 0, b = 0;
    zu_voxem_getbrushcolor(&a, &r, &g, &b);
    EXPECT_EQ(std::vector<int32_t>({a, r, g, b}), std::vector<int32_t>({1, 2, 300, -4}));
    rec().oldpalette = 3;
    rec().lastpalette = 4;
    rec().currentpalette = 5;
    rec().precision = 77;
    EXPECT_EQ(std::vector<int32_t>({zu_voxem_getoldpalette(), zu_voxem_getlastpalette(), zu_voxem_getcurrentpalette(),
                                    zu_voxem_getprecision()}),
              std::vector<int32_t>({3, 4, 5, 77}));
    // Closing hands back the script's picture with the tool's reference.
    EXPECT_EQ(zu_voxem_close(), mine);
    zu_bitmap_free(mine);
}

TEST_F(VoxemState, ACopyTheAllocatorRefusesKeepsTheFormerUndoWithAConsoleLine)
{
    zu_tbitmap* b = open(8, 8);
    zu_voxem_recordundo();
    zu_tbitmap* former = rec().undopicture;
    // The first copy was made while memory was available; refusals start here and end before the
    // checks. The record must go on pointing to that copy, so the new one has to be obtained
    // before the old is dropped.
    zu_mem_refuseafter_for_test(0);
    zu_voxem_recordundo();
    zu_mem_refuseafter_for_test(-1);
    EXPECT_EQ(rec().undopicture, former);
    EXPECT_EQ(rec().picture, b);
    EXPECT_GE(linesstarting("zu_voxem_recordundo"), 1);
}

}  // namespace voxemstatetest
