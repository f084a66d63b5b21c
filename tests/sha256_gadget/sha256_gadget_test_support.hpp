#ifndef TESTS_SHA256_GADGET_SHA256_GADGET_TEST_SUPPORT_HPP_
#define TESTS_SHA256_GADGET_SHA256_GADGET_TEST_SUPPORT_HPP_

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "ethsnarks/src/ethsnarks.hpp"
#include "libsnark/gadgetlib1/pb_variable.hpp"

namespace sha256_gadget_test {

using ethsnarks::FieldT;
using Board = ethsnarks::ProtoboardT;
using Var = ethsnarks::VariableT;
using VarArray = ethsnarks::VariableArrayT;
using LcArray = libsnark::pb_linear_combination_array<FieldT>;

// Bits of the hex text, most significant bit of each byte first.
inline std::vector<bool> hex_to_bits(const std::string& hex) {
    std::vector<bool> bits;
    bits.reserve(4 * hex.size());
    for (const char c : hex) {
        const int digit = std::stoi(std::string(1, c), nullptr, 16);
        for (int j = 3; j >= 0; --j) {
            bits.push_back((digit >> j) & 1);
        }
    }
    return bits;
}

// Lower-case hex of the bits, four at a time, first bit most significant.
inline std::string bits_to_hex(const std::vector<bool>& bits) {
    static const char digits[] = "0123456789abcdef";
    std::string hex;
    for (size_t i = 0; i + 4 <= bits.size(); i += 4) {
        hex.push_back(digits[bits[i] * 8 + bits[i + 1] * 4 + bits[i + 2] * 2 + bits[i + 3]]);
    }
    return hex;
}

// The test message of n bytes, as the generator makes it.
inline std::vector<bool> message_bits(size_t n) {
    std::vector<bool> bits;
    for (size_t i = 0; i < n; ++i) {
        const unsigned byte = (29 * i + 3 * n + 5) % 256;
        for (int j = 7; j >= 0; --j) {
            bits.push_back((byte >> j) & 1);
        }
    }
    return bits;
}

// The bits of a 32-bit word, least significant first.
inline std::vector<bool> word_bits(uint32_t word) {
    std::vector<bool> bits(32);
    for (size_t j = 0; j < 32; ++j) {
        bits[j] = (word >> j) & 1;
    }
    return bits;
}

inline bool satisfied(const Board& pb) {
    return pb.constraint_system.is_satisfied(pb.values);
}

// Replaces the value of a bit variable by its complement.
inline void flip(Board& pb, const Var& bit) {
    pb.val(bit) = FieldT::one() - pb.val(bit);
}

}  // namespace sha256_gadget_test

#endif  // TESTS_SHA256_GADGET_SHA256_GADGET_TEST_SUPPORT_HPP_
