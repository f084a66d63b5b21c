#ifndef LIBFF_ALGEBRA_CURVES_MCL_BN128_MCL_BN128_G1_HPP_
#define LIBFF_ALGEBRA_CURVES_MCL_BN128_MCL_BN128_G1_HPP_

#include <string>
#include <type_traits>
#include <vector>

#include "mcl/ec.hpp"
#include "mcl/fp.hpp"

namespace libff {

// A point of G1, the curve y^2 = x^3 + 3 over the base field, held as one mcl point in Jacobian
// coordinates (x, y, z) over mcl::bn::Fp: for z != 0 the affine point (x/z^2, y/z^3); every point with
// z = 0 is the zero point, whatever x and y hold. The coordinates are mcl's Montgomery limbs, which key
// files and GPU buffers copy as they are.
//
// Value type: 96 bytes, trivially copyable, no heap. Every member works through mcl's process-wide
// curve parameters, so nothing here may run before the curve set-up (mcl_bn128_pp::init_public_params);
// afterwards every member is a pure function of its operands and may run on any number of threads at
// once. Arithmetic allocates nothing. There is no subgroup check anywhere: a point of the curve outside
// the prime-order subgroup is accepted like any other.
class mcl_bn128_G1 {
  public:
    mcl::bn::G1 pt;

    // The fixed-base window-size table (entry i: the smallest number of scalars from which window width
    // i + 1 is chosen, 0 for never) and the wNAF table; empty until the curve set-up fills them, only
    // read afterwards.
    static std::vector<size_t>& wnaf_window_table();
    static std::vector<size_t>& fixed_base_exp_window_table();

    // The process-wide zero point (0, 1, 0) and generator (1, 2, 1); all-zero until the curve set-up
    // writes them, only read afterwards.
    static mcl_bn128_G1& G1_zero();
    static mcl_bn128_G1& G1_one();

    // All three coordinates 0: a zero point, though not bit-identical to zero() (whose y is 1).
    mcl_bn128_G1() = default;
    // Reads x, then y, then z with mcl's base-field text reader in its automatic mode (decimal, "0x"
    // hexadecimal or "0b" binary, optional leading "-"), storing each right after reading it; no
    // normalisation, no curve check. A text that is not a field element below q throws
    // cybozu::Exception "fp:load:0"; the coordinates read before it stay.
    mcl_bn128_G1(const std::string& x, const std::string& y, const std::string& z);

    // Copies of G1_zero() and G1_one().
    static mcl_bn128_G1 zero();
    static mcl_bn128_G1 one();
    // k * one() for a uniformly random scalar k (from the system's non-deterministic source), by
    // double-and-add; not normalised; k = 0 gives the zero point. Throws what std::random_device throws
    // when no entropy source is available.
    static mcl_bn128_G1 random_element();

    // z = 0.
    bool is_zero() const;
    // The zero point, or z exactly mcl's one.
    bool is_special() const;
    // The curve equation (Jacobian form unless z is one); every zero point passes. No subgroup check.
    bool is_well_formed() const;

    // Equality of group elements: this + (-other) has z = 0. Every Jacobian form of a point compares
    // equal, and so do any two zero points.
    bool operator==(const mcl_bn128_G1& other) const;
    bool operator!=(const mcl_bn128_G1& other) const;

    // The complete addition, all four names being the same operation: a zero operand gives the other
    // operand unchanged, equal points double (also when other is this very object), opposite points give
    // the all-zero point. No argument needs z = 1.
    mcl_bn128_G1 operator+(const mcl_bn128_G1& other) const;
    mcl_bn128_G1 add(const mcl_bn128_G1& other) const;
    mcl_bn128_G1 mixed_add(const mcl_bn128_G1& other) const;
    mcl_bn128_G1 gpu_add(const mcl_bn128_G1& other) const;
    // (x, -y, z); a zero point gives the all-zero point.
    mcl_bn128_G1 operator-() const;
    // this + (-other).
    mcl_bn128_G1 operator-(const mcl_bn128_G1& other) const;
    // 2 * this; a zero point gives the all-zero point.
    mcl_bn128_G1 dbl() const;

    // In place, z becomes one (x <- x/z^2, y <- y/z^3) with one inversion; a zero point or a point
    // whose z is already one is left unchanged.
    void to_affine_coordinates();
    void to_special();
    // Normalises every point of vec with a single field inversion. Every point must be non-zero: a zero
    // point ends the process ("!el.isZero()"). Allocates two vectors of vec.size() elements.
    static void batch_to_special_all_non_zeros(std::vector<mcl_bn128_G1>& vec);

    // A square root of el. el must be a square: otherwise the process ends ("ok").
    static mcl::bn::Fp sqrt(const mcl::bn::Fp& el);
};

static_assert(sizeof(mcl_bn128_G1) == 96, "a G1 point is x, y, z and nothing else");
static_assert(std::is_trivially_copyable<mcl_bn128_G1>::value, "G1 points are copied as bytes");
static_assert(std::is_standard_layout<mcl_bn128_G1>::value, "G1 coordinates are read in order");

}  // namespace libff

#endif  // LIBFF_ALGEBRA_CURVES_MCL_BN128_MCL_BN128_G1_HPP_
