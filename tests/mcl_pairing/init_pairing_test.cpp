// The pairing set-up: refusal of parameter sets it does not implement, and a repeated call.

#include <gtest/gtest.h>

#include <string>

#include "test_support.hpp"

namespace mcl_pairing_test {
namespace {

// Each set differs from BN_SNARK1 in exactly one field, and each must be refused with the message
// "bn:initPairing".
TEST(InitPairing, RefusesOtherParameterSets) {
    const mcl::CurveParam others[] = {
        {mcl::BN_SNARK1.z + 1, 3, 9, 1},
        {mcl::BN_SNARK1.z, 2, 9, 1},
        {mcl::BN_SNARK1.z, 3, 1, 1},
    };
    for (const mcl::CurveParam& cp : others) {
        try {
            mcl::bn::initPairing(cp);
            FAIL() << "initPairing accepted an unsupported parameter set";
        } catch (const cybozu::Exception& e) {
            EXPECT_EQ(std::string(e.what()), "bn:initPairing");
        }
    }
}

// The global environment in main has already called initPairing, so this call is a repeat, and the
// generators' pairing must be the same after it.
TEST(InitPairing, SecondCallKeepsThePairing) {
    Fp12 before;
    mcl::bn::pairing(before, g1Generator(), g2Generator());
    mcl::bn::initPairing();
    Fp12 after;
    mcl::bn::pairing(after, g1Generator(), g2Generator());
    EXPECT_EQ(before, after);
}

}  // namespace
}  // namespace mcl_pairing_test
