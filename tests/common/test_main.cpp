#include <gtest/gtest.h>

#include "libff/algebra/curves/mcl_bn128/mcl_bn128_init.hpp"

namespace {

// The fields' class-wide constants are zero until the set-up has run; every test may compute with them.
class CurveSetUpEnvironment : public ::testing::Environment {
  public:
    void SetUp() override { libff::init_mcl_bn128_fields(); }
};

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::AddGlobalTestEnvironment(new CurveSetUpEnvironment);
    return RUN_ALL_TESTS();
}
