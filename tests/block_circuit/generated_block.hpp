#ifndef TESTS_BLOCK_CIRCUIT_GENERATED_BLOCK_HPP_
#define TESTS_BLOCK_CIRCUIT_GENERATED_BLOCK_HPP_

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace block_circuit_test {

// A block of the witness generator: its size and seed.
struct Generated {
    unsigned slots;
    uint64_t seed;
};

// "Slots<N>Seed<S>", the test name of a block.
inline std::string nameOf(const ::testing::TestParamInfo<Generated>& info) {
    return "Slots" + std::to_string(info.param.slots) + "Seed" + std::to_string(info.param.seed);
}

}  // namespace block_circuit_test

#endif  // TESTS_BLOCK_CIRCUIT_GENERATED_BLOCK_HPP_
