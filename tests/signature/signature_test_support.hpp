#ifndef TESTS_SIGNATURE_SIGNATURE_TEST_SUPPORT_HPP_
#define TESTS_SIGNATURE_SIGNATURE_TEST_SUPPORT_HPP_

#include "circuit/utils/circuit_types.hpp"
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

inline FieldT F(const char* decimal) {
    return FieldT(libff::bigint<FieldT::num_limbs>(decimal));
}

inline EdwardsPoint point(const signature_cases::Point& p) {
    return EdwardsPoint(F(p.x), F(p.y));
}

}  // namespace signature_test

#endif  // TESTS_SIGNATURE_SIGNATURE_TEST_SUPPORT_HPP_
