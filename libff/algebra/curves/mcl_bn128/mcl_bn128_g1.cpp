/*
 * Implements mcl_bn128_G1 as thin wrappers over mcl's G1 operations on the member pt. Each of the
 * four static accessors holds a function-local static that starts empty or all-zero and is
 * returned by reference, so the curve set-up fills it in place; zero() and one() return copies of
 * those points. Every arithmetic method writes into a fresh result and leaves both operands
 * untouched.
 */
#include "libff/algebra/curves/mcl_bn128/mcl_bn128_g1.hpp"

#include "libff/algebra/curves/mcl_bn128/bn_utils.hpp"
#include "libff/algebra/curves/mcl_bn128/mcl_bn128_init.hpp"
#include "libff/algebra/scalar_multiplication/scalar_mul.hpp"
#include "libff/common/invariant.hpp"

namespace libff {

std::vector<size_t>& mcl_bn128_G1::wnaf_window_table() {
    static std::vector<size_t> table;
    return table;
}

std::vector<size_t>& mcl_bn128_G1::fixed_base_exp_window_table() {
    static std::vector<size_t> table;
    return table;
}

mcl_bn128_G1& mcl_bn128_G1::G1_zero() {
    static mcl_bn128_G1 point;
    return point;
}

mcl_bn128_G1& mcl_bn128_G1::G1_one() {
    static mcl_bn128_G1 point;
    return point;
}

mcl_bn128_G1::mcl_bn128_G1(const std::string& x, const std::string& y, const std::string& z) {
    pt.x.setStr(x);
    pt.y.setStr(y);
    pt.z.setStr(z);
}

mcl_bn128_G1 mcl_bn128_G1::zero() {
    return G1_zero();
}

mcl_bn128_G1 mcl_bn128_G1::one() {
    return G1_one();
}

mcl_bn128_G1 mcl_bn128_G1::random_element() {
    // The random scalar is converted to its integer value before scalar_mul, starting from the
    // stored generator.
    return scalar_mul(G1_one(), mcl_bn128_Fr::random_element().as_bigint());
}

bool mcl_bn128_G1::is_zero() const {
    return pt.isZero();
}

bool mcl_bn128_G1::is_special() const {
    return is_zero() || pt.z.isOne();
}

bool mcl_bn128_G1::is_well_formed() const {
    return pt.isValid();
}

// Uses subtraction rather than comparing coordinates. Two Jacobian forms (x, y, z) and (c^2 x, c^3
// y, c z) of one point differ byte for byte, yet their difference is zero, and no inversion is
// needed.
bool mcl_bn128_G1::operator==(const mcl_bn128_G1& other) const {
    mcl::bn::G1 difference;
    mcl::bn::G1::neg(difference, other.pt);
    mcl::bn::G1::add(difference, pt, difference);
    return difference.isZero();
}

bool mcl_bn128_G1::operator!=(const mcl_bn128_G1& other) const {
    return !(*this == other);
}

mcl_bn128_G1 mcl_bn128_G1::operator+(const mcl_bn128_G1& other) const {
    mcl_bn128_G1 result;
    mcl::bn::G1::add(result.pt, pt, other.pt);
    return result;
}

mcl_bn128_G1 mcl_bn128_G1::add(const mcl_bn128_G1& other) const {
    return *this + other;
}

mcl_bn128_G1 mcl_bn128_G1::mixed_add(const mcl_bn128_G1& other) const {
    return *this + other;
}

mcl_bn128_G1 mcl_bn128_G1::gpu_add(const mcl_bn128_G1& other) const {
    return *this + other;
}

mcl_bn128_G1 mcl_bn128_G1::operator-() const {
    mcl_bn128_G1 result;
    mcl::bn::G1::neg(result.pt, pt);
    return result;
}

mcl_bn128_G1 mcl_bn128_G1::operator-(const mcl_bn128_G1& other) const {
    return *this + (-other);
}

mcl_bn128_G1 mcl_bn128_G1::dbl() const {
    mcl_bn128_G1 result;
    mcl::bn::G1::dbl(result.pt, pt);
    return result;
}

void mcl_bn128_G1::to_affine_coordinates() {
    pt.normalizeJacobi();
}

void mcl_bn128_G1::to_special() {
    to_affine_coordinates();
}

void mcl_bn128_G1::batch_to_special_all_non_zeros(std::vector<mcl_bn128_G1>& vec) {
    // Uses the same helper as G2, which reaches the coordinates through pt.x, pt.y and pt.z.
    bn_batch_to_affine_all_non_zeros(vec);
}

mcl::bn::Fp mcl_bn128_G1::sqrt(const mcl::bn::Fp& el) {
    mcl::bn::Fp root;
    const bool ok = mcl::bn::Fp::squareRoot(root, el);
    // squareRoot reports failure only through its return value; enforce_invariant ends the process
    // instead of returning an unset root.
    enforce_invariant(ok, "ok");
    return root;
}

}  // namespace libff
