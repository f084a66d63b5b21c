/*
 * Checks s·B = R + H·A and reports the result in `valid` without enforcing it. Each sub-gadget
 * reads the outputs of those built before it. Construction, constraints and witness all follow the
 * members' declaration order: hashRAM before hA, then hA before rhs.
 */
#include "circuit/gadgets/signature/eddsa_poseidon.hpp"

namespace pelm {

EdDSA_Poseidon::EdDSA_Poseidon(ProtoboardT& pb, const ethsnarks::jubjub::Params& params,
                               const ethsnarks::jubjub::EdwardsPoint& B,
                               const ethsnarks::jubjub::VariablePointT& A,
                               const ethsnarks::jubjub::VariablePointT& R, const VariableArrayT& s,
                               const VariableT& M, const std::string& annotation_prefix)
    : GadgetT(pb, annotation_prefix),
      validatorR(pb, params, R.x, R.y, ""),
      lhs(pb, params, B.x, B.y, s, ""),
      hashRAM(pb, R, A, M, ""),
      hA(pb, params, A.x, A.y, hashRAM.bits(), ""),
      rhs(pb, params, R.x, R.y, hA.result_x(), hA.result_y(), ""),
      equalX(pb, lhs.result_x(), rhs.result_x(), ""),
      equalY(pb, lhs.result_y(), rhs.result_y(), ""),
      valid(pb, {equalX.result(), equalY.result()}, "") {}

void EdDSA_Poseidon::generate_r1cs_constraints() {
    validatorR.generate_r1cs_constraints();
    lhs.generate_r1cs_constraints();
    hashRAM.generate_r1cs_constraints();
    hA.generate_r1cs_constraints();
    rhs.generate_r1cs_constraints();
    equalX.generate_r1cs_constraints();
    equalY.generate_r1cs_constraints();
    valid.generate_r1cs_constraints();
}

void EdDSA_Poseidon::generate_r1cs_witness() {
    validatorR.generate_r1cs_witness();
    lhs.generate_r1cs_witness();
    // Needs the values of R, A and M; hA reads the bits it produces.
    hashRAM.generate_r1cs_witness();
    hA.generate_r1cs_witness();
    rhs.generate_r1cs_witness();
    equalX.generate_r1cs_witness();
    equalY.generate_r1cs_witness();
    valid.generate_r1cs_witness();
}

}  // namespace pelm
