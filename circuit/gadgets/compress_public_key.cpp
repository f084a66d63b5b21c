/*
 * Checks that a public key lies on the twisted Edwards curve and produces its compressed form. The
 * witness recovers x² from y, takes a square root, normalises it to the smaller root and picks the
 * sign that reproduces x. The constructor chains the sub-gadgets so that each reads an earlier
 * one's result, and both constraints and witness must walk them in that same order.
 */
#include "circuit/gadgets/compress_public_key.hpp"

#include <stdexcept>

#include "ethsnarks/src/utils.hpp"
#include "libsnark/gadgetlib1/r1cs_constraint.hpp"
#include "libsnark/gadgetlib1/witness_error.hpp"

namespace pelm {

CompressPublicKey::CompressPublicKey(ProtoboardT& pb, const ethsnarks::jubjub::Params& params,
                                     const Constants& constants, const VariableT& x, const VariableT& y,
                                     const std::string& annotation_prefix)
    : GadgetT(pb, annotation_prefix),
      params(params),
      constants(constants),
      y(y),
      ySquared(ethsnarks::make_variable(pb, "")),
      ySquaredMinusOne(ethsnarks::make_variable(pb, "")),
      denominator(ethsnarks::make_variable(pb, "")),
      denominatorInverse(ethsnarks::make_variable(pb, "")),
      xSquared(ethsnarks::make_variable(pb, "")),
      root(ethsnarks::make_variable(pb, "")),
      negRoot(pb, constants.zero, root, ""),
      rootIsSmaller(pb, root, negRoot.result(), ""),
      absRoot(pb, rootIsSmaller.result(), root, negRoot.result(), ""),
      negAbsRoot(pb, constants.zero, absRoot.result(), ""),
      isNegative(pb, negAbsRoot.result(), x, ""),
      xCandidate(pb, isNegative.result(), negAbsRoot.result(), absRoot.result(), ""),
      yIsZero(pb, y, constants.zero, ""),
      xExpected(pb, yIsZero.result(), constants.zero, xCandidate.result(), ""),
      requireX(pb, x, xExpected.result(), ""),
      yBits(pb, y, "") {}

void CompressPublicKey::generate_r1cs_constraints() {
    const LinearCombinationT one(FieldT::one());
    auto& cs = pb.constraint_system;
    // From a·x² + y² = 1 + d·x²·y² follows x² = (y² − 1)/(d·y² − a). These constraints compute it
    // step by step, and denominator × inverse = 1 also rules out a zero denominator.
    cs.add_constraint(libsnark::r1cs_constraint<FieldT>(y, y, ySquared));
    cs.add_constraint(libsnark::r1cs_constraint<FieldT>(ySquared - one, one, ySquaredMinusOne));
    cs.add_constraint(libsnark::r1cs_constraint<FieldT>(
        LinearCombinationT(params.d * ySquared) - LinearCombinationT(params.a), one, denominator));
    cs.add_constraint(libsnark::r1cs_constraint<FieldT>(denominator, denominatorInverse, one));
    cs.add_constraint(libsnark::r1cs_constraint<FieldT>(ySquaredMinusOne, denominatorInverse, xSquared));
    // Either square root satisfies this; absRoot maps both to the same smaller one, so the
    // prover's choice of root changes nothing after this point.
    cs.add_constraint(libsnark::r1cs_constraint<FieldT>(root, root, xSquared));
    negRoot.generate_r1cs_constraints();
    rootIsSmaller.generate_r1cs_constraints();
    absRoot.generate_r1cs_constraints(true);
    negAbsRoot.generate_r1cs_constraints();
    // For root = r − 5, negRoot = 5 is the smaller, so absRoot = 5 and negAbsRoot = r − 5; then x
    // = r − 5 gives sign 1 and x = 5 gives sign 0.
    isNegative.generate_r1cs_constraints();
    xCandidate.generate_r1cs_constraints(true);
    yIsZero.generate_r1cs_constraints();
    // With y = 0 every curve point has x² = 1/a, which is not zero, yet xExpected is forced to 0,
    // so only the empty key passes when y = 0.
    xExpected.generate_r1cs_constraints(true);
    requireX.generate_r1cs_constraints();
    yBits.generate_r1cs_constraints();
}

void CompressPublicKey::generate_r1cs_witness() {
    const FieldT yValue = pb.val(y);
    pb.val(ySquared) = yValue.squared();
    pb.val(ySquaredMinusOne) = pb.val(ySquared) - FieldT::one();
    pb.val(denominator) = params.d * pb.val(ySquared) - params.a;
    // Never zero: a is a square and d is not, so d·y² = a has no solution.
    pb.val(denominatorInverse) = pb.val(denominator).inverse();
    pb.val(xSquared) = pb.val(ySquaredMinusOne) * pb.val(denominatorInverse);
    try {
        pb.val(root) = pb.val(xSquared).sqrt();
    } catch (const std::invalid_argument&) {
        throw libsnark::WitnessError("public key: no curve point has the y coordinate of the key");
    }
    negRoot.generate_r1cs_witness();
    rootIsSmaller.generate_r1cs_witness();
    absRoot.generate_r1cs_witness();
    negAbsRoot.generate_r1cs_witness();
    isNegative.generate_r1cs_witness();
    xCandidate.generate_r1cs_witness();
    yIsZero.generate_r1cs_witness();
    xExpected.generate_r1cs_witness();
    // requireX gets no witness call: it allocates nothing and only adds x × 1 = xExpected.
    yBits.generate_r1cs_witness();
}

}  // namespace pelm
