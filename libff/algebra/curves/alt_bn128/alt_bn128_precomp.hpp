#ifndef LIBFF_ALGEBRA_CURVES_ALT_BN128_ALT_BN128_PRECOMP_HPP_
#define LIBFF_ALGEBRA_CURVES_ALT_BN128_ALT_BN128_PRECOMP_HPP_

#include <istream>
#include <ostream>
#include <vector>

#include "libff/algebra/curves/alt_bn128/alt_bn128_init.hpp"

namespace libff {

// The reference pairing's precomputations (made by alt_bn128_pairing.hpp) and their key-file layout:
// coordinates as the raw 32 bytes of their Montgomery limbs, F_q^2 values c0 then c1, nothing between
// fields. Plain values; equality is field by field, limb by limb.

// The affine coordinates of a G1 point; the zero point is (0, one).
struct alt_bn128_ate_G1_precomp {
    alt_bn128_Fq affine_x;
    alt_bn128_Fq affine_y;

    bool operator==(const alt_bn128_ate_G1_precomp& other) const;
};

// One line of the Miller loop: its constant term and the terms multiplied by the G1 point's y and x.
struct alt_bn128_ate_ell_coeffs {
    alt_bn128_Fq2 line_const;
    alt_bn128_Fq2 line_y;
    alt_bn128_Fq2 line_x;

    bool operator==(const alt_bn128_ate_ell_coeffs& other) const;
};

// The affine coordinates of a G2 point and the lines of its Miller loop in the order the loop consumes
// them (102 for a non-zero point; none for the zero point, whose affine form is (0, one)).
struct alt_bn128_ate_G2_precomp {
    alt_bn128_Fq2 affine_x;
    alt_bn128_Fq2 affine_y;
    std::vector<alt_bn128_ate_ell_coeffs> lines;

    bool operator==(const alt_bn128_ate_G2_precomp& other) const;
};

// The readers below throw std::runtime_error, leaving the record unchanged, when the stream ends or fails
// inside the record, a coordinate is not below q, a separator is not "\n", or a line count needs more
// bytes than the stream holds (when it can tell by seeking).

// affine_x, affine_y: 64 bytes.
std::ostream& operator<<(std::ostream& out, const alt_bn128_ate_G1_precomp& prec_P);
std::istream& operator>>(std::istream& in, alt_bn128_ate_G1_precomp& prec_P);

// line_const, line_y, line_x: 192 bytes.
std::ostream& operator<<(std::ostream& out, const alt_bn128_ate_ell_coeffs& c);
std::istream& operator>>(std::istream& in, alt_bn128_ate_ell_coeffs& c);

// affine_x, affine_y (128 bytes), "\n", the line count in decimal, "\n", the lines.
std::ostream& operator<<(std::ostream& out, const alt_bn128_ate_G2_precomp& prec_Q);
std::istream& operator>>(std::istream& in, alt_bn128_ate_G2_precomp& prec_Q);

}  // namespace libff

#endif  // LIBFF_ALGEBRA_CURVES_ALT_BN128_ALT_BN128_PRECOMP_HPP_
