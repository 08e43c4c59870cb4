// Extensible images: the bar that follows its text or keeps its width, the
// nine-piece panel, the label centred on the middle piece, the colour,
// alpha and visibility rules, the texts, and the description read from an
// element. The label's font is Title (12-texel cells): a text of n
// characters at glyph size (10, 8) measures 10 n x 8.
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "WGData.h"
#include "WGExtensibleImage.h"
#include "WGFont.h"
#include "WGImage.h"
#include "WGLabel.h"
#include "WGMiniGame.h"
#include "WGSprite.h"
#include "WGSpriteSetManager.h"
#include "WGUtils.h"
#include "zu_base.h"
#include "zu_base_facade.h"
#include "zu_bitmap.h"
#include "zu_eng3d.h"
#include "zu_font.h"
#include "zu_material3d.h"
#include "zu_singleton.h"
#include "zu_sys.h"
#include "zu_testfont.h"
#include "zu_testkeyfile.h"
#include "zu_testrecord3d.h"
#include "zu_wgfixture.h"
#include "zu_world3d.h"

namespace extimagetest {

// A piece's box.
struct Box {
    float x, y, w, h;
};

class WGExtensibleImageTest : public WGTest {
protected:
    void SetUp() override
    {
        WGTest::SetUp();
        zu_font_install();
        zu_test_fontrenderer();
        level = zu_base::newbase();
        ASSERT_NE(level, nullptr);
        zu_base_insertbitmap(level->getbaseclass(), zu_bitmap_create("Title", 64, 64, 32));
        g_pCurrentBase = level;
        WGFont* fonts = zu_singleton<WGFont>::getinstance();
        ASSERT_EQ(fonts->InsertFontWrapper("Title", FontConfigData{32, 96, 12, 16, 3.0f, 5.0f, 16, 0, 0}), 0);
        world = zu_base_getworld3d(level->getbaseclass());
        zu_material3d_render3dloadmaterial(world->nbmaterial, world->material);

        zu_test_keys keys = {{"TextureSize", "256"}, {"Compressed", "0"}, {"ChildCountSprite", "9"}};
        const char* names[] = {"TL", "TC", "TR", "ML", "MC", "MR", "BL", "BC", "BR"};
        for (int i = 0; i < 9; ++i) {
            keys.push_back({"Sprite" + std::to_string(i) + "Name", names[i]});
            keys.push_back({"Sprite" + std::to_string(i) + "Pos", std::to_string(16 * i) + ",0,16,16"});
        }
        zu_test_writekeyfile("config/SpriteSets/Frames.cfgb", keys);
        ASSERT_NE(zu_singleton<WGSpriteSetManager>::getinstance()->LoadSpriteSet("Frames", nullptr), nullptr);
        zu_sys::forcetimer(float(kWGTestFrameMs));
    }

    void TearDown() override
    {
        zu_sys::forcetimer(0.0f);
        zu_material3d_render3dunloadmaterial(world->nbmaterial, world->material);
        zu_singleton_deleteall();
        WGMiniGame_ResetStatics();
        level->free();
        WGTest::TearDown();
    }

    // A frame at (20, 40, 16) of the given size, pieces of part size (16, 32)
    // unless squared, text colour (200, 100, 50, 255), glyphs (10, 8).
    static WGExtensibleImage::Desc desc(float w, float h, int32_t squared, int32_t notext, int32_t keepwidth)
    {
        WGExtensibleImage::Desc d;
        d.name = "Frame";
        d.x = 20.0f;
        d.y = 40.0f;
        d.width = w;
        d.height = h;
        d.color = {255, 255, 255, 255};
        d.leftImage = "TL";
        d.middleImage = "TC";
        d.rightImage = "TR";
        d.midLeftImage = "ML";
        d.midCenterImage = "MC";
        d.midRightImage = "MR";
        d.btmLeftImage = "BL";
        d.btmCenterImage = "BC";
        d.btmRightImage = "BR";
        d.partSize[0] = squared ? 10.0f : 16.0f;
        d.partSize[1] = squared ? 10.0f : 32.0f;
        d.font = "Title";
        d.fontSize[0] = 10.0f;
        d.fontSize[1] = 8.0f;
        d.squared = squared;
        d.notext = notext;
        d.keepwidth = keepwidth;
        d.textColor = {200, 100, 50, 255};
        return d;
    }

    static void expectBox(WGWidget* w, const Box& b, const std::string& what)
    {
        ASSERT_NE(w, nullptr) << what;
        EXPECT_FLOAT_EQ(w->GetX(), b.x) << what;
        EXPECT_FLOAT_EQ(w->GetY(), b.y) << what;
        EXPECT_FLOAT_EQ(w->GetWidth(), b.w) << what;
        EXPECT_FLOAT_EQ(w->GetHeight(), b.h) << what;
    }

    // The piece quads one Render draws (the label's glyphs left out).
    static std::vector<zu_trecord3dpoly> renderPieces(WGExtensibleImage& e)
    {
        zu_testrecord3d_clear();
        zu_eng3d_begin3d();
        EXPECT_EQ(e.Render(), 1);
        zu_eng3d_end3d();
        std::vector<zu_trecord3dpoly> pieces;
        for (const zu_trecord3dpoly& p : zu_testrecord3d_polygons())
            if (p.mode == kWGRenderMapAlpha) pieces.push_back(p);  // glyphs have a mode of their own
        return pieces;
    }

    zu_base* level = nullptr;
    zu_tworld3d* world = nullptr;
};

// A bar of part size (16, 32) whose text measures 100: after one Update it is
// 132 wide, the middle is 100 wide at x + 16, the right cap at x + 116, and
// the centred label at x + 66, vertically centred, one unit in front.
TEST_F(WGExtensibleImageTest, BarFollowsItsText)
{
    WGExtensibleImage e;
    WGExtensibleImage::Desc d = desc(50.0f, 32.0f, 0, 0, 0);
    ASSERT_EQ(e.Create(&d), 1);
    WGLabel* label = e.GetLabel();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(e.GetText(), nullptr);  // an empty id: no text yet
    EXPECT_STREQ(label->GetName(), "Frame#label");
    EXPECT_EQ(label->GetColor().red, 200);

    const char16_t* text = u"ABCDEFGHIJ";
    e.SetText(text);
    EXPECT_EQ(e.GetText(), text);
    EXPECT_FLOAT_EQ(label->GetWidth(), 100.0f);
    ASSERT_EQ(e.Update(), 1);
    EXPECT_FLOAT_EQ(e.GetWidth(), 132.0f);
    EXPECT_FLOAT_EQ(e.GetHeight(), 32.0f);
    expectBox(e.GetPiece(WGExtensibleImage::eUpLeft), {20, 40, 16, 32}, "left cap");
    expectBox(e.GetPiece(WGExtensibleImage::eUpCenter), {36, 40, 100, 32}, "middle");
    expectBox(e.GetPiece(WGExtensibleImage::eUpRight), {136, 40, 16, 32}, "right cap");
    EXPECT_FLOAT_EQ(label->GetX(), 20.0f + 66.0f);
    EXPECT_FLOAT_EQ(label->GetY(), 40.0f + (32.0f - 8.0f) / 2);
    EXPECT_FLOAT_EQ(label->GetZIndex(), e.GetZIndex() - 1.0f);
    for (int k = 3; k < WGExtensibleImage::ePieceCount; ++k) EXPECT_EQ(e.GetPiece(k), nullptr);

    // A shorter text: the bar shrinks on the next Update; a move reaches the
    // pieces then too.
    e.SetText(u"ABC");
    e.MoveTo({0.0f, 0.0f});
    ASSERT_EQ(e.Update(), 1);
    EXPECT_FLOAT_EQ(e.GetWidth(), 62.0f);
    expectBox(e.GetPiece(WGExtensibleImage::eUpCenter), {16, 0, 30, 32}, "middle after");
    expectBox(e.GetPiece(WGExtensibleImage::eUpRight), {46, 0, 16, 32}, "right cap after");
    EXPECT_FLOAT_EQ(label->GetX(), 31.0f);

    // Drawn: the three pieces (the renderer hands one depth's faces on last
    // queued first) and the text.
    auto pieces = renderPieces(e);
    ASSERT_EQ(pieces.size(), 3u);
    std::vector<std::pair<float, float>> spans;  // left and right edge of each quad
    for (const zu_trecord3dpoly& p : pieces) spans.push_back({p.v[0][0], p.v[2][0]});
    std::sort(spans.begin(), spans.end());
    const std::vector<std::pair<float, float>> want = {{0.0f, 16.0f}, {16.0f, 46.0f}, {46.0f, 62.0f}};
    EXPECT_EQ(spans, want);
    EXPECT_EQ(zu_test_quads(zu_font_getnamedfont("Title")).size(), 3u);
}

// Keepwidth 1 keeps the bar's width whatever its text (middle 200 - 2 x 16);
// notext 1 with keepwidth 0 keeps it too, having no text to follow.
TEST_F(WGExtensibleImageTest, BarKeepsItsWidth)
{
    struct Case {
        const char* what;
        int32_t notext, keepwidth;
    } cases[] = {{"keepwidth", 0, 1}, {"no text", 1, 0}, {"both", 1, 1}};
    for (const Case& c : cases) {
        WGExtensibleImage e;
        WGExtensibleImage::Desc d = desc(200.0f, 32.0f, 0, c.notext, c.keepwidth);
        ASSERT_EQ(e.Create(&d), 1) << c.what;
        e.SetText(u"A rather long text, wider than the bar itself");
        for (int i = 0; i < 2; ++i) ASSERT_EQ(e.Update(), 1) << c.what;
        EXPECT_FLOAT_EQ(e.GetWidth(), 200.0f) << c.what;
        expectBox(e.GetPiece(WGExtensibleImage::eUpCenter), {36, 40, 168, 32}, c.what);
        expectBox(e.GetPiece(WGExtensibleImage::eUpRight), {204, 40, 16, 32}, c.what);
        EXPECT_EQ(e.GetLabel() == nullptr, c.notext == 1) << c.what;
        if (e.GetLabel()) {
            EXPECT_FLOAT_EQ(e.GetLabel()->GetWidth(), 168.0f) << c.what;  // the label takes the middle's width
            EXPECT_FLOAT_EQ(e.GetLabel()->GetX(), 36.0f + 84.0f) << c.what;
        }
    }

    // SetWidth re-lays the middle and the right cap at once.
    WGExtensibleImage e;
    WGExtensibleImage::Desc d = desc(200.0f, 32.0f, 0, 1, 1);
    ASSERT_EQ(e.Create(&d), 1);
    e.SetWidth(100.0f);
    expectBox(e.GetPiece(WGExtensibleImage::eUpCenter), {36, 40, 68, 32}, "SetWidth middle");
    expectBox(e.GetPiece(WGExtensibleImage::eUpRight), {104, 40, 16, 32}, "SetWidth right");
}

// A panel of part size (10, 10), 100 x 60 at (0, 0): corners of 10 x 10,
// edges and centre stretched; a justified label starts at the top edge's x.
TEST_F(WGExtensibleImageTest, PanelOfNinePieces)
{
    WGExtensibleImage e;
    WGExtensibleImage::Desc d = desc(100.0f, 60.0f, 1, 0, 0);
    d.x = d.y = 0.0f;
    ASSERT_EQ(e.Create(&d), 1);
    e.SetText(u"AB");
    ASSERT_EQ(e.Update(), 1);
    const Box expected[WGExtensibleImage::ePieceCount] = {
        {0, 0, 10, 10},  {10, 0, 80, 10},  {90, 0, 10, 10},  {0, 10, 10, 40}, {10, 10, 80, 40},
        {90, 10, 10, 40}, {0, 50, 10, 10}, {10, 50, 80, 10}, {90, 50, 10, 10},
    };
    const char* suffix[] = {"#imageUpLeft",   "#imageUpCenter", "#imageUpRight",  "#imageMidLeft", "#imageMidCenter",
                            "#imageMidRight", "#imageBtmLeft",  "#imageBtmCenter", "#imageBtmRight"};
    const char* sprite[] = {"TL", "TC", "TR", "ML", "MC", "MR", "BL", "BC", "BR"};
    for (int k = 0; k < WGExtensibleImage::ePieceCount; ++k) {
        WGImage* p = e.GetPiece(k);
        expectBox(p, expected[k], suffix[k]);
        EXPECT_EQ(std::string(p->GetName()), std::string("Frame") + suffix[k]);
        EXPECT_EQ(p->GetSprite(), zu_singleton<WGSpriteSetManager>::getinstance()->GetSprite(sprite[k]));
    }
    // The panel keeps its width (it does not follow its text); the label
    // takes the top edge's width and centres on it.
    EXPECT_FLOAT_EQ(e.GetWidth(), 100.0f);
    EXPECT_FLOAT_EQ(e.GetLabel()->GetWidth(), 80.0f);
    EXPECT_FLOAT_EQ(e.GetLabel()->GetX(), 50.0f);
    EXPECT_FLOAT_EQ(e.GetLabel()->GetY(), (60.0f - 8.0f) / 2);
    EXPECT_EQ(renderPieces(e).size(), 9u);

    // Resized: every row's middle stretches, the right column moves.
    e.SetDimension(120.0f, 80.0f);
    ASSERT_EQ(e.Update(), 1);
    expectBox(e.GetPiece(WGExtensibleImage::eMidCenter), {10, 10, 100, 60}, "centre resized");
    expectBox(e.GetPiece(WGExtensibleImage::eBtmRight), {110, 70, 10, 10}, "corner resized");

    // Justified (alignment 3): the label starts at the top edge.
    WGExtensibleImage j;
    WGExtensibleImage::Desc dj = desc(100.0f, 60.0f, 1, 0, 0);
    dj.x = dj.y = 0.0f;
    dj.alignment = 3;
    ASSERT_EQ(j.Create(&dj), 1);
    ASSERT_EQ(j.Update(), 1);
    EXPECT_FLOAT_EQ(j.GetLabel()->GetX(), 10.0f);
}

// SetColor colours the pieces, not the text nor the frame; SetAlpha reaches
// pieces and text but not the frame; SetVisible reaches all.
TEST_F(WGExtensibleImageTest, ColourAlphaAndVisibility)
{
    WGExtensibleImage e;
    WGExtensibleImage::Desc d = desc(100.0f, 60.0f, 1, 0, 0);
    d.color = {90, 80, 70, 60};
    ASSERT_EQ(e.Create(&d), 1);
    e.SetText(u"AB");
    // The pieces start with the colour the frame was given.
    for (int k = 0; k < WGExtensibleImage::ePieceCount; ++k) EXPECT_EQ(e.GetPiece(k)->GetColor().red, 90) << k;
    EXPECT_EQ(e.GetColor().red, 90);
    EXPECT_EQ(e.GetColor().alpha, 60);

    const Color own = e.GetColor();
    e.SetColor({1, 2, 3, 4});
    for (int k = 0; k < WGExtensibleImage::ePieceCount; ++k) {
        const Color c = e.GetPiece(k)->GetColor();
        EXPECT_EQ(c.red, 1) << k;
        EXPECT_EQ(c.alpha, 4) << k;
    }
    EXPECT_EQ(e.GetLabel()->GetColor().red, 200);
    EXPECT_EQ(e.GetLabel()->GetColor().alpha, 255);
    EXPECT_EQ(e.GetColor().red, own.red);
    EXPECT_EQ(e.GetColor().alpha, own.alpha);

    e.SetAlpha(77);
    for (int k = 0; k < WGExtensibleImage::ePieceCount; ++k) {
        const Color c = e.GetPiece(k)->GetColor();
        EXPECT_EQ(c.red, 1) << k;
        EXPECT_EQ(c.alpha, 77) << k;
    }
    EXPECT_EQ(e.GetLabel()->GetColor().red, 200);
    EXPECT_EQ(e.GetLabel()->GetColor().alpha, 77);
    EXPECT_EQ(e.GetColor().alpha, own.alpha);
    auto pieces = renderPieces(e);
    ASSERT_EQ(pieces.size(), 9u);
    EXPECT_EQ(pieces[0].alpha, 77);

    e.SetVisible(0);
    EXPECT_EQ(e.IsVisible(), 0);
    for (int k = 0; k < WGExtensibleImage::ePieceCount; ++k) EXPECT_EQ(e.GetPiece(k)->IsVisible(), 0) << k;
    EXPECT_EQ(e.GetLabel()->IsVisible(), 0);
    EXPECT_TRUE(renderPieces(e).empty());
    e.SetVisible(1);
    EXPECT_EQ(e.GetLabel()->IsVisible(), 1);
    EXPECT_EQ(renderPieces(e).size(), 9u);
}

// Without a label the texts do nothing; with one they reach it.
TEST_F(WGExtensibleImageTest, Texts)
{
    WGExtensibleImage bare;
    WGExtensibleImage::Desc d = desc(100.0f, 32.0f, 0, 1, 0);
    ASSERT_EQ(bare.Create(&d), 1);
    bare.SetText(u"ignored");
    bare.SetTextFromID("IGNORED");
    EXPECT_EQ(bare.GetText(), nullptr);
    EXPECT_EQ(bare.GetLabel(), nullptr);

    WGExtensibleImage e;
    WGExtensibleImage::Desc dl = desc(100.0f, 32.0f, 0, 0, 1);
    dl.textId = "TITLE_ID";
    ASSERT_EQ(e.Create(&dl), 1);
    EXPECT_STREQ(e.GetLabel()->m_szTextID, "TITLE_ID");
    e.SetTextFromID("OTHER_ID");
    EXPECT_STREQ(e.GetLabel()->m_szTextID, "OTHER_ID");
    EXPECT_NE(e.GetText(), nullptr);  // the table's text for the id
    EXPECT_EQ(e.GetLabel()->IsVisible(), 1);
}

// The element "ExtensibleImage": its keys in order, the middle and bottom
// rows only when squared, a missing text colour (0, 0, 0, 0) and a missing
// alignment 0; a widget element without it is refused.
TEST_F(WGExtensibleImageTest, DescriptionFromElement)
{
    zu_test_writekeyfile("config/extimagetest.cfgb",
                         {{"ChildCountObject", "3"},
                          {"Object0ChildCountWidget", "1"},
                          {"Object0Widget0name", "Bar"},
                          {"Object0Widget0position", "5,6,0"},
                          {"Object0Widget0dimension", "80,24"},
                          {"Object0Widget0color", "255,255,255,255"},
                          {"Object0ChildCountExtensibleImage", "1"},
                          {"Object0ExtensibleImage0notext", "0"},
                          {"Object0ExtensibleImage0leftImage", "TL"},
                          {"Object0ExtensibleImage0middleImage", "TC"},
                          {"Object0ExtensibleImage0rightImage", "TR"},
                          {"Object0ExtensibleImage0midLeftImage", "ML"},
                          {"Object0ExtensibleImage0imageWidth", "12,24"},
                          {"Object0ExtensibleImage0keepwidth", "1"},
                          {"Object0ExtensibleImage0font", "Title"},
                          {"Object0ExtensibleImage0fontSize", "10,8"},
                          {"Object0ExtensibleImage0id", "BAR_TITLE"},
                          {"Object0ExtensibleImage0symbolSpacing", "2"},
                          {"Object0ExtensibleImage0shadow", "1"},
                          {"Object0ExtensibleImage0multiline", "1"},
                          {"Object1ChildCountWidget", "1"},
                          {"Object1Widget0name", "Panel"},
                          {"Object1ChildCountExtensibleImage", "1"},
                          {"Object1ExtensibleImage0squared", "1"},
                          {"Object1ExtensibleImage0midLeftImage", "ML"},
                          {"Object1ExtensibleImage0btmRightImage", "BR"},
                          {"Object1ExtensibleImage0textColor", "1,2,3,4"},
                          {"Object1ExtensibleImage0alignment", "3"},
                          {"Object2ChildCountWidget", "1"},
                          {"Object2Widget0name", "Plain"}});
    WGData* root = WGData::GetData("config/extimagetest");
    ASSERT_NE(root, nullptr);
    WGData* object = root->FirstChildElement("Object");
    ASSERT_NE(object, nullptr);

    WGExtensibleImage::Desc bar;
    WGExtensibleImage e;
    ASSERT_EQ(e.CreateDesc(&bar, object), 1);
    EXPECT_TRUE(bar.name == "Bar");
    EXPECT_EQ(bar.squared, 0);
    EXPECT_EQ(bar.notext, 0);
    EXPECT_TRUE(bar.leftImage == "TL");
    EXPECT_TRUE(bar.rightImage == "TR");
    EXPECT_TRUE(bar.midLeftImage == "");  // read only when squared
    EXPECT_EQ(bar.partSize[0], 12.0f);
    EXPECT_EQ(bar.partSize[1], 24.0f);
    EXPECT_EQ(bar.keepwidth, 1);
    EXPECT_TRUE(bar.font == "Title");
    EXPECT_EQ(bar.fontSize[1], 8.0f);
    EXPECT_TRUE(bar.textId == "BAR_TITLE");
    EXPECT_EQ(bar.symbolSpacing, 2);
    EXPECT_EQ(bar.shadow, 1);
    EXPECT_EQ(bar.multiline, 1);
    EXPECT_EQ(bar.textColor.red, 0);  // no textColor: (0, 0, 0, 0)
    EXPECT_EQ(bar.textColor.alpha, 0);
    EXPECT_EQ(bar.alignment, 0);      // no alignment: 0
    ASSERT_EQ(e.Create(&bar), 1);
    const Color c = e.GetLabel()->GetColor();
    EXPECT_EQ(c.red + c.green + c.blue + c.alpha, 0);  // the text is not seen until coloured
    EXPECT_FLOAT_EQ(e.GetWidth(), 80.0f);
    expectBox(e.GetPiece(WGExtensibleImage::eUpCenter), {17, 6, 56, 24}, "bar middle");

    ASSERT_NE(object->NextSiblingElement(), nullptr);
    WGExtensibleImage::Desc panel;
    ASSERT_EQ(e.CreateDesc(&panel, object), 1);
    EXPECT_EQ(panel.squared, 1);
    EXPECT_TRUE(panel.midLeftImage == "ML");
    EXPECT_TRUE(panel.btmRightImage == "BR");
    EXPECT_EQ(panel.textColor.green, 2);
    EXPECT_EQ(panel.textColor.alpha, 4);
    EXPECT_EQ(panel.alignment, 3);

    ASSERT_NE(object->NextSiblingElement(), nullptr);
    WGExtensibleImage::Desc plain;
    EXPECT_EQ(e.CreateDesc(&plain, object), 0);
    delete root;
}

}  // namespace extimagetest
