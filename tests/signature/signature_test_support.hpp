/*
 * Helpers shared by the signature tests: conversion of decimal text to field elements and curve
 * points, and ConstantsBoard. ConstantsBoard puts the block's constants and their witness on the
 * board before any gadget, so failing constraints can be reported relative to the gadget under
 * test.
 */
#ifndef TESTS_SIGNATURE_SIGNATURE_TEST_SUPPORT_HPP_
#define TESTS_SIGNATURE_SIGNATURE_TEST_SUPPORT_HPP_

#include <cstddef>
#include <vector>

#include "circuit/gadgets/math/constants.hpp"
#include "circuit/utils/circuit_types.hpp"
#include "circuit/utils/jubjub_params.hpp"
#include "ethsnarks/src/jubjub/edwards_point.hpp"
#include "ethsnarks/src/jubjub/params.hpp"
#include "libff/algebra/fields/bigint.hpp"
#include "tests/gadgetlib/field_text.hpp"
#include "tests/jubjub/jubjub_test_support.hpp"
#include "tests/signature/signature_cases.hpp"

namespace signature_test {

using ethsnarks::jubjub::EdwardsPoint;
using ethsnarks::jubjub::Params;
using jubjub_test::failing_constraints;
using jubjub_test::input;
using pelm::FieldT;
using pelm::ProtoboardT;
using pelm::VariableArrayT;
using pelm::VariableT;
using pelm_test::dec;

// Parses through bigint so that values wider than a machine word are accepted.
inline FieldT F(const char* decimal) {
    return FieldT(libff::bigint<FieldT::num_limbs>(decimal));
}

inline EdwardsPoint point(const signature_cases::Point& p) {
    return EdwardsPoint(F(p.x), F(p.y));
}

// The block's curve record and constants, constrained and filled, ahead of the gadget under test, whose
// constraints failing() numbers from 0.
struct ConstantsBoard {
    ProtoboardT pb;
    const Params params = pelm::makeJubjubParams();
    pelm::Constants constants{pb, ""};
    // Must be declared after constants: its initializer calls constrainConstants, which uses
    // constants, and members are initialized in declaration order.
    const size_t firstConstraint = constrainConstants();

    // Index 0 of the result is the first constraint added after the constants.
    std::vector<size_t> failing() const {
        std::vector<size_t> result;
        for (const size_t i : failing_constraints(pb)) {
            result.push_back(i - firstConstraint);
        }
        return result;
    }

  private:
    // Generates both constraints and witness, so the constants are filled before the gadget under
    // test is built; the returned count marks where that gadget's constraints begin.
    size_t constrainConstants() {
        constants.generate_r1cs_constraints();
        constants.generate_r1cs_witness();
        return pb.constraint_system.constraints.size();
    }
};

}  // namespace signature_test

#endif  // TESTS_SIGNATURE_SIGNATURE_TEST_SUPPORT_HPP_
