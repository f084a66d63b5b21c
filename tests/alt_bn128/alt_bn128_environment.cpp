#include <gtest/gtest.h>

#include "libff/algebra/curves/alt_bn128/alt_bn128_pp.hpp"

namespace {

// The reference curve's constants are zero until its set-up has run; every test computes with them.
class AltBn128Environment : public ::testing::Environment {
  public:
    void SetUp() override { libff::alt_bn128_pp::init_public_params(); }
};

::testing::Environment* const kEnvironment = ::testing::AddGlobalTestEnvironment(new AltBn128Environment);

}  // namespace
