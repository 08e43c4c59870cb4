// The conformance table: every snippet compiles to its listing or fails with
// its report, and leaves the compiler idle.
#include "kos_compilerutil.h"
#include "zu_kossamples.h"

namespace {

std::string joined(const std::vector<std::string>& lines)
{
    std::string s;
    for (const std::string& l : lines) s += l + "\n";
    return s;
}

}  // namespace

TEST_F(KosCompilerTest, ConformanceTable)
{
    for (size_t i = 0; i < zu_kosnbsample; ++i) {
        const zu_kossample& row = zu_kossamples[i];
        SCOPED_TRACE(row.name);
        zu_test_resetall();
        zu_kos_install();
        host::debugClear();
        int32_t pass = -1;
        zu_tkos* k = zu_kos_compiletext(row.source, &pass);
        if (row.listing) {
            ASSERT_NE(k, nullptr);
            EXPECT_EQ(pass, 1);
            EXPECT_EQ(zu_kos_listingtext(k), row.listing);
        } else {
            EXPECT_EQ(k, nullptr);
        }
        EXPECT_EQ(joined(kos_lines()), row.report);
        EXPECT_EQ(kos_compiler().compiledclass, nullptr);
        EXPECT_EQ(kos_compiler().keywords, nullptr);
    }
}
