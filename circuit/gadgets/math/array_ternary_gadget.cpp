/*
 * Applies one shared selector bit across two arrays, using one TernaryGadget per element and
 * collecting their results in order.
 */
#include "circuit/gadgets/math/array_ternary_gadget.hpp"

#include <cstddef>

#include "kestro/utils/failure.hpp"
#include "libsnark/gadgetlib1/gadgets/boolean_constraint.hpp"

namespace pelm {

ArrayTernaryGadget::ArrayTernaryGadget(ProtoboardT& pb, const VariableT& b, const VariableArrayT& x,
                                       const VariableArrayT& y, const std::string& annotation_prefix)
    : GadgetT(pb, annotation_prefix), b(b) {
    CHECK_OP(x.size(), ==, y.size()) << "(b ? A[] : B[]) unmatched A & B size";
    ternaries.reserve(y.size());
    for (size_t i = 0; i < x.size(); ++i) {
        ternaries.emplace_back(pb, b, x[i], y[i], "");
        results.push_back(ternaries.back().result());
    }
}

void ArrayTernaryGadget::generate_r1cs_constraints(bool enforceBitness) {
    if (enforceBitness) {
        // b is constrained here at most once, and each element's ternary is told not to repeat it;
        // when false is passed, the caller must constrain b elsewhere.
        libsnark::generate_boolean_r1cs_constraint<FieldT>(pb, b);
    }
    for (TernaryGadget& ternary : ternaries) {
        ternary.generate_r1cs_constraints(false);
    }
}

void ArrayTernaryGadget::generate_r1cs_witness() {
    // Needs the values of b and of both arrays.
    for (TernaryGadget& ternary : ternaries) {
        ternary.generate_r1cs_witness();
    }
}

}  // namespace pelm
