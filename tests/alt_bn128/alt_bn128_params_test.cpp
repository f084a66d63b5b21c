/*
 * Recomputes the alt_bn128 parameters with GMP and checks them against the library's stored
 * constants. These are the moduli q and r as polynomials in z, the ate loop count, the Montgomery
 * and square-root constants of both prime fields and of Fq2, the Frobenius tables of Fq6 and Fq12,
 * the curve and twist constants, and the final exponent. Each reference is built from its defining
 * formula with Mpz, so a changed constant shows up as a broken rule. Exponents wider than four
 * limbs are passed to libff::power through to_bigint. The last test runs init_public_params again
 * and checks the window tables afterwards.
 */
#include <gtest/gtest.h>

#include <string>

#include "libff/algebra/curves/alt_bn128/alt_bn128_g1.hpp"
#include "libff/algebra/curves/alt_bn128/alt_bn128_g2.hpp"
#include "libff/algebra/curves/alt_bn128/alt_bn128_init.hpp"
#include "libff/algebra/curves/alt_bn128/alt_bn128_pp.hpp"
#include "libff/algebra/fields/field_utils.hpp"
#include "tests/alt_bn128/alt_bn128_test_support.hpp"

namespace {

using libff::alt_bn128_Fq;
using libff::alt_bn128_Fq12;
using libff::alt_bn128_Fq2;
using libff::alt_bn128_Fq6;
using libff::alt_bn128_Fr;
using libff::bigint;
using namespace alt_bn128_test;

// z in decimal; the params test checks that alt_bn128_final_exponent_z equals it.
const char* const kZ = "4965661367192848881";

// The element x of an n-limb bigint.
template <mp_size_t n>
bigint<n> to_bigint(const Mpz& x) {
    // The caller picks n large enough for x; xi_power uses 48.
    return bigint<n>(x.get());
}

template <typename FieldT>
void expect_prime_field_constants(const bigint<4>& modulus) {
    // R is 2^256 (four 64-bit limbs), so Rsquared must be 2^512 mod m and Rcubed must be 2^768 mod
    // m.
    Mpz m(modulus), value;
    mpz_ui_pow_ui(value.get(), 2, 512);
    mpz_mod(value.get(), value.get(), m.get());
    EXPECT_EQ(Mpz(FieldT::Rsquared).str(), value.str());
    mpz_ui_pow_ui(value.get(), 2, 768);
    mpz_mod(value.get(), value.get(), m.get());
    EXPECT_EQ(Mpz(FieldT::Rcubed).str(), value.str());
    // inv times the low limb of the modulus wraps to all ones, so inv is minus the inverse of the
    // modulus modulo the limb size, the Montgomery constant.
    EXPECT_EQ(static_cast<mp_limb_t>(FieldT::inv * modulus.data[0]), ~static_cast<mp_limb_t>(0));
    // mpz_sizeinbase is exact in base 2, so this is the bit length of m.
    EXPECT_EQ(FieldT::num_bits, mpz_sizeinbase(m.get(), 2));

    Mpz m_minus_1;
    mpz_sub_ui(m_minus_1.get(), m.get(), 1);
    // euler is (m-1)/2. s is the lowest set bit of m-1, so m-1 = 2^s t with t odd, and
    // t_minus_1_over_2 is (t-1)/2.
    mpz_fdiv_q_2exp(value.get(), m_minus_1.get(), 1);
    EXPECT_EQ(Mpz(FieldT::euler).str(), value.str());
    EXPECT_EQ(FieldT::s, mpz_scan1(m_minus_1.get(), 0));
    mpz_fdiv_q_2exp(value.get(), m_minus_1.get(), FieldT::s);
    EXPECT_EQ(Mpz(FieldT::t).str(), value.str());
    mpz_sub_ui(value.get(), value.get(), 1);
    mpz_fdiv_q_2exp(value.get(), value.get(), 1);
    EXPECT_EQ(Mpz(FieldT::t_minus_1_over_2).str(), value.str());

    const FieldT minus_one = -FieldT::one();
    // The generator to the power t gives the stored root of unity. nqr to the power euler is -1,
    // so nqr is a non-residue by Euler's criterion.
    EXPECT_EQ(FieldT::multiplicative_generator ^ FieldT::t, FieldT::root_of_unity);
    EXPECT_EQ(FieldT::nqr ^ FieldT::euler, minus_one);
    EXPECT_EQ(FieldT::nqr ^ FieldT::t, FieldT::nqr_to_t);
    FieldT root = FieldT::root_of_unity;
    // s-1 squarings give root^(2^(s-1)) = -1, and one more gives 1, so the root has order exactly
    // 2^s. If s is 1, the loop does not run and root itself must be -1.
    for (size_t i = 1; i < FieldT::s; ++i) {
        root = root.squared();
    }
    EXPECT_EQ(root, minus_one);
    EXPECT_EQ(root.squared(), FieldT::one());
}

TEST(AltBn128Params, ModuliAreThePolynomialsInZ) {
    Mpz z(kZ), z2, z3, z4, q, r;
    mpz_pow_ui(z2.get(), z.get(), 2);
    mpz_pow_ui(z3.get(), z.get(), 3);
    mpz_pow_ui(z4.get(), z.get(), 4);
    // 36z^4 + 36z^3 + 6z + 1, plus 24z^2 for q and 18z^2 for r
    mpz_mul_ui(q.get(), z4.get(), 36);
    mpz_addmul_ui(q.get(), z3.get(), 36);
    mpz_addmul_ui(q.get(), z.get(), 6);
    mpz_add_ui(q.get(), q.get(), 1);
    // The shared terms are built in q and copied to r, and only then does each get its own z^2
    // term.
    mpz_set(r.get(), q.get());
    mpz_addmul_ui(q.get(), z2.get(), 24);
    mpz_addmul_ui(r.get(), z2.get(), 18);
    EXPECT_EQ(Mpz(libff::alt_bn128_modulus_q).str(), q.str());
    EXPECT_EQ(Mpz(libff::alt_bn128_modulus_r).str(), r.str());
    EXPECT_EQ(Mpz(libff::alt_bn128_final_exponent_z).str(), std::string(kZ));
    EXPECT_FALSE(libff::alt_bn128_final_exponent_is_z_neg);

    Mpz loop_count;
    // The ate loop count is 6z + 2 and is stored as positive.
    mpz_mul_ui(loop_count.get(), z.get(), 6);
    mpz_add_ui(loop_count.get(), loop_count.get(), 2);
    EXPECT_EQ(Mpz(libff::alt_bn128_ate_loop_count).str(), loop_count.str());
    EXPECT_FALSE(libff::alt_bn128_ate_is_loop_count_neg);
}

TEST(AltBn128Params, PrimeFieldConstantsFollowTheirRules) {
    expect_prime_field_constants<alt_bn128_Fr>(libff::alt_bn128_modulus_r);
    expect_prime_field_constants<alt_bn128_Fq>(libff::alt_bn128_modulus_q);
    // The stored generators are 7 for Fr and 3 for Fq.
    EXPECT_EQ(alt_bn128_Fr::multiplicative_generator, alt_bn128_Fr(7));
    EXPECT_EQ(alt_bn128_Fq::multiplicative_generator, alt_bn128_Fq(3));
}

TEST(AltBn128Params, QuadraticExtensionConstantsFollowTheirRules) {
    Mpz q(libff::alt_bn128_modulus_q), q2_minus_1, value;
    mpz_mul(q2_minus_1.get(), q.get(), q.get());
    mpz_sub_ui(q2_minus_1.get(), q2_minus_1.get(), 1);
    // These are the same rules as for the prime fields, now applied to q^2 - 1.
    mpz_fdiv_q_2exp(value.get(), q2_minus_1.get(), 1);
    EXPECT_EQ(Mpz(alt_bn128_Fq2::euler).str(), value.str());
    EXPECT_EQ(alt_bn128_Fq2::s, mpz_scan1(q2_minus_1.get(), 0));
    mpz_fdiv_q_2exp(value.get(), q2_minus_1.get(), alt_bn128_Fq2::s);
    EXPECT_EQ(Mpz(alt_bn128_Fq2::t).str(), value.str());
    mpz_sub_ui(value.get(), value.get(), 1);
    mpz_fdiv_q_2exp(value.get(), value.get(), 1);
    EXPECT_EQ(Mpz(alt_bn128_Fq2::t_minus_1_over_2).str(), value.str());

    // A non_residue of -1 makes Fq2 equal Fq[u]/(u^2 + 1). nqr = 2 + u must pass Euler's
    // criterion, and the Frobenius coefficients are 1 and -1 because the q-th power of u is -u.
    EXPECT_EQ(alt_bn128_Fq2::non_residue, -alt_bn128_Fq::one());
    EXPECT_EQ(alt_bn128_Fq2::nqr, alt_bn128_Fq2(alt_bn128_Fq(2), alt_bn128_Fq(1)));
    EXPECT_EQ(libff::power(alt_bn128_Fq2::nqr, alt_bn128_Fq2::euler), -alt_bn128_Fq2::one());
    EXPECT_EQ(libff::power(alt_bn128_Fq2::nqr, alt_bn128_Fq2::t), alt_bn128_Fq2::nqr_to_t);
    EXPECT_EQ(alt_bn128_Fq2::Frobenius_coeffs_c1[0], alt_bn128_Fq::one());
    EXPECT_EQ(alt_bn128_Fq2::Frobenius_coeffs_c1[1], -alt_bn128_Fq::one());
}

// xi^((k * q^i - k) / d) with the exponent computed by GMP; 48 limbs hold the largest (q^11).
alt_bn128_Fq2 xi_power(unsigned long i, unsigned long k, unsigned long d) {
    // For example, i = 0 gives exponent 0, so entry 0 of every table must be one; for Fq6 c2 with
    // i = 1 the exponent is 2(q-1)/3. The divisibility check fails the test if d does not divide
    // k(q^i - 1).
    Mpz q(libff::alt_bn128_modulus_q), e;
    mpz_pow_ui(e.get(), q.get(), i);
    mpz_sub_ui(e.get(), e.get(), 1);
    mpz_mul_ui(e.get(), e.get(), k);
    EXPECT_TRUE(mpz_divisible_ui_p(e.get(), d));
    mpz_divexact_ui(e.get(), e.get(), d);
    return libff::power(alt_bn128_Fq2(alt_bn128_Fq(9), alt_bn128_Fq(1)), to_bigint<48>(e));
}

TEST(AltBn128Params, FrobeniusTablesFollowTheirRules) {
    // xi = 9 + u is the non-residue of both Fq6 and Fq12.
    const alt_bn128_Fq2 xi(alt_bn128_Fq(9), alt_bn128_Fq(1));
    EXPECT_EQ(alt_bn128_Fq6::non_residue, xi);
    EXPECT_EQ(alt_bn128_Fq12::non_residue, xi);
    // The Fq6 tables have six entries with d = 3, and the Fq12 table has twelve with d = 6.
    for (unsigned long i = 0; i < 6; ++i) {
        EXPECT_EQ(alt_bn128_Fq6::Frobenius_coeffs_c1[i], xi_power(i, 1, 3)) << i;
        EXPECT_EQ(alt_bn128_Fq6::Frobenius_coeffs_c2[i], xi_power(i, 2, 3)) << i;
    }
    for (unsigned long i = 0; i < 12; ++i) {
        EXPECT_EQ(alt_bn128_Fq12::Frobenius_coeffs_c1[i], xi_power(i, 1, 6)) << i;
    }
}

TEST(AltBn128Params, CurveAndTwistConstants) {
    const alt_bn128_Fq2 xi(alt_bn128_Fq(9), alt_bn128_Fq(1));
    EXPECT_EQ(libff::alt_bn128_coeff_b, alt_bn128_Fq(3));
    EXPECT_EQ(libff::alt_bn128_twist, xi);
    // twist_coeff_b times xi is 3, so the twist coefficient is 3/xi. Both mul_by_b constants are
    // -3, matching the G2 mul_by_b test.
    EXPECT_EQ(libff::alt_bn128_twist_coeff_b * libff::alt_bn128_twist,
              alt_bn128_Fq2(alt_bn128_Fq(3), alt_bn128_Fq(0)));
    EXPECT_TRUE((libff::alt_bn128_twist_mul_by_b_c0 + alt_bn128_Fq(3)).is_zero());
    EXPECT_TRUE((libff::alt_bn128_twist_mul_by_b_c1 + alt_bn128_Fq(3)).is_zero());
    // The mul_by_q constants are xi^((q-1)/3) for X and xi^((q-1)/2) for Y.
    EXPECT_EQ(libff::alt_bn128_twist_mul_by_q_X, xi_power(1, 1, 3));
    EXPECT_EQ(libff::alt_bn128_twist_mul_by_q_Y, xi_power(1, 1, 2));

    // The G1 generator is (1, 2), and the stored zeros of both groups have Y = 1.
    EXPECT_EQ(libff::alt_bn128_G1::G1_one,
              libff::alt_bn128_G1(alt_bn128_Fq(1), alt_bn128_Fq(2), alt_bn128_Fq::one()));
    EXPECT_TRUE(libff::alt_bn128_G1::G1_one.is_well_formed());
    EXPECT_TRUE(libff::alt_bn128_G2::G2_one.is_well_formed());
    EXPECT_EQ(libff::alt_bn128_G2::G2_one.Z, alt_bn128_Fq2::one());
    EXPECT_TRUE(libff::alt_bn128_G1::G1_zero.is_zero());
    EXPECT_EQ(libff::alt_bn128_G1::G1_zero.Y, alt_bn128_Fq::one());
    EXPECT_EQ(libff::alt_bn128_G2::G2_zero.Y, alt_bn128_Fq2::one());
}

TEST(AltBn128Params, FinalExponentTimesRIsQ12MinusOne) {
    Mpz q(libff::alt_bn128_modulus_q), r(libff::alt_bn128_modulus_r), expected, product;
    // final_exponent is (q^12 - 1)/r, checked as final_exponent times r equals q^12 - 1.
    mpz_pow_ui(expected.get(), q.get(), 12);
    mpz_sub_ui(expected.get(), expected.get(), 1);
    Mpz exponent(libff::alt_bn128_final_exponent);
    mpz_mul(product.get(), exponent.get(), r.get());
    EXPECT_EQ(product.str(), expected.str());
    EXPECT_EQ(mpz_sizeinbase(exponent.get(), 2), 2790u);
}

TEST(AltBn128Params, SecondSetUpKeepsTheTables) {
    // After a further call to init_public_params the window tables must hold exactly these
    // entries, so a repeated set-up neither appends to them nor alters them.
    libff::alt_bn128_pp::init_public_params();
    const std::vector<uint64_t> g1_wnaf{11, 24, 60, 127};
    const std::vector<uint64_t> g2_wnaf{5, 15, 39, 109};
    EXPECT_EQ(libff::alt_bn128_G1::wnaf_window_table, g1_wnaf);
    EXPECT_EQ(libff::alt_bn128_G2::wnaf_window_table, g2_wnaf);
    EXPECT_EQ(libff::alt_bn128_G1::fixed_base_exp_window_table.size(), 22u);
    EXPECT_EQ(libff::alt_bn128_G2::fixed_base_exp_window_table.size(), 22u);
    EXPECT_EQ(libff::alt_bn128_G1::fixed_base_exp_window_table.back(), 34552892u);
    EXPECT_EQ(libff::alt_bn128_G2::fixed_base_exp_window_table.back(), 31673815u);
    EXPECT_TRUE(libff::alt_bn128_G2::G2_one.is_well_formed());
}

}  // namespace
