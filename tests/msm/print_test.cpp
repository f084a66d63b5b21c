/*
 * Checks the text that libff::print and libff::print_coordinates write to standard output for
 * mcl_bn128 points, captured through googletest. The zero point prints as O, and print_coordinates
 * writes the stored Jacobian x : y : z. print writes the affine form and leaves the point itself
 * unchanged. Numbers follow the base and showbase flags of std::cout.
 */
#include "libff/algebra/curves/mcl_bn128/mcl_bn128_print.hpp"

#include <ios>
#include <iostream>
#include <string>

#include <gtest/gtest.h>

#include "libff/algebra/curves/mcl_bn128/mcl_bn128_pp.hpp"
#include "libff/common/profiling.hpp"

namespace {

using libff::mcl_bn128_G1;
using libff::mcl_bn128_G2;

// Decimal coordinates that print is expected to show for the G2 generator: x as two components,
// then y as two components.
const char* const kG2X0 = "10857046999023057135944570762232829481370756359578518086990519993285655852781";
const char* const kG2X1 = "11559732032986387107991004021392285783925812861821192530917403151452391805634";
const char* const kG2Y0 = "8495653923123431417604973247489272438418190587263600148770280649306958101930";
const char* const kG2Y1 = "4082367875863433681332203403145435568316851327593401208105741076214120093531";

template <class F>
std::string captured(F&& print) {
    // Capturing starts before the print call and stops when the text is read back, so only output
    // written during the call is returned.
    testing::internal::CaptureStdout();
    print();
    return testing::internal::GetCapturedStdout();
}

class PointPrint : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        libff::inhibit_profiling_info = true;
        libff::mcl_bn128_pp::init_public_params();
    }
};

TEST_F(PointPrint, ZeroAndGenerators) {
    EXPECT_EQ(captured([] { libff::print(mcl_bn128_G1::zero()); }), "O\n");
    // A default-constructed G2 prints the same way as the zero point.
    EXPECT_EQ(captured([] { libff::print_coordinates(mcl_bn128_G2()); }), "O\n");
    EXPECT_EQ(captured([] { libff::print_coordinates(mcl_bn128_G1::one()); }), "(1 : 2 : 1)\n");
    const std::string g2 = std::string("(") + kG2X0 + " " + kG2X1 + " : " + kG2Y0 + " " + kG2Y1 + " : 1 0)\n";
    EXPECT_EQ(captured([] { libff::print(mcl_bn128_G2::one()); }), g2);
}

// print_coordinates shows the stored Jacobian coordinates, print those of the affine form.
TEST_F(PointPrint, JacobianCoordinates) {
    // Doubling leaves z different from one, so the Jacobian and affine outputs differ. The
    // assertion guards this premise.
    const mcl_bn128_G1 p = mcl_bn128_G1::one().dbl();
    ASSERT_FALSE(p.pt.z.isOne());
    const std::string stored =
        "(" + p.pt.x.getStr() + " : " + p.pt.y.getStr() + " : " + p.pt.z.getStr() + ")\n";
    EXPECT_EQ(captured([&] { libff::print_coordinates(p); }), stored);
    mcl_bn128_G1 affine = p;
    affine.to_affine_coordinates();
    const std::string normal = "(" + affine.pt.x.getStr() + " : " + affine.pt.y.getStr() + " : 1)\n";
    EXPECT_EQ(captured([&] { libff::print(p); }), normal);
    // print converted a copy, so p still holds its Jacobian z.
    EXPECT_FALSE(p.pt.z.isOne());
}

TEST_F(PointPrint, FollowsTheBaseOfStandardOutput) {
    mcl_bn128_G1 p = mcl_bn128_G1::one();
    // y is set to 255 so that base changes show up as ff and 0xff.
    p.pt.y = mcl::bn::Fp(255);
    const std::ios_base::fmtflags saved = std::cout.flags();
    std::cout << std::hex;
    EXPECT_EQ(captured([&] { libff::print_coordinates(p); }), "(1 : ff : 1)\n");
    std::cout << std::showbase;
    EXPECT_EQ(captured([&] { libff::print_coordinates(p); }), "(0x1 : 0xff : 0x1)\n");
    // The flags are restored so that later output, including other tests, prints in decimal again.
    std::cout.flags(saved);
    EXPECT_EQ(captured([&] { libff::print_coordinates(p); }), "(1 : 255 : 1)\n");
}

}  // namespace
