#ifndef LIBFF_ALGEBRA_CURVES_MCL_BN128_MCL_BN128_ENCODING_HPP_
#define LIBFF_ALGEBRA_CURVES_MCL_BN128_MCL_BN128_ENCODING_HPP_

#include <istream>
#include <ostream>
#include <vector>

#include "libff/algebra/curves/mcl_bn128/mcl_bn128_g1.hpp"
#include "libff/algebra/curves/mcl_bn128/mcl_bn128_g2.hpp"
#include "libff/algebra/curves/mcl_bn128/mcl_bn128_gt.hpp"
#include "libff/algebra/curves/mcl_bn128/mcl_bn128_pairing.hpp"

namespace libff {

// Byte layouts of points and pairing values in key files. Every base-field element is written as its
// Montgomery form a*R mod q (R = 2^256): four 64-bit limbs, least significant first, each little-endian,
// 32 bytes in all ("field block"). The layout is the one GPU buffers hold, not the canonical value.
//
// Writers never fail on their own; stream errors stay in the stream state. Readers decode into a
// temporary and store it only when the whole record was read and checked, so on failure the target is
// unchanged. A reader throws std::runtime_error when the stream ends or fails inside a record and when
// a field block it keeps is not below q, and leaves the stream's fail state set whenever it throws.
// Points get no curve check. All of these need the curve set-up only for the value one; they may run on many
// threads, each with its own stream.

// G1 record, 97 bytes: flag byte '1' for the zero point, '0' otherwise, then x, y, z. A non-zero point
// is written from a normalised copy (z = one; the argument keeps its coordinates); a zero point is
// written with the coordinates it holds. Reading: flag '0' keeps x and y (both checked) and sets z to
// one whatever the z bytes hold; any other flag byte gives the all-zero point, the bytes read discarded.
std::ostream& operator<<(std::ostream& out, const mcl_bn128_G1& g);
std::istream& operator>>(std::istream& in, mcl_bn128_G1& g);

// G2 record, 193 bytes: the flag as for G1, then x.c0, x.c1, y.c0, y.c1, z.c0, z.c1; the same rules,
// flag '0' setting z to (one, 0).
std::ostream& operator<<(std::ostream& out, const mcl_bn128_G2& g);
std::istream& operator>>(std::istream& in, mcl_bn128_G2& g);

// G1 vector: the count in decimal, one byte "\n", then the count G1 records back to back. The reader
// skips white space before the count and accepts any one byte after it. It does not trust the count:
// room grows with the records actually read, so a count larger than the stream can hold throws when
// the records run out instead of reserving memory for it. On failure the vector is unchanged.
std::ostream& operator<<(std::ostream& out, const std::vector<mcl_bn128_G1>& v);
std::istream& operator>>(std::istream& in, std::vector<mcl_bn128_G1>& v);

// GT element, 384 bytes: its twelve field blocks in storage order (first degree-6 half, then the
// second; in each, three quadratic-extension elements, each c0 then c1). Every block is checked.
std::ostream& operator<<(std::ostream& out, const mcl_bn128_GT& e);
std::istream& operator>>(std::istream& in, mcl_bn128_GT& e);

// G1 pairing precomputation, 96 bytes: x, y, z of the stored point as they are. Every block is checked.
std::ostream& operator<<(std::ostream& out, const mcl_bn128_ate_G1_precomp& prec);
std::istream& operator>>(std::istream& in, mcl_bn128_ate_G1_precomp& prec);

// G2 pairing precomputation: the 192 bytes of Q as stored, the coefficient count in decimal, one byte
// "\n", then each coefficient's six field blocks (192 bytes). Every block is checked, and the reader
// throws unless the count is exactly mcl::bn::BN::param.precomputedQcoeffSize, the number the Miller
// loops read without a bound check.
std::ostream& operator<<(std::ostream& out, const mcl_bn128_ate_G2_precomp& prec);
std::istream& operator>>(std::istream& in, mcl_bn128_ate_G2_precomp& prec);

}  // namespace libff

#endif  // LIBFF_ALGEBRA_CURVES_MCL_BN128_MCL_BN128_ENCODING_HPP_
