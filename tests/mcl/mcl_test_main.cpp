#include <gtest/gtest.h>

#include "mcl/bn_init.hpp"

namespace {

// The curve coefficients are zero until the set-up has run; every test may compute with points.
class CurveSetUpEnvironment : public ::testing::Environment {
  public:
    void SetUp() override { mcl::bn::local::initFieldsAndCurves(); }
};

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::AddGlobalTestEnvironment(new CurveSetUpEnvironment);
    return RUN_ALL_TESTS();
}
