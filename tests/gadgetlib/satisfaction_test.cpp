/*
 * Tests r1cs_constraint_system::is_satisfied under OpenMP team sizes set through
 * omp_set_num_threads. The Chain fixture builds 37 constraints that hold and checks that breaking
 * any one, at the start, middle or end, is detected at every team size. The Recorded fixture fills
 * a system with borrowed instances of one template, each with its own BlockTranslator. Each
 * translator's call count and last thread then show how constraints are split among threads and
 * that a failure does not stop the remaining evaluations.
 */
#include <cstddef>
#include <memory>
#include <vector>

#include <gtest/gtest.h>
#include <omp.h>

#include "libsnark/gadgetlib1/pb_variable.hpp"
#include "libsnark/gadgetlib1/protoboard.hpp"
#include "libsnark/gadgetlib1/r1cs_constraint.hpp"
#include "libsnark/gadgetlib1/r1cs_constraint_light_instance.hpp"
#include "libsnark/gadgetlib1/r1cs_constraint_system.hpp"
#include "tests/gadgetlib/field_text.hpp"
#include "tests/gadgetlib/translator_fixture.hpp"

namespace {

using pelm_test::FieldT;
using LC = libsnark::linear_combination<FieldT>;
using Var = libsnark::variable<FieldT>;
using Constraint = libsnark::r1cs_constraint<FieldT>;

// Runs the check with a given default team size and restores the previous one.
bool satisfied_with_threads(const libsnark::protoboard<FieldT>& pb, int threads) {
    // Saved because omp_set_num_threads changes the default for every later parallel region on
    // this thread.
    const int previous = omp_get_max_threads();
    omp_set_num_threads(threads);
    const bool result = pb.constraint_system.is_satisfied(pb.values);
    omp_set_num_threads(previous);
    return result;
}

// x_i · (c_i · x_{i+1} + 1) = z_i over 37 constraints, satisfied.
class Chain : public ::testing::Test {
  protected:
    void SetUp() override {
        xs.allocate(pb, kConstraints + 1);
        zs.allocate(pb, kConstraints);
        for (const auto& x : xs) {
            pb.val(x) = FieldT::random_element();
        }
        for (size_t i = 0; i < kConstraints; ++i) {
            // c runs from -5 to 31, so constraint 5 has c = 0 and its B side is just the constant
            // 1.
            const FieldT c = FieldT(static_cast<long>(i) - 5);
            pb.constraint_system.add_constraint(Constraint(LC(xs[i]), LC(xs[i + 1]) * c + LC(1), LC(zs[i])));
            // z is computed from the same product, so every constraint holds before a test breaks
            // one.
            pb.val(zs[i]) = pb.val(xs[i]) * (c * pb.val(xs[i + 1]) + FieldT::one());
        }
    }

    static constexpr size_t kConstraints = 37;
    libsnark::protoboard<FieldT> pb;
    libsnark::pb_variable_array<FieldT> xs;
    libsnark::pb_variable_array<FieldT> zs;
};

TEST_F(Chain, OneBrokenConstraintAnywhereIsFoundOnAnyTeamSize) {
    // 64 threads is more than the 37 constraints, so some threads get none.
    for (const int threads : {1, 2, 3, 4, 8, 64}) {
        EXPECT_TRUE(satisfied_with_threads(pb, threads)) << threads;
        for (const size_t broken : {size_t{0}, kConstraints / 2, kConstraints - 1}) {
            const FieldT saved = pb.val(zs[broken]);
            // Adding one to z breaks only that constraint.
            pb.val(zs[broken]) += FieldT::one();
            EXPECT_FALSE(satisfied_with_threads(pb, threads)) << threads << " threads, constraint " << broken;
            // Restored so each later case starts from a satisfied system.
            pb.val(zs[broken]) = saved;
        }
    }
}

TEST(SatisfactionCheck, EmptySystemIsSatisfied) {
    libsnark::protoboard<FieldT> pb;
    EXPECT_TRUE(satisfied_with_threads(pb, 1));
    EXPECT_TRUE(satisfied_with_threads(pb, 4));
}

// Borrowed constraints, one translator each, tell which thread evaluated them and how often.
class Recorded : public ::testing::Test {
  protected:
    void TearDown() override { omp_set_num_threads(default_threads); }

    void build(size_t count) {
        // Template x1·x2 = x3. Each instance maps it onto its own three variables.
        master.add_constraint(Constraint(LC(Var(1)), LC(Var(2)), LC(Var(3))));
        const auto* template_constraint =
            static_cast<const libsnark::r1cs_constraint_light<FieldT>*>(master.constraints[0].get());
        // All ones, so every 1·1 = 1 holds, with values 1 to 3·count used by the instances.
        values.assign(3 * count + 1, FieldT::one());
        for (size_t i = 0; i < count; ++i) {
            // Constraint i maps 1, 2, 3 to 3i + 1, 3i + 2, 3i + 3. The template has no own
            // variables, so first_own = 0 is never used.
            const uint32_t base = static_cast<uint32_t>(3 * i + 1);
            translators.push_back(std::make_unique<pelm_test::BlockTranslator>(
                std::vector<uint32_t>{base, base + 1, base + 2}, 0));
            system.constraints.push_back(std::make_unique<libsnark::r1cs_constraint_light_instance<FieldT>>(
                template_constraint, translators.back().get()));
        }
    }

    std::vector<int> threads_seen() const {
        std::vector<int> seen;
        for (const auto& t : translators) {
            // Reports, per constraint, the last thread that translated one of its indices.
            seen.push_back(t->last_thread.load());
        }
        return seen;
    }

    const int default_threads = omp_get_max_threads();
    libsnark::r1cs_constraint_system<FieldT> master;
    std::vector<std::unique_ptr<pelm_test::BlockTranslator>> translators;
    libsnark::r1cs_constraint_system<FieldT> system;
    std::vector<FieldT> values;
};

TEST_F(Recorded, EachThreadTakesOneContiguousBlock) {
    build(10);
    omp_set_num_threads(4);
    EXPECT_TRUE(system.is_satisfied(values));
    // Ten constraints on four threads split as 3, 3, 2, 2: the first 10 mod 4 = 2 threads take one
    // extra. On eight threads the split is 2, 2, then 1 each.
    EXPECT_EQ(threads_seen(), (std::vector<int>{0, 0, 0, 1, 1, 1, 2, 2, 3, 3}));
    omp_set_num_threads(8);
    EXPECT_TRUE(system.is_satisfied(values));
    EXPECT_EQ(threads_seen(), (std::vector<int>{0, 0, 1, 1, 2, 3, 4, 5, 6, 7}));
}

TEST_F(Recorded, EveryConstraintIsEvaluatedAfterAFailure) {
    build(3);
    // Constraint 0 reads values 1, 2 and 3, so its C side becomes 2.
    values[3] = FieldT(2);  // breaks the first constraint: 1 · 1 != 2
    omp_set_num_threads(8);
    EXPECT_FALSE(system.is_satisfied(values));
    EXPECT_EQ(threads_seen(), (std::vector<int>{0, 1, 2}));  // threads 3..7 have nothing to do
    omp_set_num_threads(1);
    // With one thread, constraints 1 and 2 are still evaluated after constraint 0 fails. Otherwise
    // their counts would stop at 3.
    EXPECT_FALSE(system.is_satisfied(values));
    for (const auto& t : translators) {
        EXPECT_EQ(t->calls.load(), 6u);  // three terms, two checks
    }
}

}  // namespace
