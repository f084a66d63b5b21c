/*
 * Builds a one-hot selection as a chain of ternaries. Each link picks its own value when its
 * selector bit is set, otherwise the previous link's result, and the first link falls back to
 * zero. The result is the last link's output.
 */
#include "circuit/gadgets/math/select_gadget.hpp"

#include <cstddef>

#include "kestro/utils/failure.hpp"

namespace pelm {

SelectGadget::SelectGadget(ProtoboardT& pb, const Constants& constants, const VariableArrayT& selector,
                           const std::vector<VariableT>& values, const std::string& annotation_prefix)
    : GadgetT(pb, annotation_prefix) {
    // Both checks run before the loop, so bad input allocates nothing.
    CHECK_OP(values.size(), ==, selector.size()) << "";
    CHECK(!values.empty()) << "nothing to select from";
    // Reserving prevents reallocation, so the reference from ternaries.back().result() stays valid
    // while emplace_back constructs the next link. Example: selector 0,1,0 with values 7,8,9 gives
    // links 0, 8, 8.
    ternaries.reserve(values.size());
    for (size_t i = 0; i < values.size(); ++i) {
        ternaries.emplace_back(pb, selector[i], values[i],
                               i == 0 ? constants.zero : ternaries.back().result(), "");
    }
}

void SelectGadget::generate_r1cs_constraints() {
    for (TernaryGadget& ternary : ternaries) {
        // false leaves booleanity of the selector bits to their producer.
        ternary.generate_r1cs_constraints(false);
    }
}

void SelectGadget::generate_r1cs_witness() {
    for (TernaryGadget& ternary : ternaries) {
        ternary.generate_r1cs_witness();
    }
}

}  // namespace pelm
