#ifndef LIBFF_ALGEBRA_CURVES_ALT_BN128_ALT_BN128_G1_HPP_
#define LIBFF_ALGEBRA_CURVES_ALT_BN128_ALT_BN128_G1_HPP_

#include <cstdint>
#include <istream>
#include <ostream>
#include <vector>

#include "libff/algebra/curves/alt_bn128/alt_bn128_init.hpp"

namespace libff {

// A point of the reference G1, E: y^2 = x^3 + 3 over alt_bn128_Fq, in Jacobian coordinates: (X, Y, Z)
// with Z != 0 is the affine point (X/Z^2, Y/Z^3); every point with Z = 0 is the point at infinity (zero),
// canonically (0, one, 0). A point is special when it is zero or its Z is one.
//
// Value type: three field elements, no heap; the group operations never allocate and never change their
// operands; all of them accept zero operands and the same object on both sides. After
// init_alt_bn128_params() every operation may run on any number of threads at once.
class alt_bn128_G1 {
  public:
    typedef alt_bn128_Fq base_field;
    typedef alt_bn128_Fr scalar_field;

    // Written by init_alt_bn128_params(); all-zero limbs before it.
    static alt_bn128_G1 G1_zero;
    static alt_bn128_G1 G1_one;
    // Window thresholds of the parameter set; nothing in this program reads them.
    static std::vector<uint64_t> wnaf_window_table;
    static std::vector<uint64_t> fixed_base_exp_window_table;

    alt_bn128_Fq X;
    alt_bn128_Fq Y;
    alt_bn128_Fq Z;

    // A copy of G1_zero: the zero point whether or not the set-up has run.
    alt_bn128_G1() : alt_bn128_G1(G1_zero) {}
    constexpr alt_bn128_G1(const alt_bn128_Fq& X_value, const alt_bn128_Fq& Y_value,
                           const alt_bn128_Fq& Z_value)
        : X(X_value), Y(Y_value), Z(Z_value) {}

    static alt_bn128_G1 zero() { return G1_zero; }
    // The generator (1, 2).
    static alt_bn128_G1 one() { return G1_one; }
    // A uniformly random multiple of the generator; draws its scalar from a std::random_device opened for
    // the call and throws what that throws when no entropy source is available.
    static alt_bn128_G1 random_element();

    bool is_zero() const { return Z.is_zero(); }
    // Zero or Z = one.
    bool is_special() const;
    // Equality of the represented points (rescaled coordinates compare equal; all zero points are equal).
    bool operator==(const alt_bn128_G1& other) const;
    bool operator!=(const alt_bn128_G1& other) const { return !(*this == other); }

    // (X, -Y, Z).
    alt_bn128_G1 operator-() const;
    // 2P; a zero point comes back unchanged.
    alt_bn128_G1 dbl() const;
    // P + Q; doubles when the operands are the same point; P + (-P) is zero.
    alt_bn128_G1 operator+(const alt_bn128_G1& other) const;
    // P + (-Q).
    alt_bn128_G1 operator-(const alt_bn128_G1& other) const;
    // The same sum as operator+, testing for equal operands first.
    alt_bn128_G1 add(const alt_bn128_G1& other) const;
    // P + Q for a Q in special form; nothing checks that form, any other Q gives a wrong sum.
    alt_bn128_G1 mixed_add(const alt_bn128_G1& other) const;

    // Brings the point to special form in place: zero becomes exactly (0, one, 0), any other point
    // (X/Z^2, Y/Z^3, one). One field inversion unless zero.
    void to_affine_coordinates();
    void to_special() { to_affine_coordinates(); }
    // Brings every point of vec to special form with a single field inversion for the whole vector; zero
    // points, which have no inverse to contribute, become the canonical zero as to_affine_coordinates()
    // makes it. An empty vector stays unchanged.
    static void batch_to_special_all_non_zeros(std::vector<alt_bn128_G1>& vec);

    // Whether the point satisfies the curve equation (zero does); no test of the subgroup.
    bool is_well_formed() const;

    // "(x , y)" with the affine coordinates in decimal, or "O" for zero, and a newline on standard output.
    void print() const;
    // "(X : Y : Z)" with the coordinates as they stand, or "O" for zero, and a newline.
    void print_coordinates() const;
};

// The key-file layout of a point: its zero flag ('1' for zero, '0' otherwise) through integer formatting,
// then the raw Montgomery limbs of the affine X and Y (32 bytes each): 65 bytes. Z is implied.
std::ostream& operator<<(std::ostream& out, const alt_bn128_G1& p);
// Reads what operator<< writes (white space before the flag is skipped as the stream's flags say): flag
// '0' gives (X, Y, one) with the limbs as read, flag '1' the zero point (its coordinate bytes are read
// and dropped). A stream that ends or fails inside the record, a flag other than '0' or '1' or a
// coordinate not below q throws std::runtime_error and leaves p unchanged. No curve test: that is the
// caller's (is_well_formed()).
std::istream& operator>>(std::istream& in, alt_bn128_G1& p);

// The element count in decimal, "\n", then the points back to back.
std::ostream& operator<<(std::ostream& out, const std::vector<alt_bn128_G1>& v);
// Reads what operator<< writes; the separator after the count must be "\n". Besides the faults of a point,
// a missing count or one that needs more bytes than the stream holds (when the stream can tell by
// seeking) throws std::runtime_error; v is only replaced when every point has been read.
std::istream& operator>>(std::istream& in, std::vector<alt_bn128_G1>& v);

}  // namespace libff

#endif  // LIBFF_ALGEBRA_CURVES_ALT_BN128_ALT_BN128_G1_HPP_
