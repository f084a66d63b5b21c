#ifndef LIBFF_ALGEBRA_CURVES_MCL_BN128_MCL_BN128_PRINT_HPP_
#define LIBFF_ALGEBRA_CURVES_MCL_BN128_MCL_BN128_PRINT_HPP_

#include "libff/algebra/curves/mcl_bn128/mcl_bn128_g1.hpp"
#include "libff/algebra/curves/mcl_bn128/mcl_bn128_g2.hpp"

namespace libff {

// Text forms of points on standard output, for diagnostics. A zero point prints "O" and a newline; any
// other point prints "(" x " : " y " : " z ")" and a newline, each coordinate as a number (not its
// Montgomery form) in the base the flags of standard output select: decimal, or hexadecimal on a hex
// stream ("0x" only under showbase). A G2 coordinate prints as c0, a blank, c1. The points are not
// changed. Writing to standard output from several threads at once interleaves the lines.

// The coordinates as stored, without normalisation.
void print_coordinates(const mcl_bn128_G1& g);
void print_coordinates(const mcl_bn128_G2& g);
// The coordinates of a normalised copy, so a non-zero point shows z as 1 (G2: "1 0").
void print(const mcl_bn128_G1& g);
void print(const mcl_bn128_G2& g);

}  // namespace libff

#endif  // LIBFF_ALGEBRA_CURVES_MCL_BN128_MCL_BN128_PRINT_HPP_
