#pragma once
// The optimal ate pairing on BN254: G2 line precomputation, Miller loops for one and two pairs, and the
// final exponentiation onto the target group (the r-th roots of unity in F_q12).
//
// Everything here needs mcl::bn::initPairing() to have run. Afterwards all functions are pure functions of
// their arguments and may run concurrently; outputs may alias inputs of the same type.

#include <cstddef>

#include "mcl/curve_param.hpp"
#include "mcl/ec.hpp"
#include "mcl/fp12.hpp"
#include "mcl/fp6.hpp"
#include "mcl/naf.hpp"

namespace mcl {
namespace bn {

namespace local {

// The constants of the pairing that callers size their buffers with.
struct Param {
    CurveParam cp;
    // Number of line coefficients precomputeG2 writes and the Miller loops read.
    size_t precomputedQcoeffSize;
};

// The optimal ate loop runs over the digits of 6z + 2: one doubling per digit below the top one, one
// addition of +-Q per non-zero digit below the top one, then the two Frobenius lines; each step consumes
// one line coefficient.
inline constexpr SignedDigits kAteLoop = nonAdjacentForm(static_cast<unsigned __int128>(BN_SNARK1.z) * 6 + 2);
inline constexpr size_t kAteLoopCoeffCount =
    static_cast<size_t>(kAteLoop.length - 1) + static_cast<size_t>(kAteLoop.nonZero - 1) + 2;
// The hard part of the final exponentiation raises to z over its digits.
inline constexpr SignedDigits kZDigits = nonAdjacentForm(BN_SNARK1.z);

// y = x^((q^4 - q^2 + 1) / r) for x in the cyclotomic subgroup (any output of the easy part of finalExp),
// computed as exactly that power with three powers by z, Frobenius maps and a fixed product chain. For x
// outside that subgroup the result is some fixed function of x without meaning.
void expHardPartBN(Fp12& y, const Fp12& x);

}  // namespace local

namespace BN {
inline constexpr local::Param param{BN_SNARK1, local::kAteLoopCoeffCount};
}  // namespace BN

// Writes the BN::param.precomputedQcoeffSize line coefficients of the Miller loop for Q into coeff, which
// must have room for them. Q may be in any Jacobian scaling: a normalised copy is used, so every scaling of
// the same point gives the same coefficients. For the zero point the coefficients make every line the
// constant y(P), so the Miller value lies in F_q and the final exponentiation maps it to one. Q is meant
// to be in G2; for other points the coefficients are still written but mean nothing.
void precomputeG2(Fp6* coeff, const G2& Q);

// f = the Miller value of P and the point whose coefficients coeff holds (BN::param.precomputedQcoeffSize
// of them, unchecked). A zero P gives exactly one. P may be in any Jacobian scaling.
void precomputedMillerLoop(Fp12& f, const G1& P, const Fp6* coeff);

// f = the product of the Miller values of (P1, coeff1) and (P2, coeff2), computed in one loop that shares
// the squarings. A zero point contributes the factor one.
void precomputedMillerLoop2(Fp12& f, const G1& P1, const Fp6* coeff1, const G1& P2, const Fp6* coeff2);

// f = the Miller value of (P, Q), precomputing Q on the stack.
void millerLoop(Fp12& f, const G1& P, const G2& Q);

// y = x^((q^12 - 1) / r): the easy part x^((q^6 - 1)(q^2 + 1)) followed by expHardPartBN. Maps products to
// products and conj(x) to the inverse of the result. x must be non-zero; zero gives zero.
void finalExp(Fp12& y, const Fp12& x);

// f = the reduced pairing e(P, Q) = finalExp(millerLoop(P, Q)); one when either point is zero.
void pairing(Fp12& f, const G1& P, const G2& Q);

}  // namespace bn
}  // namespace mcl
