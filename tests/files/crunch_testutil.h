// Helpers of the picture codec's tests: byte streams, 16-bit pictures, and
// a picture packed with the inter-frame codec.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "zu_crunch.h"
#include "zu_testfixture.h"

using Bytes = std::vector<uint8_t>;
using Picture = std::vector<uint16_t>;

class CrunchPackTest : public ZuTest {
protected:
    // Packs cur (over prev, or none) with threshold t; the stream cut to the
    // size the packer answers.
    static Bytes pack10(const Picture& cur, const Picture* prev, int32_t w, int32_t h, int32_t t)
    {
        Bytes out(static_cast<size_t>(zu_crunch_getsize(2 * w * h)));
        int32_t size = 2 * w * h;
        EXPECT_EQ(zu_crunch_pack10(cur.data(), prev ? prev->data() : nullptr, out.data(), w, h, &size, t), 0);
        out.resize(static_cast<size_t>(size));
        return out;
    }
};
