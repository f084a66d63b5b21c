#ifndef LIBFF_ALGEBRA_CURVES_MCL_BN128_MCL_BN128_G2_HPP_
#define LIBFF_ALGEBRA_CURVES_MCL_BN128_MCL_BN128_G2_HPP_

#include <string>
#include <type_traits>
#include <vector>

#include "mcl/ec.hpp"
#include "mcl/fp2.hpp"

namespace libff {

// A point of G2, the twist y^2 = x^3 + 3/(9 + u) over the quadratic extension, held as one mcl point in
// Jacobian coordinates (x, y, z) over mcl::bn::Fp2, stored x.c0, x.c1, y.c0, y.c1, z.c0, z.c1: for
// z != 0 the affine point (x/z^2, y/z^3); every point whose z has both halves 0 is the zero point. The
// coordinates are mcl's Montgomery limbs, which key files and GPU buffers copy as they are.
//
// Value type: 192 bytes, trivially copyable, no heap. Every member works through mcl's process-wide
// curve parameters, so nothing here may run before the curve set-up (mcl_bn128_pp::init_public_params);
// afterwards every member is a pure function of its operands and may run on any number of threads at
// once. Arithmetic allocates nothing. There is no subgroup check anywhere: twist points outside the
// r-torsion are accepted like any other.
class mcl_bn128_G2 {
  public:
    mcl::bn::G2 pt;

    // The fixed-base window-size table (entry i: the smallest number of scalars from which window width
    // i + 1 is chosen, 0 for never) and the wNAF table; empty until the curve set-up fills them, only
    // read afterwards.
    static std::vector<size_t>& wnaf_window_table();
    static std::vector<size_t>& fixed_base_exp_window_table();

    // The process-wide zero point ((0, 0), (1, 0), (0, 0)) and generator; all-zero until the curve set-up
    // writes them, only read afterwards.
    static mcl_bn128_G2& G2_zero();
    static mcl_bn128_G2& G2_one();

    // All six components 0: a zero point, though not bit-identical to zero() (whose y is one).
    mcl_bn128_G2() = default;
    // Reads the halves of x, y and z in this order with mcl's base-field text reader in its automatic mode
    // (decimal, "0x" hexadecimal or "0b" binary, optional leading "-"); both halves of a coordinate are
    // read before it is stored. No normalisation, no curve check. A text that is not a field element
    // below q throws cybozu::Exception "fp:load:0"; the coordinates stored before it stay.
    mcl_bn128_G2(const std::string& x_c0, const std::string& x_c1, const std::string& y_c0,
                 const std::string& y_c1, const std::string& z_c0, const std::string& z_c1);

    // Copies of G2_zero() and G2_one().
    static mcl_bn128_G2 zero();
    static mcl_bn128_G2 one();
    // k * one() for a uniformly random scalar k (from the system's non-deterministic source), by
    // double-and-add; not normalised; k = 0 gives the zero point. Throws what std::random_device throws
    // when no entropy source is available.
    static mcl_bn128_G2 random_element();

    // z = 0 (both halves).
    bool is_zero() const;
    // The zero point, or z exactly mcl's one (z.c0 one, z.c1 zero).
    bool is_special() const;
    // The curve equation (Jacobian form unless z is one); every zero point passes. No subgroup check.
    bool is_well_formed() const;

    // Equality of group elements: this + (-other) has z = 0. Every Jacobian form of a point compares
    // equal, and so do any two zero points.
    bool operator==(const mcl_bn128_G2& other) const;
    bool operator!=(const mcl_bn128_G2& other) const;

    // The complete addition, all four names being the same operation: a zero operand gives the other
    // operand unchanged, equal points double (also when other is this very object), opposite points give
    // the all-zero point. No argument needs z = 1.
    mcl_bn128_G2 operator+(const mcl_bn128_G2& other) const;
    mcl_bn128_G2 add(const mcl_bn128_G2& other) const;
    mcl_bn128_G2 mixed_add(const mcl_bn128_G2& other) const;
    mcl_bn128_G2 gpu_add(const mcl_bn128_G2& other) const;
    // The same sum as add, with trace lines of the case taken and of the intermediate values on standard
    // output; for diagnosing sums.
    mcl_bn128_G2 add_debug(const mcl_bn128_G2& other) const;
    // (x, -y, z); a zero point gives the all-zero point.
    mcl_bn128_G2 operator-() const;
    // this + (-other).
    mcl_bn128_G2 operator-(const mcl_bn128_G2& other) const;
    // 2 * this; a zero point gives the all-zero point.
    mcl_bn128_G2 dbl() const;

    // In place, z becomes one (x <- x/z^2, y <- y/z^3) with one inversion; a zero point or a point
    // whose z is already one is left unchanged.
    void to_affine_coordinates();
    void to_special();
    // Normalises every point of vec with a single field inversion. Every point must be non-zero: a zero
    // point ends the process ("!el.isZero()"). Allocates two vectors of vec.size() elements.
    static void batch_to_special_all_non_zeros(std::vector<mcl_bn128_G2>& vec);

    // A square root of el. el must be a square: otherwise the process ends ("ok").
    static mcl::bn::Fp2 sqrt(const mcl::bn::Fp2& el);
};

static_assert(sizeof(mcl_bn128_G2) == 192, "a G2 point is x, y, z and nothing else");
static_assert(std::is_trivially_copyable<mcl_bn128_G2>::value, "G2 points are copied as bytes");
static_assert(std::is_standard_layout<mcl_bn128_G2>::value, "G2 coordinates are read in order");

}  // namespace libff

#endif  // LIBFF_ALGEBRA_CURVES_MCL_BN128_MCL_BN128_G2_HPP_
