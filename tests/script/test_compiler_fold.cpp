// Label folding against the plain model it replaces: every generated label
// compared with every later one, operands renamed one entry at a time and
// labels deleted one at a time. Random label layouts (unused labels, runs of
// one instruction, user labels among them, case variants, operands naming a
// label by itself or through the class) must leave the labels and the
// operand name table exactly as the model leaves them.
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "kos_compilerutil.h"
#include "zu_mem.h"
#include "zu_str.h"
#include "zu_stringarray.h"
#include "zu_xarray.h"

namespace {

bool modelgenerated(const char* name)
{
    const char* p = "label@";
    for (; *p; ++name, ++p) {
        char a = *name;
        if (a >= 'A' && a <= 'Z') a = char(a - 'A' + 'a');
        if (!a || a != *p) return false;
    }
    return true;
}

void modelremove(zu_tkos* k, int32_t i)
{
    for (int32_t j = i + 1; j < k->nblabel; ++j) k->label[j - 1] = k->label[j];
    --k->nblabel;
    zu_stringarray_deletestring(k->labelname, i);
}

void modelrename(zu_tkos* k, const char* from, const char* to)
{
    const int32_t n = zu_stringarray_getnbstring(k->symbol);
    for (int32_t guard = 0; guard < n; ++guard) {
        const int32_t e = zu_stringarray_getstringindex(k->symbol, from);
        if (e < 0) return;
        const int32_t value = zu_stringarray_getuservalue(k->symbol, e);
        const int32_t id = zu_stringarray_getuserid(k->symbol, e);
        zu_stringarray_replacestring(k->symbol, e, to);
        zu_stringarray_setuservalue(k->symbol, e, value);
        zu_stringarray_setuserid(k->symbol, e, id);
    }
}

void modeloptimize(zu_tkos* k)
{
    for (int32_t i = k->nblabel - 1; i >= 0; --i) {
        const char* name = zu_stringarray_getstring(k->labelname, i);
        if (name && modelgenerated(name) && zu_stringarray_getstringindex(k->symbol, name) < 0) modelremove(k, i);
    }
    for (int32_t i = 0; i < k->nblabel; ++i) {
        const std::string kept = zu_stringarray_getstring(k->labelname, i);
        if (!modelgenerated(kept.c_str())) continue;
        const std::string keptqualified = std::string(k->name) + "::" + kept;
        for (int32_t j = i + 1; j < k->nblabel;) {
            const std::string folded = zu_stringarray_getstring(k->labelname, j);
            if (!modelgenerated(folded.c_str()) || k->label[j].index != k->label[i].index) {
                ++j;
                continue;
            }
            modelrename(k, folded.c_str(), kept.c_str());
            modelrename(k, (std::string(k->name) + "::" + folded).c_str(), keptqualified.c_str());
            modelremove(k, j);
        }
    }
}

// Everything folding can change: the labels, and both name tables' entries,
// links, heads and text buffers.
std::vector<int64_t> state(zu_tkos* k)
{
    std::vector<int64_t> v{k->nblabel};
    for (int32_t i = 0; i < k->nblabel; ++i) v.insert(v.end(), {k->label[i].index, k->label[i].line});
    for (zu_tstringarray* a : {k->labelname, k->symbol}) {
        const int32_t n = zu_xarray_getnbcell(a->entries);
        v.push_back(n);
        for (int32_t i = 0; i < n; ++i) {
            const auto* e = static_cast<const zu_tstringarrayentry*>(zu_xarray_getcell(a->entries, i, 0));
            v.insert(v.end(), {e->textoffset, e->prevdup, e->nextdup, e->crc, e->prevbucket, e->nextbucket, e->uservalue, e->userid});
        }
        for (int32_t b = 0; b < ZU_STRINGARRAY_NBHEAD; ++b) v.push_back(a->heads[b]);
        const int32_t t = zu_xarray_getnbcell(a->text);
        for (int32_t i = 0; i < t; ++i) v.push_back(*static_cast<const char*>(zu_xarray_getcell(a->text, i, 0)));
    }
    return v;
}

// A class record holding only what folding reads.
struct Layout {
    zu_tkos* k = static_cast<zu_tkos*>(zu_mem_clearallocdebug(sizeof(zu_tkos), "test", __LINE__));
    std::vector<zu_tkoslabel> labels;
    Layout()
    {
        zu_str_copy(k->name, "fold");
        k->labelname = zu_stringarray_new();
        k->symbol = zu_stringarray_new();
    }
    ~Layout()
    {
        zu_stringarray_free(k->labelname);
        zu_stringarray_free(k->symbol);
        zu_mem_deallocdebug(k, "test", __LINE__);
    }
    void label(const std::string& name, int32_t index)
    {
        labels.push_back({index, int32_t(labels.size()) + 1});
        zu_stringarray_insertstring(k->labelname, name.c_str());
    }
    void operand(const std::string& text, int32_t instruction, int32_t index)
    {
        const int32_t e = zu_stringarray_insertstring(k->symbol, text.c_str());
        zu_stringarray_setuservalue(k->symbol, e, instruction);
        zu_stringarray_setuserid(k->symbol, e, index);
    }
    void bind()
    {
        k->label = labels.data();
        k->nblabel = int32_t(labels.size());
    }
};

// One random layout of the seed, built identically twice.
void build(Layout& l, uint32_t seed)
{
    uint32_t r = seed;
    auto next = [&r](uint32_t n) { return r = r * 1664525u + 1013904223u, (r >> 8) % n; };
    const int32_t nblabel = 1 + int32_t(next(60));
    int32_t index = 0;
    for (int32_t i = 0; i < nblabel; ++i) {
        index += int32_t(next(3)) == 0 ? 1 + int32_t(next(3)) : 0;  // runs of one index
        if (next(4) == 0) index -= int32_t(next(2));                  // now and then out of order
        const uint32_t kind = next(10);
        std::string name = kind == 0 ? "user" + std::to_string(i) : kind == 1 ? "LABEL@" + std::to_string(i) : "label@" + std::to_string(i);
        l.label(name, index);
    }
    const int32_t nboperand = int32_t(next(150));
    for (int32_t o = 0; o < nboperand; ++o) {
        const int32_t target = int32_t(next(uint32_t(nblabel + 3)));
        std::string text = target >= nblabel ? "$d" + std::to_string(target - nblabel) : zu_stringarray_getstring(l.k->labelname, target);
        if (target < nblabel && next(3) == 0) text = std::string(next(2) ? "fold::" : "FOLD::") + text;
        if (target < nblabel && next(8) == 0) text[0] = char(text[0] ^ 0x20);  // another case
        l.operand(text, o, int32_t(next(4)));
    }
    // Some entries renamed and deleted, so the table has a history.
    for (int32_t h = int32_t(next(4)); h > 0 && zu_stringarray_getnbstring(l.k->symbol) > 1; --h) {
        const int32_t n = zu_stringarray_getnbstring(l.k->symbol);
        zu_stringarray_replacestring(l.k->symbol, int32_t(next(uint32_t(n))), "$f1");
        zu_stringarray_deletestring(l.k->symbol, int32_t(next(uint32_t(n))));
    }
    l.bind();
}

}  // namespace

TEST_F(KosCompilerTest, FoldingMatchesThePlainModelOnRandomLayouts)
{
    for (uint32_t seed = 1; seed <= 400; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        Layout model, fast;
        build(model, seed);
        build(fast, seed);
        ASSERT_EQ(state(model.k), state(fast.k));
        modeloptimize(model.k);
        zu_kos_optimize(fast.k);
        ASSERT_EQ(state(model.k), state(fast.k));
    }
}

// The listing of nested block statements, whose closing lines leave two or
// three generated labels on one instruction, compiled whole.
TEST_F(KosCompilerTest, NestedBlocksFoldTheirLabels)
{
    const char* source =
        "if $d1,==,1\n"
        "    while $d2,<,3\n"
        "        if $d3,>,0\n"
        "            add $d3,1\n"
        "        endif\n"
        "    wend\n"
        "endif\n";
    zu_tkos* k = zu_kos_compiletext(source);
    ASSERT_NE(k, nullptr);
    for (int32_t i = 0; i < k->nblabel; ++i) {
        for (int32_t j = i + 1; j < k->nblabel; ++j) {
            if (modelgenerated(zu_stringarray_getstring(k->labelname, i)) &&
                modelgenerated(zu_stringarray_getstring(k->labelname, j))) {
                EXPECT_NE(k->label[i].index, k->label[j].index) << i << " " << j;
            }
        }
    }
    zu_kos_free(k);
}

// A class large enough for the compiler to index its operand names and its
// labels: the tables the source pass leaves are the ones plain inserts of the
// same texts build, and finishing folds them as the model does.
TEST_F(KosCompilerTest, LargeClassesCompileAsThePlainModel)
{
    std::string source = "class large\n";
    for (int32_t v = 0; v < 8; ++v) source += "dim v" + std::to_string(v) + ",int\n";
    for (int32_t b = 0; b < 150; ++b) {
        const std::string v = "v" + std::to_string(b % 8);
        source += "if " + v + ",==," + std::to_string(b % 5) + "\n    for $d1,0,<,4,1\n        if $d1,>,2,and," + v +
                  ",!=,0\n            add " + v + ",$d1\n        elseif $d1,==,1\n            sub " + v +
                  ",1\n        endif\n    next\nelseif " + v + ",<,0\n    while $d3,<,10\n        add $d3,1\n" +
                  "        if $d3,==,5\n            break\n        endif\n    wend\nelse\n    do\n        add $d4,2\n" +
                  "        select $d4\n        case 2\n            mov $d5,1\n        default\n            mov $d5,3\n" +
                  "        endselect\n    loopwhile $d4,<,8\nendif\n";
    }
    for (int32_t b = 0; b < 2200; ++b) source += "if $d1,==," + std::to_string(b) + "\nendif\n";
    ASSERT_EQ(zu_kos_precompile(zu_kos_document(source)), 1);
    zu_tkos* k = kos_compiler().compiledclass;
    ASSERT_NE(k, nullptr);
    ASSERT_GT(zu_stringarray_getnbstring(k->symbol), 4096);
    ASSERT_GT(zu_stringarray_getnbstring(k->labelname), 4096);
    Layout model;
    zu_str_copy(model.k->name, k->name);
    for (int32_t i = 0; i < zu_stringarray_getnbstring(k->symbol); ++i)
        model.operand(zu_stringarray_getstring(k->symbol, i), zu_stringarray_getuservalue(k->symbol, i),
                      zu_stringarray_getuserid(k->symbol, i));
    for (int32_t i = 0; i < k->nblabel; ++i) {
        model.labels.push_back(k->label[i]);
        zu_stringarray_insertstring(model.k->labelname, zu_stringarray_getstring(k->labelname, i));
    }
    model.bind();
    ASSERT_EQ(state(k), state(model.k));
    modeloptimize(model.k);
    zu_tkos* done = zu_kos_finishprecompilation();
    ASSERT_EQ(done, k);
    EXPECT_EQ(state(done), state(model.k));
    zu_kos_free(done);
}

// The compiler looks one name up in several tables with its CRC computed
// once: on random tables (duplicates, case variants, replaced and deleted
// entries, a plain-form table, an empty one) every answer is the table's own
// look-up, the same key going through every table in turn.
TEST_F(KosCompilerTest, NameLookupsMatchTheTablesOwnOnRandomTables)
{
    uint32_t seed = 7u;
    auto next = [&seed](uint32_t n) {
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) % n;
    };
    auto word = [&](int32_t pool) {
        static const char* const kStems[] = {"v", "Label@", "$d", "k", "sizeof::", "T::f", "x.y", ""};
        std::string w = kStems[next(8)] + std::to_string(next(uint32_t(pool)));
        if (next(3) == 0)
            for (char& c : w) c = char(c >= 'a' && c <= 'z' ? c - 32 : c);
        if (next(40) == 0) w = std::string(600, 'q');
        return w;
    };
    for (int32_t round = 0; round < 60; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const int32_t pool = 1 + int32_t(next(round < 30 ? 40 : 3000));
        std::vector<zu_tstringarray*> tables;
        for (int32_t t = 0; t < 4; ++t) {
            zu_tstringarray* a = zu_stringarray_new();
            const int32_t n = t == 3 ? 0 : int32_t(next(round < 30 ? 60 : 5000));
            for (int32_t i = 0; i < n; ++i) zu_stringarray_insertstring(a, word(pool).c_str());
            for (int32_t h = int32_t(next(5)); h > 0 && zu_stringarray_getnbstring(a) > 1; --h) {
                const int32_t m = zu_stringarray_getnbstring(a);
                zu_stringarray_replacestring(a, int32_t(next(uint32_t(m))), word(pool).c_str());
                zu_stringarray_deletestring(a, int32_t(next(uint32_t(m))));
            }
            if (t == 2 && round % 3 == 0) zu_stringarray_usehashlist(a, 0);
            tables.push_back(a);
        }
        for (int32_t q = 0; q < 300; ++q) {
            const std::string text = word(pool + 5);
            zu_tkoslookupname key(text.c_str());
            for (zu_tstringarray* a : tables)
                ASSERT_EQ(koslookupname(a, key), zu_stringarray_getstringindex(a, text.c_str())) << text;
        }
        zu_tkoslookupname none("v1");
        EXPECT_EQ(koslookupname(nullptr, none), -1);
        for (zu_tstringarray* a : tables) zu_stringarray_free(a);
    }
}

// A class with more labels than the compiler indexes: its operands, bound
// while the class is finished (label names through the index), are the
// operands a binding of the finished class through the table's own look-ups
// gives.
TEST_F(KosCompilerTest, BindingThroughTheLabelIndexMatchesTheTablesOwnLookups)
{
    std::string source = "class labels\ndim v0,int\n";
    for (int32_t b = 0; b < 2300; ++b) {
        const std::string n = std::to_string(b);
        source += "label l" + n + "\nifgreat $d1,v0,l" + std::to_string((b * 7) % (b + 1)) + "\nif $d1,==," + n +
                  "\n    add v0,1\nendif\n";
    }
    ASSERT_EQ(zu_kos_precompile(zu_kos_document(source)), 1);
    ASSERT_GT(zu_stringarray_getnbstring(kos_compiler().compiledclass->labelname), 4096);
    zu_tkos* k = zu_kos_finishprecompilation();
    ASSERT_NE(k, nullptr);
    auto operands = [k] {
        std::vector<int64_t> v;
        for (int32_t i = 0; i < k->nbinstruction; ++i)
            for (int32_t p = 0; p < k->instruction[i].nbparam; ++p) {
                const zu_tkosparam& o = k->instruction[i].param[p];
                int32_t f = 0;
                std::memcpy(&f, &o.floatvalue, sizeof f);
                v.insert(v.end(), {o.symbol, o.kind, o.intvalue, f, int64_t(o.address), o.access, o.offset});
            }
        return v;
    };
    const std::vector<int64_t> indexed = operands();
    k->flags &= ~(ZU_KOS_FLAG_RESOLVED | ZU_KOS_FLAG_BOUND);
    ASSERT_EQ(kos_compiler().compiledclass, nullptr);
    zu_kos_compilesetreference(k);
    EXPECT_EQ(operands(), indexed);
    zu_kos_free(k);
}
