#include <gtest/gtest.h>

#include "libff/algebra/curves/mcl_bn128/mcl_bn128_pp.hpp"

namespace {

// The fields, the pairing layer and the group constants are zero until the curve set-up has run; every
// test may compute with them.
class CurveSetUpEnvironment : public ::testing::Environment {
  public:
    void SetUp() override { libff::mcl_bn128_pp::init_public_params(); }
};

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::AddGlobalTestEnvironment(new CurveSetUpEnvironment);
    return RUN_ALL_TESTS();
}
