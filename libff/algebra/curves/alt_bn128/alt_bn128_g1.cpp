/*
 * Implements the reference G1 point by forwarding its group law to the alt_bn128_jacobian
 * templates, with the curve's coefficient b for the curve test. The statics hold all-zero
 * coordinates until init_alt_bn128_params() rewrites them with the real zero and generator. Output
 * normalises a copy to affine before printing or writing. Input rebuilds each point with Z = one,
 * so a written point reads back as the same group element.
 */
#include "libff/algebra/curves/alt_bn128/alt_bn128_g1.hpp"

#include <gmp.h>

#include "libff/algebra/curves/alt_bn128/alt_bn128_jacobian.hpp"
#include "libff/algebra/curves/alt_bn128/alt_bn128_stream_io.hpp"
#include "libff/algebra/scalar_multiplication/scalar_mul.hpp"

namespace libff {

namespace {

// The limb count handed to GMP's %Nd, which reads an mp_size_t.
constexpr mp_size_t limbs = 4;

}  // namespace

// Z is zero here, so both statics test as zero until the set-up writes them.
alt_bn128_G1 alt_bn128_G1::G1_zero{alt_bn128_Fq(), alt_bn128_Fq(), alt_bn128_Fq()};
alt_bn128_G1 alt_bn128_G1::G1_one{alt_bn128_Fq(), alt_bn128_Fq(), alt_bn128_Fq()};
std::vector<uint64_t> alt_bn128_G1::wnaf_window_table;
std::vector<uint64_t> alt_bn128_G1::fixed_base_exp_window_table;

alt_bn128_G1 alt_bn128_G1::random_element() {
    // Takes the generator from G1_one, so the result is a random point only after
    // init_alt_bn128_params().
    return scalar_mul(one(), alt_bn128_Fr::random_element().as_bigint());
}

bool alt_bn128_G1::is_special() const {
    return is_zero() || Z == alt_bn128_Fq::one();
}

bool alt_bn128_G1::operator==(const alt_bn128_G1& other) const {
    return alt_bn128_jacobian::equal(*this, other);
}

alt_bn128_G1 alt_bn128_G1::operator-() const {
    // Negating Y negates the affine y = Y/Z^3; Z is kept, so zero stays zero.
    return alt_bn128_G1(X, -Y, Z);
}

alt_bn128_G1 alt_bn128_G1::dbl() const {
    return alt_bn128_jacobian::dbl(*this);
}

alt_bn128_G1 alt_bn128_G1::operator+(const alt_bn128_G1& other) const {
    // Finds the doubling case from the intermediate U and S values, where add() calls equal()
    // first instead.
    return alt_bn128_jacobian::add(*this, other);
}

alt_bn128_G1 alt_bn128_G1::operator-(const alt_bn128_G1& other) const {
    return *this + (-other);
}

alt_bn128_G1 alt_bn128_G1::add(const alt_bn128_G1& other) const {
    return alt_bn128_jacobian::add_checking_equality(*this, other);
}

alt_bn128_G1 alt_bn128_G1::mixed_add(const alt_bn128_G1& other) const {
    return alt_bn128_jacobian::mixed_add(*this, other);
}

void alt_bn128_G1::to_affine_coordinates() {
    alt_bn128_jacobian::to_affine(*this);
}

void alt_bn128_G1::batch_to_special_all_non_zeros(std::vector<alt_bn128_G1>& vec) {
    alt_bn128_jacobian::batch_to_affine(vec);
}

bool alt_bn128_G1::is_well_formed() const {
    return alt_bn128_jacobian::is_on_curve(*this, alt_bn128_coeff_b);
}

void alt_bn128_G1::print() const {
    if (is_zero()) {
        gmp_printf("O\n");
        return;
    }
    // Normalises a copy, so the const point keeps its coordinates; costs one inversion per call.
    alt_bn128_G1 copy(*this);
    copy.to_affine_coordinates();
    const bigint<4> x = copy.X.as_bigint();
    const bigint<4> y = copy.Y.as_bigint();
    // %Nd takes a limb pointer and an mp_size_t count, hence the typed limbs constant.
    gmp_printf("(%Nd , %Nd)\n", x.data, limbs, y.data, limbs);
}

void alt_bn128_G1::print_coordinates() const {
    if (is_zero()) {
        gmp_printf("O\n");
        return;
    }
    const bigint<4> x = X.as_bigint();
    const bigint<4> y = Y.as_bigint();
    const bigint<4> z = Z.as_bigint();
    // Raw Jacobian values: equal points with different Z print differently.
    gmp_printf("(%Nd : %Nd : %Nd)\n", x.data, limbs, y.data, limbs, z.data, limbs);
}

std::ostream& operator<<(std::ostream& out, const alt_bn128_G1& p) {
    alt_bn128_G1 copy(p);
    copy.to_affine_coordinates();
    // The cast writes the flag as a digit, '0' or '1', rather than in bool formatting.
    out << static_cast<int>(copy.is_zero());
    alt_bn128_stream::write_fq(out, copy.X);
    alt_bn128_stream::write_fq(out, copy.Y);
    return out;
}

std::istream& operator>>(std::istream& in, alt_bn128_G1& p) {
    const char* const what = "alt_bn128_G1 point";
    const bool is_zero = alt_bn128_stream::read_zero_flag(in, what);
    const alt_bn128_Fq X = alt_bn128_stream::read_fq(in, what);
    const alt_bn128_Fq Y = alt_bn128_stream::read_fq(in, what);
    // All three fields are read before p is assigned, so a throw on any read leaves p unchanged;
    // under a zero flag the coordinates are dropped.
    p = is_zero ? alt_bn128_G1::zero() : alt_bn128_G1(X, Y, alt_bn128_Fq::one());
    return in;
}

std::ostream& operator<<(std::ostream& out, const std::vector<alt_bn128_G1>& v) {
    out << v.size() << "\n";
    for (const alt_bn128_G1& p : v) {
        out << p;
    }
    return out;
}

std::istream& operator>>(std::istream& in, std::vector<alt_bn128_G1>& v) {
    const char* const what = "alt_bn128_G1 vector";
    // flag and two coordinates
    constexpr size_t point_bytes = 1 + 2 * alt_bn128_stream::fq_bytes;
    // point_bytes lets read_count reject a count the stream cannot hold; the reservation below is
    // sized through reservation_for, not the raw count.
    const uint64_t count = alt_bn128_stream::read_count(in, point_bytes, what);
    alt_bn128_stream::read_newline(in, what);
    std::vector<alt_bn128_G1> points;
    points.reserve(alt_bn128_stream::reservation_for(in, count));
    for (uint64_t i = 0; i < count; ++i) {
        alt_bn128_G1 p;
        in >> p;
        points.push_back(p);
    }
    // Swapping only after the loop keeps v untouched if any point throws; the old contents leave
    // with points.
    v.swap(points);
    return in;
}

}  // namespace libff
