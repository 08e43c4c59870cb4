// Helpers of the picture codec tests: pictures drawn from a function and the
// console check.
#pragma once
#include <string>
#include <vector>

#include "bitmap_testutil.h"
#include "host/host_debug.h"

class CodecTest : public BitmapTest {
protected:
    using Bytes = std::vector<uint8_t>;
    // A picture whose pixel (x, y) is colour(x, y).
    template <typename F>
    zu_tbitmap* picture(int32_t w, int32_t h, int32_t depth, F colour)
    {
        zu_tbitmap* b = make(w, h, depth);
        for (int32_t y = 0; y < h; y++)
            for (int32_t x = 0; x < w; x++) put(b, x, y, colour(x, y));
        return b;
    }
    static bool consolesaid(const char* text)
    {
        for (const auto& l : host::debugLines())
            if (l.find(text) != std::string::npos) return true;
        return false;
    }
};
