/*
 * Checks the Poseidon hash gadgets for every instance type in AllTypes, both alone and in bulk.
 * Each type's output is compared with golden hashes from the permutation model, and its
 * constraints are checked for satisfaction. PoseidonCircuit chains many instances on one
 * protoboard and collects each instance's witness step in a list. That list runs in build order,
 * so every result is computed before any instance that reads it. Further tests compute independent
 * witnesses on eight threads and compare them with a serial run. A final test lets eight threads
 * build the first instance of an otherwise unused type at the same time and checks that they all
 * share one template.
 */
#include <gtest/gtest.h>

#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "tests/gadgetlib/field_text.hpp"
#include "tests/poseidon/poseidon_test_support.hpp"

namespace {

using namespace poseidon_test;
using pelm_test::dec;

template <typename Type>
class PoseidonHashTest : public ::testing::Test {};
TYPED_TEST_SUITE(PoseidonHashTest, AllTypes);

TYPED_TEST(PoseidonHashTest, MatchesThePermutationModel) {
    // Golden cases recorded for this type. An empty list would make the loop test nothing.
    const auto cases = hashes_of<TypeParam>();
    ASSERT_FALSE(cases.empty());
    for (const poseidon_cases::Hash* golden : cases) {
        // A fresh protoboard for each case, so the variables and constraints of earlier cases
        // cannot interfere.
        ProtoboardT pb;
        const VariableArrayT inputs = allocate_inputs(pb, TypeParam::inputs);
        for (size_t i = 0; i < TypeParam::inputs; ++i) {
            pb.val(inputs[i]) = from_decimal(golden->inputs[i]);
        }
        typename TypeParam::Gadget gadget(pb, inputs, "hash");
        // Constraints are generated before the witness, the same order the circuits below use.
        gadget.generate_r1cs_constraints();
        gadget.generate_r1cs_witness();
        // The result is compared as a decimal string, the form in which the golden hashes are
        // stored.
        EXPECT_EQ(dec(pb.val(gadget.result())), golden->hash) << "first input " << golden->inputs[0];
        EXPECT_TRUE(satisfied(pb));
    }
}

// A circuit holding instances of every type, each fed fresh inputs and the results of earlier instances,
// with the witness computed in order as a block circuit does.
class PoseidonCircuit {
  public:
    explicit PoseidonCircuit(size_t rounds) {
        // Nine seed inputs, with values 1000 to 1008, start the pool that every instance draws its
        // inputs from.
        VariableArrayT seeds = allocate_inputs(pb, 9);
        for (size_t i = 0; i < seeds.size(); ++i) {
            pb.val(seeds[i]) = FieldT(static_cast<long>(1000 + i));
        }
        std::vector<VariableT> pool(seeds.begin(), seeds.end());
        for (size_t r = 0; r < rounds; ++r) {
            // Each round adds one instance of each of the five types, so later instances can read
            // the results of earlier ones.
            add<Width5OneInput>(pool);
            add<Width5FourInputs>(pool);
            add<Width6>(pool);
            add<Width8>(pool);
            add<Width9>(pool);
        }
    }

    void generate_witness() const {
        // Runs in construction order, because an instance that reads an earlier result needs that
        // witness computed first.
        for (const auto& witness : witnesses) {
            witness();
        }
    }

    ProtoboardT pb;
    // Instances never move once built: the deques only grow at the end.
    std::deque<Width5OneInput::Gadget> w5_1;
    std::deque<Width5FourInputs::Gadget> w5_4;
    std::deque<Width6::Gadget> w6;
    std::deque<Width8::Gadget> w8;
    std::deque<Width9::Gadget> w9;
    // One closure per instance, in build order. Each closure holds a reference to its gadget
    // inside a deque.
    std::vector<std::function<void()>> witnesses;
    // Result variable of each instance, in build order. The test reads the last one.
    std::vector<VariableT> results;

  private:
    // Maps an instance type to its deque. Only the five specialisations below are defined.
    template <typename Type>
    std::deque<typename Type::Gadget>& instances();

    template <typename Type>
    void add(std::vector<VariableT>& pool) {
        VariableArrayT inputs;
        for (size_t i = 0; i < Type::inputs; ++i) {
            // pool.size() * 7 is a multiple of the pool size, so the pick reduces to i * 5 modulo
            // the pool size. For example, with 9 entries a four-input type takes entries 0, 5, 1
            // and 6.
            inputs.push_back(pool[(pool.size() * 7 + i * 5) % pool.size()]);
        }
        auto& list = instances<Type>();
        // The gadget is built in place at the end of the deque, so the reference taken on the next
        // line stays valid while more instances are added.
        list.emplace_back(pb, inputs, "");
        auto& gadget = list.back();
        gadget.generate_r1cs_constraints();
        witnesses.emplace_back([&gadget] { gadget.generate_r1cs_witness(); });
        results.push_back(gadget.result());
        // The result joins the pool, so later picks can reach it.
        pool.push_back(gadget.result());
    }
};

template <>
std::deque<Width5OneInput::Gadget>& PoseidonCircuit::instances<Width5OneInput>() {
    return w5_1;
}
template <>
std::deque<Width5FourInputs::Gadget>& PoseidonCircuit::instances<Width5FourInputs>() {
    return w5_4;
}
template <>
std::deque<Width6::Gadget>& PoseidonCircuit::instances<Width6>() {
    return w6;
}
template <>
std::deque<Width8::Gadget>& PoseidonCircuit::instances<Width8>() {
    return w8;
}
template <>
std::deque<Width9::Gadget>& PoseidonCircuit::instances<Width9>() {
    return w9;
}

TEST(PoseidonCircuitTest, ManyInstancesAreSatisfiedAndAnyChangedValueBreaksThem) {
    PoseidonCircuit circuit(4);
    ProtoboardT& pb = circuit.pb;
    // Four rounds times the per-instance constraint counts of the five types, which add up to 1385
    // per round.
    ASSERT_EQ(pb.constraint_system.constraints.size(), 4 * (247 + 247 + 265 + 304 + 322));
    circuit.generate_witness();
    ASSERT_TRUE(satisfied(pb));

    // A seed input, an S-box value of the first instance, the middle of a width-8 instance, and the final
    // result: after changing any one of them some constraint fails; restoring it satisfies all again.
    const std::vector<uint32_t> positions = {
        1,
        circuit.w5_1.front().first_var + 4,
        circuit.w8[1].first_var + 150,
        circuit.results.back().index,
    };
    for (const uint32_t position : positions) {
        // Each value is changed by one and then put back, so every position is tested against an
        // otherwise valid witness.
        const FieldT kept = pb.values[position];
        pb.values[position] += FieldT::one();
        EXPECT_FALSE(satisfied(pb)) << "variable " << position;
        pb.values[position] = kept;
        EXPECT_TRUE(satisfied(pb)) << "variable " << position;
    }
}

TEST(PoseidonCircuitTest, WitnessesOnEightThreadsEqualTheSerialOnes) {
    // Independent instances (results not chained) so any order of witness computation is valid.
    ProtoboardT pb;
    // Gadgets are held by unique_ptr, so the raw addresses captured by the closures stay valid as
    // the vectors grow.
    std::vector<std::unique_ptr<Width5OneInput::Gadget>> w5_1;
    std::vector<std::unique_ptr<Width6::Gadget>> w6;
    std::vector<std::unique_ptr<Width9::Gadget>> w9;
    std::vector<std::function<void()>> witnesses;
    long seed = 1;
    const auto fresh_inputs = [&](size_t n) {
        VariableArrayT inputs = allocate_inputs(pb, n);
        for (const VariableT& input : inputs) {
            // seed starts at 1 and increases with each input, giving distinct values 7920, 31678
            // and so on.
            pb.val(input) = FieldT(seed * seed * 7919 + seed);
            ++seed;
        }
        return inputs;
    };
    for (int i = 0; i < 16; ++i) {
        w5_1.push_back(std::make_unique<Width5OneInput::Gadget>(pb, fresh_inputs(1), ""));
        w6.push_back(std::make_unique<Width6::Gadget>(pb, fresh_inputs(5), ""));
        w9.push_back(std::make_unique<Width9::Gadget>(pb, fresh_inputs(8), ""));
        witnesses.emplace_back([g = w5_1.back().get()] { g->generate_r1cs_witness(); });
        witnesses.emplace_back([g = w6.back().get()] { g->generate_r1cs_witness(); });
        witnesses.emplace_back([g = w9.back().get()] { g->generate_r1cs_witness(); });
    }
    // Constraints are generated only after all 48 instances and their inputs are allocated,
    // grouped by type.
    for (auto& gadget : w5_1) {
        gadget->generate_r1cs_constraints();
    }
    for (auto& gadget : w6) {
        gadget->generate_r1cs_constraints();
    }
    for (auto& gadget : w9) {
        gadget->generate_r1cs_constraints();
    }
    // A snapshot holding the inputs but no witness values, restored before every threaded repeat.
    const std::vector<FieldT> inputs_only = pb.values;
    for (const auto& witness : witnesses) {
        witness();
    }
    const std::vector<FieldT> serial = pb.values;
    ASSERT_TRUE(satisfied(pb));

    for (int repeat = 0; repeat < 3; ++repeat) {
        pb.values = inputs_only;
        std::vector<std::thread> threads;
        const size_t thread_count = 8;
        for (size_t k = 0; k < thread_count; ++k) {
            // Thread k takes every eighth instance, so each thread mixes all three types.
            threads.emplace_back([&witnesses, k, repeat] {
                // 48 closures over 8 threads give each thread 6. Shifting the start by repeat
                // changes which thread runs which instances from one repeat to the next.
                for (size_t i = (k + repeat) % thread_count; i < witnesses.size(); i += thread_count) {
                    witnesses[i]();
                }
            });
        }
        for (std::thread& thread : threads) {
            thread.join();
        }
        // The whole vectors are compared, so any differing or missing witness value fails the
        // test.
        EXPECT_TRUE(pb.values == serial) << "repeat " << repeat;
    }
}

// A type no other test builds, so its template is set up here, by whichever thread comes first.
using RaceType = InstanceType<6, 52, 3>;

TEST(PoseidonCircuitTest, ConcurrentFirstUsesBuildOneTemplate) {
    const size_t thread_count = 8;
    std::vector<FieldT> results(thread_count);
    std::vector<const RaceType::Gadget::MasterT*> masters(thread_count);
    std::vector<char> satisfied_flags(thread_count, 0);
    std::vector<std::thread> threads;
    for (size_t k = 0; k < thread_count; ++k) {
        threads.emplace_back([&, k] {
            // Each thread has its own protoboard, with inputs starting at 11. Only the RaceType
            // template is shared.
            ProtoboardT pb;
            const VariableArrayT inputs = allocate_inputs(pb, RaceType::inputs);
            for (size_t i = 0; i < inputs.size(); ++i) {
                pb.val(inputs[i]) = FieldT(static_cast<long>(i + 11));
            }
            RaceType::Gadget gadget(pb, inputs, "");
            gadget.generate_r1cs_constraints();
            gadget.generate_r1cs_witness();
            results[k] = pb.val(gadget.result());
            masters[k] = gadget.master;
            satisfied_flags[k] = satisfied(pb) ? 1 : 0;
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    // The template's output sits right after its inputs and its own variables.
    EXPECT_EQ(RaceType::Gadget::get_master()->outputs[0].index, RaceType::inputs + RaceType::own);
    for (size_t k = 0; k < thread_count; ++k) {
        // Equal master pointers across all threads show that a single template was built. Equal
        // results show that every thread computed the same hash.
        EXPECT_EQ(masters[k], masters[0]);
        EXPECT_EQ(results[k], results[0]);
        EXPECT_TRUE(satisfied_flags[k]) << "thread " << k;
    }
}

}  // namespace
