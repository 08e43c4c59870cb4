// Helpers of the renderer tests: a fixture that sets a screen mode and
// installs the renderer on one of the two roads with the recording back end,
// and a producer of hand-made face cells.
#pragma once
#include <cstring>
#include <vector>

#include "zu_eng3d.h"
#include "zu_memarray.h"
#include "zu_render.h"
#include "zu_testfixture.h"
#include "zu_testrecord3d.h"

// The game's flag word (hardware, camera-space road) and the same without the
// hardware bit (software, screen-space road).
constexpr int32_t kHardware = 0x751;
constexpr int32_t kSoftware = 0x751 & ~0x40;

struct Road {
    const char* name;
    int32_t flags;
};
inline const Road kRoads[] = {{"hardware", kHardware}, {"software", kSoftware}};

class Render3dTest : public ZuTest {
protected:
    // A 256 x 256 screen: render units are pixels, and with the default field
    // of view the projection factor is 2 / 256.
    static void setup(int32_t flags, int32_t width = 256, int32_t height = 256, int32_t budget = 90)
    {
        zu_testrecord3d_setup(width, height, flags, budget);
    }

    // A face cell of n points from the pools, as a producer builds it. The
    // red byte of channel 0 tags the face so that the recorded stream shows
    // which face was drawn.
    static zu_teng3dface* face(int32_t tag, int32_t render, int32_t nbchannel = 1, int32_t n = 3)
    {
        auto* f = static_cast<zu_teng3dface*>(zu_memarray_alloc(ptr_teng3d.facepool));
        std::memset(f, 0, sizeof *f);
        f->nbpoint = static_cast<uint16_t>(n);
        f->nbchannel = static_cast<uint16_t>(nbchannel);
        for (int32_t ch = 0; ch < nbchannel; ++ch) {
            f->render[ch] = static_cast<uint8_t>(render);
            f->color[ch][0] = 255;
            f->color[ch][1] = static_cast<uint8_t>(tag);
            f->color[ch][2] = static_cast<uint8_t>(ch);
        }
        zu_teng3dpoint* prev = nullptr;
        for (int32_t i = 0; i < n; ++i) {
            auto* p = static_cast<zu_teng3dpoint*>(zu_memarray_alloc(ptr_teng3d.pointpool));
            std::memset(p, 0, sizeof *p);
            p->x = static_cast<float>(i);
            p->z = 1.0f;
            if (prev) prev->next = p;
            else f->point = p;
            prev = p;
        }
        return f;
    }

    // The (tag, channel) of every polygon recorded so far, read back from the
    // flat colours (camera road: the bytes; screen road: times z x 65536 with
    // z = 1).
    static std::vector<std::pair<int32_t, int32_t>> drawn()
    {
        std::vector<std::pair<int32_t, int32_t>> out;
        const bool camera = (ptr_teng3d.flag & ZU_ENG3D_CAMERA) != 0;
        for (const zu_trecord3dpoly& p : zu_testrecord3d_polygons()) {
            const float k = camera ? 1.0f : 65536.0f;
            out.emplace_back(static_cast<int32_t>(p.v[0][3] / k), static_cast<int32_t>(p.v[0][4] / k));
        }
        return out;
    }
};
