// The driver's extension options: what every id of the seven entry points
// sets or answers.
#include <climits>
#include <string>
#include <vector>

#include "host/host_debug.h"
#include "host/host_remote.h"
#include "host/host_system.h"
#include "zu_inputrig.h"

namespace {

// These two empty functions only lend their addresses: the StoredWords test compares the stored
// pointers and does not call them. Ids 45 and 51 take the form without parameters, 46 and 52 the
// one with an int32_t.
void callbackA() {}
void callbackB(int32_t) {}

using Options = InputRig;

// The rows run in order on one booted driver, and each clearing row follows the row that set its
// bit, so a clear has something to undo. Id 67 is inverted: it takes a permission, so 0 raises the
// forbidden bit. For id 47 the value -1 raises its bit and 2 lowers it.
TEST_F(Options, FlagWordBits)
{
    boot();
    struct Case {
        int32_t id, value;
        uint32_t bit;
        bool set;
    } cases[] = {
        {49, 1, zu_cppdriver::flagActiveRemotesOnly, true},  {49, 0, zu_cppdriver::flagActiveRemotesOnly, false},
        {67, 0, zu_cppdriver::flagHomeForbidden, true},      {67, 1, zu_cppdriver::flagHomeForbidden, false},
        {68, 3, zu_cppdriver::flagHomeSaveEntry, true},      {68, 0, zu_cppdriver::flagHomeSaveEntry, false},
        {72, -1, zu_cppdriver::flagWideVideo, true},         {72, 0, zu_cppdriver::flagWideVideo, false},
        {73, 1, zu_cppdriver::flagWaitRetrace, true},        {73, 0, zu_cppdriver::flagWaitRetrace, false},
        {47, -1, zu_cppdriver::flagRemotesOff, true},        {47, 2, zu_cppdriver::flagRemotesOff, false},
    };
    for (const Case& c : cases) {
        // The word without the tested bit is saved before the call; comparing it afterwards
        // catches an option that disturbs a neighbouring flag.
        const uint32_t others = driver().flags & ~c.bit;
        zu_driver_extsetint(c.id, c.value);
        EXPECT_EQ((driver().flags & c.bit) != 0, c.set) << c.id << " " << c.value;
        EXPECT_EQ(driver().flags & ~c.bit, others) << c.id << " " << c.value;
        if (c.id == 73) {
            EXPECT_EQ(zu_driver_extgetint(73), c.set ? 1 : 0);
        }
        if (c.id == 67) {
            EXPECT_EQ(zu_driver_extgetint(67), c.set ? 0 : 1);  // the permission reads back
        }
    }
}

// The pointer to member in each row lets one loop check different fields. The stored word may
// differ from the one passed: id 60 is held within 1 to 8, so 0 is stored as 1, 12 as 8, and 5
// unchanged.
TEST_F(Options, StoredWords)
{
    boot();
    struct Case {
        int32_t id, value;
        int32_t zu_tcppdriverglobal::*field;
        int32_t stored;
    } cases[] = {
        {47, 3, &zu_tcppdriverglobal::activeremotes, 3},   {48, 1, &zu_tcppdriverglobal::reportedremotes, 1},
        {50, 2, &zu_tcppdriverglobal::nunchukremotes, 2},  {60, 0, &zu_tcppdriverglobal::nbbannericon, 1},
        {60, 12, &zu_tcppdriverglobal::nbbannericon, 8},   {60, 5, &zu_tcppdriverglobal::nbbannericon, 5},
        {66, 0, &zu_tcppdriverglobal::resetpowerswitch, 0}, {78, 7, &zu_tcppdriverglobal::simulatederror, 7},
    };
    for (const Case& c : cases) {
        zu_driver_extsetint(c.id, c.value);
        EXPECT_EQ(driver().*c.field, c.stored) << c.id << " " << c.value;
    }
    // The 5 comes from the last row for id 60; the later rows for ids 66 and 78 must leave it
    // alone.
    EXPECT_EQ(driver().nbbannericon, 5);
    // The pointers: callbacks and the parameter words.
    zu_driver_extsetvoid(45, reinterpret_cast<void*>(&callbackA));
    zu_driver_extsetvoid(46, reinterpret_cast<void*>(&callbackB));
    zu_driver_extsetvoid(51, reinterpret_cast<void*>(&callbackA));
    zu_driver_extsetvoid(52, reinterpret_cast<void*>(&callbackB));
    EXPECT_EQ(driver().disccleared, &callbackA);
    EXPECT_EQ(driver().discerrorcallback, &callbackB);
    EXPECT_EQ(driver().inputhook, &callbackA);
    EXPECT_EQ(driver().remoteerror, &callbackB);
    // The driver keeps the addresses and not copies, as the comparisons below show, so such text
    // has to outlive its use by the driver. The cast is needed because the setter takes a plain
    // void pointer.
    const char16_t title[] = u"Title", subtitle[] = u"Sub";
    zu_driver_extsetvoid(58, const_cast<char16_t*>(title));
    zu_driver_extsetvoid(59, const_cast<char16_t*>(subtitle));
    EXPECT_EQ(driver().extparameter[0], reinterpret_cast<intptr_t>(title));
    EXPECT_EQ(driver().extparameter[1], reinterpret_cast<intptr_t>(subtitle));
}

TEST_F(Options, Answers)
{
    boot();
    frames(2);
    for (int32_t id = 1; id <= 10; ++id) EXPECT_EQ(zu_driver_extgetint(id), 1) << id;
    // Id 41 is among these although the integer setter knows it: it starts the rumble and has no
    // value to read back.
    for (int32_t id : {0, 11, 39, 41, 99, -1, INT_MIN}) EXPECT_EQ(zu_driver_extgetint(id), 0) << id;
    for (int32_t id : {0, 1, 40, 74}) EXPECT_EQ(zu_driver_extgetfloat(id), 0.0f) << id;
    EXPECT_EQ(zu_driver_extgetvoid(43), zu_cppdriver::getmem1heap());
    EXPECT_EQ(zu_driver_extgetvoid(44), zu_cppdriver::getmem2heap());
    EXPECT_NE(zu_driver_extgetvoid(43), nullptr);
    for (int32_t id : {0, 45, 99}) EXPECT_EQ(zu_driver_extgetvoid(id), nullptr) << id;
    // Remote channel options take the channel from the system's external int 0.
    struct Channel {
        int32_t channel;
        bool valid;
    } channels[] = {{0, true}, {3, true}, {4, false}, {-1, false}};
    for (const Channel& c : channels) {
        // External int 0 acts as a hidden argument of id 40 and must be set before the read.
        // Channels 0 and 3 are valid; 4 and -1 answer null and a count of 0.
        zu_sys_extsetvarint(0, c.channel);
        EXPECT_EQ(zu_driver_extgetvoid(40), c.valid ? driver().samples[c.channel] : nullptr) << c.channel;
        EXPECT_EQ(zu_driver_extgetint(40), c.valid ? driver().samplecount[c.channel] : 0) << c.channel;
    }
    // The loop above left -1 in external int 0; without this reset the next read would answer 0.
    zu_sys_extsetvarint(0, 0);
    EXPECT_EQ(zu_driver_extgetint(40), 3);  // samples every 5 ms: 3 in the 16 ms since the last read
    // The language changes after the boot, so the answer has to follow the current setting.
    host::settingsSetLanguage(host::Language::kKorean);
    EXPECT_EQ(zu_driver_extgetint(65), 9);
    host::settingsSetLanguage(host::Language::kFrench);
    EXPECT_EQ(zu_driver_extgetint(65), 3);
}

TEST_F(Options, RumbleAndDisconnection)
{
    boot();
    zu_driver_extsetint(41, 2);
    EXPECT_TRUE(host::remoteMotor(2));
    zu_driver_extsetint(42, 2);
    EXPECT_FALSE(host::remoteMotor(2));
    zu_driver_extsetint(41, 9);  // no such channel: the remotes ignore it
    zu_driver_extsetint(41, -3);
    // The two entries are the on and the off of channel 2; the calls with 9 and -3 added none.
    EXPECT_EQ(host::remoteMotorHistory(2).size(), 2u);

    for (int32_t ch = 0; ch < 4; ++ch) host::remoteConnect(ch, host::Attachment::kNone);
    zu_driver_extsetint(47, 2);  // channels 3 and 2 go, 0 and 1 stay
    // The counts add up over the test, so the later checks build on this array. After the -1 below
    // they are 1, 1, 2, 2: channels 2 and 3 are disconnected again although they had already gone.
    const uint64_t expected[4] = {0, 0, 1, 1};
    for (int32_t ch = 0; ch < 4; ++ch) EXPECT_EQ(host::remoteDisconnectCount(ch), expected[ch]) << ch;
    EXPECT_TRUE(host::remoteConnected(1));
    zu_driver_extsetint(47, -1);  // all four
    for (int32_t ch = 0; ch < 4; ++ch) EXPECT_EQ(host::remoteDisconnectCount(ch), expected[ch] + 1) << ch;
    zu_driver_extsetint(47, 4);   // none
    for (int32_t ch = 0; ch < 4; ++ch) EXPECT_EQ(host::remoteDisconnectCount(ch), expected[ch] + 1) << ch;
}

TEST_F(Options, PointerCamerasAndMotionPlus)
{
    boot();
    zu_driver_extsetint(70, 5);  // channels 0 and 2 on, 1 and 3 off
    const bool on[4] = {true, false, true, false};
    for (int32_t ch = 0; ch < 4; ++ch) {
        EXPECT_EQ(host::remotePointerEnabled(ch), on[ch]) << ch;
        // The first mask reaches all four channels, so even those switched off count one call.
        EXPECT_EQ(host::remotePointerSwitches(ch), 1u) << ch;
    }
    zu_driver_extsetint(70, 5);  // the same mask: no call
    for (int32_t ch = 0; ch < 4; ++ch) EXPECT_EQ(host::remotePointerSwitches(ch), 1u) << ch;
    EXPECT_EQ(zu_driver_extgetint(70), 5);

    host::remoteConnect(1, host::Attachment::kNone);
    host::remoteSetMotionPlus(1, true);
    EXPECT_EQ(driver().motionpluswork, nullptr);
    zu_driver_extsetint(76, 2);
    ASSERT_NE(driver().motionpluswork, nullptr);  // allocated once, handed to the remotes
    EXPECT_EQ(host::remoteMotionPlusWork(), driver().motionpluswork);
    EXPECT_EQ(host::remoteMotionPlusMode(1), 4);
    EXPECT_EQ(host::remoteMotionPlusMode(0), 0);
    // Repeating the value must not switch the remote a second time, so the count stays at 1.
    zu_driver_extsetint(76, 2);
    EXPECT_EQ(host::remoteMotionPlusSwitches(1), 1u);
    // The channel comes from external int 0: 1 for the channel just switched on, -1 for channel 0,
    // which was not, and 0 for numbers outside 0 to 3.
    struct Status {
        int32_t channel, answer;
    } statuses[] = {{1, 1}, {0, -1}, {7, 0}, {-2, 0}};
    for (const Status& s : statuses) {
        zu_sys_extsetvarint(0, s.channel);
        EXPECT_EQ(zu_driver_extgetint(75), s.answer) << s.channel;
    }

    // Calibration of the channel in external int 0; step 1 answers through it.
    zu_sys_extsetvarint(0, 1);
    zu_driver_extsetint(77, 0);
    std::vector<int32_t> answers;
    for (int i = 0; i < 3; ++i) {
        // External int 0 carries the channel in and the answer out, so it is written anew for each
        // step. After the first pass it holds 0, which would otherwise select channel 0. The third
        // step is the first to answer 1.
        zu_sys_extsetvarint(0, 1);
        zu_driver_extsetint(77, 1);
        answers.push_back(zu_sys_extgetvarint(0));
    }
    EXPECT_EQ(answers, (std::vector<int32_t>{0, 0, 1}));
    zu_sys_extsetvarint(0, 1);
    zu_driver_extsetint(77, 2);
    zu_driver_extsetint(77, 1);
    // The 1 written as the channel has become 0, so this is a real answer and not a leftover.
    EXPECT_EQ(zu_sys_extgetvarint(0), 0);  // no calibration runs
    zu_sys_extsetvarint(0, 9);
    zu_driver_extsetint(77, 1);
    EXPECT_EQ(zu_sys_extgetvarint(0), 9);  // a channel above 3: nothing

    // The stop gives the work memory back: no leak is reported.
    host::debugClear();
    // This has to come last, since the driver is stopped afterwards. Clearing the log first limits
    // the search to lines written from here on.
    EXPECT_EQ(haltCode([] { zu_driver_stop(zu_driver_getexternplugin()); }), host::kHaltStop);
    for (const auto& line : host::debugLines()) EXPECT_EQ(line.find("still allocated"), std::string::npos) << line;
}

TEST_F(Options, MotionPlusVideo)
{
    boot();
    const std::string program = "host: launch \"/sys/mpls_movie/player.dol\" ";
    struct Case {
        bool played;
        int32_t wide;
        int32_t value;
        const char* line;  // null: nothing launched
    } cases[] = {
        {false, 0, 0, "\"MPLS_GLOBALFIRST\" \"\" \"ASPECT_RATIO_4_3\""},
        {false, 1, 0, "\"MPLS_GLOBALFIRST\" \"\" \"ASPECT_RATIO_AUTO\""},
        {true, 0, 0, nullptr},
        {true, 0, 1, "\"MPLS_GLOBALNORMAL\" \"\" \"ASPECT_RATIO_4_3\""},
    };
    // Id 72 is set before id 74 because the launch takes its aspect ratio from the wide setting.
    // Value 0 launches only while the movie is not marked as played; value 1 launches even then.
    for (const Case& c : cases) {
        host::debugClear();
        host::settingsSetMotionPlusMoviePlayed(c.played);
        zu_driver_extsetint(72, c.wide);
        zu_driver_extsetint(74, c.value);
        if (!c.line) {
            EXPECT_TRUE(host::debugLines().empty());
            continue;
        }
        ASSERT_EQ(host::debugLines().size(), 1u);
        EXPECT_EQ(host::debugLines()[0], program + c.line);
    }
    // Three of the four rows launch. The count is checked here because the loop below launches
    // again for each state.
    EXPECT_EQ(host::osLaunchCount(), 3u);

    // The video state from the launch arguments.
    char globalFirst[] = "MPLS_GLOBALFIRST", other[] = "MPLS_OTHER";
    // The lower-case text differs from a known one only in case and must give state 0.
    char first[] = "MPLS_FIRST", normal[] = "MPLS_NORMAL", lower[] = "mpls_first";
    // Both pointers are needed: a null in either gives 0, even beside a string that would match.
    // The launch string alone decides state 1, while the text decides 2 and 3.
    struct State {
        char* launch;  // external pointer 0
        char* text;
        int32_t state;
    } states[] = {{globalFirst, other, 1}, {other, first, 2}, {other, normal, 3}, {other, lower, 0},
                  {nullptr, first, 0},    {other, nullptr, 0}, {globalFirst, nullptr, 0}};
    for (const State& s : states) {
        zu_driver_extsetint(74, 1);  // not a state: a launch
        zu_sys_extsetvarvoid(0, s.launch);
        zu_driver_extsetvoid(74, s.text);
        EXPECT_EQ(zu_driver_extgetint(74), s.state) << (s.text ? s.text : "null");
    }
}

TEST_F(Options, UnknownIdsAreHarmless)
{
    boot();
    const uint32_t flags = driver().flags;
    // A non-null address, so that an unknown id storing it in the input hook or the first
    // parameter word would show in the null and zero checks at the end.
    int marker = 0;
    // The list takes ids next to known ones, such as 11, 39 and 79, and both ends of the integer
    // range.
    for (int32_t id : {INT_MIN, -1, 0, 11, 39, 79, 80, 1000, INT_MAX}) {
        EXPECT_EQ(zu_driver_extgetint(id), 0) << id;
        EXPECT_EQ(zu_driver_extgetvoid(id), nullptr) << id;
        zu_driver_extsetint(id, 1);
        zu_driver_extsetvoid(id, &marker);
        zu_driver_extsetfloat(id, 1.0f);
        zu_driver_extrun(id);
    }
    // Other entry points know these ids, but the float setter must ignore them. If 70 were taken
    // as a mask, for example, pointermask would be 3 and not 0.
    for (int32_t id : {40, 41, 70, 73, 74, 75, 76, 77}) zu_driver_extsetfloat(id, 3.0f);
    EXPECT_EQ(driver().flags, flags);
    EXPECT_EQ(driver().activeremotes, 0);
    EXPECT_EQ(driver().simulatederror, 0);
    EXPECT_EQ(driver().inputhook, nullptr);
    EXPECT_EQ(driver().pointermask, 0);
    EXPECT_EQ(driver().extparameter[0], 0);
}

}  // namespace
