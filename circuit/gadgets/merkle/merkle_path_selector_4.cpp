/*
 * Builds one level of a quaternary Merkle path, placing a node among its four children from two
 * address bits. The or and the and of the bits are built first because ternaries 0 and 5 select on
 * them. Entries 2 and 4 select between a sibling and the results of entries 1 and 3. The witness
 * follows the same order, so every selector value exists before it is read.
 */
#include "circuit/gadgets/merkle/merkle_path_selector_4.hpp"

#include "kestro/utils/failure.hpp"

namespace pelm {

merkle_path_selector_4::merkle_path_selector_4(ProtoboardT& pb, const VariableT& input,
                                               std::vector<VariableT> sideNodes, const VariableT& bit0,
                                               const VariableT& bit1, const std::string& annotation_prefix)
    : GadgetT(pb, annotation_prefix), bitOr(pb, {bit0, bit1}, ""), bitAnd(pb, {bit0, bit1}, "") {
    CHECK_OP(sideNodes.size(), ==, 3) << "invalid 4-bin merkle tree";
    // With six slots reserved, the vector does not reallocate while entries 2 and 4 are built from
    // the results of entries 1 and 3.
    ternaries.reserve(6);
    ternaries.emplace_back(pb, bitOr.result(), sideNodes[0], input, "");
    ternaries.emplace_back(pb, bit0, input, sideNodes[0], "");
    // Example for p = 2 (bit0 0, bit1 1): entry 1 gives sideNodes[0] and this entry gives
    // sideNodes[1], the second child.
    ternaries.emplace_back(pb, bit1, sideNodes[1], ternaries[1].result(), "");
    ternaries.emplace_back(pb, bit0, sideNodes[2], input, "");
    ternaries.emplace_back(pb, bit1, ternaries[3].result(), sideNodes[1], "");
    ternaries.emplace_back(pb, bitAnd.result(), input, sideNodes[2], "");
}

VariableArrayT merkle_path_selector_4::children() const {
    return {ternaries[0].result(), ternaries[2].result(), ternaries[4].result(), ternaries[5].result()};
}

void merkle_path_selector_4::generate_r1cs_constraints() {
    bitOr.generate_r1cs_constraints();
    bitAnd.generate_r1cs_constraints();
    for (TernaryGadget& ternary : ternaries) {
        // Passing false leaves out the booleanity of the selector bits.
        ternary.generate_r1cs_constraints(false);
    }
}

void merkle_path_selector_4::generate_r1cs_witness() {
    bitOr.generate_r1cs_witness();
    bitAnd.generate_r1cs_witness();
    for (TernaryGadget& ternary : ternaries) {
        ternary.generate_r1cs_witness();
    }
}

}  // namespace pelm
