#ifndef LIBFF_ALGEBRA_CURVES_BN254_PRIME_FIELDS_HPP_
#define LIBFF_ALGEBRA_CURVES_BN254_PRIME_FIELDS_HPP_

#include <gmp.h>

#include <cstddef>

#include "libff/algebra/fields/bigint.hpp"
#include "libff/common/invariant.hpp"

namespace libff {

// Decimal texts of the class-wide constants of one of BN254's two prime fields, in the order they are
// written. Both curve implementations instantiate Fp_model for these moduli and share the values.
struct bn254_prime_field_constants {
    const char* modulus;
    const char* Rsquared;
    const char* Rcubed;
    mp_limb_t inv;
    size_t num_bits;
    const char* euler;
    size_t s;
    const char* t;
    const char* t_minus_1_over_2;
    const char* multiplicative_generator;
    const char* root_of_unity;
    const char* nqr;
    const char* nqr_to_t;
};

// The scalar field F_r.
inline constexpr bn254_prime_field_constants bn254_scalar_field = {
    "21888242871839275222246405745257275088548364400416034343698204186575808495617",
    "944936681149208446651664254269745548490766851729442924617792859073125903783",
    "5866548545943845227489894872040244720403868105578784105281690076696998248512",
    0xc2e1f593efffffffUL,
    254,
    "10944121435919637611123202872628637544274182200208017171849102093287904247808",
    28,
    "81540058820840996586704275553141814055101440848469862132140264610111",
    "40770029410420498293352137776570907027550720424234931066070132305055",
    "7",
    "1748695177688661943023146337482803886740723238769601073607632802312037301404",
    "5",
    "19103219067921713944291392827692070036145651957329286315305642004821462161904",
};

// The base field F_q.
inline constexpr bn254_prime_field_constants bn254_base_field = {
    "21888242871839275222246405745257275088696311157297823662689037894645226208583",
    "3096616502983703923843567936837374451735540968419076528771170197431451843209",
    "14921786541159648185948152738563080959093619838510245177710943249661917737183",
    0x87d20782e4866389UL,
    254,
    "10944121435919637611123202872628637544348155578648911831344518947322613104291",
    1,
    "10944121435919637611123202872628637544348155578648911831344518947322613104291",
    "5472060717959818805561601436314318772174077789324455915672259473661306552145",
    "3",
    "21888242871839275222246405745257275088696311157297823662689037894645226208582",
    "3",
    "21888242871839275222246405745257275088696311157297823662689037894645226208582",
};

// Writes the modulus that FieldT (an Fp_model over `modulus`) reads and then FieldT's class-wide
// constants from c. A modulus whose top limb is zero ends the process with the assertion text
// modulus_check. The element constants go through the constructor from a bigint, which needs Rsquared and
// inv of the same field: hence the order. Not thread-safe: runs once, in the set-up, before any use.
template <typename FieldT>
void init_bn254_prime_field(bigint<4>& modulus, const bn254_prime_field_constants& c,
                            const char* modulus_check) {
    modulus = bigint<4>(c.modulus);
    enforce_invariant(modulus.data[3] != 0, modulus_check);
    FieldT::Rsquared = bigint<4>(c.Rsquared);
    FieldT::Rcubed = bigint<4>(c.Rcubed);
    FieldT::inv = c.inv;
    FieldT::num_bits = c.num_bits;
    FieldT::euler = bigint<4>(c.euler);
    FieldT::s = c.s;
    FieldT::t = bigint<4>(c.t);
    FieldT::t_minus_1_over_2 = bigint<4>(c.t_minus_1_over_2);
    FieldT::multiplicative_generator = FieldT(bigint<4>(c.multiplicative_generator));
    FieldT::root_of_unity = FieldT(bigint<4>(c.root_of_unity));
    FieldT::nqr = FieldT(bigint<4>(c.nqr));
    FieldT::nqr_to_t = FieldT(bigint<4>(c.nqr_to_t));
}

}  // namespace libff

#endif  // LIBFF_ALGEBRA_CURVES_BN254_PRIME_FIELDS_HPP_
