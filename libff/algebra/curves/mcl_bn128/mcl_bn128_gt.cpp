/*
 * Implements GT by forwarding each operation to mcl's degree-12 field arithmetic on elem; the
 * identity is a function-local static that the curve set-up overwrites.
 */
#include "libff/algebra/curves/mcl_bn128/mcl_bn128_gt.hpp"

namespace libff {

mcl_bn128_GT& mcl_bn128_GT::GT_one() {
    // Static storage starts all-zero, so one() copies the field's zero until the set-up writes the
    // identity.
    static mcl_bn128_GT element;
    return element;
}

mcl_bn128_GT mcl_bn128_GT::one() {
    return GT_one();
}

bool mcl_bn128_GT::operator==(const mcl_bn128_GT& other) const {
    return elem == other.elem;
}

bool mcl_bn128_GT::operator!=(const mcl_bn128_GT& other) const {
    return !(*this == other);
}

mcl_bn128_GT mcl_bn128_GT::operator*(const mcl_bn128_GT& other) const {
    mcl_bn128_GT result;
    mcl::bn::Fp12::mul(result.elem, elem, other.elem);
    return result;
}

mcl_bn128_GT mcl_bn128_GT::unitary_inverse() const {
    mcl_bn128_GT result;
    mcl::bn::Fp12::conj(result.elem, elem);
    return result;
}

}  // namespace libff
