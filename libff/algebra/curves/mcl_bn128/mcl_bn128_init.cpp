/*
 * Performs the curve set-up: it configures mcl's pairing parameters, then fills the libff field
 * constants, the curve and square-root constants, the G1 and G2 zero points, generators and window
 * tables, and the GT identity. init_mcl_bn128_params fixes that order. Every write goes without a
 * lock to process-wide storage, either defined here or returned by the class accessors. The
 * sequence therefore relies on mcl_bn128_pp::init_public_params running it once before any other
 * use.
 */
#include "libff/algebra/curves/mcl_bn128/mcl_bn128_init.hpp"

#include <initializer_list>
#include <vector>

#include "libff/algebra/curves/bn254_prime_fields.hpp"
#include "libff/algebra/curves/mcl_bn128/mcl_bn128_g1.hpp"
#include "libff/algebra/curves/mcl_bn128/mcl_bn128_g2.hpp"
#include "libff/algebra/curves/mcl_bn128/mcl_bn128_gt.hpp"
#include "mcl/bn.hpp"
#include "mcl/fp12.hpp"

namespace libff {

// These are the definitions of the header's moduli; static zero-initialisation keeps them zero
// until init_mcl_bn128_fields writes them.
bigint<4> mcl_bn128_modulus_r;
bigint<4> mcl_bn128_modulus_q;

mcl::bn::Fp mcl_bn128_coeff_b;
mcl::bn::Fp2 mcl_bn128_twist_coeff_b;
size_t mcl_bn128_Fq_s;
mcl::bn::Fp mcl_bn128_Fq_nqr_to_t;
mpz_class mcl_bn128_Fq_t_minus_1_over_2;
size_t mcl_bn128_Fq2_s;
mcl::bn::Fp2 mcl_bn128_Fq2_nqr_to_t;
mpz_class mcl_bn128_Fq2_t_minus_1_over_2;

namespace {

// Decimal text in the pairing layer's automatic mode.
mcl::bn::Fp fp_from_text(const char* text) {
    mcl::bn::Fp value;
    // Reads the text with the base field that initPairing configures, so this can only run after
    // it.
    value.setStr(text);
    return value;
}

mcl::bn::Fp2 fp2_from_text(const char* c0, const char* c1) {
    return mcl::bn::Fp2(fp_from_text(c0), fp_from_text(c1));
}

void fill_table(std::vector<size_t>& table, std::initializer_list<size_t> entries) {
    // Clearing first makes a repeated set-up refill the table instead of appending a second copy
    // of the entries.
    table.clear();
    table.insert(table.end(), entries);
}

void init_curve_constants() {
    // The G1 coefficient b; building it as an mcl field value also depends on initPairing having
    // run.
    mcl_bn128_coeff_b = mcl::bn::Fp(3);
    // s = 1 means q - 1 is 2 times an odd t, the split the neighbouring square-root constants
    // belong to; the quadratic extension uses s = 4.
    mcl_bn128_Fq_s = 1;
    mcl_bn128_Fq_nqr_to_t =
        fp_from_text("21888242871839275222246405745257275088696311157297823662689037894645226208582");
    mcl_bn128_Fq_t_minus_1_over_2 =
        mpz_class("5472060717959818805561601436314318772174077789324455915672259473661306552145", 0);
    mcl_bn128_twist_coeff_b =
        fp2_from_text("19485874751759354771024239261021720505790618469301721065564631296452457478373",
                      "266929791119991161246907387137283842545076965332900288569378510910307636690");
    mcl_bn128_Fq2_s = 4;
    mcl_bn128_Fq2_nqr_to_t =
        fp2_from_text("5033503716262624267312492558379982687175200734934877598599011485707452665730",
                      "314498342015008975724433667930697407966947188435857772134235984660852259084");
    mcl_bn128_Fq2_t_minus_1_over_2 = mpz_class(
        "14971724250519463826312126413021210649976634891596900701138993820439690427699319920245032869357433"
        "499099632259837909383182382988566862092145199781964621",
        0);
}

void init_g1() {
    mcl_bn128_G1& zero = mcl_bn128_G1::G1_zero();
    // z = 0 alone makes this the zero point; y = 1 is the form zero() copies.
    zero.pt.x = mcl::bn::Fp(0);
    zero.pt.y = mcl::bn::Fp(1);
    zero.pt.z = mcl::bn::Fp(0);

    mcl_bn128_G1& one = mcl_bn128_G1::G1_one();
    // The generator (1, 2) with z = 1 lies on y^2 = x^3 + 3, since 2^2 = 4 = 1^3 + 3.
    one.pt.x = mcl::bn::Fp(1);
    one.pt.y = mcl::bn::Fp(2);
    one.pt.z = mcl::bn::Fp(1);

    fill_table(mcl_bn128_G1::wnaf_window_table(), {10, 24, 40, 132});
    // Entry i is the smallest count from which window width i + 1 is chosen, and a 0 entry means
    // that width is never chosen.
    fill_table(mcl_bn128_G1::fixed_base_exp_window_table(),
               {1,     4, 10, 25,     62,     158,    362, 807, 2090,    4460,     9280,
                43303, 0, 0,  210999, 506869, 930023, 0,   0,   8350812, 21708139, 29482996});
}

void init_g2() {
    mcl_bn128_G2& zero = mcl_bn128_G2::G2_zero();
    zero.pt.x = mcl::bn::Fp2();
    zero.pt.y = mcl::bn::Fp2::one();
    zero.pt.z = mcl::bn::Fp2();

    mcl_bn128_G2& one = mcl_bn128_G2::G2_one();
    one.pt.x = fp2_from_text("10857046999023057135944570762232829481370756359578518086990519993285655852781",
                             "11559732032986387107991004021392285783925812861821192530917403151452391805634");
    one.pt.y = fp2_from_text("8495653923123431417604973247489272438418190587263600148770280649306958101930",
                             "4082367875863433681332203403145435568316851327593401208105741076214120093531");
    // z is exactly one, so the generator is already normalised and is_special() holds for it.
    one.pt.z = mcl::bn::Fp2::one();

    fill_table(mcl_bn128_G2::wnaf_window_table(), {7, 18, 35, 116});
    fill_table(mcl_bn128_G2::fixed_base_exp_window_table(),
               {1,     4,     11,     26,     61,     154,     353, 772,     2026,    4399, 10493,
                37055, 49929, 114503, 161445, 470648, 1059822, 0,   5450848, 5566796, 0,    33055218});
}

}  // namespace

void init_mcl_bn128_fields() {
    init_bn254_prime_field<mcl_bn128_Fr>(mcl_bn128_modulus_r, bn254_scalar_field,
                                         "mcl_bn128_Fr::modulus_is_valid()");
    init_bn254_prime_field<mcl_bn128_Fq>(mcl_bn128_modulus_q, bn254_base_field,
                                         "mcl_bn128_Fq::modulus_is_valid()");
}

void init_mcl_bn128_params() {
    // Must come first, because every mcl field value built afterwards depends on the parameters it
    // installs; if it throws, none of the later steps run.
    mcl::bn::initPairing(mcl::BN_SNARK1);
    init_mcl_bn128_fields();
    init_curve_constants();
    init_g1();
    init_g2();
    // Written last; until then GT_one() stays all-zero, which is the field's zero rather than the
    // identity.
    mcl_bn128_GT::GT_one().elem = mcl::bn::Fp12::one();
}

}  // namespace libff
