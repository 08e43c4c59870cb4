// The level editor's event box tools: insert and copy at the placement
// point, load and save, delete, and the property dialog by scripted clicks,
// typing and drags.
#include "baseed_rig.h"
#include "zu_eventbox.h"
#include "zu_field.h"
#include "zu_file.h"

namespace baseedeventboxtest {

using baseedrig::Script;

class BaseedEventbox : public baseedrig::BaseedRig {
protected:
    void SetUp() override
    {
        BaseedRig::SetUp();
        dialogw = 305;
        dialogh = 67;
    }
    zu_teventbox* box(int32_t i) { return zu_base_getindexedeventbox(level, i); }
    static std::vector<float> firstpos(zu_teventbox* b)
    {
        float p[3];
        zu_eventbox_getfirstpos(b, &p[0], &p[1], &p[2]);
        return {p[0], p[1], p[2]};
    }
    static std::vector<float> size(zu_teventbox* b)
    {
        float s[3];
        zu_eventbox_getsize(b, &s[0], &s[1], &s[2]);
        return {s[0], s[1], s[2]};
    }
};

TEST_F(BaseedEventbox, ANewBoxIsNoNameOfHalfSizes100AtThePlacementPointAndACopyKeepsItsName)
{
    zu_baseed_setcursorpos(10, -20, 30);
    rec().cursorvalid = 1;
    Script s;
    close(s);
    run(s, [&] { zu_baseed_eventboxinsert(level); });
    ASSERT_EQ(zu_base_getnbeventbox(level), 1);
    EXPECT_STREQ(zu_eventbox_getname(box(0)), "No_name");
    EXPECT_EQ(zu_eventbox_gettype(box(0)), 0);
    EXPECT_EQ(size(box(0)), std::vector<float>({100.0f, 100.0f, 100.0f}));
    EXPECT_EQ(firstpos(box(0)), std::vector<float>({10.0f, -20.0f, 30.0f}));

    zu_eventbox_setname(box(0), "door");
    zu_baseed_setcursorpos(1, 2, 3);
    Script s2;
    close(s2);
    run(s2, [&] { zu_baseed_eventboxcopy(level, 0); });
    ASSERT_EQ(zu_base_getnbeventbox(level), 2);
    EXPECT_STREQ(zu_eventbox_getname(box(1)), "door");
    EXPECT_EQ(firstpos(box(1)), std::vector<float>({1.0f, 2.0f, 3.0f}));
    // Outside the list, or cancelled: nothing.
    zu_baseed_eventboxcopy(level, 2);
    pick(-1);
    zu_baseed_eventboxcopy(level, -1);
    zu_baseed_eventboxproperty(level, 5);
    EXPECT_EQ(zu_base_getnbeventbox(level), 2);
}

TEST_F(BaseedEventbox, SaveLoadAndDelete)
{
    zu_teventbox* b = zu_eventbox_new();
    zu_eventbox_setname(b, "gate");
    zu_eventbox_setcollisionid(b, 0x30);
    zu_base_inserteventbox(level, b);
    pick(0);
    answer(ZU_WINBOX_DIALOG_FILE, 0, "gate.evb");
    zu_baseed_eventboxsave(level, -1, "");
    answer(ZU_WINBOX_DIALOG_FILE, -1);
    zu_baseed_eventboxload(level, "");
    EXPECT_EQ(zu_base_getnbeventbox(level), 1);
    zu_baseed_eventboxload(level, "gate.evb");
    ASSERT_EQ(zu_base_getnbeventbox(level), 2);
    EXPECT_STREQ(zu_eventbox_getname(box(1)), "gate");
    EXPECT_EQ(zu_eventbox_getcollisionid(box(1)), 0x30u);
    zu_baseed_eventboxload(level, "missing.evb");
    EXPECT_EQ(zu_base_getnbeventbox(level), 2);
    pick(-1);
    zu_baseed_eventboxdelete(level, -1);
    zu_baseed_eventboxdelete(level, 0);
    EXPECT_EQ(zu_base_getnbeventbox(level), 1);
}

TEST_F(BaseedEventbox, SizexTypedKeepsTheOtherSizesTruncatedAndSphereIsChosen)
{
    zu_teventbox* b = zu_eventbox_new();
    zu_base_inserteventbox(level, b);
    zu_eventbox_setsize(b, 10.5f, 20.5f, 30.5f);
    Script s;
    typeint(s, "Sizex", 79, 19, 5, "40");
    typeint(s, "Angy", 130, 31, 5, "-100");
    check(s, "Sphere", 259, 29, 0);
    button(s, "Id", 244, 42);
    close(s);
    answer(ZU_WINBOX_DIALOG_MODIFY, 0, "0x5");
    run(s, [&] { zu_baseed_eventboxproperty(level, 0); });
    EXPECT_EQ(size(box(0)), std::vector<float>({40.0f, 20.0f, 30.0f}));
    int32_t a[3];
    zu_eventbox_getang(box(0), &a[0], &a[1], &a[2]);
    EXPECT_EQ(a[1], -100);
    EXPECT_EQ(zu_eventbox_gettype(box(0)), 1);
    EXPECT_EQ(zu_eventbox_getcollisionid(box(0)), 5u);
}

TEST_F(BaseedEventbox, ASpheresSizeDragMovesTheRadiusWithNoAxisTicked)
{
    zu_teventbox* b = zu_eventbox_new();
    zu_base_inserteventbox(level, b);
    zu_eventbox_settype(b, 1);
    zu_eventbox_setradius(b, 50.0f);
    Script s;
    check(s, "Move x", 197, 19, 1);
    check(s, "Move y", 197, 31, 2);
    check(s, "Move z", 197, 43, 4);
    button(s, "Size", 25, 55);
    s.middle(3, 10).at(0, 0).key(27);
    close(s);
    run(s, [&] { zu_baseed_eventboxproperty(level, 0); });
    EXPECT_EQ(zu_eventbox_getradius(box(0)), 80.0f);
    // A box's size drag on x, never below 0.
    zu_eventbox_settype(box(0), 0);
    zu_eventbox_setsize(box(0), 15.0f, 20.0f, 30.0f);
    Script s2;
    button(s2, "Size", 25, 55);
    s2.middle(2, -10).at(0, 0).key(27);
    close(s2);
    run(s2, [&] { zu_baseed_eventboxproperty(level, 0); });
    EXPECT_EQ(size(box(0)), std::vector<float>({0.0f, 20.0f, 30.0f}));
}

TEST_F(BaseedEventbox, CopyFieldFromItselfKeepsItAndAFieldEditedToNothingGoes)
{
    for (const char* n : {"b", "a"}) {
        zu_teventbox* b = zu_eventbox_new();
        zu_eventbox_setname(b, n);
        zu_base_inserteventbox(level, b);
    }
    zu_tfield* field = zu_field_new();
    zu_field_insertkey(field, "hp", "3", "");
    zu_eventbox_setfield(box(0), field);
    Script s;
    button(s, "Copy field", 259, 55);
    close(s);
    pick(0);  // itself
    run(s, [&] { zu_baseed_eventboxproperty(level, 0); });
    ASSERT_NE(zu_eventbox_getfield(box(0)), nullptr);
    EXPECT_EQ(zu_field_getnbkey(zu_eventbox_getfield(box(0))), 1);
    // Copied to the other box, then its field edited down to nothing.
    Script s2;
    button(s2, "Copy field", 259, 55);
    button(s2, "Edit field", 259, 42);
    close(s2);
    pick(0);
    answer(ZU_WINBOX_DIALOG_FIELDEDITOR, 0);
    run(s2, [&] { zu_baseed_eventboxproperty(level, 1); });
    ASSERT_NE(zu_eventbox_getfield(box(1)), nullptr);
    EXPECT_NE(zu_eventbox_getfield(box(1)), zu_eventbox_getfield(box(0)));
    zu_field_deletekey(zu_eventbox_getfield(box(1)), 0);
    Script s3;
    button(s3, "Edit field", 259, 42);
    close(s3);
    answer(ZU_WINBOX_DIALOG_FIELDEDITOR, 0);
    run(s3, [&] { zu_baseed_eventboxproperty(level, 1); });
    EXPECT_EQ(zu_eventbox_getfield(box(1)), nullptr);
}

}  // namespace baseedeventboxtest
