// Images and animated images: their descriptions from elements and flat
// keys, the quads they draw (upright, turned, laid on the side) with the
// empty-sprite fallback, the three ways of changing the sprite, and the
// frame sequence of an animated image with its shared geometry.
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "WGAnimatedImage.h"
#include "WGData.h"
#include "WGImage.h"
#include "WGSprite.h"
#include "WGSpriteSet.h"
#include "WGSpriteSetManager.h"
#include "WGUtils.h"
#include "host/host_debug.h"
#include "zu_eng3d.h"
#include "zu_field.h"
#include "zu_singleton.h"
#include "zu_sys.h"
#include "zu_testkeyfile.h"
#include "zu_testrecord3d.h"
#include "zu_wgfixture.h"

namespace imagetest {


WGSpriteSetManager* sets() { return zu_singleton<WGSpriteSetManager>::getinstance(); }

// A corner as drawn: position and texture coordinates.
struct Corner {
    float x, y, u, v;
};

class WGImageTest : public WGTest {
protected:
    void SetUp() override
    {
        WGTest::SetUp();
        zu_testrecord3d_setup(256, 256, 0, 2048);
        zu_test_writespriteset("Pictures", {{"Icon", "16,32,64,48"}, {"Other", "100,100,20,10"}, {"Frame0", "0,0,8,8"},
                              {"Frame1", "8,0,8,8"}, {"Frame2", "16,0,8,8"}, {"Frame3", "24,0,8,8"}});
        zu_test_writespriteset("Shadow", {{"Icon", "200,200,4,4"}});
        zu_test_writespriteset("Fallback", {{"EmptySprite", "240,240,16,16"}});
        ASSERT_NE(sets()->LoadSpriteSet("Pictures", nullptr), nullptr);
    }
    void TearDown() override
    {
        zu_sys::forcetimer(0.0f);
        WGTest::TearDown();
    }

    static WGSprite* sprite(const char* name) { return sets()->GetSprite(name); }

    // An image created from a description in code.
    static WGImage* makeImage(const char* spriteName, float x, float y, float w, float h, int32_t vertical = 0,
                              float angle = 0.0f)
    {
        WGImage::Desc d;
        d.name = "Pic";
        d.x = x;
        d.y = y;
        d.width = w;
        d.height = h;
        d.spriteName = spriteName;
        d.vertical = vertical;
        d.angle = angle;
        WGImage* image = new WGImage();
        EXPECT_EQ(image->Create(&d), 1);
        return image;
    }

    // The polygons one Render of the widget hands the renderer.
    static std::vector<zu_trecord3dpoly> render(WGWidget* w)
    {
        zu_testrecord3d_clear();
        zu_eng3d_begin3d();
        EXPECT_EQ(w->Render(), 1);
        zu_eng3d_end3d();
        return zu_testrecord3d_polygons();
    }

    // Texture coordinates reach the back end scaled by 4096.
    static void expectCorners(const zu_trecord3dpoly& p, const Corner (&c)[4], const std::string& what)
    {
        ASSERT_EQ(p.v.size(), 4u) << what;
        for (size_t i = 0; i < 4; ++i) {
            EXPECT_NEAR(p.v[i][0], c[i].x, 1e-3) << what << " corner " << i;
            EXPECT_NEAR(p.v[i][1], c[i].y, 1e-3) << what << " corner " << i;
            EXPECT_NEAR(p.v[i][6], c[i].u * 4096.0f, 0.5f) << what << " corner " << i;
            EXPECT_NEAR(p.v[i][7], c[i].v * 4096.0f, 0.5f) << what << " corner " << i;
        }
    }
};

// The quad of a 100 x 50 box at (50, 100), centre (100, 125), showing Icon
// (16, 32, 64, 48): upright, laid on its side, and turned by 90 and 180
// degrees about the centre. Turned by 90 it covers 50 x 100 around the centre.
TEST_F(WGImageTest, QuadsUprightTurnedAndOnItsSide)
{
    const float sx = 16, sy = 32, sw = 64, sh = 48;
    struct Case {
        const char* what;
        int32_t vertical;
        float angle;
        Corner corners[4];
    } cases[] = {
        {"upright", 0, 0.0f,
         {{50, 100, sx, sy}, {50, 150, sx, sy + sh}, {150, 150, sx + sw, sy + sh}, {150, 100, sx + sw, sy}}},
        {"on its side", 1, 0.0f,
         {{50, 100, sx + sw, sy}, {50, 150, sx, sy}, {150, 150, sx, sy + sh}, {150, 100, sx + sw, sy + sh}}},
        // The side flag wins over the angle.
        {"on its side, angle ignored", 1, 90.0f,
         {{50, 100, sx + sw, sy}, {50, 150, sx, sy}, {150, 150, sx, sy + sh}, {150, 100, sx + sw, sy + sh}}},
        {"turned 90", 0, 90.0f,
         {{75, 175, sx, sy}, {125, 175, sx, sy + sh}, {125, 75, sx + sw, sy + sh}, {75, 75, sx + sw, sy}}},
        {"turned 180", 0, 180.0f,
         {{150, 150, sx, sy}, {150, 100, sx, sy + sh}, {50, 100, sx + sw, sy + sh}, {50, 150, sx + sw, sy}}},
    };
    for (const Case& c : cases) {
        WGImage* image = makeImage("Icon", 50, 100, 100, 50, c.vertical, c.angle);
        auto polys = render(image);
        ASSERT_EQ(polys.size(), 1u) << c.what;
        expectCorners(polys[0], c.corners, c.what);
        delete image;
    }
}

// The shader takes the widget's colour (alpha first) and render type; with
// no mini game the material is 0.
TEST_F(WGImageTest, ShaderTakesColourAndRenderType)
{
    WGImage::Desc d;
    d.name = "Tinted";
    d.width = d.height = 10;
    d.renderType = 14;
    d.spriteName = "Other";
    WGImage image;
    ASSERT_EQ(image.Create(&d), 1);
    image.SetColor({10, 20, 30, 40});
    auto polys = render(&image);
    ASSERT_EQ(polys.size(), 1u);
    EXPECT_EQ(polys[0].alpha, 40);
    EXPECT_EQ(polys[0].mode, 14);
    EXPECT_EQ(polys[0].material, nullptr);
    EXPECT_EQ(image.GetColor().red, 10);
    EXPECT_EQ(image.GetColor().alpha, 40);

    // Hidden: nothing drawn, Render still succeeds.
    image.SetVisible(0);
    EXPECT_TRUE(render(&image).empty());
}

// A sprite no set defines: nothing drawn until a set with "EmptySprite" is
// loaded; then that sprite is drawn and kept by the image.
TEST_F(WGImageTest, EmptySpriteFallback)
{
    WGImage* image = makeImage("NoSuchSprite", 0, 0, 20, 20);
    EXPECT_EQ(image->GetSprite(), nullptr);
    EXPECT_TRUE(render(image).empty());
    EXPECT_EQ(image->GetSprite(), nullptr);

    ASSERT_NE(sets()->LoadSpriteSet("Fallback", nullptr), nullptr);
    WGSprite* empty = sprite("EmptySprite");
    ASSERT_NE(empty, nullptr);
    auto polys = render(image);
    ASSERT_EQ(polys.size(), 1u);
    const Corner c[4] = {{0, 0, 240, 240}, {0, 20, 240, 256}, {20, 20, 256, 256}, {20, 0, 256, 240}};
    expectCorners(polys[0], c, "fallback");
    EXPECT_EQ(image->GetSprite(), empty);

    // A hidden image still takes the fallback, but draws nothing.
    WGImage* hidden = makeImage("NoSuchSprite", 0, 0, 20, 20);
    hidden->SetVisible(0);
    EXPECT_TRUE(render(hidden).empty());
    EXPECT_EQ(hidden->GetSprite(), empty);
    delete hidden;
    delete image;
}

// The three SetSprite forms. "Icon" is defined by Pictures (loaded first,
// found by name) and by Shadow; an image showing Shadow's Icon shows which
// form looks the name up again.
TEST_F(WGImageTest, SetSpriteForms)
{
    ASSERT_NE(sets()->LoadSpriteSet("Shadow", nullptr), nullptr);
    WGSprite* shadowIcon = sets()->GetSpriteSet("Shadow")->GetSprite("Icon");
    WGSprite* icon = sprite("Icon");
    WGSprite* other = sprite("Other");
    ASSERT_NE(shadowIcon, icon);

    enum Form { kString, kText };
    struct Case {
        Form form;
        const char* name;
        const char* expect;  // "shadow", "icon", "other" or "null"
    } cases[] = {
        {kString, "icon", "shadow"},   // same name without regard to case: kept
        {kString, "ICON", "shadow"},
        {kText, "Icon", "shadow"},     // exactly the same name: kept
        {kText, "icon", "icon"},       // case differs: looked up again
        {kString, "Other", "other"},
        {kText, "Other", "other"},
        {kString, "Missing", "null"},  // not found: no sprite
        {kText, "Missing", "null"},
    };
    for (const Case& c : cases) {
        WGImage* image = makeImage("Icon", 0, 0, 10, 10);
        image->SetSprite(shadowIcon);
        ASSERT_EQ(image->GetSprite(), shadowIcon);
        if (c.form == kString)
            image->SetSprite(zu_string(c.name));
        else
            image->SetSprite(c.name);
        const std::string e = c.expect;
        WGSprite* want = e == "shadow" ? shadowIcon : e == "icon" ? icon : e == "other" ? other : nullptr;
        EXPECT_EQ(image->GetSprite(), want) << (c.form == kString ? "string " : "text ") << c.name;
        delete image;
    }

    // The pointer form: a null pointer changes nothing, and an image without
    // a sprite stays without one.
    WGImage* image = makeImage("Icon", 0, 0, 10, 10);
    image->SetSprite(static_cast<WGSprite*>(nullptr));
    EXPECT_EQ(image->GetSprite(), icon);
    image->SetSprite(other);
    EXPECT_EQ(image->GetSprite(), other);
    delete image;
    WGImage* bare = makeImage("Missing", 0, 0, 10, 10);
    bare->SetSprite(other);
    EXPECT_EQ(bare->GetSprite(), nullptr);
    delete bare;
}

// Descriptions: the element "Image" and the flat key "SpriteName_<n>"; a
// widget element without "Image" is refused. CopyFrom takes sprite, side
// flag and angle.
TEST_F(WGImageTest, DescriptionsAndCopy)
{
    zu_test_writekeyfile("config/imagetest.cfgb",
                         {{"ChildCountObject", "2"},
                          {"Object0ChildCountWidget", "1"},
                          {"Object0Widget0name", "Tilted"},
                          {"Object0Widget0position", "10,20,0"},
                          {"Object0Widget0dimension", "30,40"},
                          {"Object0ChildCountImage", "1"},
                          {"Object0Image0spriteName", "Other"},
                          {"Object0Image0vertical", "1"},
                          {"Object0Image0angle", "45.5"},
                          {"Object1ChildCountWidget", "1"},
                          {"Object1Widget0name", "NoImage"}});
    WGData* root = WGData::GetData("config/imagetest");
    ASSERT_NE(root, nullptr);
    WGData* object = root->FirstChildElement("Object");
    ASSERT_NE(object, nullptr);
    WGImage::Desc d;
    WGImage image;
    ASSERT_EQ(image.CreateDesc(&d, object), 1);
    EXPECT_TRUE(d.spriteName == "Other");
    EXPECT_EQ(d.vertical, 1);
    EXPECT_FLOAT_EQ(d.angle, 45.5f);
    ASSERT_EQ(image.Create(&d), 1);
    EXPECT_EQ(image.GetSprite(), sprite("Other"));
    EXPECT_EQ(image.IsVertical(), 1);
    EXPECT_FLOAT_EQ(image.GetAngle(), 45.5f);
    EXPECT_EQ(image.m_fInitialX, 10.0f);
    EXPECT_EQ(image.m_fInitialHeight, 40.0f);

    WGImage copy;
    copy.CopyFrom(&image);
    EXPECT_EQ(copy.GetSprite(), sprite("Other"));
    EXPECT_EQ(copy.IsVertical(), 1);
    EXPECT_FLOAT_EQ(copy.GetAngle(), 45.5f);
    EXPECT_FLOAT_EQ(copy.GetX(), 10.0f);

    ASSERT_NE(object->NextSiblingElement(), nullptr);
    WGImage::Desc d2;
    WGImage refused;
    EXPECT_EQ(refused.CreateDesc(&d2, object), 0);
    delete root;

    zu_tfield* field = zu_field_new();
    zu_field_insertkey(field, "Name_3", "Flat", "");
    zu_field_insertkey(field, "SpriteName_3", "Icon", "");
    WGImage::Desc flat;
    WGImage fromKeys;
    ASSERT_EQ(fromKeys.CreateDesc(&flat, field, 3), 1);
    EXPECT_TRUE(flat.spriteName == "Icon");
    EXPECT_EQ(flat.vertical, 0);
    WGImage::Desc none;
    ASSERT_EQ(fromKeys.CreateDesc(&none, field, 4), 1);  // no key: no sprite name
    EXPECT_TRUE(none.spriteName == "");
    zu_field_free(field);
}

class WGAnimatedImageTest : public WGImageTest {
protected:
    // An animated image of the first n frames of Pictures, 40 x 30 at (10, 20).
    static WGAnimatedImage* makeAnimated(int32_t n, float fps)
    {
        WGAnimatedImage::Desc d;
        d.name = "Anim";
        d.x = 10;
        d.y = 20;
        d.width = 40;
        d.height = 30;
        d.frameCount = n;
        d.framesPerSecond = fps;
        for (int32_t j = 0; j < n; ++j) {
            d.frameSpriteNames[j] = "Frame";
            d.frameSpriteNames[j].appenddec(j % 4);
        }
        WGAnimatedImage* a = new WGAnimatedImage();
        EXPECT_EQ(a->Create(&d), 1);
        return a;
    }
    // The frame the animated image draws: the sprite's x over 8.
    static int32_t drawnFrame(WGAnimatedImage* a)
    {
        auto polys = render(a);
        if (polys.size() != 1u) return -1;
        return int32_t(std::lround(polys[0].v[0][6] / 4096.0f / 8.0f));
    }
};

// 4 frames at 8 per second: 125 ms a frame, back to frame 0 after 500 ms.
TEST_F(WGAnimatedImageTest, FramesFollowTheClock)
{
    WGAnimatedImage* a = makeAnimated(4, 8.0f);
    ASSERT_EQ(a->GetFrameCount(), 4);
    EXPECT_EQ(drawnFrame(a), 0);
    zu_sys::forcetimer(25.0f);
    struct Step {
        int32_t ms;  // total time after the step
        int32_t frame;
    } steps[] = {{100, 0}, {125, 1}, {225, 1}, {250, 2}, {375, 3}, {475, 3}, {500, 0}, {625, 1}};
    int32_t elapsed = 0;
    for (const Step& s : steps) {
        while (elapsed < s.ms) {
            EXPECT_EQ(a->Update(), 1);
            elapsed += 25;
        }
        EXPECT_EQ(int32_t(a->GetCurrentFrame()), s.frame) << s.ms << " ms";
        EXPECT_EQ(drawnFrame(a), s.frame) << s.ms << " ms";
    }
    delete a;

    // 30 frames a second and a 40 ms frame: 1.2 frames on.
    WGAnimatedImage* b = makeAnimated(4, 30.0f);
    zu_sys::forcetimer(40.0f);
    b->Update();
    EXPECT_NEAR(b->GetCurrentFrame(), 1.2f, 1e-5);
    b->Update();
    EXPECT_NEAR(b->GetCurrentFrame(), 2.4f, 1e-5);
    b->Update();  // 3.6
    b->Update();  // 4.8 reaches the count: back to 0, the excess dropped
    EXPECT_EQ(b->GetCurrentFrame(), 0.0f);
    delete b;
}

// The frames share the box and colour: each setter reaches all of them; the
// frame images are named after the animated image.
TEST_F(WGAnimatedImageTest, SettersReachEveryFrame)
{
    WGAnimatedImage* a = makeAnimated(4, 8.0f);
    a->SetX(77.0f);
    a->SetY(5.0f);
    a->SetZ(3.0f);
    a->SetWidth(12.0f);
    a->SetHeight(14.0f);
    a->SetColor({1, 2, 3, 4});
    EXPECT_EQ(a->GetX(), 77.0f);
    for (int32_t j = 0; j < 4; ++j) {
        WGImage* f = a->GetFrame(j);
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->GetX(), 77.0f) << j;
        EXPECT_EQ(f->GetY(), 5.0f) << j;
        EXPECT_EQ(f->GetZIndex(), 3.0f) << j;
        EXPECT_EQ(f->GetWidth(), 12.0f) << j;
        EXPECT_EQ(f->GetHeight(), 14.0f) << j;
        EXPECT_EQ(f->GetColor().blue, 3) << j;
        EXPECT_EQ(f->GetColor().alpha, 4) << j;
        EXPECT_EQ(std::string(f->GetName()), "Anim" + std::to_string(j));
        EXPECT_EQ(f->GetSprite(), sprite(("Frame" + std::to_string(j)).c_str()));
    }
    // The frame drawn is where the animated image now is.
    auto polys = render(a);
    ASSERT_EQ(polys.size(), 1u);
    EXPECT_NEAR(polys[0].v[0][0], 77.0f, 1e-3);

    // The animated image's own visibility is not consulted, the frame's is.
    a->SetVisible(0);
    EXPECT_EQ(render(a).size(), 1u);
    a->GetFrame(0)->SetVisible(0);
    EXPECT_TRUE(render(a).empty());
    delete a;
}

// AddSprite grows the sequence; a copy gets images of its own; with no
// frames Render draws nothing and succeeds.
TEST_F(WGAnimatedImageTest, AddSpriteCopyAndNoFrames)
{
    WGAnimatedImage* a = makeAnimated(0, 10.0f);
    EXPECT_EQ(a->GetFrameCount(), 0);
    EXPECT_TRUE(render(a).empty());
    zu_sys::forcetimer(40.0f);
    EXPECT_EQ(a->Update(), 1);
    EXPECT_EQ(a->GetCurrentFrame(), 0.0f);

    a->SetColor({9, 8, 7, 6});
    for (int32_t j = 0; j < 3; ++j) a->AddSprite(("Frame" + std::to_string(j + 1)).c_str());
    ASSERT_EQ(a->GetFrameCount(), 3);
    for (int32_t j = 0; j < 3; ++j) {
        WGImage* f = a->GetFrame(j);
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(std::string(f->GetName()), "Anim" + std::to_string(j));
        EXPECT_EQ(f->GetSprite(), sprite(("Frame" + std::to_string(j + 1)).c_str()));
        EXPECT_EQ(f->GetX(), 10.0f);
        EXPECT_EQ(f->GetWidth(), 40.0f);
        EXPECT_EQ(f->GetColor().red, 9);
    }
    EXPECT_EQ(a->GetFrame(3), nullptr);
    EXPECT_EQ(drawnFrame(a), 1);  // Frame1 is the first frame

    WGAnimatedImage copy;
    copy.CopyFrom(a);
    ASSERT_EQ(copy.GetFrameCount(), 3);
    EXPECT_EQ(copy.GetFramesPerSecond(), 10.0f);
    for (int32_t j = 0; j < 3; ++j) {
        ASSERT_NE(copy.GetFrame(j), nullptr);
        EXPECT_NE(copy.GetFrame(j), a->GetFrame(j));
        EXPECT_EQ(copy.GetFrame(j)->GetSprite(), a->GetFrame(j)->GetSprite());
    }
    delete a;
    // The copy's frames outlive the original.
    EXPECT_EQ(copy.GetFrame(2)->GetSprite(), sprite("Frame3"));

    // A negative frame rate from data runs the position below 0: no frame is
    // drawn for it.
    WGAnimatedImage* back = makeAnimated(4, -8.0f);
    zu_sys::forcetimer(250.0f);
    back->Update();
    EXPECT_EQ(back->GetCurrentFrame(), -2.0f);
    EXPECT_TRUE(render(back).empty());
    delete back;
}

// Flat keys: the frame rate, the count and one sprite name per frame; a
// count above 30 (or below 0) does not fit and is refused with a console
// line.
TEST_F(WGAnimatedImageTest, FlatKeysAndFrameCountBounds)
{
    struct Case {
        const char* count;
        int32_t accepted;
    } cases[] = {{"3", 1}, {"0", 1}, {"30", 1}, {"31", 0}, {"1000", 0}, {"-1", 0}};
    for (const Case& c : cases) {
        zu_tfield* field = zu_field_new();
        zu_field_insertkey(field, "Name_2", "Walk", "");
        zu_field_insertkey(field, "Position_2", "1,2,3", "");
        zu_field_insertkey(field, "Dimension_2", "16,16", "");
        zu_field_insertkey(field, "FPS_2", "12.5", "");
        zu_field_insertkey(field, "NbImabe_2", c.count, "");
        for (int j = 0; j < 3; ++j)
            zu_field_insertkey(field, ("Sprite_2_" + std::to_string(j)).c_str(), ("Frame" + std::to_string(j)).c_str(),
                               "");
        host::debugClear();
        WGAnimatedImage::Desc d;
        WGAnimatedImage a;
        EXPECT_EQ(a.CreateDesc(&d, field, 2), c.accepted) << c.count;
        EXPECT_EQ(zu_test_logged("Walk refused"), c.accepted == 0) << c.count;
        if (c.accepted) {
            EXPECT_FLOAT_EQ(d.framesPerSecond, 12.5f);
            EXPECT_EQ(d.frameCount, std::atoi(c.count));
            if (d.frameCount == 3) {
                EXPECT_TRUE(d.frameSpriteNames[2] == "Frame2");
                ASSERT_EQ(a.Create(&d), 1);
                EXPECT_EQ(a.GetFrame(2)->GetSprite(), sprite("Frame2"));
                EXPECT_EQ(a.GetFrame(0)->GetZIndex(), 3.0f);
            }
            if (d.frameCount == 30) {
                EXPECT_TRUE(d.frameSpriteNames[29] == "");
            }
        }
        zu_field_free(field);
    }
    // A description built in code with too many frames is refused by Create.
    WGAnimatedImage::Desc d;
    d.name = "Big";
    d.frameCount = 31;
    WGAnimatedImage a;
    EXPECT_EQ(a.Create(&d), 0);
}

}  // namespace imagetest
