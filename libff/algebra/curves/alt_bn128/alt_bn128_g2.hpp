#ifndef LIBFF_ALGEBRA_CURVES_ALT_BN128_ALT_BN128_G2_HPP_
#define LIBFF_ALGEBRA_CURVES_ALT_BN128_ALT_BN128_G2_HPP_

#include <cstdint>
#include <istream>
#include <ostream>
#include <vector>

#include "libff/algebra/curves/alt_bn128/alt_bn128_init.hpp"

namespace libff {

// A point of the reference G2, the sextic twist E': y^2 = x^3 + 3/xi over alt_bn128_Fq2 (xi = 9 + u), in
// Jacobian coordinates: (X, Y, Z) with Z != 0 is the affine point (X/Z^2, Y/Z^3); every point with Z = 0
// is the point at infinity (zero), canonically ((0, 0), (one, 0), (0, 0)). A point is special when it is
// zero or its Z is one.
//
// Value type: three quadratic-extension elements, no heap; the group operations never allocate and never
// change their operands; all of them accept zero operands and the same object on both sides. After
// init_alt_bn128_params() every operation may run on any number of threads at once.
class alt_bn128_G2 {
  public:
    typedef alt_bn128_Fq base_field;
    typedef alt_bn128_Fq2 twist_field;
    typedef alt_bn128_Fr scalar_field;

    // Written by init_alt_bn128_params(); all-zero limbs before it.
    static alt_bn128_G2 G2_zero;
    static alt_bn128_G2 G2_one;
    // Window thresholds of the parameter set; nothing in this program reads them.
    static std::vector<uint64_t> wnaf_window_table;
    static std::vector<uint64_t> fixed_base_exp_window_table;

    alt_bn128_Fq2 X;
    alt_bn128_Fq2 Y;
    alt_bn128_Fq2 Z;

    // A copy of G2_zero: the zero point whether or not the set-up has run.
    alt_bn128_G2() : alt_bn128_G2(G2_zero) {}
    constexpr alt_bn128_G2(const alt_bn128_Fq2& X_value, const alt_bn128_Fq2& Y_value,
                           const alt_bn128_Fq2& Z_value)
        : X(X_value), Y(Y_value), Z(Z_value) {}

    static alt_bn128_G2 zero() { return G2_zero; }
    // The generator of the order-r subgroup.
    static alt_bn128_G2 one() { return G2_one; }
    // A uniformly random multiple of the generator; draws its scalar from a std::random_device opened for
    // the call and throws what that throws when no entropy source is available.
    static alt_bn128_G2 random_element();

    // (alt_bn128_twist_mul_by_b_c0 * e.c0, alt_bn128_twist_mul_by_b_c1 * e.c1).
    static alt_bn128_Fq2 mul_by_b(const alt_bn128_Fq2& e);

    bool is_zero() const { return Z.is_zero(); }
    // Zero or Z = one.
    bool is_special() const;
    // Equality of the represented points (rescaled coordinates compare equal; all zero points are equal).
    bool operator==(const alt_bn128_G2& other) const;
    bool operator!=(const alt_bn128_G2& other) const { return !(*this == other); }

    // (X, -Y, Z).
    alt_bn128_G2 operator-() const;
    // 2P; a zero point comes back unchanged.
    alt_bn128_G2 dbl() const;
    // P + Q; doubles when the operands are the same point; P + (-P) is zero.
    alt_bn128_G2 operator+(const alt_bn128_G2& other) const;
    // P + (-Q).
    alt_bn128_G2 operator-(const alt_bn128_G2& other) const;
    // The same sum as operator+, testing for equal operands first.
    alt_bn128_G2 add(const alt_bn128_G2& other) const;
    // P + Q for a Q in special form; nothing checks that form, any other Q gives a wrong sum.
    alt_bn128_G2 mixed_add(const alt_bn128_G2& other) const;
    // Exactly what operator+ returns, by the same steps.
    alt_bn128_G2 gpu_add(const alt_bn128_G2& other) const;
    // The q-power Frobenius endomorphism psi of the twist; on the order-r subgroup psi(P) = q*P. Keeps Z's
    // form: an affine point stays affine, zero stays zero.
    alt_bn128_G2 mul_by_q() const;

    // Brings the point to special form in place: zero becomes exactly the canonical zero, any other point
    // (X/Z^2, Y/Z^3, one). One field inversion unless zero.
    void to_affine_coordinates();
    void to_special() { to_affine_coordinates(); }
    // Brings every point of vec to special form with a single field inversion for the whole vector; zero
    // points, which have no inverse to contribute, become the canonical zero as to_affine_coordinates()
    // makes it. An empty vector stays unchanged.
    static void batch_to_special_all_non_zeros(std::vector<alt_bn128_G2>& vec);

    // Whether the point satisfies the twist's equation (zero does); no test of the subgroup.
    bool is_well_formed() const;

    // "(x1*z + x0 , y1*z + y0)" with the affine coordinates in decimal, or "O" for zero, and a newline on
    // standard output.
    void print() const;
    // "(X1*z + X0 : Y1*z + Y0 : Z1*z + Z0)" with the coordinates as they stand, or "O" for zero.
    void print_coordinates() const;
};

// The key-file layout of a point: its zero flag ('1' for zero, '0' otherwise) through integer formatting,
// then the raw Montgomery limbs of the affine X.c0, X.c1, Y.c0, Y.c1 (32 bytes each): 129 bytes. Z is
// implied.
std::ostream& operator<<(std::ostream& out, const alt_bn128_G2& p);
// Reads what operator<< writes (white space before the flag is skipped as the stream's flags say): flag
// '0' gives (X, Y, one) with the limbs as read, flag '1' the zero point (its coordinate bytes are read
// and dropped). A stream that ends or fails inside the record, a flag other than '0' or '1' or a
// coordinate not below q throws std::runtime_error and leaves p unchanged. No curve test: that is the
// caller's (is_well_formed()).
std::istream& operator>>(std::istream& in, alt_bn128_G2& p);

}  // namespace libff

#endif  // LIBFF_ALGEBRA_CURVES_ALT_BN128_ALT_BN128_G2_HPP_
