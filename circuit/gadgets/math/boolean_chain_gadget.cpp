/*
 * Builds the left fold that AND and OR chains share. The constructor sizes `results` with one
 * fresh variable for each input after the first. generate_chain_constraints and
 * generate_chain_witness then walk the same index pattern, so constraint k and witness step k
 * always describe the same partial result. The `complemented` flag turns the product chain into
 * its De Morgan dual by mapping every term to 1 − x.
 */
#include "circuit/gadgets/math/boolean_chain_gadget.hpp"

#include <cstddef>
#include <iostream>

#include "ethsnarks/src/utils.hpp"
#include "kestro/utils/failure.hpp"
#include "libsnark/gadgetlib1/r1cs_constraint.hpp"

namespace pelm {

BooleanChainGadget::BooleanChainGadget(ProtoboardT& pb, const std::vector<VariableT>& inputs,
                                       const char* message, const std::string& annotation_prefix)
    : GadgetT(pb, annotation_prefix), inputs(inputs) {
    // The check must come before the reserve: with an empty `inputs`, inputs.size() − 1 would wrap
    // around to a huge count.
    CHECK_OP(1, <, inputs.size()) << message;
    results.reserve(inputs.size() - 1);
    for (size_t i = 1; i < inputs.size(); ++i) {
        results.push_back(ethsnarks::make_variable(pb, ""));
    }
}

void BooleanChainGadget::generate_chain_constraints(const char* name, bool complemented) {
    if (inputs.size() > 3) {
        std::cout << "[" << name << "] unexpected input length " << inputs.size() << std::endl;
    }
    // The lambda is applied to all three terms. For example, complemented with a0 = 1 and a1 = 0:
    // (1 − 1) × (1 − 0) = 0 = 1 − r0, so r0 = 1.
    const auto side = [complemented](const VariableT& v) {
        return complemented ? FieldT::one() - v : LinearCombinationT(v);
    };
    pb.constraint_system.add_constraint(
        libsnark::r1cs_constraint<FieldT>(side(inputs[0]), side(inputs[1]), side(results[0])));
    // r(i−2) is already the fold of a0 to a(i−1), so combining it with a(i) makes r(i−1) cover a0
    // to a(i).
    for (size_t i = 2; i < inputs.size(); ++i) {
        pb.constraint_system.add_constraint(
            libsnark::r1cs_constraint<FieldT>(side(inputs[i]), side(results[i - 2]), side(results[i - 1])));
    }
}

void BooleanChainGadget::generate_chain_witness(bool complemented) {
    const auto c = [complemented](const FieldT& x) { return complemented ? FieldT::one() - x : x; };
    // Each step reads the partial result written just before it, so the loop must run front to
    // back. For OR with a0 = 0 and a1 = 1: c(0)·c(1) = 1·0 = 0, and c(0) = 1, so r0 = 1.
    pb.val(results[0]) = c(c(pb.val(inputs[0])) * c(pb.val(inputs[1])));
    for (size_t i = 2; i < inputs.size(); ++i) {
        pb.val(results[i - 1]) = c(c(pb.val(inputs[i])) * c(pb.val(results[i - 2])));
    }
}

}  // namespace pelm
