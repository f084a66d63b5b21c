#ifndef TESTS_CIRCUIT_GADGETS_CIRCUIT_TEST_SUPPORT_HPP_
#define TESTS_CIRCUIT_GADGETS_CIRCUIT_TEST_SUPPORT_HPP_

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "circuit/utils/circuit_types.hpp"
#include "ethsnarks/src/utils.hpp"
#include "libff/algebra/fields/bigint.hpp"
#include "tests/gadgetlib/field_text.hpp"
#include "tests/utils/log_capture.hpp"

namespace circuit_gadgets_test {

using pelm::FieldT;
using pelm::ProtoboardT;
using pelm::VariableArrayT;
using pelm::VariableT;
using pelm_test::dec;

inline FieldT F(long x) {
    return FieldT(x);
}

inline FieldT decimal(const std::string& text) {
    return FieldT(libff::bigint<FieldT::num_limbs>(text.c_str()));
}

// A protoboard with the helpers the gadget tests share.
struct Board {
    ProtoboardT pb;

    // A fresh variable holding `value`.
    VariableT input(const FieldT& value) {
        const VariableT v = ethsnarks::make_variable(pb, "");
        pb.val(v) = value;
        return v;
    }

    VariableArrayT inputs(const std::vector<long>& values) {
        VariableArrayT vars;
        for (const long value : values) {
            vars.push_back(input(F(value)));
        }
        return vars;
    }

    // Every constraint checked in turn on this thread: the systems here are small, and the many checks of
    // freeVariables would spend their time starting parallel regions.
    bool satisfied() const {
        for (const auto& constraint : pb.constraint_system.constraints) {
            if (constraint->evaluateA(pb.values) * constraint->evaluateB(pb.values) !=
                constraint->evaluateC(pb.values)) {
                return false;
            }
        }
        return true;
    }
    // Indices of the constraints that the current values break, in order.
    std::vector<size_t> unsatisfied() const {
        std::vector<size_t> broken;
        const auto& constraints = pb.constraint_system.constraints;
        for (size_t i = 0; i < constraints.size(); ++i) {
            if (constraints[i]->evaluateA(pb.values) * constraints[i]->evaluateB(pb.values) !=
                constraints[i]->evaluateC(pb.values)) {
                broken.push_back(i);
            }
        }
        return broken;
    }
    size_t variables() const { return pb.num_variables(); }
    size_t constraints() const { return pb.constraint_system.constraints.size(); }
    // Index of the next variable to be allocated.
    uint32_t next() const { return pb.next_free_var; }
    FieldT value(const VariableT& v) const { return pb.val(v); }

    // The variables from index `first` on (to the last allocated) that no constraint pins down: adding
    // one to the value of any other of them breaks a constraint of the satisfied system.
    std::vector<uint32_t> freeVariables(uint32_t first) {
        EXPECT_TRUE(satisfied());
        std::vector<uint32_t> free;
        for (uint32_t i = first; i < pb.next_free_var; ++i) {
            FieldT& value = pb.val(VariableT(i));
            const FieldT kept = value;
            value += FieldT::one();
            if (satisfied()) {
                free.push_back(i);
            }
            value = kept;
        }
        return free;
    }
};

// The FATAL line written while `run` throws Exception, or a failure when it does not.
template <class Exception, class Run>
std::string reportOf(Run run) {
    kestro_test::LogCapture log;
    log.plain();
    EXPECT_THROW(run(), Exception);
    return log.text();
}

}  // namespace circuit_gadgets_test

#endif  // TESTS_CIRCUIT_GADGETS_CIRCUIT_TEST_SUPPORT_HPP_
