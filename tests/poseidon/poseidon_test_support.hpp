/*
 * Shared helpers for the typed Poseidon gadget tests. Each InstanceType fixes a width,
 * partial-round count and input count, and `own` counts one instance's variables and constraints;
 * for example, width 5 with 52 partial rounds gives 3 * (30 + 52) + 1 = 247. layout_of and
 * hashes_of pick the golden rows of poseidon_cases that match a type's width and input count.
 */
#ifndef TESTS_POSEIDON_POSEIDON_TEST_SUPPORT_HPP_
#define TESTS_POSEIDON_POSEIDON_TEST_SUPPORT_HPP_

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "ethsnarks/src/ethsnarks.hpp"
#include "ethsnarks/src/gadgets/poseidon/poseidon_gadget.hpp"
#include "libff/algebra/fields/bigint.hpp"
#include "tests/poseidon/poseidon_cases.hpp"

namespace poseidon_test {

using ethsnarks::FieldT;
using ethsnarks::ProtoboardT;
using ethsnarks::VariableArrayT;
using ethsnarks::VariableT;

// One instance type with its parameters spelled out for the tests.
template <unsigned t, unsigned P, unsigned n>
struct InstanceType {
    using Gadget = ethsnarks::Poseidon_gadget_T<t, 1, 6, P, n, 1, true>;
    static constexpr unsigned width = t;
    static constexpr unsigned partial_rounds = P;
    static constexpr unsigned inputs = n;
    // Variables and constraints of one instance: three per S-box (6 full rounds of t, P partial of one)
    // and the output.
    static constexpr unsigned own = 3 * (6 * t + P) + 1;
};

using Width5OneInput = InstanceType<5, 52, 1>;
using Width5FourInputs = InstanceType<5, 52, 4>;
using Width6 = InstanceType<6, 52, 5>;
using Width8 = InstanceType<8, 53, 7>;
using Width9 = InstanceType<9, 53, 8>;
using AllTypes = ::testing::Types<Width5OneInput, Width5FourInputs, Width6, Width8, Width9>;

// Parses base-10 text into a 4-limb bigint, then converts that into a field element.
inline FieldT from_decimal(const char* text) {
    return FieldT(libff::bigint<4>(text));
}

inline VariableArrayT allocate_inputs(ProtoboardT& pb, size_t n) {
    VariableArrayT inputs;
    inputs.allocate(pb, n);
    return inputs;
}

// Checks every constraint added so far against the values currently on the board.
inline bool satisfied(const ProtoboardT& pb) {
    return pb.constraint_system.is_satisfied(pb.values);
}

template <typename Type>
const poseidon_cases::Layout& layout_of() {
    // Linear search that returns the first layout whose width and input count both match.
    for (const poseidon_cases::Layout& layout : poseidon_cases::layouts) {
        if (layout.t == Type::width && layout.inputs == Type::inputs) {
            return layout;
        }
    }
    // A type listed in AllTypes that has no golden layout fails its test with this exception.
    throw std::logic_error("no golden layout");
}

template <typename Type>
std::vector<const poseidon_cases::Hash*> hashes_of() {
    std::vector<const poseidon_cases::Hash*> result;
    // Collects pointers into poseidon_cases::hashes. The result is empty, not an error, when no
    // row matches.
    for (const poseidon_cases::Hash& hash : poseidon_cases::hashes) {
        if (hash.t == Type::width && hash.inputs_count == Type::inputs) {
            result.push_back(&hash);
        }
    }
    return result;
}

}  // namespace poseidon_test

#endif  // TESTS_POSEIDON_POSEIDON_TEST_SUPPORT_HPP_
