// Helpers of the bitmap tests: a fixture that frees the bitmaps it made, and
// pixel access by channels.
#pragma once
#include <vector>

#include "zu_bitmap.h"
#include "zu_testfixture.h"

struct Argb {
    int32_t a, r, g, b;
    bool operator==(const Argb&) const = default;
};

inline std::ostream& operator<<(std::ostream& os, const Argb& c)
{
    return os << "(" << c.a << "," << c.r << "," << c.g << "," << c.b << ")";
}

class BitmapTest : public ZuTest {
protected:
    zu_tbitmap* make(int32_t w, int32_t h, int32_t depth, const char* name = "test")
    {
        zu_tbitmap* b = zu_bitmap_create(name, w, h, depth);
        owned.push_back(b);
        return b;
    }
    // Takes over a bitmap made elsewhere so that it is freed at the end.
    zu_tbitmap* keep(zu_tbitmap* b)
    {
        owned.push_back(b);
        return b;
    }
    static Argb get(zu_tbitmap* b, int32_t x, int32_t y)
    {
        Argb c{-1, -1, -1, -1};
        zu_bitmap_getpixel(b, x, y, &c.a, &c.r, &c.g, &c.b);
        return c;
    }
    // Stores a colour with mode 0 and full modulators (exact on 32 bits).
    static void put(zu_tbitmap* b, int32_t x, int32_t y, Argb c)
    {
        zu_bitmap_drawpixel(b, x, y, c.a, c.r, c.g, c.b, 0, 255, 255, 255, 255);
    }
    static void fill(zu_tbitmap* b, Argb c)
    {
        for (int32_t y = 0; y < b->sizey; y++)
            for (int32_t x = 0; x < b->sizex; x++) put(b, x, y, c);
    }
    void TearDown() override
    {
        for (zu_tbitmap* b : owned) zu_bitmap_free(b);
        owned.clear();
        ZuTest::TearDown();
    }
    std::vector<zu_tbitmap*> owned;
};
