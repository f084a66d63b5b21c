// Test entry of the pairing layer: every test runs after the pairing set-up.

#include <gtest/gtest.h>

#include "mcl/bn.hpp"

namespace {

class PairingEnvironment : public ::testing::Environment {
  public:
    void SetUp() override { mcl::bn::initPairing(); }
};

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::AddGlobalTestEnvironment(new PairingEnvironment);
    return RUN_ALL_TESTS();
}
