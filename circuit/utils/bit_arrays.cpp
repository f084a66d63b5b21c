/*
 * Rearranges arrays of circuit variables and ties two variables together. flattenReverse copies
 * each input array backwards, then joins the copies with ethsnarks::flatten, and reverse is its
 * one-array case. subArray copies a bounds-checked window of indices, and requireEqual adds one
 * constraint to the protoboard.
 */
#include "circuit/utils/bit_arrays.hpp"

#include <cstddef>

#include "ethsnarks/src/utils.hpp"
#include "libff/common/invariant.hpp"
#include "libsnark/gadgetlib1/r1cs_constraint.hpp"

namespace pelm {

VariableArrayT flattenReverse(const std::vector<VariableArrayT>& arrays) {
    std::vector<VariableArrayT> reversed;
    reversed.reserve(arrays.size());
    for (const VariableArrayT& array : arrays) {
        reversed.emplace_back(array.rbegin(), array.rend());
    }
    return ethsnarks::flatten(reversed);
}

VariableArrayT reverse(const VariableArrayT& array) {
    return flattenReverse({array});
}

VariableArrayT subArray(const VariableArrayT& array, unsigned int start, unsigned int length) {
    // The sum is taken in size_t so that start + length cannot wrap around in unsigned int and
    // slip past the check.
    libff::enforce_invariant(size_t(start) + length <= array.size(), "start + length <= array.size()");
    return VariableArrayT(array.begin() + start, array.begin() + start + length);
}

void requireEqual(ProtoboardT& pb, const VariableT& a, const VariableT& b, const std::string& annotation) {
    static_cast<void>(annotation);
    pb.constraint_system.add_constraint(
        libsnark::r1cs_constraint<FieldT>(a, LinearCombinationT(FieldT::one()), b));
}

}  // namespace pelm
