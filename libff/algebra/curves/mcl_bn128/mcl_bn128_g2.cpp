/*
 * Implements mcl_bn128_G2 the way mcl_bn128_G1 is implemented, but over mcl's G2 with Fp2
 * coordinates. It keeps function-local statics for the tables and for the zero and generator
 * points, returns copies from zero() and one(), and writes a fresh result in every arithmetic
 * method. The constructor reads each coordinate through read_coordinate, and add_debug is a
 * variant of addition that prints what it does.
 */
#include "libff/algebra/curves/mcl_bn128/mcl_bn128_g2.hpp"

#include <cstdio>

#include "libff/algebra/curves/mcl_bn128/bn_utils.hpp"
#include "libff/algebra/curves/mcl_bn128/mcl_bn128_init.hpp"
#include "libff/algebra/scalar_multiplication/scalar_mul.hpp"
#include "libff/common/invariant.hpp"

namespace libff {

std::vector<size_t>& mcl_bn128_G2::wnaf_window_table() {
    static std::vector<size_t> table;
    return table;
}

std::vector<size_t>& mcl_bn128_G2::fixed_base_exp_window_table() {
    static std::vector<size_t> table;
    return table;
}

mcl_bn128_G2& mcl_bn128_G2::G2_zero() {
    static mcl_bn128_G2 point;
    return point;
}

mcl_bn128_G2& mcl_bn128_G2::G2_one() {
    static mcl_bn128_G2 point;
    return point;
}

namespace {

// Both halves are read before the coordinate is written, so a failing text leaves it as it was.
void read_coordinate(mcl::bn::Fp2& coordinate, const std::string& c0, const std::string& c1) {
    mcl::bn::Fp2 value;
    value.c0.setStr(c0);
    value.c1.setStr(c1);
    coordinate = value;
}

}  // namespace

mcl_bn128_G2::mcl_bn128_G2(const std::string& x_c0, const std::string& x_c1, const std::string& y_c0,
                           const std::string& y_c1, const std::string& z_c0, const std::string& z_c1) {
    // Each coordinate is replaced all at once, but the point as a whole is not: a throw on y
    // leaves the new x in place and y and z as before.
    read_coordinate(pt.x, x_c0, x_c1);
    read_coordinate(pt.y, y_c0, y_c1);
    read_coordinate(pt.z, z_c0, z_c1);
}

mcl_bn128_G2 mcl_bn128_G2::zero() {
    return G2_zero();
}

mcl_bn128_G2 mcl_bn128_G2::one() {
    return G2_one();
}

mcl_bn128_G2 mcl_bn128_G2::random_element() {
    return scalar_mul(G2_one(), mcl_bn128_Fr::random_element().as_bigint());
}

bool mcl_bn128_G2::is_zero() const {
    return pt.isZero();
}

bool mcl_bn128_G2::is_special() const {
    return is_zero() || pt.z.isOne();
}

bool mcl_bn128_G2::is_well_formed() const {
    return pt.isValid();
}

bool mcl_bn128_G2::operator==(const mcl_bn128_G2& other) const {
    // Unlike G1, equality here uses mcl's own comparison of the two points rather than
    // subtraction.
    return pt == other.pt;
}

bool mcl_bn128_G2::operator!=(const mcl_bn128_G2& other) const {
    return !(*this == other);
}

mcl_bn128_G2 mcl_bn128_G2::operator+(const mcl_bn128_G2& other) const {
    mcl_bn128_G2 result;
    mcl::bn::G2::add(result.pt, pt, other.pt);
    return result;
}

mcl_bn128_G2 mcl_bn128_G2::add(const mcl_bn128_G2& other) const {
    return *this + other;
}

mcl_bn128_G2 mcl_bn128_G2::mixed_add(const mcl_bn128_G2& other) const {
    return *this + other;
}

mcl_bn128_G2 mcl_bn128_G2::gpu_add(const mcl_bn128_G2& other) const {
    return *this + other;
}

// Handles the cases itself. A zero operand returns the other operand. Otherwise, doubling is
// chosen by object identity (address, not value), so an equal point stored elsewhere goes to
// addJacobi_debug. That last branch first prints whether each z is one, e.g. "1 0" when only this
// point is normalised. Both non-zero branches write lines to standard output.
mcl_bn128_G2 mcl_bn128_G2::add_debug(const mcl_bn128_G2& other) const {
    mcl_bn128_G2 result;
    if (is_zero()) {
        result = other;
    } else if (other.is_zero()) {
        result = *this;
    } else if (this == &other) {
        std::printf("call dblNoVerifyInf\n");
        mcl::bn::G2::dbl(result.pt, pt);
    } else {
        std::printf("%d %d\n", pt.z.isOne() ? 1 : 0, other.pt.z.isOne() ? 1 : 0);
        std::printf("call addJacobi\n");
        mcl::bn::G2::addJacobi_debug(result.pt, pt, other.pt);
    }
    return result;
}

mcl_bn128_G2 mcl_bn128_G2::operator-() const {
    mcl_bn128_G2 result;
    mcl::bn::G2::neg(result.pt, pt);
    return result;
}

mcl_bn128_G2 mcl_bn128_G2::operator-(const mcl_bn128_G2& other) const {
    return *this + (-other);
}

mcl_bn128_G2 mcl_bn128_G2::dbl() const {
    mcl_bn128_G2 result;
    mcl::bn::G2::dbl(result.pt, pt);
    return result;
}

void mcl_bn128_G2::to_affine_coordinates() {
    pt.normalizeJacobi();
}

void mcl_bn128_G2::to_special() {
    to_affine_coordinates();
}

void mcl_bn128_G2::batch_to_special_all_non_zeros(std::vector<mcl_bn128_G2>& vec) {
    // Shares bn_batch_to_affine_all_non_zeros with G1; here the inversions run over Fp2 z values.
    bn_batch_to_affine_all_non_zeros(vec);
}

mcl::bn::Fp2 mcl_bn128_G2::sqrt(const mcl::bn::Fp2& el) {
    mcl::bn::Fp2 root;
    const bool ok = mcl::bn::Fp2::squareRoot(root, el);
    // The root is returned only when squareRoot succeeded; if el is not a square, the process
    // ends.
    enforce_invariant(ok, "ok");
    return root;
}

}  // namespace libff
