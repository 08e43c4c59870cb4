/*
 * Plays remote 0 from a queue of steps, taking a turn whenever the game has presented a frame. The
 * queueing methods only append a Step. The framework's log calls Log, whose "presented" event
 * leads to OnFrame, and that passes the step at m_next to Run until one is unfinished. Run gives
 * the input to the host's remote, and Record writes the same input down as a timeline line. A
 * failing step goes through Fail, which moves m_next past the end and asks the host to quit. The
 * functions at the end queue whole walks through the menus, so they have to be called in the order
 * of the screens they cross.
 */
#include "qvplayer_rig.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <typeindex>
#include <typeinfo>
#include <utility>

#include "QVMenuStateMemory.h"
#include "QVMenuStateSessionList.h"
#include "QVStateFactory.h"
#include "QVStateMachine.h"
#include "WGCursor.h"
#include "WGFramework.h"
#include "WGMiniGame.h"
#include "WGScreen.h"
#include "WGScreenManager.h"
#include "WGWidget.h"
#include "host/host_remote.h"
#include "host/host_system.h"
#include "host/host_video.h"
#include "zu_singleton.h"

namespace {

// The one state name that IsState tests by a cast to its class instead of asking the factory for a
// sample.
constexpr const char* kQVPlayerMemory = "Memory";
// Frames a pointer move or a click may take to reach the screens.
constexpr int32_t kPointFrames = 8;
// Running past this limit fails the play, whereas a PointTo that runs past kPointFrames just
// counts as done.
constexpr int32_t kClickFrames = 8;

// The timeline's name and the host's bit of a button.
struct QVPlayerButton {
    WGInput::eButtons button;
    const char* name;
    uint32_t bit;
};
// Click queues the game's button value; this table turns it into the bit the host presses and the
// name the timeline line carries. A button without a row here fails the play when its click
// starts.
constexpr QVPlayerButton kQVPlayerButtons[] = {
    {WGInput::WII_BUTTON_A, "a", host::kButtonA},         {WGInput::WII_BUTTON_B, "b", host::kButtonB},
    {WGInput::WII_BUTTON_MINUS, "minus", host::kButtonMinus}, {WGInput::WII_BUTTON_PLUS, "plus", host::kButtonPlus},
    {WGInput::WII_BUTTON_HOME, "home", host::kButtonHome}, {WGInput::WII_BUTTON_1, "1", host::kButtonOne},
    {WGInput::WII_BUTTON_2, "2", host::kButtonTwo},       {WGInput::WII_BUTTON_C, "c", host::kButtonC},
    {WGInput::WII_BUTTON_Z, "z", host::kButtonZ},         {WGInput::WII_BUTTON_UP, "up", host::kButtonUp},
    {WGInput::WII_BUTTON_DOWN, "down", host::kButtonDown}, {WGInput::WII_BUTTON_LEFT, "left", host::kButtonLeft},
    {WGInput::WII_BUTTON_RIGHT, "right", host::kButtonRight},
};

const QVPlayerButton* qvPlayerButton(int32_t button)
{
    for (const QVPlayerButton& b : kQVPlayerButtons)
        if (b.button == button) return &b;
    return nullptr;
}

// A number as the timeline writes it (four decimals), read back.
float qvPlayerRound(float v)
{
    // The host is given the value the timeline can express, not the exact one, so that a replay of
    // the written line aims at the very same spot.
    char text[32];
    std::snprintf(text, sizeof text, "%.4f", double(v));
    return std::strtof(text, nullptr);
}

std::string qvPlayerNumber(float v)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.4f", double(v));
    return text;
}

}  // namespace

// The log keeps a plain pointer to this player, so the player has to outlive the frame loop it
// drives. The destructor clears the log and does not restore a listener that was set before.
QVPlayer::QVPlayer() { WGFramework_setlog(&QVPlayer::Log, this); }

QVPlayer::~QVPlayer() { WGFramework_setlog(nullptr, nullptr); }

QVPlayer& QVPlayer::Add(Step step)
{
    // Steps stay in the vector after they have run; m_next alone marks the progress.
    m_steps.push_back(std::move(step));
    return *this;
}

QVPlayer& QVPlayer::PointAt(const char* widget)
{
    Step s(Step::kPointAt);
    // The name is copied, so a caller may pass a local buffer that is gone by the time the step
    // runs. The widget itself is looked up only then, on the screen current at that moment.
    s.text = widget ? widget : "";
    s.count = kDefaultLimit;
    return Add(std::move(s));
}

QVPlayer& QVPlayer::PointTo(float x, float y)
{
    Step s(Step::kPointTo);
    s.x = x;
    s.y = y;
    return Add(std::move(s));
}

QVPlayer& QVPlayer::Click(WGInput::eButtons button)
{
    Step s(Step::kClick);
    // For a click, count holds the button; Run reads it back through qvPlayerButton.
    s.count = button;
    return Add(std::move(s));
}

QVPlayer& QVPlayer::WaitGui(int32_t limit)
{
    // While no screen manager exists the condition is simply false, and asking does not create
    // one.
    return WaitUntil("the GUI input", [] {
        WGScreenManager* screens = zu_singleton<WGScreenManager>::getinstanceifexists();
        return screens && screens->GetIsGUIInputEnabled() != 0;
    }, limit);
}

QVPlayer& QVPlayer::WaitState(const char* name, int32_t limit)
{
    // The lambda keeps its own copy of the name, because it is called on later frames when the
    // caller's pointer may no longer be valid.
    const std::string state = name ? name : "";
    return WaitUntil(("the state " + state).c_str(), [state] { return IsState(state.c_str()); }, limit);
}

QVPlayer& QVPlayer::WaitUntil(const char* what, std::function<bool()> done, int32_t limit)
{
    Step s(Step::kWait);
    s.text = what ? what : "";
    s.done = std::move(done);
    s.count = limit;
    return Add(std::move(s));
}

QVPlayer& QVPlayer::WaitFrames(int32_t n)
{
    Step s(Step::kFrames);
    s.count = n;
    return Add(std::move(s));
}

QVPlayer& QVPlayer::Do(std::function<void()> action)
{
    Step s(Step::kDo);
    s.action = std::move(action);
    return Add(std::move(s));
}

QVPlayer& QVPlayer::Note(const char* text)
{
    Step s(Step::kNote);
    s.text = text ? text : "";
    return Add(std::move(s));
}

QVPlayer& QVPlayer::Quit() { return Add(Step(Step::kQuit)); }

void QVPlayer::SetPreamble(const std::string& lines) { m_preamble = lines; }

// A negative number counts as 0, which lets the next step run in the same frame the wait is met.
void QVPlayer::SetSettle(int32_t frames) { m_settle = frames < 0 ? 0 : frames; }

// Also true after a failure, since Fail moves m_next to the end: Failure() has to be read as well
// to know that the steps really ran.
bool QVPlayer::Done() const { return m_next >= m_steps.size(); }

const std::string& QVPlayer::Failure() const { return m_failure; }

size_t QVPlayer::NextStep() const { return m_next; }

int32_t QVPlayer::Frames() const { return m_frames; }

std::string QVPlayer::Timeline() const
{
    std::string text = m_preamble;
    // A preamble without a final line break gets one, or the first recorded line would join its
    // last line.
    if (!text.empty() && text.back() != '\n') text += '\n';
    for (const std::string& line : m_lines) text += line + "\n";
    return text;
}

QVState* QVPlayer::CurrentState()
{
    // The cast gives null both when no mini game runs and when the running one is not a state
    // machine.
    auto* machine = dynamic_cast<QVStateMachine*>(g_pMiniGame);
    return machine ? machine->GetCurrentState() : nullptr;
}

WGWidget* QVPlayer::ScreenWidget(const char* name)
{
    WGScreenManager* screens = zu_singleton<WGScreenManager>::getinstanceifexists();
    WGScreen* screen = screens ? screens->m_pCurrentScreen : nullptr;
    return screen && name ? screen->GetWidgetByName(name, nullptr) : nullptr;
}

bool QVPlayer::IsState(const char* name)
{
    QVState* current = CurrentState();
    // Between two states, or outside the menus, the answer is false, so a WaitState just goes on
    // waiting.
    if (!current || !name) return false;
    if (std::string(name) == kQVPlayerMemory) return dynamic_cast<QVMenuStateMemory*>(current) != nullptr;
    // A sample of the class registered under the name. A sample that is a
    // screen unregisters itself from the screen manager when deleted, which
    // forgets the widget under the pointer: the manager gets it back (the
    // sample never held a widget of the screen on show).
    QVStateFactory* factory = zu_singleton<QVStateFactory>::getinstanceifexists();
    // The hovered widget is read before the sample is made and put back after it is deleted.
    // PointAt compares against that pointer, so losing it would leave a pointer that rests on its
    // widget looking as if it were over nothing.
    WGScreenManager* screens = zu_singleton<WGScreenManager>::getinstanceifexists();
    WGWidget* hovered = screens ? screens->m_pHoveredWidget : nullptr;
    QVState* sample = factory ? factory->GetState(name) : nullptr;
    // A name for which the factory gives no state is not reported here: in a WaitState it shows
    // only as a wait that exceeds its limit.
    if (!sample) return false;
    // The classes must be identical; a state derived from the registered class does not match. The
    // sample must still exist here, as typeid reads its dynamic type.
    const bool same = std::type_index(typeid(*sample)) == std::type_index(typeid(*current));
    delete sample;
    if (screens) screens->m_pHoveredWidget = hovered;
    return same;
}

void QVPlayer::AimFor(float x, float y, float* aimX, float* aimY)
{
    // The first cursor is its range's start plus the GUI pointer scaled by
    // the range over 256; the GUI pointer is (aim + 1) x 128.
    float minX = 0.0f, minY = 0.0f, maxX = 256.0f, maxY = 256.0f;
    // Without a cursor the range stays 0 to 256, where GUI units and pointer units are the same.
    if (WGCursor* cursor = zu_singleton<WGCursor>::getinstanceifexists()) {
        minX = cursor->m_vRangeMin[0].x;
        minY = cursor->m_vRangeMin[0].y;
        maxX = cursor->m_vRangeMax[0].x;
        maxY = cursor->m_vRangeMax[0].y;
    }
    // This inverts the cursor's scaling. With a range of 0 to 512, x = 384 gives 384 x 256 / 512 =
    // 192, and 192 / 128 - 1 is an aim of 0.5. An empty range would divide by zero, so it takes
    // the middle, 128, which is an aim of 0.
    const float gx = maxX != minX ? (x - minX) * 256.0f / (maxX - minX) : 128.0f;
    const float gy = maxY != minY ? (y - minY) * 256.0f / (maxY - minY) : 128.0f;
    if (aimX) *aimX = qvPlayerRound(gx / 128.0f - 1.0f);
    if (aimY) *aimY = qvPlayerRound(gy / 128.0f - 1.0f);
}

void QVPlayer::Log(const char* kind, const char* text, void* user)
{
    auto* player = static_cast<QVPlayer*>(user);
    const std::string k = kind ? kind : "";
    const std::string t = text ? text : "";
    // The listener hears of the frame before the steps of that frame run.
    if (player->onEvent) player->onEvent(k, t);
    if (k == "frame" && t == "presented") player->OnFrame();
}

void QVPlayer::Fail(const std::string& why)
{
    // Only the first reason is kept. The text is built before m_next is moved, so it names the
    // step that failed, while NextStep() afterwards gives the number of steps.
    if (m_failure.empty()) m_failure = why + " (frame " + std::to_string(m_frames) + ", step " +
                                       std::to_string(m_next) + ")";
    m_next = m_steps.size();
    host::requestQuit();
}

void QVPlayer::Record(const std::string& command)
{
    // The line carries the host's own count of frames, not m_frames, which starts at 0 when the
    // player is made.
    m_lines.push_back("f" + std::to_string(host::sinkFrameCount()) + " " + command);
}

void QVPlayer::OnFrame()
{
    ++m_frames;
    // With a settle of 5, a wait met at frame 100 sets m_settleUntil to 105: frames 101 to 104
    // return here and the next step runs at 105. The initial -1 holds nothing back.
    if (m_frames < m_settleUntil) return;
    while (m_next < m_steps.size()) {
        Step& step = m_steps[m_next];
        // An unfinished step keeps its place and is run again after the next frame. Steps that
        // finish at once, such as Do and Note, are followed by the next step in the same frame.
        if (!Run(step)) return;
        // A failed step returns true as well, so the failure is tested before m_next advances;
        // Fail has already put it at the end.
        if (!m_failure.empty()) return;
        ++m_next;
        if (step.kind == Step::kWait && m_settle > 0) {
            m_settleUntil = m_frames + m_settle;
            return;
        }
    }
}

bool QVPlayer::Run(Step& step)
{
    // The first call of a step gives the input; later calls only look for its effect. The start
    // frame is taken here and not when the step was queued, so that time spent on earlier steps
    // does not count against its limit.
    const bool first = !step.started;
    if (first) {
        step.started = true;
        step.startFrame = m_frames;
    }
    const int32_t waited = m_frames - step.startFrame;
    switch (step.kind) {
    case Step::kPointAt: {
        WGWidget* widget = ScreenWidget(step.text.c_str());
        if (first) {
            // The widget has to exist when the step starts: there is no waiting for it to appear,
            // which is why a change of screen needs a WaitState before the PointAt.
            if (!widget) {
                Fail("no widget " + step.text + " on the current screen");
                return true;
            }
            const float cx = widget->GetX() + widget->GetWidth() * 0.5f;
            const float cy = widget->GetY() + widget->GetHeight() * 0.5f;
            float ax = 0.0f, ay = 0.0f;
            AimFor(cx, cy, &ax, &ay);
            // The same aim again moves nothing: a little aside, still on the
            // widget, so that the screen sees the pointer enter it.
            if (ax == m_lastAim[0] && ay == m_lastAim[1]) AimFor(cx + 1.0f, cy, &ax, &ay);
            // The aims can be compared exactly because both were rounded the same way. One GUI
            // unit aside on a 0 to 256 range changes the aim by 1/128, about 0.0078, which
            // survives the four decimals. m_lastAim starts at 2, outside the aim's range of -1 to
            // 1.
            m_lastAim[0] = ax;
            m_lastAim[1] = ay;
            host::remotePointer(0, ax, ay, 0);
            Record("pointer 0 " + qvPlayerNumber(ax) + " " + qvPlayerNumber(ay));
            return false;
        }
        WGScreenManager* screens = zu_singleton<WGScreenManager>::getinstanceifexists();
        // The widget is looked up anew on each frame, so after a change of screen an old pointer
        // is not compared, and a widget that is gone never counts as reached.
        if (widget && screens && screens->m_pHoveredWidget == widget) return true;
        if (waited > step.count) {
            WGWidget* hovered = screens ? screens->m_pHoveredWidget : nullptr;
            Fail("the pointer did not reach " + step.text + " (over " +
                 (hovered ? std::string(hovered->GetName()) : std::string("nothing")) + ")");
        }
        // True only after the failure just above, which ends the loop in OnFrame; otherwise the
        // step waits for another frame.
        return !m_failure.empty();
    }
    case Step::kPointTo: {
        if (first) {
            float ax = 0.0f, ay = 0.0f;
            AimFor(step.x, step.y, &ax, &ay);
            m_lastAim[0] = ax;
            m_lastAim[1] = ay;
            host::remotePointer(0, ax, ay, 0);
            Record("pointer 0 " + qvPlayerNumber(ax) + " " + qvPlayerNumber(ay));
            return false;
        }
        // Done once the screens have seen the pointer there (the cursor
        // follows the remote a frame late, the screens the cursor another).
        WGScreenManager* screens = zu_singleton<WGScreenManager>::getinstanceifexists();
        // Rounding the aim to four decimals shifts the point by less than 0.01 units on a 0 to 256
        // range, well inside this tolerance of half a unit.
        const bool there = screens && std::fabs(screens->m_vCurrentCursorPosition.x - step.x) < 0.5f &&
                           std::fabs(screens->m_vCurrentCursorPosition.y - step.y) < 0.5f;
        if (there || waited >= kPointFrames) return true;
        return false;
    }
    case Step::kClick: {
        if (first) {
            const QVPlayerButton* b = qvPlayerButton(step.count);
            if (!b) {
                Fail("no such button " + std::to_string(step.count));
                return true;
            }
            host::remotePress(0, b->bit);
            Record(std::string("press 0 ") + b->name);
            step.x = 0.0f;  // becomes 1 once the game has seen the button down
            return false;
        }
        // Done at the frame the game sees the button come up again.
        const int32_t state = zu_singleton<WGInput>::getinstance()->GetButtonState(0, step.count);
        // The button reads as up before the press has arrived too, so "up" ends the click only
        // once step.x records that it was seen down. Without that mark the click would finish
        // before the game had noticed it.
        if (state == WGInput::BUTTON_PRESSED || state == WGInput::BUTTON_HELD) step.x = 1.0f;
        else if (step.x == 1.0f) return true;
        // A button that is still down after the limit fails the play as well, not just one that
        // was never seen.
        if (waited > kClickFrames) Fail("the game did not see the button " + std::to_string(step.count));
        return !m_failure.empty();
    }
    case Step::kWait:
        // The condition is asked before the limit. With a limit of 1 and a start at frame 10 it is
        // tested at frames 10, 11 and 12, and the wait fails at 12 if it still does not hold. A
        // wait without a condition always ends in that failure.
        if (step.done && step.done()) return true;
        if (waited > step.count) Fail("waited too long for " + step.text);
        return !m_failure.empty();
    // Started at frame 10, a count of 3 is done at frame 13; a count of 0 is done at once.
    case Step::kFrames: return waited >= step.count;
    case Step::kDo:
        if (step.action) step.action();
        return true;
    case Step::kNote: m_lines.push_back("# " + step.text); return true;
    case Step::kQuit:
        Record("quit");
        host::requestQuit();
        return true;
    }
    return true;
}

void QVPlayer_GuestToAdvice(QVPlayer& player)
{
    // The walk ends as soon as "Advice" is current, when its GUI input may still be off; the walks
    // that go on from there therefore begin with WaitGui.
    player.WaitState("WelcomeScreen")
        .Click()
        .WaitState("BeginChoice")
        .WaitGui()
        .PointAt("GuestMidButton")
        .Click()
        .WaitState("WelcomeChoice")
        .WaitGui()
        .PointAt("Choice1LabelButton")
        .Click()
        .WaitState("Advice");
}

void QVPlayer_AdviceToWorkout(QVPlayer& player, int32_t type, int32_t room)
{
    // A type outside 0 to 2 falls back to index 1, "WKTypeCardio".
    static const char* const kTypes[] = {"WKTypeRenfo", "WKTypeCardio", "WKTypeStretch"};
    // This buffer may be local, since PointAt copies the name into its step. The room is not
    // checked here: a number without a widget fails the play when the step runs.
    char area[16];
    std::snprintf(area, sizeof area, "RoomArea%d", int(room));
    player.WaitGui()
        .PointAt("TypicalSessionButton")
        .Click()
        .WaitState("ChooseWorkout")
        .WaitGui()
        .PointAt(kTypes[type >= 0 && type < 3 ? type : 1])
        .Click()
        .PointAt("3DButtonNext")
        .Click()
        .WaitState("ChooseRoom")
        .WaitGui()
        .PointAt(area)
        .Click()
        .PointAt("3DButtonNext")
        .Click()
        .WaitState("MusicRoom")
        .WaitGui()
        .PointAt("3DButtonNext")
        .Click();
}

void QVPlayer_MainMenuToDance(QVPlayer& player, int32_t chore, int32_t players)
{
    char button[24];
    // Choreographies come in two sets of six with the same numbers, the second marked by a plus: 0
    // gives "RealButtonChore1", 5 gives "RealButtonChore6" and 7 gives "RealButtonChore2+". The
    // number must not be negative, as the remainder would be negative too.
    std::snprintf(button, sizeof button, "RealButtonChore%d%s", int(chore % 6 + 1), chore >= 6 ? "+" : "");
    player.WaitState("WelcomeChoice")
        .WaitGui()
        .PointAt("Choice2LabelButton")
        .Click()
        .WaitState("ChooseChore")
        .WaitGui()
        .PointAt(button)
        .Click()
        .PointAt("3DButtonNext")
        .Click();
    // For a number of players other than 2 the same arrow is pointed at twice running; the small
    // shift of the aim in Run makes the pointer move all the same.
    if (players == 2) player.PointAt("ImageTwoPlayers").Click();
    player.PointAt("3DButtonNext").Click();
}

void QVPlayer_TypeKeys(QVPlayer& player, const char* prefix, const char* keys)
{
    // The digits are taken in pairs and a single one left at the end is ignored. With the prefix
    // "NameKeyboard", "0153" clicks "NameKeyboard01" and then "NameKeyboard53". A doubled letter
    // is simply two steps on the same key.
    for (const char* k = keys; k[0] && k[1]; k += 2) {
        const std::string key = std::string(prefix) + k[0] + k[1];
        player.PointAt(key.c_str()).Click();
    }
}

void QVPlayer_TitleToAnna(QVPlayer& player)
{
    player.WaitState("WelcomeScreen")
        .Click()
        .WaitState("BeginChoice")
        .WaitGui()
        .PointAt("ProfileMidButton")
        .Click()
        .WaitState("SelectProfile")
        .WaitGui()
        .PointAt("GUIProfil0")
        .Click()
        .WaitState("SetName")
        .WaitGui();
    // TypeKeys appends to the same queue, so it has to be called between the two chains for the
    // keys to come after the keyboard's WaitGui and before the next arrow.
    QVPlayer_TypeKeys(player, "NameKeyboard", kQVPlayerAnna);
    // From here on each screen is left by its next arrow, and the following WaitState keeps the
    // next PointAt from looking for its widget on the screen being left.
    player.PointAt("3DButtonNext")
        .Click()
        .WaitState("SetAge")
        .WaitGui()
        // The arrows come out of the knob while the pointer is near it.
        .PointAt("AgeSliderButton")
        .WaitFrames(80)
        .PointAt("AgeSliderButtonPlus")
        .Click()
        .PointAt("3DButtonNext")
        .Click()
        .WaitState("SetIMC")
        .WaitGui()
        .PointAt("3DButtonNext")
        .Click()
        .WaitState("Sports")
        .WaitGui()
        .PointAt("Button3")
        .Click()
        .PointAt("3DButtonNext")
        .Click()
        .WaitState("Suggestion")
        .WaitGui()
        .PointAt("Goal1Label")
        .Click()
        .PointAt("3DButtonNext")
        .Click()
        .WaitState("ChooseAvatar")
        .WaitGui()
        .PointAt("Face3Image")
        .Click()
        .PointAt("3DButtonNext")
        .Click()
        .WaitState("ChooseClothes")
        .WaitGui()
        .PointAt("Outfit3Image")
        .Click()
        .PointAt("3DButtonNext")
        .Click()
        .WaitState("Summary")
        .WaitGui()
        .PointAt("SummaryValidButton")
        .Click()
        .WaitState("Memory")
        .WaitState("WelcomeChoice");
}

void QVPlayer_MainMenuToLegs(QVPlayer& player)
{
    // "ButtonIconExercise10" is clicked twice on purpose: "ButtonGroupNext" changes the group in
    // between, so the same name stands for another exercise.
    player.WaitState("WelcomeChoice")
        .WaitGui()
        .PointAt("Choice4LabelButton")
        .Click()
        .WaitState("ProfileManager")
        .WaitGui()
        .PointAt("ManageProfile1Focus")
        .Click()
        .WaitState("ExercisesList")
        .WaitGui()
        .PointAt("ButtonIconExercise10")
        .Click()
        .PointAt("ButtonBoxAdd")
        .Click()
        .PointAt("ButtonGroupNext")
        .Click()
        .PointAt("ButtonIconExercise10")
        .Click()
        .PointAt("ButtonBoxAdd")
        .Click()
        .PointAt("3DButtonNext")
        .Click()
        .WaitState("SetCustomSessionName")
        .WaitGui();
    QVPlayer_TypeKeys(player, "SessionKeyboard", kQVPlayerLegs);
    // The state is tested only after presented frames, so "Memory" has to be current on at least
    // one of them once this wait has started; otherwise the play waits out its limit and fails.
    player.PointAt("3DButtonNext")
        .Click()
        .WaitState("Memory")
        .WaitState("SessionList")
        .WaitGui()
        .PointAt("3DButtonPrevious")
        .Click()
        .WaitState("ProfileManager")
        .WaitGui()
        .PointAt("3DButtonPrevious")
        .Click()
        .WaitState("WelcomeChoice");
}

void QVPlayer_AdviceToCustomWorkout(QVPlayer& player, int32_t room, int32_t track)
{
    char area[16], music[16];
    // As with the room in QVPlayer_AdviceToWorkout, neither number is checked before it goes into
    // a widget's name.
    std::snprintf(area, sizeof area, "RoomArea%d", int(room));
    std::snprintf(music, sizeof music, "TrackArea%d", int(track));
    player.WaitGui()
        .PointAt("3DButtonNext")
        .Click()
        .PointAt("CustomSessionButton")
        .Click()
        .WaitState("SessionList")
        .WaitGui()
        // The list opens on its first session (LEGS), which Next takes.
        .WaitUntil(
            "the list's first session",
            [] {
                // The cast gives null on another screen, which counts as not met. The limit of 1
                // frame makes a list that opens on a different session fail here at once, instead
                // of sending the wrong session to the workout.
                auto* list = dynamic_cast<QVMenuStateSessionList*>(QVPlayer::CurrentState());
                return list && list->GetSelected() == 0;
            },
            1)
        .PointAt("3DButtonNext")
        .Click()
        .WaitState("ChooseRoom")
        .WaitGui()
        .PointAt(area)
        .Click()
        .PointAt("3DButtonNext")
        .Click()
        .WaitState("MusicRoom")
        .WaitGui()
        .PointAt(music)
        .Click()
        .PointAt("3DButtonNext")
        .Click();
}
