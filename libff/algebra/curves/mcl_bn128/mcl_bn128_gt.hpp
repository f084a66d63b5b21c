#ifndef LIBFF_ALGEBRA_CURVES_MCL_BN128_MCL_BN128_GT_HPP_
#define LIBFF_ALGEBRA_CURVES_MCL_BN128_MCL_BN128_GT_HPP_

#include <type_traits>

#include "mcl/fp12.hpp"

namespace libff {

// An element of the degree-12 extension that holds Miller values and the target group of the pairing:
// one mcl::bn::Fp12, two degree-6 halves of three quadratic-extension elements each, twelve base-field
// elements in mcl's Montgomery form. Value type: 384 bytes, trivially copyable, no heap; every member is
// a pure function of its operands and may run on any number of threads at once.
class mcl_bn128_GT {
  public:
    mcl::bn::Fp12 elem;

    // All twelve components 0: the zero of the field, not the identity of the group.
    mcl_bn128_GT() = default;

    // The process-wide identity (first half one, second half zero); all-zero until the curve set-up
    // writes it, only read afterwards.
    static mcl_bn128_GT& GT_one();
    // A copy of GT_one().
    static mcl_bn128_GT one();

    // Limb-for-limb equality of all twelve components, which is equality of values (the stored form is
    // canonical).
    bool operator==(const mcl_bn128_GT& other) const;
    bool operator!=(const mcl_bn128_GT& other) const;
    // The product in the degree-12 field.
    mcl_bn128_GT operator*(const mcl_bn128_GT& other) const;
    // The conjugate (second half negated): the inverse of every final-exponentiation result; applied to a
    // Miller value it gives the inverse after the final exponentiation.
    mcl_bn128_GT unitary_inverse() const;
};

static_assert(sizeof(mcl_bn128_GT) == 384, "a GT element is twelve base-field elements");
static_assert(std::is_trivially_copyable<mcl_bn128_GT>::value, "GT elements are copied as bytes");

}  // namespace libff

#endif  // LIBFF_ALGEBRA_CURVES_MCL_BN128_MCL_BN128_GT_HPP_
