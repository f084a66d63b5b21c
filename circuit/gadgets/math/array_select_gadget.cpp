/*
 * Selects one array by a one-hot selector using a chain of array ternaries. Each ternary keeps its
 * own array when its bit is set and otherwise passes on the previous ternary's result, so the last
 * result holds the pick.
 */
#include "circuit/gadgets/math/array_select_gadget.hpp"

#include <cstddef>

#include "kestro/utils/failure.hpp"

namespace pelm {

ArraySelectGadget::ArraySelectGadget(ProtoboardT& pb, const Constants& constants,
                                     const VariableArrayT& selector,
                                     const std::vector<VariableArrayT>& values,
                                     const std::string& annotation_prefix)
    : GadgetT(pb, annotation_prefix) {
    CHECK_OP(values.size(), ==, selector.size()) << "";
    CHECK(!values.empty()) << "nothing to select from";
    // The zeros take values[0]'s length. Each later ternary compares its array with the previous
    // result of that length, and that comparison is where arrays of the wrong length fail.
    const VariableArrayT zeros(values[0].size(), constants.zero);
    arrayTernaries.reserve(values.size());
    for (size_t i = 0; i < values.size(); ++i) {
        arrayTernaries.emplace_back(pb, selector[i], values[i],
                                    i == 0 ? zeros : arrayTernaries.back().result(), "");
    }
}

void ArraySelectGadget::generate_r1cs_constraints() {
    for (ArrayTernaryGadget& arrayTernary : arrayTernaries) {
        arrayTernary.generate_r1cs_constraints(true);
    }
}

void ArraySelectGadget::generate_r1cs_witness() {
    for (ArrayTernaryGadget& arrayTernary : arrayTernaries) {
        arrayTernary.generate_r1cs_witness();
    }
}

}  // namespace pelm
