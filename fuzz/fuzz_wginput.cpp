// The framework's remote reader and cursor on input timelines made from the
// bytes: frame after frame, the joystick states and stick deltas of the four
// channels and the remote samples the driver hands over (any count, any
// float, any error code), through a driver back end of this target that
// answers the remote-sample option from them. After every frame each button
// state must be 0 to 3, each pointer within the GUI space and each cursor
// within its range; remotes and ids out of range must read idle.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "WGCursor.h"
#include "WGInput.h"
#include "host/host_remote.h"
#include "zu_driverbackend.h"
#include "zu_driveroption.h"
#include "zu_fuzzseeds.h"
#include "zu_joystick.h"
#include "zu_singleton.h"
#include "zu_sys.h"

namespace {

constexpr int kMaxFrames = 64;
constexpr int kSamples = ZU_REMOTE_SAMPLES;

// What the driver holds for each channel this frame.
struct FuzzDriver {
    zu_tremotesample samples[WGInput::kNbRemotes][kSamples];
    int32_t count[WGInput::kNbRemotes];
};
FuzzDriver g_driver;

int32_t channel()
{
    return zu_sys::extgetvarint(0);
}

int32_t fuzzExtGetInt(int32_t id)
{
    const int32_t ch = channel();
    if (id != ZU_OPTION_REMOTESAMPLES || ch < 0 || ch >= WGInput::kNbRemotes) return 0;
    return g_driver.count[ch];
}

void* fuzzExtGetVoid(int32_t id)
{
    const int32_t ch = channel();
    if (id != ZU_OPTION_REMOTESAMPLES || ch < 0 || ch >= WGInput::kNbRemotes) return nullptr;
    return g_driver.samples[ch];
}

// The bytes read in order; 0 once they run out.
struct Reader {
    const uint8_t* p;
    size_t n;
    bool empty() const { return n == 0; }
    uint8_t byte()
    {
        if (!n) return 0;
        --n;
        return *p++;
    }
    uint16_t word() { return uint16_t(byte() | byte() << 8); }
    // Raw bits: any float, NaN and infinities included.
    float raw()
    {
        uint32_t bits = 0;
        for (int i = 0; i < 4; ++i) bits |= uint32_t(byte()) << (8 * i);
        float f;
        std::memcpy(&f, &bits, sizeof f);
        return f;
    }
    // A plain value in -4 to 4, in steps of 1/32.
    float small() { return float(int8_t(byte())) / 32.0f; }
    // A value from a small table or raw bits.
    float pointer()
    {
        const uint8_t kind = byte();
        if (kind < 0xE0) return float(int8_t(kind)) / 100.0f;  // -1.28 to 1.27
        return raw();
    }
};

int32_t stickDelta(uint8_t b)
{
    switch (b & 7) {
        case 0: return 0;
        case 1: return -255;
        case 2: return 255;
        case 3: return -254;
        default: return int32_t(int8_t(b)) * 2;
    }
}

[[noreturn]] void fail(const char* what)
{
    std::fprintf(stderr, "fuzz_wginput: %s\n", what);
    std::abort();
}

bool within(float v, float a, float b)
{
    const float lo = a < b ? a : b;
    const float hi = a < b ? b : a;
    const float slack = 1e-3f * (1.0f + std::fabs(lo) + std::fabs(hi));
    return v >= lo - slack && v <= hi + slack;
}

void checkInput(WGInput* in)
{
    for (int r = -1; r <= WGInput::kNbRemotes; ++r) {
        for (int id = 80; id <= 96; ++id) {
            const int s = in->GetButtonState(r, id);
            if (s < 0 || s > 3) fail("button state out of 0 to 3");
            if ((r < 0 || r >= WGInput::kNbRemotes || id < 82 || id > 94) && s != 0) fail("out of range not idle");
        }
        const float* p = in->GetPointerState(r);
        if (!(p[0] >= 0.0f && p[0] <= 256.0f && p[1] >= 0.0f && p[1] <= 256.0f)) fail("pointer out of 0 to 256");
        const int moving = in->IsMoving(r);
        if (moving != 0 && moving != 1) fail("IsMoving not 0 or 1");
        const int connected = in->IsWiimoteConnected(r);
        if (connected != 0 && connected != 1) fail("IsWiimoteConnected not 0 or 1");
    }
}

}  // namespace

int zu_fuzz_target(const uint8_t* data, size_t size)
{
    if (size > (1u << 16)) return 0;
    Reader in{data, size};
    std::memset(&g_driver, 0, sizeof g_driver);
    const zu_tdriverbackend* previous = zu_driver_getbackend();
    zu_tdriverbackend backend;
    backend.extgetint = fuzzExtGetInt;
    backend.extgetvoid = fuzzExtGetVoid;
    zu_driver_setbackend(&backend);

    WGInput* input = zu_singleton<WGInput>::getinstance();
    WGCursor* cursor = zu_singleton<WGCursor>::getinstance();
    // Settings: MotionPlus flags, and each cursor's range, hot spot, size and linking.
    const uint8_t flags = in.byte();
    for (int r = 0; r < WGInput::kNbRemotes; ++r) input->m_aInputStates[r].m_iMotionPlus = (flags >> r) & 1;
    cursor->SetIsLinkedWithInput((flags >> 4) & 1);
    for (int r = 0; r < WGCursor::kNbRemotes; ++r) {
        const uint8_t c = in.byte();
        if (c & 1) {
            cursor->m_vRangeMin[r] = {float(int16_t(in.word())) / 64.0f, float(int16_t(in.word())) / 64.0f};
            cursor->m_vRangeMax[r] = {float(int16_t(in.word())) / 64.0f, float(int16_t(in.word())) / 64.0f};
        }
        cursor->m_aCenteredHotSpot[r] = (c >> 1) & 1;
        cursor->SetVisible((c >> 2) & 1 ? 0 : 1, r);
        if (c & 8) cursor->SetDimension({in.small() * 16.0f, in.small() * 16.0f}, r);
        cursor->SetCurrentState(WGCursor::eCursorState((c >> 4) & 3), r);
    }

    for (int frame = 0; frame < kMaxFrames && !in.empty(); ++frame) {
        zu_sys::forcetimer(float(in.byte()));
        for (int ch = 0; ch < WGInput::kNbRemotes; ++ch) {
            const uint8_t what = in.byte();
            if (!(what & 1)) continue;  // this channel as it was
            uint32_t buttons = uint32_t(in.byte()) | uint32_t(in.byte()) << 8 | uint32_t(in.byte()) << 16;
            for (int b = 0; b < 9; ++b) zu_joystick::setbutton(ch, b, int32_t((buttons >> (2 * b)) & 3));
            zu_joystick::setdeltax(ch, 0, stickDelta(in.byte()));
            zu_joystick::setdeltay(ch, 0, stickDelta(in.byte()));
            zu_joystick::setdeltax(ch, 2, stickDelta(in.byte()));
            zu_joystick::setdeltay(ch, 2, stickDelta(in.byte()));
            // Any count the driver might give, in or out of its buffer.
            g_driver.count[ch] = int32_t(int8_t(in.byte()));
            const int fill = (what >> 1) & 15;
            for (int i = 0; i <= fill && i < kSamples; ++i) {
                zu_tremotesample& s = g_driver.samples[ch][i];
                s.posX = in.pointer();
                s.posY = in.pointer();
                s.moveX = in.small();
                s.moveY = in.small();
                s.accX = in.small();
                s.accY = in.small();
                s.accZ = in.small();
                s.accValue = (what & 0x20) ? in.raw() : std::sqrt(s.accX * s.accX + s.accY * s.accY + s.accZ * s.accZ);
                s.accVertical = in.small();
                s.err = int8_t(in.byte());
                const float d = in.small();
                for (int k = 0; k < 3; ++k)
                    for (int j = 0; j < 3; ++j) s.mplsDir[k][j] = k == j ? 1.0f : d;
                s.mplsAccX = s.accX;
                s.mplsAccY = s.accY;
                s.mplsAccZ = s.accZ;
            }
        }
        input->Update();
        const uint8_t hold = in.byte();
        for (int r = 0; r < WGCursor::kNbRemotes; ++r) cursor->m_aHoldPosition[r] = (hold >> r) & 1;
        cursor->Update();
        checkInput(input);
        for (int r = 0; r < WGCursor::kNbRemotes; ++r) {
            const int s = cursor->GetCurrentState(r);
            if (s < 0 || s > 3) fail("cursor state out of 0 to 3");
            if (cursor->m_aVisible[r] != 1 || ((hold >> r) & 1)) continue;
            const zu_tvector2 pos = cursor->GetPosition(r);
            if (!within(pos.x, cursor->m_vRangeMin[r].x, cursor->m_vRangeMax[r].x) ||
                !within(pos.y, cursor->m_vRangeMin[r].y, cursor->m_vRangeMax[r].y))
                fail("cursor out of its range");
        }
    }

    zu_singleton_deleteall();
    WGInput_ResetStatics();
    WGCursor_ResetStatics();
    zu_sys::forcetimer(0.0f);
    zu_joystick_reset();
    host::remoteStateReset();
    zu_driver_setbackend(previous);
    return 0;
}

void zu_fuzz_seeds(std::vector<std::vector<uint8_t>>& seeds)
{
    // A few small timelines: A held over three frames then let go with the
    // pointer gliding across; a cursor over a narrow range with the cross
    // keys; MotionPlus on with samples moving; a driver count beyond its
    // buffer with pointers off the screen.
    auto frameOf = [](std::vector<uint8_t>& out, uint8_t ms, uint8_t button0, int8_t px, int8_t count) {
        out.push_back(ms);
        out.push_back(1 | (1 << 1));  // channel 0 changes, two samples
        out.push_back(button0);
        out.push_back(0);
        out.push_back(0);
        out.insert(out.end(), {0, 0, 0, 0});
        out.push_back(uint8_t(count));
        for (int i = 0; i < 2; ++i) {
            out.insert(out.end(), {uint8_t(px), uint8_t(int8_t(-px / 2))});
            out.insert(out.end(), {3, 0, 8, uint8_t(int8_t(-32)), 4, 32, 0, 0});
        }
        for (int ch = 1; ch < 4; ++ch) out.push_back(0);
        out.push_back(0);  // no hold
    };
    std::vector<uint8_t> a = {0x10, 0, 0, 0, 0};
    frameOf(a, 16, 1, 0, 2);
    frameOf(a, 16, 2, 50, 2);
    frameOf(a, 16, 2, 100, 2);
    frameOf(a, 16, 3, 127, 2);
    frameOf(a, 16, 0, -100, 2);
    seeds.push_back(a);

    std::vector<uint8_t> b = {0x00, 0x01, 0x00, 0x10, 0x00, 0x10, 0x00, 0x20, 0x00, 0x20, 0x02, 0x04, 0x08};
    b.insert(b.end(), {16, 16, 20});
    for (int f = 0; f < 4; ++f) {
        b.insert(b.end(), {16, 1, 0, 0, 0, uint8_t(f == 0 ? 1 : 2), uint8_t(f == 1 ? 2 : 0), 0, 0, 1});
        b.insert(b.end(), {0x40, 0x40, 0, 0, 0, 0xE0, 0, 0, 0, 0, 0, 0});
        b.insert(b.end(), {0, 0, 0, 0});
    }
    seeds.push_back(b);

    std::vector<uint8_t> c = {0x0F, 0, 0, 0, 0};
    for (int f = 0; f < 8; ++f) frameOf(c, 20, 0, int8_t(f * 10), 2);
    seeds.push_back(c);

    std::vector<uint8_t> d = {0x00, 0, 0, 0, 0};
    frameOf(d, 16, 0, 100, 100);
    frameOf(d, 16, 0, -128, -5);
    d.insert(d.end(), {16, 0x21, 0, 0, 0, 0, 0, 0, 0, 16, 0xFF, 0xFF, 0xC0, 0x7F, 0x00, 0x00, 0x80, 0x7F});
    seeds.push_back(d);
}
