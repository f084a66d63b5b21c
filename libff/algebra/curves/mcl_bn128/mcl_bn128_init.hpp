#ifndef LIBFF_ALGEBRA_CURVES_MCL_BN128_MCL_BN128_INIT_HPP_
#define LIBFF_ALGEBRA_CURVES_MCL_BN128_MCL_BN128_INIT_HPP_

#include <gmpxx.h>

#include <cstddef>
#include <type_traits>

#include "libff/algebra/fields/bigint.hpp"
#include "libff/algebra/fields/fp.hpp"
#include "mcl/fp.hpp"
#include "mcl/fp2.hpp"

namespace libff {

// The BN254 scalar-field modulus r and base-field modulus q. Zero until init_mcl_bn128_fields() has run,
// read-only afterwards.
extern bigint<4> mcl_bn128_modulus_r;
extern bigint<4> mcl_bn128_modulus_q;

// The base field multiplies with the word-interleaved product; the scalar field keeps the GMP one.
template <>
struct fp_reduction_of<4, mcl_bn128_modulus_q> {
    static constexpr montgomery_reduction kind = montgomery_reduction::interleaved_words;
};

// The scalar field (circuits, witnesses, domains, public inputs) and the base field (its constants only;
// curve points compute with the mcl base field).
typedef Fp_model<4, mcl_bn128_modulus_r> mcl_bn128_Fr;
typedef Fp_model<4, mcl_bn128_modulus_q> mcl_bn128_Fq;

// File formats and GPU buffers carry these 32 bytes as they are.
static_assert(sizeof(mcl_bn128_Fr) == 32 && sizeof(mcl_bn128_Fq) == 32, "field elements are four limbs");
static_assert(std::is_trivially_copyable<mcl_bn128_Fr>::value && std::is_standard_layout<mcl_bn128_Fr>::value,
              "field elements are plain values");
static_assert(std::is_trivially_copyable<mcl_bn128_Fq>::value && std::is_standard_layout<mcl_bn128_Fq>::value,
              "field elements are plain values");

// The field part of the curve set-up: writes the modulus and every class-wide constant of mcl_bn128_Fr,
// then of mcl_bn128_Fq. Must run before any field operation and before any other thread uses the fields
// (it writes process-wide state without a lock); a second call writes the same values again.
void init_mcl_bn128_fields();

// Curve constants kept on this side of the pairing layer, zero until init_mcl_bn128_params() has run and
// read-only afterwards: the coefficient b = 3 of G1, the coefficient 3/(9 + u) of the G2 twist, and the
// square-root constants of the base field and its quadratic extension (p - 1 = 2^s * t with t odd).
extern mcl::bn::Fp mcl_bn128_coeff_b;
extern mcl::bn::Fp2 mcl_bn128_twist_coeff_b;
extern size_t mcl_bn128_Fq_s;
extern mcl::bn::Fp mcl_bn128_Fq_nqr_to_t;
extern mpz_class mcl_bn128_Fq_t_minus_1_over_2;
extern size_t mcl_bn128_Fq2_s;
extern mcl::bn::Fp2 mcl_bn128_Fq2_nqr_to_t;
extern mpz_class mcl_bn128_Fq2_t_minus_1_over_2;

// The whole curve set-up: the pairing layer (mcl::bn::initPairing with BN_SNARK1), the field constants
// (init_mcl_bn128_fields), the curve constants above, the zero points and generators of G1 and G2 with
// their window-size tables, and the identity of GT. Every step is repeated on a second call with the same
// values (tables are emptied before they are refilled). It writes process-wide state without a lock: call
// it through mcl_bn128_pp::init_public_params(), which runs it once per process. Throws
// cybozu::Exception "bn:initPairing" when the pairing layer refuses the parameters; then nothing else is
// written.
void init_mcl_bn128_params();

}  // namespace libff

#endif  // LIBFF_ALGEBRA_CURVES_MCL_BN128_MCL_BN128_INIT_HPP_
