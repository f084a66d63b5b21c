#ifndef CIRCUIT_GADGETS_COMPRESS_PUBLIC_KEY_HPP_
#define CIRCUIT_GADGETS_COMPRESS_PUBLIC_KEY_HPP_

#include <string>

#include "circuit/gadgets/math/constants.hpp"
#include "circuit/gadgets/math/equal_gadget.hpp"
#include "circuit/gadgets/math/lt_field_gadget.hpp"
#include "circuit/gadgets/math/require_equal_gadget.hpp"
#include "circuit/gadgets/math/ternary_gadget.hpp"
#include "circuit/gadgets/math/unsafe_sub_gadget.hpp"
#include "circuit/utils/circuit_types.hpp"
#include "ethsnarks/src/gadgets/field2bits_strict.hpp"
#include "ethsnarks/src/jubjub/params.hpp"

namespace pelm {

/// Proves that the key (x, y) is a point of a·x² + y² = 1 + d·x²·y² or the empty key (0, 0), and gives
/// the parts of its 256-bit compressed form y + 2^255·sign: the 254 bits of y (least significant first)
/// and the sign bit. The sign is 1 exactly when x is the larger of the two roots ±x as integers in
/// [0, r) (x > (r − 1)/2), and for x = 0 when y ≠ 0; the empty key has sign 0. Both comparisons go
/// through unique (strict) bit decompositions, so a prover cannot choose the sign or the y bits.
///
/// Allocates ySquared, ySquaredMinusOne, denominator, denominatorInverse, xSquared and root, then the
/// variables of negRoot, rootIsSmaller, absRoot, negAbsRoot, isNegative, xCandidate, yIsZero, xExpected
/// and yBits, in this order; adds the six constraints of the curve equation, those of the sub-gadgets
/// in the same order with x × 1 = xExpected before yBits': 2874 variables and 3053 constraints.
///
/// Holds `params` and `constants` by reference; they must outlive the gadget. A copy names the same
/// variables and allocates nothing.
class CompressPublicKey : public GadgetT {
  public:
    const ethsnarks::jubjub::Params& params;
    const Constants& constants;
    const VariableT y;

    const VariableT ySquared;
    const VariableT ySquaredMinusOne;
    const VariableT denominator;
    const VariableT denominatorInverse;
    const VariableT xSquared;
    const VariableT root;

    UnsafeSubGadget negRoot;
    LtFieldGadget rootIsSmaller;
    TernaryGadget absRoot;
    UnsafeSubGadget negAbsRoot;
    EqualGadget isNegative;
    TernaryGadget xCandidate;
    EqualGadget yIsZero;
    TernaryGadget xExpected;
    RequireEqualGadget requireX;
    ethsnarks::field2bits_strict yBits;

    CompressPublicKey(ProtoboardT& pb, const ethsnarks::jubjub::Params& params, const Constants& constants,
                      const VariableT& x, const VariableT& y, const std::string& annotation_prefix);

    void generate_r1cs_constraints();

    /// Needs the values of x and y. Throws libsnark::WitnessError, leaving the gadget's values partly
    /// written, when no point of the curve has this y (x² would have to be a non-square): the key comes
    /// from the job's data, so that job fails and the circuit stays usable. Any other key completes; one
    /// whose x does not belong to y leaves x × 1 = xExpected unsatisfied.
    void generate_r1cs_witness();

    /// 1 when x is the larger root (see above).
    const VariableT& sign() const { return isNegative.result(); }
    /// y's canonical bits, least significant first.
    const VariableArrayT& result() const { return yBits.result(); }
};

}  // namespace pelm

#endif  // CIRCUIT_GADGETS_COMPRESS_PUBLIC_KEY_HPP_
