#ifndef TESTS_ENGINE_TEST_CIRCUIT_HPP_
#define TESTS_ENGINE_TEST_CIRCUIT_HPP_

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>
#include <vector>

#include <nlohmann/json.hpp>

#include "circuit/circuits/circuit.hpp"
#include "ethsnarks/src/ethsnarks.hpp"
#include "libsnark/common/config.hpp"
#include "libsnark/gadgetlib1/gadgets/dual_variable_gadget.hpp"
#include "libsnark/gadgetlib1/r1cs_constraint.hpp"
#include "prover/circuit_factory.hpp"
#include "prover/proof_task.hpp"

namespace engine_test {

using ethsnarks::FieldT;
using namespace std::chrono_literals;

// How long a test waits for something that must happen; reaching it means the test failed, so only a
// failing test waits it out. Long enough for a few proofs of the test circuit under a thread checker at
// several times the cores' load.
constexpr auto kMustHappen = 60s;
// How long a test watches for something that must not happen.
constexpr auto kMustNotHappen = 200ms;

// Holds the threads that pass it until the test lets them through, and records who entered and left,
// in order.
class Gate {
  public:
    void enter(int who) {
        std::unique_lock<std::mutex> lock(mutex_);
        entered_.push_back(who);
        changed_.notify_all();
        changed_.wait(lock, [this] { return permits_ > 0; });
        --permits_;
    }
    void leave(int who) {
        std::lock_guard<std::mutex> lock(mutex_);
        left_.push_back(who);
        changed_.notify_all();
    }
    // Lets every thread through, those to come too: what a test does before it joins its threads.
    void open() { release(1 << 20); }
    void release(int permits) {
        std::lock_guard<std::mutex> lock(mutex_);
        permits_ += permits;
        changed_.notify_all();
    }
    // Whether `count` circuits have entered within `limit`.
    bool wait_entered(size_t count, std::chrono::milliseconds limit) {
        std::unique_lock<std::mutex> lock(mutex_);
        return changed_.wait_for(lock, limit, [&] { return entered_.size() >= count; });
    }
    bool wait_left(size_t count, std::chrono::milliseconds limit) {
        std::unique_lock<std::mutex> lock(mutex_);
        return changed_.wait_for(lock, limit, [&] { return left_.size() >= count; });
    }
    std::vector<int> entered() {
        std::lock_guard<std::mutex> lock(mutex_);
        return entered_;
    }
    std::vector<int> left() {
        std::lock_guard<std::mutex> lock(mutex_);
        return left_;
    }

  private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<int> entered_;
    std::vector<int> left_;
    int permits_ = 0;
};

// What the circuits of one test report: how many were built and are alive, and an optional gate that
// every witness passes.
struct CircuitProbe {
    std::atomic<int> built{0};
    std::atomic<int> alive{0};
    Gate* gate = nullptr;
};

// A block circuit small enough to prove in milliseconds. Its single public input is the sum of the
// slots' values; each slot is an 8-bit value (packing and booleanity constraints), and the public data
// is one byte per slot, the slot's value. The witness JSON is {"tx_witness": [v0, v1, ...]}; a null entry
// leaves its slot as the reset left it, so a prover that kept an earlier task's values would show them.
class TestCircuit : public pelm::Circuit {
  public:
    TestCircuit(ethsnarks::ProtoboardT& pb, CircuitProbe* probe)
        : pelm::Circuit(pb, "block"), probe_(probe), id_(probe ? probe->built++ : 0) {
        sum_.allocate(pb);
        pb.set_input_sizes(1);
        if (probe_) {
            ++probe_->alive;
        }
    }
    ~TestCircuit() override {
        if (probe_) {
            --probe_->alive;
        }
    }

    void generateConstraints(unsigned int blockSize) override {
        size_ = blockSize;
        slots_.reserve(blockSize);
        libsnark::linear_combination<FieldT> total;
        for (unsigned int i = 0; i < blockSize; ++i) {
            slots_.emplace_back(this->pb, 8);
            slots_.back().generate_r1cs_constraints(true);
            total = total + libsnark::linear_combination<FieldT>(slots_.back().packed);
            for (size_t k = 8; k-- > 0;) {
                public_bits_.push_back(slots_.back().bits[k]);
            }
        }
        this->pb.constraint_system.add_constraint({total, libsnark::linear_combination<FieldT>(1L), sum_});
    }

    bool generateWitness(const nlohmann::json& witness) override {
        if (probe_ && probe_->gate) {
            probe_->gate->enter(id_);
        }
        const bool filled = fill(witness.at("tx_witness"));
        if (probe_ && probe_->gate) {
            probe_->gate->leave(id_);
        }
        return filled;
    }

    int getBlockType() const override { return 0; }
    unsigned int getBlockSize() const override { return size_; }
    void printInfo() const override {}
    const ethsnarks::VariableArrayT& getPublicDataBits() const override { return public_bits_; }

  private:
    bool fill(const nlohmann::json& transactions) {
        if (transactions.size() != size_) {
            return false;
        }
        FieldT total = FieldT::zero();
        for (unsigned int i = 0; i < size_; ++i) {
            const auto& slot = slots_[i];
            if (!transactions[i].is_null()) {
                // Keeps only the low 8 bits, so a larger value breaks the packing constraint.
                const FieldT value(transactions[i].get<long>());
                this->pb.val(slot.packed) = value;
                slot.bits.fill_with_bits_of_field_element(this->pb, value);
            }
            total += this->pb.val(slot.packed);
        }
        this->pb.val(sum_) = total;
        return true;
    }

    CircuitProbe* probe_;
    int id_;
    unsigned int size_ = 0;
    libsnark::pb_variable<FieldT> sum_;
    std::vector<libsnark::dual_variable_gadget<FieldT>> slots_;
    ethsnarks::VariableArrayT public_bits_;
};

// The witness {"tx_witness": values}.
inline nlohmann::json witness_of(const nlohmann::json& values) {
    return {{"tx_witness", values}};
}

inline pelm::ProofTask task_for(const nlohmann::json& witness, int device = 0) {
    pelm::ProofTask task;
    task.name = "engine-test";
    task.witness = &witness;
    task.device = device;
    return task;
}

// The built-in prover settings with the narrowest window the GPU multi-exponentiation serves: its bucket
// passes then cost little more than the few points of the test circuit.
inline libsnark::Config fast_settings() {
    libsnark::Config settings;
    settings.multi_exp_c = 11;
    return settings;
}

// The engine's reader of the test circuit's witnesses, which the engine has found to hold a valid number
// of slots: it finds nothing wrong, since the slots are the circuit's to judge, so that a bad slot fails
// its task in the prover.
inline void read_test_witness(const nlohmann::json& /*witness*/) {}

inline pelm::CircuitFactory test_circuits(CircuitProbe* probe = nullptr) {
    return [probe](ethsnarks::ProtoboardT& pb) { return std::make_unique<TestCircuit>(pb, probe); };
}

}  // namespace engine_test

#endif  // TESTS_ENGINE_TEST_CIRCUIT_HPP_
