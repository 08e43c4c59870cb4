// The dance catalogue on arbitrary input: each input is a compiled key file
// read as "config/Workout/DanseChore". Checked for every choreography read:
// its movements' stored lengths are their scaled differences, none stops
// before it starts in the file; then, selected, ChangeCurrentMove from frame
// -10 to its length + 10 (the first 2048 frames, fewer for a list of more
// than 1024 movements, then the last 20) and at
// every movement's edges, each followed by every query: the current movement
// is the first that holds the frame (move and movement 0 when none does),
// the queries answer that movement and its id, the next sprite is the
// following movement's (the first after the last), texts stay within 511
// characters. Without a choreography every query answers 0 or empty; a
// refused index keeps the selection; a second read appends the same
// choreographies again.
// Seeds: the disc's choreographies (ZU_DISC_DIR) and small files of the
// shapes the tests use (ids 0 to 2, one id twice, frames scaled from 600 to
// 450, files that cannot be scaled).
//
// An input with a choreography also dances: its first
// choreography is played for 600 frames by the dance state over the disc's
// dance screen, the coach's frame advancing one a frame through three passes,
// one or two players (the input's size decides), the coach's hand and both
// remotes' traces read from the input's bytes (from its end backwards). Each
// frame runs the state's per-frame dance work on that frame: the current
// movement, the target circles and holograms (the screen's widgets animate
// 16 ms), a sample of a new frame of a real move and the move check; each
// pass ends with its calories, the dance with the results screen and the
// push-A hint's blink. Checked on every frame: combos 0 to 4, points 2000 a
// perfect and 1000 an OK move, no more moves rated than checked, the
// hologram step 0 to 2, every text within its buffer.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "QVCookieManager.h"
#include "QVDanceMusicManager.h"
#include "QVDiscNames.h"
#include "QVException.h"
#include "QVGame.h"
#include "QVWorkoutStateDance.h"
#include "WGApp.h"
#include "WGCallbackFactory.h"
#include "WGFramework.h"
#include "WGImage.h"
#include "WGLabel.h"
#include "WGScreenManager.h"
#include "WGSpriteSetManager.h"
#include "host/host_config.h"
#include "zu_sys.h"
#include "zu_file.h"
#include "zu_filememory.h"
#include "zu_fuzzfiles.h"
#include "zu_fuzzseeds.h"
#include "zu_singleton.h"
#include "zu_str.h"

namespace {

constexpr const char* kFuzzDanceFile = "config/Workout/DanseChore.cfgb";
constexpr int64_t kFuzzDanceWalk = 2048;     // frames walked from -10 on
constexpr int32_t kFuzzDanceEdges = 64;      // movements whose edges are tried
constexpr int32_t kFuzzDanceFrames = 600;    // frames danced
constexpr float kFuzzDanceFrameMs = 16.0f;

void fuzzDanceFail(const char* what)
{
    std::fprintf(stderr, "fuzz_dancechore: %s\n", what);
    std::abort();
}

int32_t fuzzDanceSub(int32_t a, int32_t b) { return int32_t(uint32_t(a) - uint32_t(b)); }

void fuzzDanceText(const char* text)
{
    if (!text || zu_str_getsize(text) > ZU_STR_MAXLEN) fuzzDanceFail("text");
}

// Every query after ChangeCurrentMove(frame) on choreography c.
void fuzzDanceFrame(QVDanceMusicManager* m, Chore* c, int32_t frame)
{
    if (m->ChangeCurrentMove(frame) != 1) fuzzDanceFail("change result");
    const int32_t n = c->GetNbMovements();
    int32_t holder = -1;
    for (int32_t i = 0; i < n && holder < 0; ++i) {
        Movement* mv = c->GetMovement(i);
        if (mv->m_iStartFrame <= frame && frame < mv->m_iStopFrame) holder = i;
    }
    if (holder < 0) {
        if (m->GetCurrentMoveIndex() != 0 || m->m_iCurrentMovement != 0) fuzzDanceFail("no holder");
    } else if (m->m_iCurrentMovement != holder || m->GetCurrentMoveIndex() != c->GetMovement(holder)->m_iIdMove) {
        fuzzDanceFail("holder");
    }
    const int32_t id = m->GetCurrentMoveIndex();
    const int32_t real = m->IsDancingForReal();
    if (real != (id != 0 && id < n - 1 ? 1 : 0)) fuzzDanceFail("dancing for real");
    if (m->GetNumLastMoveInChore() != n - 1) fuzzDanceFail("last move");
    int32_t sum = 0;
    for (int32_t i = 0; i < n; ++i)
        if (c->GetMovement(i)->m_iIdMove == id) sum = int32_t(uint32_t(sum) + uint32_t(c->GetMovement(i)->m_iNbFrame));
    if (m->GetCurrentMoveNbFrame() != sum) fuzzDanceFail("move length");
    const int32_t start = m->GetCurrentMoveStartFrame();
    if (n > 0) {
        bool seen = start == c->GetMovement(n - 1)->m_iStartFrame;
        for (int32_t i = 1; i < n; ++i) {
            Movement* mv = c->GetMovement(i);
            if (mv->m_iIdMove == id && mv->m_iStartFrame < start) fuzzDanceFail("move start not the smallest");
            if (mv->m_iIdMove == id && mv->m_iStartFrame == start) seen = true;
        }
        if (!seen) fuzzDanceFail("move start");
        Movement* current = c->GetMovement(m->m_iCurrentMovement);
        if (m->GetCurrentHoloMoveStartFrame() != current->m_iStartFrame ||
            m->GetCurrentHoloMoveNbFrame() != current->m_iNbFrame)
            fuzzDanceFail("holo move");
        if (zu_str_cmp(m->GetCurrentMoveSprite(), current->m_sHologramSprite.getstrbuffer()) != 0)
            fuzzDanceFail("current sprite");
        Movement* next = c->GetMovement(m->m_iCurrentMovement + 1 < n ? m->m_iCurrentMovement + 1 : 0);
        if (zu_str_cmp(m->GetNextMoveSprite(), next->m_sHologramSprite.getstrbuffer()) != 0)
            fuzzDanceFail("next sprite");
    } else if (start != 0 || m->GetCurrentHoloMoveStartFrame() != 0 || m->GetCurrentHoloMoveNbFrame() != 0 ||
               m->GetCurrentMoveSprite()[0] || m->GetNextMoveSprite()[0]) {
        fuzzDanceFail("queries without movements");
    }
    fuzzDanceText(m->GetCurrentMoveSprite());
    fuzzDanceText(m->GetNextMoveSprite());
}

void fuzzDanceChore(QVDanceMusicManager* m, int32_t index)
{
    if (m->SetCurrentChore(index) != 1 || m->GetCurrentMoveIndex() != 0 || m->m_iCurrentMovement != 0)
        fuzzDanceFail("selection");
    Chore* c = m->GetCurrentChore();
    if (!c) fuzzDanceFail("current choreography");
    const char* texts[] = {m->GetCurrentChoreAnimation(),   m->GetCurrentChoreIntroAnimation(),
                           m->GetCurrentChoreMusic(),       c->m_sName.getstrbuffer(),
                           c->m_sSpriteSet.getstrbuffer(), c->m_sSpriteSet2.getstrbuffer()};
    for (const char* text : texts)
        fuzzDanceText(text);
    if (m->GetCurrentChoreNbFrame() != c->m_iLength) fuzzDanceFail("length");
    m->GetLengthCurrentChoreMusicIntro();
    m->GetLengthCurrentChoreMusicLoop();
    const int32_t n = c->GetNbMovements();
    for (int32_t i = 0; i < n; ++i) {
        Movement* mv = c->GetMovement(i);
        if (!mv) fuzzDanceFail("movement");
        if (mv->m_iNbFrame != fuzzDanceSub(mv->m_iStopFrame, mv->m_iStartFrame)) fuzzDanceFail("scaled length");
        if (mv->m_iFileLength < 0) fuzzDanceFail("stop before start");
    }
    // The timeline from -10 to length + 10.
    // Each frame costs a few walks of the movements: a long list walks fewer
    // frames.
    const int64_t walk = n > 1024 ? (kFuzzDanceWalk * 1024 / n > 32 ? kFuzzDanceWalk * 1024 / n : 32) : kFuzzDanceWalk;
    const int64_t last = int64_t(c->m_iLength) + 10;
    for (int64_t f = -10; f <= last && f < -10 + walk; ++f) fuzzDanceFrame(m, c, int32_t(f));
    for (int64_t f = last - 20 > -10 + walk ? last - 20 : last + 1; f <= last; ++f)
        fuzzDanceFrame(m, c, int32_t(f));
    // Each movement's edges.
    for (int32_t i = 0; i < n && i < kFuzzDanceEdges; ++i) {
        Movement* mv = c->GetMovement(i);
        for (int64_t f : {int64_t(mv->m_iStartFrame) - 1, int64_t(mv->m_iStartFrame), int64_t(mv->m_iStopFrame) - 1,
                          int64_t(mv->m_iStopFrame)})
            if (f >= INT32_MIN && f <= INT32_MAX) fuzzDanceFrame(m, c, int32_t(f));
    }
    if (m->LoadCorrespondingSpriteSet() != 1) fuzzDanceFail("sprite sets");
}

void fuzzDanceEmpty(QVDanceMusicManager* m)
{
    if (m->ChangeCurrentMove(5) != 1 || m->GetCurrentMoveIndex() != 0 || m->IsDancingForReal() ||
        m->GetNumLastMoveInChore() || m->GetCurrentMoveNbFrame() || m->GetCurrentMoveStartFrame() ||
        m->GetCurrentHoloMoveStartFrame() || m->GetCurrentHoloMoveNbFrame() || m->GetCurrentChoreNbFrame() ||
        m->GetLengthCurrentChoreMusicIntro() != 0.0f || m->GetLengthCurrentChoreMusicLoop() != 0.0f ||
        m->GetCurrentChoreAnimation()[0] || m->GetCurrentChoreIntroAnimation()[0] || m->GetCurrentChoreMusic()[0] ||
        m->GetCurrentMoveSprite()[0] || m->GetNextMoveSprite()[0] || m->LoadCorrespondingSpriteSet())
        fuzzDanceFail("queries without a choreography");
}

void fuzzDanceCheck(QVDanceMusicManager* m)
{
    if (m->m_iCurrentChore != -1) fuzzDanceFail("first selection");
    fuzzDanceEmpty(m);
    const int32_t n = m->GetNbChores();
    for (int32_t i : {-1, n, n + 1})
        if (m->SetCurrentChore(i) != 0) fuzzDanceFail("index out of range");
    for (int32_t i = 0; i < n; ++i) fuzzDanceChore(m, i);
    const int32_t kept = m->m_iCurrentChore;
    if (m->SetCurrentChore(n) != 0 || m->SetCurrentChore(-1) != 0 || m->m_iCurrentChore != kept)
        fuzzDanceFail("refused index changed the selection");
    // A second read appends the same choreographies.
    const int32_t read = m->LoadChoresFromXML(QVDisc::kDanceChoresName);
    if (!read && n > 0) fuzzDanceFail("second read");
    if (m->GetNbChores() != (read ? 2 * n : n)) fuzzDanceFail("second read count");
    for (int32_t i = 0; i < n && m->GetNbChores() == 2 * n; ++i) {
        Chore* a = m->GetChore(i);
        Chore* b = m->GetChore(n + i);
        if (a->m_iLength != b->m_iLength || a->GetNbMovements() != b->GetNbMovements() ||
            zu_str_cmp(a->m_sName.getstrbuffer(), b->m_sName.getstrbuffer()) != 0)
            fuzzDanceFail("second read differs");
    }
}

// The input's bytes from its end backwards, again and again: the traces.
struct FuzzDanceTrace {
    const uint8_t* data;
    size_t size;
    size_t at = 0;
    uint8_t next()
    {
        if (!size) return 0;
        const uint8_t b = data[size - 1 - at % size];
        ++at;
        return b;
    }
    // An acceleration in g, -4.0 to about 4.0.
    float acc() { return (float(next()) - 128.0f) / 32.0f; }
};

template <size_t N>
void fuzzDanceBounded(const char16_t (&text)[N], const char* what)
{
    for (size_t i = 0; i < N; ++i)
        if (!text[i]) return;
    fuzzDanceFail(what);
}

void fuzzDanceInvariants(QVWorkoutStateDance* d)
{
    for (int32_t p = 0; p < QVWorkoutStateDance::kPlayers; ++p) {
        if (d->m_aiCombo[p] < 0 || d->m_aiCombo[p] > 4) fuzzDanceFail("combo");
        const QVWorkoutStateDance::MoveCount& c = d->m_aMoveCounts[p];
        if (c.m_iPerfect < 0 || c.m_iOK < 0 || int64_t(c.m_iPerfect) + c.m_iOK > d->m_iNbMovesChecked)
            fuzzDanceFail("moves rated");
        if (int64_t(d->m_aiPoints[p]) != 2000 * int64_t(c.m_iPerfect) + 1000 * int64_t(c.m_iOK))
            fuzzDanceFail("points");
        if (!(d->m_afCalories[p] >= 0.0f)) fuzzDanceFail("calories");
        fuzzDanceBounded(d->m_awszScoreText[p], "score text");
        fuzzDanceBounded(d->m_awszCaloriesText[p], "calorie text");
        fuzzDanceBounded(d->m_awszEndScore[p], "results score text");
        fuzzDanceBounded(d->m_awszEndCalories[p], "results calorie text");
    }
    if (d->m_iHologramFade < 0 || d->m_iHologramFade > 2) fuzzDanceFail("hologram step");
    fuzzDanceBounded(d->m_wszPlayer1Name, "name");
    fuzzDanceBounded(d->m_wszEndName, "results name");
    fuzzDanceBounded(d->m_wszDureeValue, "time text");
    fuzzDanceBounded(d->m_wszZeroCalories, "zero calories");
    fuzzDanceBounded(d->m_awszGuiValidate, "push-A text");
}

// The first choreography danced over the disc's dance screen (see above).
void fuzzDanceDance(QVDanceMusicManager* m, const uint8_t* data, size_t size)
{
    if (m->GetNbChores() <= 0 || m->SetCurrentChore(0) != 1) return;
    QVGame_link();
    host::Config c = host::config();
#ifdef ZU_DISC_DIR
    const char* disc = std::getenv("ZU_FUZZ_DISC");
    c.discRoot = disc && disc[0] ? disc : ZU_DISC_DIR;
    host::setConfig(c);
#endif
    QVCookieManager* cookies = zu_singleton<QVCookieManager>::getinstance();
    cookies->SetPropertyInt("NbPlayers", size % 2 ? 2 : 1);
    cookies->SetPropertyInt("SexGuest", int32_t(size / 2 % 2));
    WGApp_RegisterWidgetClasses();
    zu_singleton<WGCallbackFactory>::getinstance()->RegisterCallback(QVWorkoutStateDance::OnBackPauseButtonCallBack,
                                                                      "OnBackPauseButtonCallBack");
    WGWidget::m_eValidButton = WGInput::WII_BUTTON_A;
    zu_sys::forcetimer(kFuzzDanceFrameMs);

    QVWorkoutStateDance* d = new QVWorkoutStateDance();
    WGScreenDesc desc;
    desc.m_sName = "WorkoutScreen";
    desc.m_iUserValue = 0;
    bool built = false;
    try {
        built = d->Create(&desc) != 0;
    } catch (const QVException&) {
        built = false;  // a disc without the dance screen
    }
    if (built) {
        FuzzDanceTrace trace{data, size};
        const int32_t players = cookies->GetPropertyInt("NbPlayers");
        const int32_t length = m->GetCurrentChoreNbFrame();
        const int32_t last = m->GetNumLastMoveInChore();
        int32_t lastFrame = -1;
        for (int32_t i = 0; i < kFuzzDanceFrames; ++i) {
            // The coach's frame along the pass; a pass ends with its calories.
            const int32_t f = length > 0 ? i % length : i;
            if (length > 0 && i > 0 && f == 0) {
                d->AddPassCalories();
                d->m_iPass++;
                d->m_afGauge[0] = d->m_afGauge[1] = 0.0f;
            }
            const int32_t s = m->GetCurrentHoloMoveStartFrame();
            const int32_t n = m->GetCurrentHoloMoveNbFrame();
            if ((int64_t(f) > int64_t(s) + n || f < s) && f >= 0) m->ChangeCurrentMove(f);
            d->UpdateSizeCircle(f);
            for (WGImage* holo : d->m_apHolograms) holo->Update();
            const int32_t move = m->GetCurrentMoveIndex();
            if (f != lastFrame && move != 0 && move != last) {
                lastFrame = f;
                const float x = trace.acc(), y = trace.acc(), z = trace.acc();
                d->m_aDetectors[QVWorkoutStateDance::kCoachDetector].AddValue(
                    std::sqrt(x * x + (y + 9.81f) * (y + 9.81f) + z * z), std::fabs(y));
                for (int32_t p = 0; p < players && p < 2; ++p) {
                    const float mean = trace.acc(), vertical = trace.acc();
                    d->m_aDetectors[p].AddValue(10.0f * mean, std::fabs(10.0f * vertical));
                }
                const int32_t frames = m->GetCurrentMoveNbFrame();
                if (d->m_aDetectors[QVWorkoutStateDance::kCoachDetector].IsFilled(frames) &&
                    d->m_aDetectors[0].IsFilled(frames))
                    d->CheckMovements();
            }
            fuzzDanceInvariants(d);
        }
        d->AddPassCalories();
        d->m_iMinutes = trace.next();
        d->m_iSeconds = trace.next() % 61;
        d->DisplayHUDFinal();
        if (d->m_bEndHUD != 1) fuzzDanceFail("results not shown");
        for (int32_t i = 0; i < 3; ++i) {
            QVWorkoutStateDance::ButtonAFadeCallback(d->m_pPushButtonALabel, d);
            d->m_pPushButtonALabel->Update();
        }
        d->ShowEndHudGUI(0);
        fuzzDanceInvariants(d);
    }
    delete d;
    zu_sys::forcetimer(0.0f);
    QVGame_reset();
    zu_singleton<WGScreenManager>::getinstance()->DeleteAllScreens();
    WGFramework_reset();
}

}  // namespace

int zu_fuzz_target(const uint8_t* data, size_t size)
{
    if (size > (1u << 20)) return 0;
    zu_filememory_directinstall(kFuzzDanceFile, data, int32_t(size));
    if (QVDanceMusicManager* m = zu_singleton<QVDanceMusicManager>::getinstance()) {
        fuzzDanceCheck(m);
        fuzzDanceDance(m, data, size);
    }
    zu_singleton<QVDanceMusicManager>::deleteinstance();
    zu_singleton<WGSpriteSetManager>::deleteinstance();
    zu_filememory_uninstall(kFuzzDanceFile);
    zu_file_reset();
    return 0;
}

namespace {

using FuzzDanceKeys = std::vector<std::pair<std::string, std::string>>;

struct FuzzDanceChore {
    const char* name;
    int32_t length, lengthAnim;
    std::vector<std::vector<int32_t>> moves;  // id, start, stop
};

FuzzDanceKeys fuzzDanceFileKeys(const std::vector<FuzzDanceChore>& chores)
{
    FuzzDanceKeys keys = {{"ChildCountChoregraphy", std::to_string(chores.size())}};
    for (size_t c = 0; c < chores.size(); ++c) {
        const std::string p = "Choregraphy" + std::to_string(c);
        keys.push_back({p + "name", chores[c].name});
        keys.push_back({p + "length", std::to_string(chores[c].length)});
        keys.push_back({p + "lengthanim", std::to_string(chores[c].lengthAnim)});
        keys.push_back({p + "spriteset", std::string("Set") + chores[c].name});
        keys.push_back({p + "anim", std::string(chores[c].name) + "_DANCE"});
        keys.push_back({p + "animIntro", std::string(chores[c].name) + "_INTRO"});
        keys.push_back({p + "music", chores[c].name});
        keys.push_back({p + "lengthMusicLoop", "19.047619"});
        keys.push_back({p + "ChildCountMovement", std::to_string(chores[c].moves.size())});
        for (size_t m = 0; m < chores[c].moves.size(); ++m) {
            const std::string q = p + "Movement" + std::to_string(m);
            keys.push_back({q + "idMove", std::to_string(chores[c].moves[m][0])});
            keys.push_back({q + "start", std::to_string(chores[c].moves[m][1])});
            keys.push_back({q + "stop", std::to_string(chores[c].moves[m][2])});
            keys.push_back({q + "hologramSprite", "Holo" + std::to_string(m)});
        }
    }
    return keys;
}

}  // namespace

void zu_fuzz_seeds(std::vector<std::vector<uint8_t>>& seeds)
{
    seeds.push_back(zu_fuzz_keyfile(fuzzDanceFileKeys({{"Three", 30, 30, {{0, 0, 10}, {1, 10, 20}, {2, 20, 30}}},
                                                       {"Shared", 120, 120, {{0, 0, 10}, {1, 10, 50}, {1, 50, 110}, {2, 110, 120}}}})));
    seeds.push_back(zu_fuzz_keyfile(fuzzDanceFileKeys({{"Scaled", 450, 600, {{0, 0, 100}, {1, 100, 101}, {2, 101, 600}}},
                                                       {"Zero", 10, 0, {{0, 0, 10}}},
                                                       {"Back", 100, 100, {{0, 30, 20}, {1, 10, 40000000}, {2, 10, 20}}},
                                                       {"Empty", 10, 10, {}}})));
#ifdef ZU_DISC_DIR
    std::ifstream disc(std::string(ZU_DISC_DIR) + "/" + kFuzzDanceFile, std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(disc)), std::istreambuf_iterator<char>());
    if (!bytes.empty()) seeds.push_back(bytes);
#endif
    zu_file_reset();
}
