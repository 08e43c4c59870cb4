/*
 * Compiles a four-line program without running it and prints its listing and reports.
 */
#include "kos_compilerutil.h"

TEST_F(KosCompilerTest, Smoke)
{
    zu_tkos* k = zu_kos_compiletext("mov $d1,5\nadd $d1,$d2\nlabel here\ngoto here\n");
    ASSERT_NE(k, nullptr);
    std::cout << zu_kos_listingtext(k);
    for (auto& l : kos_lines()) std::cout << "> " << l << "\n";
}
