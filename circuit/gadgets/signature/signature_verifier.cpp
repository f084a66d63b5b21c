/*
 * Verifies one slot's signature and enforces it when `required` is 1. It also rejects low-order
 * keys by doubling A three times and requiring a non-zero x. R and s are fresh variables filled
 * from the witness record before any sub-gadget runs. Only these fresh variables and A are needed
 * before the check itself can be computed.
 */
#include "circuit/gadgets/signature/signature_verifier.hpp"

#include "ethsnarks/src/jubjub/edwards_point.hpp"
#include "ethsnarks/src/utils.hpp"
#include "libsnark/gadgetlib1/gadgets/boolean_constraint.hpp"

namespace pelm {

SignatureVerifier::SignatureVerifier(ProtoboardT& pb, const ethsnarks::jubjub::Params& params,
                                     const Constants& constants, const ethsnarks::jubjub::VariablePointT& A,
                                     const VariableT& M, const VariableT& required,
                                     const std::string& annotation_prefix)
    : GadgetT(pb, annotation_prefix),
      constants(constants),
      R{ethsnarks::make_variable(pb, ""), ethsnarks::make_variable(pb, "")},
      s(ethsnarks::make_var_array(pb, FieldT::num_bits, "")),
      eddsa(pb, params, ethsnarks::jubjub::EdwardsPoint(params.base_x, params.base_y), A, R, s, M, ""),
      requireValid(pb, required, eddsa.result(), ""),
      keyTimes2(pb, params, A.x, A.y, ""),
      keyTimes4(pb, params, keyTimes2.result_x(), keyTimes2.result_y(), ""),
      keyTimes8(pb, params, keyTimes4.result_x(), keyTimes4.result_y(), ""),
      keyNotLowOrder(pb, keyTimes8.result_x(), ""),
      requireKeyNotLowOrder(pb, required, keyNotLowOrder.result(), "") {}

void SignatureVerifier::generate_r1cs_constraints() {
    eddsa.generate_r1cs_constraints();
    requireValid.generate_r1cs_constraints();
    // These constraints are what make s bits; EdDSA_Poseidon relies on its owner for them.
    for (const VariableT& bit : s) {
        libsnark::generate_boolean_r1cs_constraint<FieldT>(pb, bit);
    }
    keyTimes2.generate_r1cs_constraints();
    keyTimes4.generate_r1cs_constraints();
    keyTimes8.generate_r1cs_constraints();
    keyNotLowOrder.generate_r1cs_constraints();
    requireKeyNotLowOrder.generate_r1cs_constraints();
}

void SignatureVerifier::generate_r1cs_witness(Signature sig) {
    pb.val(R.x) = sig.Rx;
    pb.val(R.y) = sig.Ry;
    // R and the canonical bits of sig.s are assigned before eddsa's witness, which reads them.
    s.fill_with_bits_of_field_element(pb, sig.s);
    eddsa.generate_r1cs_witness();
    requireValid.generate_r1cs_witness();
    // The doublings need only A's values, so their order after the signature check is free of
    // dependencies.
    keyTimes2.generate_r1cs_witness();
    keyTimes4.generate_r1cs_witness();
    keyTimes8.generate_r1cs_witness();
    keyNotLowOrder.generate_r1cs_witness();
    requireKeyNotLowOrder.generate_r1cs_witness();
}

}  // namespace pelm
