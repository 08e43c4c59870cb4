// Programs that need the whole compiler at once: block statements whose
// conditions are full expressions with calls, loops and selects inside
// function frames, recursion from inside a loop; compiled and run in the
// script machine against the same computation written here.
#include "kos_compilerutil.h"

namespace {

std::string joined(const std::vector<std::string>& lines)
{
    std::string s;
    for (const std::string& l : lines) s += l + "\n";
    return s;
}

}  // namespace

TEST_F(KosCompilerTest, WhileAndIfWithFullExpressionConditions)
{
    zu_tkos* k = zu_kos_compiletext(
        "class t\n"
        "declarefunction int,sq,int,v\n"
        "dim n,int\n"
        "dim i,int\n"
        "dim s,int\n"
        "label start\n"
        "    mov n,$d0\n"
        "    i = 0\n"
        "    s = 0\n"
        "    while(sq(i) + 1,<=,n * 2 + 1)\n"
        "        if(i % 3,==,n - n)\n"
        "            s += i * 2\n"
        "        elseif(i + 1,>,n / 2)\n"
        "            s += 100\n"
        "        else\n"
        "            s += 1\n"
        "        endif\n"
        "        i += 1\n"
        "    wend\n"
        "    end s\n"
        "function sq,v\n"
        "    v = v * v\n"
        "    return v\n"
        "endfunction\n");
    ASSERT_NE(k, nullptr) << joined(kos_lines());
    EXPECT_TRUE(kos_lines().empty()) << joined(kos_lines());
    for (int32_t n : {0, 1, 7, 20, 50}) {
        int32_t s = 0;
        for (int32_t i = 0; i * i + 1 <= n * 2 + 1; ++i) {
            if (i % 3 == 0)
                s += i * 2;
            else if (i + 1 > n / 2)
                s += 100;
            else
                s += 1;
        }
        kos_run(k, "start", n);
        EXPECT_EQ(kos_int(k, "s"), s) << n;
        EXPECT_EQ(ptr_tkos.datadepth, 0) << n;
    }
    zu_kos_free(k);
}

TEST_F(KosCompilerTest, FunctionWithAForLoopAndARecursiveCall)
{
    // sumto(n) = 1 + 2 + ... + n + sumto(n - 1): both forms of for run in
    // the frame, the parenthesised one while its condition holds up to n / 2,
    // the plain one from where it stopped until its exit test holds; the
    // recursive call is made with the locals live.
    zu_tkos* k = zu_kos_compiletext(
        "class t\n"
        "declarefunction int,sumto,int,n\n"
        "dim r,int\n"
        "label start\n"
        "    r = sumto($d0)\n"
        "    end r\n"
        "function sumto,n\n"
        "    dim i,int\n"
        "    dim acc,int\n"
        "    acc = 0\n"
        "    if(n,<=,0)\n"
        "        return 0\n"
        "    endif\n"
        "    for(i,1,<=,n / 2,1)\n"
        "        acc += i\n"
        "    next\n"
        "    for i,i,>,n,1\n"
        "        acc += i\n"
        "    next\n"
        "    acc = acc + sumto(n - 1)\n"
        "    return acc\n"
        "endfunction\n");
    ASSERT_NE(k, nullptr) << joined(kos_lines());
    EXPECT_TRUE(kos_lines().empty()) << joined(kos_lines());
    for (int32_t n : {0, 1, 2, 5, 12}) {
        kos_run(k, "start", n);
        EXPECT_EQ(kos_int(k, "r"), n * (n + 1) * (n + 2) / 6) << n;
        EXPECT_EQ(ptr_tkos.datadepth, 0) << n;
    }
    zu_kos_free(k);
}

TEST_F(KosCompilerTest, SelectInsideAFunction)
{
    zu_tkos* k = zu_kos_compiletext(
        "class t\n"
        "declarefunction int,classify,int,v\n"
        "dim r,int\n"
        "dim total,int\n"
        "dim j,int\n"
        "label start\n"
        "    r = classify($d0)\n"
        "    end r\n"
        "label sweep\n"
        "    total = 0\n"
        "    for(j,0,<,6,1)\n"
        "        total += classify(j) * (j + 1)\n"
        "    next\n"
        "    end total\n"
        "function classify,v\n"
        "    dim c,int\n"
        "    select(v * 2)\n"
        "    case 2\n"
        "        c = 10\n"
        "    case(4)\n"
        "        c = 20\n"
        "    case 6\n"
        "        select v\n"
        "        case 3\n"
        "            c = 33\n"
        "        endselect\n"
        "    default\n"
        "        c = v + v * 100\n"
        "    endselect\n"
        "    return c\n"
        "endfunction\n");
    ASSERT_NE(k, nullptr) << joined(kos_lines());
    EXPECT_TRUE(kos_lines().empty()) << joined(kos_lines());
    // The default's expression runs strictly from left to right: (v + v) * 100.
    auto classify = [](int32_t v) { return v == 1 ? 10 : v == 2 ? 20 : v == 3 ? 33 : (v + v) * 100; };
    int32_t total = 0;
    for (int32_t v = 0; v < 6; ++v) {
        kos_run(k, "start", v);
        EXPECT_EQ(kos_int(k, "r"), classify(v)) << v;
        total += classify(v) * (v + 1);
    }
    kos_run(k, "sweep");
    EXPECT_EQ(kos_int(k, "total"), total);
    EXPECT_EQ(ptr_tkos.datadepth, 0);
    zu_kos_free(k);
}
