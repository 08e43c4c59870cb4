// The avatar and outfit choices: the faces and outfit pictures of the
// profile's sex, the chosen and hover frames, the scene's trainee of the sex
// and origin in the chosen outfit (shown again at the third update after a
// change), the values stored whichever way the screen is left; an avatar of 3
// stopping the game, a negative one or a "Clothes" value outside 1 to 4
// showing no frame, user data outside the tables changing nothing.
#include <gtest/gtest.h>

#include "QVException.h"
#include "QVMenuStateChooseAvatar.h"
#include "QVMenuStateChooseClothes.h"
#include "WGImage.h"
#include "WGSprite.h"
#include "qvmenucreation_rig.h"

namespace {

class QVMenuAvatarTest : public QVMenuCreationRig {
protected:
    // The values of the profile, the screen on show ended first.
    void Profile(int32_t sex, int32_t avatar, int32_t clothes = 1)
    {
        Leave();
        Cookies()->SetPropertyInt("Sex", sex);
        Cookies()->SetPropertyInt("Avatar", avatar);
        Cookies()->SetPropertyInt("Clothes", clothes);
    }
    static std::string Sprite(WGImage* image)
    {
        return image && image->GetSprite() ? image->GetSprite()->GetName() : "-";
    }
    // The frames shown, as one digit per frame ("010").
    template <size_t N>
    static std::string Frames01(WGWidget* const (&frames)[N])
    {
        std::string s;
        for (WGWidget* f : frames) s += f == nullptr ? "-" : f->IsVisible() ? "1" : "0";
        return s;
    }
    static int32_t Face(QVMenuStateChooseAvatar* s, WGWidget* face, WGEventType event, const char* user)
    {
        return QVMenuStateChooseAvatar::ChangeSelectedFace(face, event, WGInput::WII_BUTTON_A, const_cast<char*>(user));
    }
    static int32_t Outfit(WGWidget* picture, WGEventType event, const char* user)
    {
        return QVMenuStateChooseClothes::ChangeSelectedOutfit(picture, event, WGInput::WII_BUTTON_A,
                                                              const_cast<char*>(user));
    }
};

TEST_F(QVMenuAvatarTest, FacesAndTraineeFollowTheSexAndTheAvatar)
{
    struct Row {
        int32_t sex, avatar;
        const char* faces[3];
        eTraineeType trainee;
        const char* anim;
    } rows[] = {
        {1, 2, {"Female_European_Head", "Female_African_Head", "Female_Asian_Head"}, TRAINEE_ASIAN_WOMAN,
         "FEMALE_STAND_WAIT"},
        {0, 1, {"Male_European_Head", "Male_African_Head", "Male_Asian_Head"}, TRAINEE_AFRICAN_MAN,
         "MALE_STAND_WAIT"},
        {0, 0, {"Male_European_Head", "Male_African_Head", "Male_Asian_Head"}, TRAINEE_EUROPEAN_MAN,
         "MALE_STAND_WAIT"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.faces[r.avatar]);
        Profile(r.sex, r.avatar, 3);
        QVMenuStateChooseAvatar* s = Show(new QVMenuStateChooseAvatar());
        for (int32_t a = 0; a < 3; a++) EXPECT_EQ(Sprite(s->m_apFaces[a]), r.faces[a]);
        std::string chosen = "000";
        chosen[size_t(r.avatar)] = '1';
        EXPECT_EQ(Frames01(s->m_apSelected), chosen);
        EXPECT_EQ(Frames01(s->m_apOver), "000");
        EXPECT_EQ(ShownTrainees(), std::string(1, char('0' + r.trainee)));
        QVTrainee* trainee = Trainee(r.trainee);
        ASSERT_NE(trainee, nullptr);
        EXPECT_EQ(s->m_pTrainee, trainee);
        EXPECT_EQ(trainee->IsPlayingAnim(const_cast<char*>(r.anim)), 1);
        EXPECT_EQ(trainee->m_iKit, 1);  // the first outfit on this screen
        // The faces answer at once, during the entry animation.
        EXPECT_EQ(zu_singleton<WGScreenManager>::getinstance()->GetIsGUIInputEnabled(), 1);
    }
    // The camera differs by sex and stays while the screen is up.
    Profile(1, 0);
    Show(new QVMenuStateChooseAvatar());
    const zu_vector3d woman = g_pMiniGame->m_vCameraPosition;
    EXPECT_EQ(g_pMiniGame->m_iCameraAngle[0], -105);
    Steps(5);
    EXPECT_FLOAT_EQ(g_pMiniGame->m_vCameraPosition.x, woman.x);
    Profile(0, 0);
    Show(new QVMenuStateChooseAvatar());
    EXPECT_EQ(g_pMiniGame->m_iCameraAngle[0], 25);
    EXPECT_NE(g_pMiniGame->m_vCameraPosition.x, woman.x);
}

TEST_F(QVMenuAvatarTest, HoverFramesAndAReleaseChooseAFace)
{
    Profile(1, 0);
    QVMenuStateChooseAvatar* s = Show(new QVMenuStateChooseAvatar());
    WGWidget* face1 = s->m_apFaces[0];
    WGWidget* face3 = s->m_apFaces[2];
    // Hovering the chosen face shows no frame; another face shows its own.
    EXPECT_EQ(Face(s, face1, WGEVENT_POINTER_ENTERED, "0"), 1);
    EXPECT_EQ(Frames01(s->m_apOver), "000");
    EXPECT_EQ(Face(s, face3, WGEVENT_POINTER_ENTERED, "2"), 1);
    EXPECT_EQ(Frames01(s->m_apOver), "001");
    EXPECT_EQ(Face(s, face3, WGEVENT_POINTER_LEFT, "2"), 1);
    EXPECT_EQ(Frames01(s->m_apOver), "000");
    // A press chooses nothing; the release does.
    Face(s, face3, WGEVENT_POINTER_ENTERED, "2");
    EXPECT_EQ(Face(s, face3, WGEVENT_BUTTON_PRESSED, "2"), 1);
    EXPECT_EQ(s->m_iAvatar, 0);
    EXPECT_EQ(Face(s, face3, WGEVENT_BUTTON_RELEASED, "2"), 1);
    EXPECT_EQ(s->m_iAvatar, 2);
    EXPECT_EQ(Frames01(s->m_apSelected), "001");
    EXPECT_EQ(Frames01(s->m_apOver), "000");
    EXPECT_EQ(ShownTrainees(), "4");
    // User data outside the faces: 0 for every event, nothing changed.
    for (const char* user : {"3", "-1", "", "2x"}) {
        SCOPED_TRACE(user);
        for (WGEventType e : {WGEVENT_BUTTON_RELEASED, WGEVENT_POINTER_ENTERED, WGEVENT_POINTER_LEFT}) {
            EXPECT_EQ(Face(s, face1, e, user), std::string(user) == "2x" ? 1 : 0);
        }
    }
    EXPECT_EQ(s->m_iAvatar, 2);
    // Going back stores the avatar shown and hides the trainee.
    Click(s->m_pPrevious);
    Step();
    EXPECT_EQ(Cookies()->GetPropertyInt("Avatar"), 2);
    EXPECT_EQ(ShownTrainees(), "");
}

TEST_F(QVMenuAvatarTest, AnAvatarOfThreeStopsTheGameAndANegativeOneShowsNothing)
{
    Profile(1, 3);
    Queue(new QVMenuStateChooseAvatar());
    try {
        Step();
        ADD_FAILURE() << "no exception";
    } catch (const QVException& e) {
        EXPECT_STREQ(e.m_pMessage, "Invalid skin color used in 'SelectSkinColor()'");
        EXPECT_STREQ(e.m_pFile, "QVMenuStateChooseAvatar");
    }

    Profile(1, -1);
    QVMenuStateChooseAvatar* s = Show(new QVMenuStateChooseAvatar());
    EXPECT_EQ(Frames01(s->m_apSelected), "000");
    EXPECT_EQ(s->m_pTrainee, nullptr);
    EXPECT_EQ(ShownTrainees(), "");
    Steps(3);
    Click(s->m_pNext);
    Step();
    EXPECT_EQ(Cookies()->GetPropertyInt("Avatar"), -1);
}

TEST_F(QVMenuAvatarTest, TheTraineeComesBackDressedAtTheThirdUpdateAfterAChange)
{
    Profile(1, 1, 2);
    QVMenuStateChooseClothes* s = Show(new QVMenuStateChooseClothes());
    QVTrainee* woman = Trainee(TRAINEE_AFRICAN_WOMAN);
    EXPECT_EQ(s->m_pTrainee, woman);
    EXPECT_EQ(woman->m_iKit, 2);
    EXPECT_EQ(Frames01(s->m_apSelected), "0100");
    // The first update (in Show) took the timer to 0.6, the second to 1.2,
    // the third shows.
    EXPECT_EQ(ShownTrainees(), "");
    Step();
    EXPECT_EQ(ShownTrainees(), "");
    Step();
    EXPECT_EQ(ShownTrainees(), "5");
    for (int32_t k = 0; k < 4; k++)
        EXPECT_EQ(Sprite(s->m_apOutfits[k]), "FemaleOutfit" + std::to_string(k + 1));

    EXPECT_EQ(Outfit(s->m_apOutfits[3], WGEVENT_BUTTON_RELEASED, "3"), 1);
    EXPECT_EQ(woman->m_iKit, 4);
    EXPECT_EQ(Frames01(s->m_apSelected), "0001");
    EXPECT_EQ(ShownTrainees(), "");
    Step();
    Step();
    EXPECT_EQ(ShownTrainees(), "");
    Step();
    EXPECT_EQ(ShownTrainees(), "5");

    // The chosen outfit shows its hover frame too.
    EXPECT_EQ(Outfit(s->m_apOutfits[3], WGEVENT_POINTER_ENTERED, "3"), 1);
    EXPECT_EQ(Frames01(s->m_apOver), "0001");
    EXPECT_EQ(Outfit(s->m_apOutfits[0], WGEVENT_POINTER_ENTERED, "0"), 1);
    EXPECT_EQ(Frames01(s->m_apOver), "1000");
    EXPECT_EQ(Outfit(s->m_apOutfits[0], WGEVENT_POINTER_LEFT, "0"), 1);
    EXPECT_EQ(Frames01(s->m_apOver), "0000");

    // User data outside the outfits changes nothing on any event.
    for (const char* user : {"4", "-1", "256", "260"}) {
        SCOPED_TRACE(user);
        EXPECT_EQ(Outfit(s->m_apOutfits[0], WGEVENT_BUTTON_RELEASED, user), 0);
        EXPECT_EQ(Outfit(s->m_apOutfits[0], WGEVENT_POINTER_ENTERED, user), 1);
        EXPECT_EQ(Frames01(s->m_apOver), "0000");
    }
    EXPECT_EQ(s->m_iOutfit, 4);
    // Going back stores the outfit shown.
    Click(s->m_pPrevious);
    Step();
    EXPECT_EQ(Cookies()->GetPropertyInt("Clothes"), 4);
    // The avatar screen shows her again in the first outfit.
    EXPECT_NE(dynamic_cast<QVMenuStateChooseAvatar*>(menu->GetCurrentState()), nullptr);
    EXPECT_EQ(ShownTrainees(), "5");
    EXPECT_EQ(woman->m_iKit, 1);
}

TEST_F(QVMenuAvatarTest, OutfitsOfAManAndValuesOutsideTheTables)
{
    struct Row {
        const char* what;
        int32_t sex, avatar, clothes;
        const char* picture1;
        const char* selected;
        const char* shown;
    } rows[] = {
        {"a man, outfit 1", 0, 2, 1, "ManOutfit1", "1000", "1"},
        {"no outfit stored", 1, 0, 0, "FemaleOutfit1", "0000", "3"},
        {"outfit 5", 1, 0, 5, "FemaleOutfit1", "0000", "3"},
        {"an avatar outside the origins", 1, 7, 2, "FemaleOutfit1", "0100", ""},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        Profile(r.sex, r.avatar, r.clothes);
        QVMenuStateChooseClothes* s = Show(new QVMenuStateChooseClothes());
        Steps(3);
        EXPECT_EQ(Sprite(s->m_apOutfits[0]), r.picture1);
        EXPECT_EQ(Frames01(s->m_apSelected), r.selected);
        EXPECT_EQ(ShownTrainees(), r.shown);
        Click(s->m_pNext);
        Step();
        EXPECT_EQ(Cookies()->GetPropertyInt("Clothes"), r.clothes);
    }
}

}  // namespace
