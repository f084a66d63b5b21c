#include <gtest/gtest.h>

#include "libff/algebra/curves/alt_bn128/alt_bn128_pp.hpp"
#include "libff/common/profiling.hpp"

namespace {

// The reference curve's constants are zero until its set-up has run; every test computes with them.
class AltBn128Environment : public ::testing::Environment {
  public:
    void SetUp() override {
        libff::alt_bn128_pp::init_public_params();
        // The pairing opens timing blocks on every call; their trace lines would bury the test output.
        libff::inhibit_profiling_info = true;
    }
};

::testing::Environment* const kEnvironment = ::testing::AddGlobalTestEnvironment(new AltBn128Environment);

}  // namespace
