// A thousand random edit steps applied to a scene and to a plain reference
// model; after every step they must agree and every row keep its invariants.
#include <random>

#include "zu_scn3dmodel.h"
#include "scn3d_testutil.h"
#include "zu_material3d.h"

namespace {

class Scn3dModelTest : public Scn3dTest {};

TEST_F(Scn3dModelTest, ThousandRandomStepsAgreeWithThePlainModel)
{
    for (uint32_t seed : {1u, 2u, 3u}) {
        std::mt19937 random(seed);
        std::vector<uint8_t> bytes(40000);
        for (uint8_t& b : bytes) b = static_cast<uint8_t>(random());
        zu_tscn3d* s = scene();
        scn3dmodel::Model m;
        scn3dmodel::Bytes in(bytes.data(), bytes.size());
        for (int32_t i = 0; i < 1000; ++i) {
            const char* what = scn3dmodel::step(s, m, in);
            const std::string fault = scn3dmodel::compare(s, m);
            ASSERT_EQ(fault, "") << "seed " << seed << ", step " << i << " (" << what << ")";
            const std::string forest = forestfault(s);
            ASSERT_EQ(forest, "") << "seed " << seed << ", step " << i << " (" << what << ")";
        }
    }
}

}  // namespace
