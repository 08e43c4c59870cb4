// The named-value store (one entry per name and type, names with case) and
// the small sets (their mask and count, the draw, sizes above the mask's 32
// values).
#include <iterator>
#include <map>
#include <set>
#include <string>

#include "QVCookieManager.h"
#include "QVIntSet.h"
#include "qvtest_fixture.h"
#include "zu_singleton.h"

namespace {

class QVCookieTest : public QVTest {
protected:
    QVCookieManager* cookies() { return zu_singleton<QVCookieManager>::getinstance(); }
};

// Each row sets values in order, then reads one name back from each list.
TEST_F(QVCookieTest, OneEntryPerNameAndType)
{
    struct Set {
        char list;  // 'b' bool, 'i' int, 's' string, 'u' wide
        const char* name;
        const char* value;  // decimal for 'b' and 'i'
    };
    struct Row {
        const char* what;
        std::vector<Set> sets;
        const char* read;
        int32_t boolValue, intValue;
        const char* stringValue;
        const char16_t* wideValue;
        int32_t ints;  // entries in the integer list
    } rows[] = {
        {"Memory 1 then 0", {{'i', "Memory", "1"}, {'i', "Memory", "0"}}, "Memory", 0, 0, "", u"", 1},
        {"memory beside Memory", {{'i', "Memory", "3"}, {'i', "memory", "2"}}, "memory", 0, 2, "", u"", 2},
        {"one name in every list",
         {{'b', "FollowRecom", "1"}, {'i', "FollowRecom", "7"}, {'s', "FollowRecom", "Advice"},
          {'u', "FollowRecom", "Jo"}},
         "FollowRecom", 1, 7, "Advice", u"Jo", 1},
        {"never set", {{'i', "Age", "40"}}, "Height", 0, 0, "", u"", 1},
        {"string overwritten", {{'s', "AfterEdit", "Advice"}, {'s', "AfterEdit", "SessionList"}}, "AfterEdit", 0, 0,
         "SessionList", u"", 0},
        {"wide overwritten shorter", {{'u', "Name", "Alexandra"}, {'u', "Name", "Al"}}, "Name", 0, 0, "", u"Al", 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        zu_test_resetall();
        QVCookieManager* c = cookies();
        for (const Set& s : r.sets) {
            if (s.list == 'b') c->SetPropertyBool(s.name, std::stoi(s.value));
            if (s.list == 'i') c->SetPropertyInt(s.name, std::stoi(s.value));
            if (s.list == 's') c->SetPropertyString(s.name, s.value);
            if (s.list == 'u') {
                std::u16string w(s.value, s.value + std::char_traits<char>::length(s.value));
                c->SetPropertyUnicode(s.name, w.c_str());
            }
        }
        EXPECT_EQ(c->GetPropertyBool(r.read), r.boolValue);
        EXPECT_EQ(c->GetPropertyInt(r.read), r.intValue);
        EXPECT_STREQ(c->GetPropertyString(r.read).getstrbuffer(), r.stringValue);
        EXPECT_EQ(std::u16string(c->GetPropertyUnicode(r.read)), std::u16string(r.wideValue));
        EXPECT_EQ(c->m_pInts->getnbcell(), r.ints);
    }
}

// The wide value read back is the stored text itself: a later set changes
// it; a value longer than the buffer is cut at 511 units.
TEST_F(QVCookieTest, WideValueIsTheStoredTextCutAt511)
{
    QVCookieManager* c = cookies();
    c->SetPropertyUnicode("Name", u"Ann");
    const char16_t* p = c->GetPropertyUnicode("Name");
    c->SetPropertyUnicode("Name", u"Bea");
    EXPECT_EQ(std::u16string(p), u"Bea");
    EXPECT_EQ(c->GetPropertyUnicode("Name"), p);

    const std::u16string longText(700, u'x');
    c->SetPropertyUnicode("Long", longText.c_str());
    EXPECT_EQ(std::u16string(c->GetPropertyUnicode("Long")), longText.substr(0, kQVCookieWideMax));
    c->SetPropertyUnicode("Null", nullptr);
    EXPECT_EQ(std::u16string(c->GetPropertyUnicode("Null")), u"");
    // A missing name reads the shared empty text.
    EXPECT_EQ(c->GetPropertyUnicode("Missing")[0], 0);
    c->SetPropertyInt(nullptr, 5);
    EXPECT_EQ(c->m_pInts->getnbcell(), 0);
}

// Look-ups ask the entry found last first: 4,000 random sets and reads over
// names differing by case and by a last letter, across the four lists,
// against a plain model of one value per name and list.
TEST_F(QVCookieTest, RememberedEntriesAnswerAsTheModel)
{
    const char* names[] = {"NbPlayers", "nbplayers", "NbPlayer", "NbPlayersX", "SexGuest", "Memory", "", "M"};
    std::map<std::string, int32_t> bools, ints;
    std::map<std::string, std::string> strings;
    std::map<std::string, std::u16string> wides;
    QVCookieManager* c = cookies();
    uint32_t seed = 12345;
    auto next = [&seed](uint32_t n) {
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) % n;
    };
    for (int32_t step = 0; step < 4000; ++step) {
        const std::string name = names[next(std::size(names))];
        const int32_t value = int32_t(next(1000));
        const std::string text = std::to_string(value);
        const std::u16string wide(text.begin(), text.end());
        SCOPED_TRACE("step " + std::to_string(step) + " name '" + name + "'");
        switch (next(8)) {
        case 0: c->SetPropertyBool(name.c_str(), value); bools[name] = value; break;
        case 1: c->SetPropertyInt(name.c_str(), value); ints[name] = value; break;
        case 2: c->SetPropertyString(name.c_str(), text.c_str()); strings[name] = text; break;
        case 3: c->SetPropertyUnicode(name.c_str(), wide.c_str()); wides[name] = wide; break;
        case 4: EXPECT_EQ(c->GetPropertyBool(name.c_str()), bools.count(name) ? bools[name] : 0); break;
        case 5: EXPECT_EQ(c->GetPropertyInt(name.c_str()), ints.count(name) ? ints[name] : 0); break;
        case 6:
            EXPECT_STREQ(c->GetPropertyString(name.c_str()).getstrbuffer(),
                         strings.count(name) ? strings[name].c_str() : "");
            break;
        default:
            EXPECT_EQ(std::u16string(c->GetPropertyUnicode(name.c_str())), wides.count(name) ? wides[name] : u"");
            break;
        }
        ASSERT_EQ(c->m_pInts->getnbcell(), int32_t(ints.size()));
        ASSERT_EQ(c->m_pBools->getnbcell(), int32_t(bools.size()));
    }
    EXPECT_EQ(c->m_pStrings->getnbcell(), int32_t(strings.size()));
    EXPECT_EQ(c->m_pUnicodes->getnbcell(), int32_t(wides.size()));
    EXPECT_EQ(c->GetPropertyInt(nullptr), 0);
}

// The sets: each row sizes (and fills, and removes), then checks the count,
// the mask, and what 400 draws give.
TEST_F(QVCookieTest, IntSetMaskCountAndDraws)
{
    struct Row {
        const char* what;
        int32_t size;
        bool fill;
        std::vector<int32_t> remove;  // each removal's value
        std::vector<int32_t> removed; // each removal's result
        int32_t sizeAfter, count;
        uint32_t mask;
        std::set<int32_t> draws;  // every member drawn, and nothing else
    } rows[] = {
        {"size 9 filled", 9, true, {}, {}, 9, 9, 0x1FF, {0, 1, 2, 3, 4, 5, 6, 7, 8}},
        {"3 removed", 9, true, {3, 3}, {1, 0}, 9, 8, 0x1F7, {0, 1, 2, 4, 5, 6, 7, 8}},
        {"only 5", 9, true, {0, 1, 2, 3, 4, 6, 7, 8}, {1, 1, 1, 1, 1, 1, 1, 1}, 9, 1, 0x20, {5}},
        {"out of range", 9, true, {9, -1, 64, 31}, {0, 0, 0, 0}, 9, 9, 0x1FF, {0, 1, 2, 3, 4, 5, 6, 7, 8}},
        // Values 32 and above are never members.
        {"size 40", 40, true, {35, 31}, {0, 1}, 40, 31, 0x7FFFFFFF, {}},
        {"size 65 refused", 65, true, {}, {}, 64, 32, 0xFFFFFFFF, {}},
        {"empty", 9, false, {0}, {0}, 9, 0, 0, {-1}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        QVIntSet s;
        EXPECT_EQ(s.GetSize(), 64);
        EXPECT_EQ(s.SetSize(r.size), r.size <= 64 ? 1 : 0);
        if (r.fill) s.Fill();
        for (size_t i = 0; i < r.remove.size(); ++i) EXPECT_EQ(s.Remove(r.remove[i]), r.removed[i]) << r.remove[i];
        EXPECT_EQ(s.GetSize(), r.sizeAfter);
        EXPECT_EQ(s.GetCount(), r.count);
        EXPECT_EQ(s.m_uMask, r.mask);
        EXPECT_EQ(s.IsEmpty(), r.count == 0 ? 1 : 0);
        std::set<int32_t> seen;
        for (int32_t i = 0; i < 400; ++i) seen.insert(s.GetRandom());
        if (!r.draws.empty()) {
            EXPECT_EQ(seen, r.draws);
        } else {
            EXPECT_LT(*seen.rbegin(), 32);
            EXPECT_GE(*seen.begin(), 0);
            EXPECT_GT(seen.size(), 20u);
        }
    }
}

// The planner's bag: drawn without repetition, every member once, refilled
// when empty.
TEST_F(QVCookieTest, IntSetDrawsEachMemberOnceAsABag)
{
    QVIntSet s;
    ASSERT_EQ(s.SetSize(6), 1);
    for (int32_t round = 0; round < 3; ++round) {
        if (s.IsEmpty()) s.Fill();
        std::set<int32_t> drawn;
        while (!s.IsEmpty()) {
            const int32_t v = s.GetRandom();
            EXPECT_EQ(s.Remove(v), 1);
            drawn.insert(v);
        }
        EXPECT_EQ(drawn, (std::set<int32_t>{0, 1, 2, 3, 4, 5}));
    }
}

}  // namespace
