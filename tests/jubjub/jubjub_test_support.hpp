#ifndef TESTS_JUBJUB_JUBJUB_TEST_SUPPORT_HPP_
#define TESTS_JUBJUB_JUBJUB_TEST_SUPPORT_HPP_

#include <cstddef>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "circuit/utils/jubjub_params.hpp"
#include "ethsnarks/src/ethsnarks.hpp"
#include "ethsnarks/src/jubjub/edwards_point.hpp"
#include "ethsnarks/src/jubjub/params.hpp"
#include "libff/algebra/fields/bigint.hpp"
#include "tests/gadgetlib/field_text.hpp"
#include "tests/jubjub/jubjub_cases.hpp"

namespace jubjub_test {

using ethsnarks::FieldT;
using ethsnarks::ProtoboardT;
using ethsnarks::VariableArrayT;
using ethsnarks::VariableT;
using ethsnarks::jubjub::EdwardsPoint;
using ethsnarks::jubjub::Params;

inline FieldT F(const char* decimal) {
    return FieldT(libff::bigint<4>(decimal));
}

inline EdwardsPoint point(const jubjub_cases::Point& p) {
    return EdwardsPoint(F(p.x), F(p.y));
}

// The parameters the block circuit uses.
inline const Params& block_params() {
    static const Params params = pelm::makeJubjubParams();
    return params;
}

// Decimal texts, so a mismatch prints readable coordinates.
inline void expect_point(const FieldT& x, const FieldT& y, const jubjub_cases::Point& expected) {
    EXPECT_EQ(pelm_test::dec(x), expected.x);
    EXPECT_EQ(pelm_test::dec(y), expected.y);
}

inline void expect_point(const EdwardsPoint& p, const jubjub_cases::Point& expected) {
    expect_point(p.x, p.y, expected);
}

inline bool satisfied(const ProtoboardT& pb) {
    return pb.constraint_system.is_satisfied(pb.values);
}

// Indices of the constraints that do not hold.
inline std::vector<size_t> failing_constraints(const ProtoboardT& pb) {
    std::vector<size_t> failing;
    const auto& constraints = pb.constraint_system.constraints;
    for (size_t i = 0; i < constraints.size(); ++i) {
        const auto& c = *constraints[i];
        if (c.evaluateA(pb.values) * c.evaluateB(pb.values) != c.evaluateC(pb.values)) {
            failing.push_back(i);
        }
    }
    return failing;
}

// A fresh variable holding `value`.
inline VariableT input(ProtoboardT& pb, const FieldT& value) {
    VariableT v;
    v.allocate(pb);
    pb.val(v) = value;
    return v;
}

// `bits` fresh variables holding the low bits of the hexadecimal scalar, least significant first.
inline VariableArrayT scalar_bits(ProtoboardT& pb, const std::string& hex, size_t bits) {
    VariableArrayT vars;
    vars.allocate(pb, bits);
    for (size_t i = 0; i < bits; ++i) {
        const size_t digit_pos = hex.size() - 1 - i / 4;
        const char c = i / 4 < hex.size() ? hex[digit_pos] : '0';
        const int digit = c <= '9' ? c - '0' : c - 'a' + 10;
        pb.val(vars[i]) = ((digit >> (i % 4)) & 1) ? FieldT::one() : FieldT::zero();
    }
    return vars;
}

// A satisfied board must become unsatisfied when any one of the variables first..last (the ones a gadget
// owns) is changed. Checked on one thread: the boards are small and the checks many.
inline void expect_every_change_detected(ProtoboardT& pb, size_t first, size_t last) {
    ASSERT_TRUE(satisfied(pb));
    for (size_t i = first; i <= last; ++i) {
        const FieldT saved = pb.values[i];
        pb.values[i] += FieldT::one();
        EXPECT_FALSE(failing_constraints(pb).empty()) << "variable " << i;
        pb.values[i] = saved;
    }
    EXPECT_TRUE(failing_constraints(pb).empty());
}

}  // namespace jubjub_test

#endif  // TESTS_JUBJUB_JUBJUB_TEST_SUPPORT_HPP_
