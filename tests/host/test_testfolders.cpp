// Where the tests write: the roots of each test and the pictures of the golden
// frames go under the build folder whether CTest runs the binary (which names
// the folder in ZU_TEST_TMP) or someone runs it by hand, never into the
// system's temporary folder.
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "zu_testfixture.h"

namespace {

namespace fs = std::filesystem;

bool inside(const fs::path& path, const fs::path& folder)
{
    const std::string p = fs::weakly_canonical(path).string();
    const std::string f = fs::weakly_canonical(folder).string();
    return p.size() > f.size() && p.compare(0, f.size(), f) == 0 && p[f.size()] == '/';
}

class TestFolders : public ZuTest {
protected:
    void SetUp() override
    {
        if (const char* env = std::getenv("ZU_TEST_TMP")) saved = env;
        ZuTest::SetUp();
    }
    void TearDown() override
    {
        if (saved) setenv("ZU_TEST_TMP", saved->c_str(), 1);
        else unsetenv("ZU_TEST_TMP");
        ZuTest::TearDown();
        std::error_code ec;
        fs::remove_all(fs::path(ZU_TEST_OUTPUT_DIR) / "testtmp_named", ec);
    }
    std::optional<std::string> saved;
};

TEST_F(TestFolders, RunByHandTheTestsWriteUnderTheBuildFolder)
{
    const fs::path build = ZU_TEST_OUTPUT_DIR;
    unsetenv("ZU_TEST_TMP");
    zu_test_resetall();
    EXPECT_TRUE(inside(zu_test_tmpdir(), build)) << zu_test_tmpdir();
    EXPECT_TRUE(fs::is_directory(zu_test_tmpdir() / "work"));
    EXPECT_TRUE(inside(zu_test_picturedir(), build)) << zu_test_picturedir();

    // A folder named in ZU_TEST_TMP holds the roots, its parent the pictures.
    const fs::path named = build / "testtmp_named";
    setenv("ZU_TEST_TMP", named.c_str(), 1);
    zu_test_resetall();
    EXPECT_TRUE(inside(zu_test_tmpdir(), named)) << zu_test_tmpdir();
    EXPECT_EQ(fs::weakly_canonical(zu_test_picturedir()), fs::weakly_canonical(build / "golden"));
}

}  // namespace
