/*
 * Implements the reference G2 point over Fq2 the same way as G1. The group law comes from the
 * alt_bn128_jacobian templates, and the curve test uses the twist's coefficient. Stream output
 * normalises a copy to affine, and input rebuilds points with Z = one. It adds two twist helpers:
 * mul_by_b, which scales each Fq2 component by its own Fq constant, and mul_by_q, a
 * coordinate-wise Frobenius map with twist factors. Every constant these use, and the statics, are
 * meaningful only after init_alt_bn128_params().
 */
#include "libff/algebra/curves/alt_bn128/alt_bn128_g2.hpp"

#include <gmp.h>

#include "libff/algebra/curves/alt_bn128/alt_bn128_jacobian.hpp"
#include "libff/algebra/curves/alt_bn128/alt_bn128_stream_io.hpp"
#include "libff/algebra/scalar_multiplication/scalar_mul.hpp"

namespace libff {

namespace {

// The limb count handed to GMP's %Nd, which reads an mp_size_t.
constexpr mp_size_t limbs = 4;

}  // namespace

alt_bn128_G2 alt_bn128_G2::G2_zero{alt_bn128_Fq2(), alt_bn128_Fq2(), alt_bn128_Fq2()};
alt_bn128_G2 alt_bn128_G2::G2_one{alt_bn128_Fq2(), alt_bn128_Fq2(), alt_bn128_Fq2()};
std::vector<uint64_t> alt_bn128_G2::wnaf_window_table;
std::vector<uint64_t> alt_bn128_G2::fixed_base_exp_window_table;

alt_bn128_G2 alt_bn128_G2::random_element() {
    // Needs G2_one from the set-up; before it the generator is the all-zero point.
    return scalar_mul(one(), alt_bn128_Fr::random_element().as_bigint());
}

alt_bn128_Fq2 alt_bn128_G2::mul_by_b(const alt_bn128_Fq2& e) {
    // Component-wise product: c0 and c1 each get their own Fq factor, not a full Fq2
    // multiplication.
    return alt_bn128_Fq2(alt_bn128_twist_mul_by_b_c0 * e.c0, alt_bn128_twist_mul_by_b_c1 * e.c1);
}

bool alt_bn128_G2::is_special() const {
    return is_zero() || Z == alt_bn128_Fq2::one();
}

bool alt_bn128_G2::operator==(const alt_bn128_G2& other) const {
    return alt_bn128_jacobian::equal(*this, other);
}

alt_bn128_G2 alt_bn128_G2::operator-() const {
    return alt_bn128_G2(X, -Y, Z);
}

alt_bn128_G2 alt_bn128_G2::dbl() const {
    return alt_bn128_jacobian::dbl(*this);
}

alt_bn128_G2 alt_bn128_G2::operator+(const alt_bn128_G2& other) const {
    return alt_bn128_jacobian::add(*this, other);
}

alt_bn128_G2 alt_bn128_G2::operator-(const alt_bn128_G2& other) const {
    return *this + (-other);
}

alt_bn128_G2 alt_bn128_G2::add(const alt_bn128_G2& other) const {
    return alt_bn128_jacobian::add_checking_equality(*this, other);
}

alt_bn128_G2 alt_bn128_G2::mixed_add(const alt_bn128_G2& other) const {
    return alt_bn128_jacobian::mixed_add(*this, other);
}

alt_bn128_G2 alt_bn128_G2::gpu_add(const alt_bn128_G2& other) const {
    // Calls the same alt_bn128_jacobian::add as operator+, so the two never differ.
    return alt_bn128_jacobian::add(*this, other);
}

alt_bn128_G2 alt_bn128_G2::mul_by_q() const {
    // X and Y get the Frobenius map and their twist factor, but Z gets only the Frobenius map.
    // That map sends one to one and zero to zero, so special form and zero are kept.
    return alt_bn128_G2(alt_bn128_twist_mul_by_q_X * X.Frobenius_map(1),
                        alt_bn128_twist_mul_by_q_Y * Y.Frobenius_map(1), Z.Frobenius_map(1));
}

void alt_bn128_G2::to_affine_coordinates() {
    alt_bn128_jacobian::to_affine(*this);
}

void alt_bn128_G2::batch_to_special_all_non_zeros(std::vector<alt_bn128_G2>& vec) {
    alt_bn128_jacobian::batch_to_affine(vec);
}

bool alt_bn128_G2::is_well_formed() const {
    return alt_bn128_jacobian::is_on_curve(*this, alt_bn128_twist_coeff_b);
}

void alt_bn128_G2::print() const {
    if (is_zero()) {
        gmp_printf("O\n");
        return;
    }
    alt_bn128_G2 copy(*this);
    // A normalised copy; the caller's point is left as it is.
    copy.to_affine_coordinates();
    const bigint<4> x0 = copy.X.c0.as_bigint();
    const bigint<4> x1 = copy.X.c1.as_bigint();
    const bigint<4> y0 = copy.Y.c0.as_bigint();
    const bigint<4> y1 = copy.Y.c1.as_bigint();
    // In both coordinates c1 is printed first as the coefficient of z, then c0.
    gmp_printf("(%Nd*z + %Nd , %Nd*z + %Nd)\n", x1.data, limbs, x0.data, limbs, y1.data, limbs, y0.data,
               limbs);
}

void alt_bn128_G2::print_coordinates() const {
    if (is_zero()) {
        gmp_printf("O\n");
        return;
    }
    const bigint<4> x0 = X.c0.as_bigint();
    const bigint<4> x1 = X.c1.as_bigint();
    const bigint<4> y0 = Y.c0.as_bigint();
    const bigint<4> y1 = Y.c1.as_bigint();
    const bigint<4> z0 = Z.c0.as_bigint();
    const bigint<4> z1 = Z.c1.as_bigint();
    // Coordinates as stored, not normalised, so equal points may print differently.
    gmp_printf("(%Nd*z + %Nd : %Nd*z + %Nd : %Nd*z + %Nd)\n", x1.data, limbs, x0.data, limbs, y1.data, limbs,
               y0.data, limbs, z1.data, limbs, z0.data, limbs);
}

std::ostream& operator<<(std::ostream& out, const alt_bn128_G2& p) {
    alt_bn128_G2 copy(p);
    copy.to_affine_coordinates();
    // Normalisation gives zero its canonical coordinates and any other point Z = one, so only X
    // and Y need writing.
    out << static_cast<int>(copy.is_zero());
    alt_bn128_stream::write_fq2(out, copy.X);
    alt_bn128_stream::write_fq2(out, copy.Y);
    return out;
}

std::istream& operator>>(std::istream& in, alt_bn128_G2& p) {
    const char* const what = "alt_bn128_G2 point";
    const bool is_zero = alt_bn128_stream::read_zero_flag(in, what);
    const alt_bn128_Fq2 X = alt_bn128_stream::read_fq2(in, what);
    const alt_bn128_Fq2 Y = alt_bn128_stream::read_fq2(in, what);
    // Both coordinates are read before p is assigned, so a throw leaves p unchanged; under a zero
    // flag they are dropped.
    p = is_zero ? alt_bn128_G2::zero() : alt_bn128_G2(X, Y, alt_bn128_Fq2::one());
    return in;
}

}  // namespace libff
