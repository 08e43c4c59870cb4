// The value-modify dialogs on scripted input and through queued answers.
#include <cstring>
#include <string>

#include "winbox_dialogtest.h"
#include "zu_plugin.h"
#include "zu_str.h"

namespace {

// Every scripted press is worked out from this corner, so a dialog that is to receive the presses
// must be opened at the same X and Y. The calls answered from the queue pass -1 for both instead.
constexpr int32_t X = 20, Y = 20;
constexpr int32_t kBackspace = 8, kEnter = 13;

// The helpers only append steps to a script and hand it back; nothing reaches a dialog until run
// plays the script against the call in its lambda.
class Modify : public DialogTest {
protected:
    // Clicks into a field at design (dx, dy), erases n characters, types the
    // text and ends the edit with Enter.
    static InputScript& retype(InputScript& s, int32_t dx, int32_t dy, int32_t n, const std::string& text)
    {
        // The click has to come first so that the keys go to this field. The backspaces remove
        // characters from the end, so n decides what survives: "level01" with n = 2 and the text
        // "99" becomes "level99", and n = 0 appends.
        s.click(rx(X, dx), ry(Y, dy));
        for (int32_t i = 0; i < n; i++) s.key(kBackspace);
        return s.type(text).key(kEnter);
    }
    static InputScript& press(InputScript& s, int32_t dx, int32_t dy) { return s.click(rx(X, dx), ry(Y, dy)); }
    // The close box of a window of client width w (design units) at X.
    static InputScript& close(InputScript& s, int32_t w) { return s.click(X + 2 * w + 2 + 2 * kBorder - 3, Y + 5); }
};

// ---- integer ----

TEST_F(Modify, IntegerOkCancelAndClose)
{
    // Cancel and the close box differ: Cancel gives back the value the dialog opened with, while
    // closing keeps what was typed, which is why the same kind of edit ends as 5 in one case and 8
    // in the other.
    struct C {
        const char* name;
        int32_t ending;  // 0 Ok, 1 Cancel, 2 close box
        int32_t typed;
        int32_t result;
    } cases[] = {
        {"ok", 0, 7, 7},
        {"cancel keeps the value it opened with", 1, 7, 5},
        {"close keeps the edit", 2, 8, 8},
        {"above the maximum", 0, 42, 10},
    };
    for (const C& c : cases) {
        SCOPED_TRACE(c.name);
        // Taken before the dialog opens, so the comparison at the end of the case proves that the
        // pixels under the window were put back.
        const std::vector<uint8_t> before = snapshot();
        InputScript s;
        // One backspace is enough because the field opens on 5, a single digit; a longer starting
        // value would need a larger count.
        retype(s, 2, 2, 1, std::to_string(c.typed));
        if (c.ending == 0) press(s, 3, 14);
        else if (c.ending == 1) press(s, 106, 14);
        else close(s, 136);
        // With the bounds 0 and 10, a typed 42 ends as 10, while 7 and 8 lie inside and pass
        // unchanged.
        int32_t v = 5;
        run(s, [&] { zu_winbox_modify("Count", &v, 0, 10, X, Y); });
        EXPECT_EQ(v, c.result);
        EXPECT_GE(s.used() + 1, s.size());  // a press of the close box ends before its release
        EXPECT_TRUE(snapshot() == before);
    }
}

// ---- float ----

TEST_F(Modify, FloatClampsToItsBoundsAndCancels)
{
    struct C {
        const char* name;
        // Kept as text because it is typed key by key, sign and decimal point included.
        const char* typed;
        bool cancel;
        float result;
    } cases[] = {
        {"inside", "0.25", false, 0.25f},
        {"above", "2.5", false, 1.0f},
        {"below", "-3", false, 0.0f},
        {"cancel", "0.75", true, 0.5f},
    };
    for (const C& c : cases) {
        SCOPED_TRACE(c.name);
        char opened[64];
        // The field is expected to show 0.5 as this function writes it, so the length of that text
        // gives the number of backspaces and the test need not know how many digits are printed.
        zu_str_floattodec(opened, 0.5f);
        InputScript s;
        retype(s, 2, 1, int32_t(strlen(opened)), c.typed);
        press(s, c.cancel ? 106 : 3, 14);
        float v = 0.5f;
        // The bounds 0 and 1 turn 2.5 into 1 and -3 into 0. The cancelled 0.75 lies inside them,
        // so getting 0.5 back can only come from the cancel.
        run(s, [&] { zu_winbox_floatmodify("ignored", &v, X, Y, 0.0f, 1.0f); });
        // Exact comparison works because 0, 0.25, 0.5 and 1 have exact binary forms; a value such
        // as 0.1 would need more care.
        EXPECT_EQ(v, c.result);
    }
}

// ---- text and password ----

TEST_F(Modify, StringCancelRevertsAndStaysOpen)
{
    char text[512] = "level01";
    InputScript s;
    retype(s, 2, 2, 2, "99");
    press(s, 234, 14);  // Cancel: the field shows the caller's text again
    // Unlike in the integer and float dialogs, Cancel does not end this one, so the script needs a
    // second press to leave the loop. Ok then accepts the restored text.
    press(s, 2, 14);    // Ok
    run(s, [&] { zu_winbox_stringmodify("Name", text, X, Y); });
    EXPECT_STREQ(text, "level01");
    // Both presses must have been consumed; had Cancel ended the dialog, the Ok press would be
    // left over.
    EXPECT_TRUE(s.exhausted());

    InputScript s2;
    retype(s2, 2, 2, 2, "99");
    press(s2, 2, 14);
    run(s2, [&] { zu_winbox_stringmodify("Name", text, X, Y); });
    EXPECT_STREQ(text, "level99");

    // Closing the window keeps the edit.
    InputScript s3;
    // No backspaces, so the x lands behind the "level99" accepted by the run before. The three
    // runs share one buffer and depend on their order.
    retype(s3, 2, 2, 0, "x");
    close(s3, 264);
    run(s3, [&] { zu_winbox_stringmodify("Name", text, X, Y); });
    EXPECT_STREQ(text, "level99x");
}

TEST_F(Modify, PasswordIsNeverShownOrLogged)
{
    // Two passwords of one length give the same screens at every step, and
    // neither reaches the console.
    std::vector<std::vector<uint8_t>> seen[2];
    const char* typed[2] = {"hunter2", "xyzzy42"};
    for (int32_t i = 0; i < 2; i++) {
        char text[512] = "";
        // Both runs start with the pointer in the same place, so its position is no source of
        // difference between their frames.
        zu_mouse_setposx(0, 0);
        zu_mouse_setposy(0, 0);
        InputScript s;
        retype(s, 2, 2, 0, typed[i]);
        press(s, 2, 14);
        // Drops the frames of the run before, so that seen[i] holds the screens of one password
        // only.
        frames().clear();
        run(s, [&] { zu_winbox_passwordmodify("Password", text, X, Y); });
        EXPECT_STREQ(text, typed[i]);
        seen[i] = frames();
        EXPECT_FALSE(historyholds(typed[i]));
    }
    // The loop below indexes both lists with one counter, so unequal lengths have to stop the test
    // here.
    ASSERT_EQ(seen[0].size(), seen[1].size());
    for (size_t k = 0; k < seen[0].size(); k++) EXPECT_TRUE(seen[0][k] == seen[1][k]) << "read " << k;
    // Cancel puts the caller's password back.
    char text[512] = "old";
    InputScript s;
    // Three backspaces clear "old" before "new" is typed; Cancel restores the old text and the Ok
    // after it ends the dialog.
    retype(s, 2, 2, 3, "new");
    press(s, 234, 14);
    press(s, 2, 14);
    run(s, [&] { zu_winbox_passwordmodify("Password", text, X, Y); });
    EXPECT_STREQ(text, "old");
}

// ---- id mask ----

TEST_F(Modify, IdMaskButtonsAndBoxes)
{
    // Each list ends with the press at (1, 89), the Ok button, since the other presses leave the
    // dialog open. In the last case all 32 bits are set first, Cancel brings back 0xF and Ok
    // accepts that.
    struct C {
        const char* name;
        std::vector<std::pair<int32_t, int32_t>> presses;  // design positions
        uint32_t result;
    } cases[] = {
        {"invert", {{64, 89}, {1, 89}}, 0xFFFFFFF0u},
        {"all", {{45, 89}, {1, 89}}, 0xFFFFFFFFu},
        {"none", {{22, 89}, {1, 89}}, 0u},
        {"box 31", {{2 + 96, 2 + 70}, {1, 89}}, 0x8000000Fu},
        {"box 00 clears bit 0", {{2, 2}, {1, 89}}, 0x0000000Eu},
        {"cancel reverts and stays open", {{45, 89}, {100, 89}, {1, 89}}, 0x0000000Fu},
    };
    for (const C& c : cases) {
        SCOPED_TRACE(c.name);
        InputScript s;
        for (const auto& p : c.presses) press(s, p.first, p.second);
        // The low four bits start set, so a box can be seen to work both ways: box 31 adds
        // 0x80000000 and gives 0x8000000F, box 00 takes bit 0 away and gives 0xE.
        uint32_t mask = 0xF;
        run(s, [&] { zu_winbox_idmodify("Ids", &mask, X, Y); });
        EXPECT_EQ(mask, c.result);
        EXPECT_TRUE(s.exhausted());
    }
}

// ---- queued answers ----

TEST_F(Modify, QueuedAnswersEndEachDialogAtOnce)
{
    const std::vector<uint8_t> before = snapshot();
    // A script without steps: no press or key is there to end a dialog, so the queued answer has
    // to do it.
    InputScript none;
    int32_t i = 5;
    // Answers are used in the order they were queued. The first call takes "12" and the second the
    // cancel; the other way round, the first call would leave i at 5.
    zu_winbox_answerqueue(ZU_WINBOX_DIALOG_MODIFY, 0, "12");  // clamped to 10
    zu_winbox_answerqueue(ZU_WINBOX_DIALOG_MODIFY, -1, "3");  // cancel
    run(none, [&] { zu_winbox_modify("Count", &i, 0, 10, -1, -1); });
    EXPECT_EQ(i, 10);
    run(none, [&] { zu_winbox_modify("Count", &i, 0, 10, -1, -1); });
    EXPECT_EQ(i, 10);

    float f = 0.5f;
    zu_winbox_answerqueue(ZU_WINBOX_DIALOG_MODIFY, 0, "0.75");
    run(none, [&] { zu_winbox_floatmodify("", &f, -1, -1, 0.0f, 1.0f); });
    EXPECT_EQ(f, 0.75f);

    char text[512] = "old";
    zu_winbox_answerqueue(ZU_WINBOX_DIALOG_MODIFY, 0, "new name");
    run(none, [&] { zu_winbox_stringmodify("Name", text, -1, -1); });
    EXPECT_STREQ(text, "new name");
    // A result of -1 cancels even when a text comes with it, so the name set just above stays.
    zu_winbox_answerqueue(ZU_WINBOX_DIALOG_MODIFY, -1, "ignored");
    run(none, [&] { zu_winbox_stringmodify("Name", text, -1, -1); });
    EXPECT_STREQ(text, "new name");

    char password[512] = "";
    zu_winbox_answerqueue(ZU_WINBOX_DIALOG_MODIFY, 0, "s3cret");
    run(none, [&] { zu_winbox_passwordmodify("Password", password, -1, -1); });
    EXPECT_STREQ(password, "s3cret");
    EXPECT_FALSE(historyholds("s3cret"));

    uint32_t mask = 1;
    // The text is read as hexadecimal by its 0x prefix, and the value has bit 31 set to show that
    // the full unsigned range gets through.
    zu_winbox_answerqueue(ZU_WINBOX_DIALOG_MODIFY, 0, "0xF0000001");
    run(none, [&] { zu_winbox_idmodify("Ids", &mask, -1, -1); });
    EXPECT_EQ(mask, 0xF0000001u);

    EXPECT_TRUE(frames().empty());  // no loop ran
    EXPECT_TRUE(snapshot() == before);
}

TEST_F(Modify, WithoutTheToolkitTheValueStays)
{
    // Must come before the calls below: with the toolkit gone, each one has to return by itself,
    // as the empty script could not end a loop.
    zu_winbox_uninstall();
    InputScript none;
    int32_t i = 5;
    uint32_t mask = 3;
    char text[512] = "same";
    float f = 0.5f;
    run(none, [&] {
        zu_winbox_modify("", &i, 0, 10, -1, -1);
        zu_winbox_idmodify("", &mask, -1, -1);
        zu_winbox_stringmodify("", text, -1, -1);
        zu_winbox_passwordmodify("", text, -1, -1);
        zu_winbox_floatmodify("", &f, -1, -1, 0.0f, 1.0f);
        zu_winbox_modify("", nullptr, 0, 10, -1, -1);  // a null value does nothing
    });
    EXPECT_EQ(i, 5);
    EXPECT_EQ(mask, 3u);
    EXPECT_STREQ(text, "same");
    EXPECT_EQ(f, 0.5f);
}

// ---- script twins ----

TEST_F(Modify, TwinsWriteTheirResultIntoTheArgument)
{
    zu_winbox_ginstall(nullptr);
    // Runs a function found by its name on the parameter slots as they stand, so the slots must be
    // filled before each call.
    auto call = [](const char* name) {
        return zu_plugin_callbackrunintfunction(zu_plugin_callbackgetnamedfunction(name));
    };
    zu_winbox_answerqueue(ZU_WINBOX_DIALOG_MODIFY, 0, "0xFF00");
    zu_plugin_callbacksetvoidparameter(0, const_cast<char*>("Ids"));
    zu_plugin_callbacksetintparameter(1, 15);
    zu_plugin_callbacksetintparameter(2, -1);
    zu_plugin_callbacksetintparameter(3, -1);
    EXPECT_EQ(call("zu_winbox_idmodify"), 0);
    // The result comes back in slot 1, the same slot that passed 15 in; the function's own return
    // value is 0.
    EXPECT_EQ(zu_plugin_callbackgetintparameter(1), 0xFF00);

    zu_winbox_answerqueue(ZU_WINBOX_DIALOG_MODIFY, 0, "9");
    // Slot 0 is not set again here or below, so the title is whatever the first call left there.
    zu_plugin_callbacksetintparameter(1, 2);
    zu_plugin_callbacksetintparameter(2, 0);
    zu_plugin_callbacksetintparameter(3, 100);
    zu_plugin_callbacksetintparameter(4, -1);
    zu_plugin_callbacksetintparameter(5, -1);
    EXPECT_EQ(call("zu_winbox_modify"), 0);
    EXPECT_EQ(zu_plugin_callbackgetintparameter(1), 9);

    char buffer[512] = "abc";
    zu_winbox_answerqueue(ZU_WINBOX_DIALOG_MODIFY, 0, "edited");
    // Here the slot carries a pointer, and the edited text is written through it into the buffer
    // rather than into the slot.
    zu_plugin_callbacksetvoidparameter(1, buffer);
    zu_plugin_callbacksetintparameter(2, -1);
    zu_plugin_callbacksetintparameter(3, -1);
    EXPECT_EQ(call("zu_winbox_stringmodify"), 0);
    EXPECT_STREQ(buffer, "edited");
}

// ---- golden frames ----

TEST_F(Modify, GoldenFrames)
{
    struct C {
        const char* name;
        uint64_t hash;
    } cases[] = {{"modify", 0x368bb8374491ff56ull}, {"floatmodify", 0x0d48de54af4234c4ull}, {"stringmodify", 0x8f9568a7b6e92d91ull}, {"passwordmodify", 0xb487a4434d1f491dull}, {"idmodify", 0xcaea986d9e1f6995ull}};
    for (const C& c : cases) {
        SCOPED_TRACE(c.name);
        // Gives each case the same backdrop, so that a hash does not depend on what the case
        // before left on the screen.
        zu_test_fillscreen(0x3186);
        const std::string n = c.name;
        InputScript s;
        // Keeps the pointer away from the window for the first read. That is the frame compared
        // below; the press that follows only serves to end the dialog.
        s.at(300, 400);
        if (n == "idmodify") press(s, 1, 89);
        else if (n == "modify" || n == "floatmodify") press(s, 3, 14);
        else press(s, 2, 14);
        frames().clear();
        // These values are drawn in the dialogs, so changing one changes the matching hash.
        int32_t i = 1234;
        float f = 0.125f;
        uint32_t mask = 0x80000005u;
        char text[512] = "level01";
        run(s, [&] {
            if (n == "modify") zu_winbox_modify("Count", &i, 0, 9999, X, Y);
            else if (n == "floatmodify") zu_winbox_floatmodify("", &f, X, Y, 0.0f, 1.0f);
            else if (n == "stringmodify") zu_winbox_stringmodify("Name", text, X, Y);
            else if (n == "passwordmodify") zu_winbox_passwordmodify("Password", text, X, Y);
            else zu_winbox_idmodify("Ids", &mask, X, Y);
        });
        ASSERT_FALSE(frames().empty());
        golden(frames()[0], (std::string("dialog_") + c.name).c_str(), c.hash);
    }
}

}  // namespace
