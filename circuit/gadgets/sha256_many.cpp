/*
 * Hashes whole-byte bit messages with SHA-256 in a circuit. The constant padding variables are
 * pinned by one constraint each. A chain of compressions follows, with each block's chaining value
 * taken from the previous block's digest bits.
 */
#include "circuit/gadgets/sha256_many.hpp"

#include "libsnark/gadgetlib1/r1cs_constraint.hpp"
#include "libsnark/gadgetlib1/variable.hpp"

namespace pelm {

using ethsnarks::FieldT;
using libsnark::linear_combination;
using libsnark::r1cs_constraint;

const ethsnarks::VariableT& SHA256ManyGadgetT::padded_bit(uint64_t n) const {
    // Example: n = 600 is bit 88 of block 1.
    return blocks[n / block_bit_size][n % block_bit_size];
}

void SHA256ManyGadgetT::generate_r1cs_constraints() {
    const uint64_t length_start = padded_length - length_bit_size;
    // Example: for 8 message bits, padded_length is 512 and length_start is 448. Bit 8 is fixed to
    // 1 and bits 9 to 447 to 0. Adding the 64 length bits gives 504 = 512 − 8 padding constraints.
    for (uint64_t n = in_bit_length; n < length_start; ++n) {
        const long bit = n == in_bit_length ? 1 : 0;
        pb.constraint_system.add_constraint(r1cs_constraint<FieldT>(
            padded_bit(n), linear_combination<FieldT>(1), linear_combination<FieldT>(bit)));
    }
    for (uint64_t i = 0; i < length_bit_size; ++i) {
        pb.constraint_system.add_constraint(
            r1cs_constraint<FieldT>(padded_bit(length_start + i), linear_combination<FieldT>(1),
                                    linear_combination<FieldT>(length_bits[i] ? 1L : 0L)));
    }
    for (uint64_t b = 0; b < block_count; ++b) {
        compressions[b].generate_r1cs_constraints();
        // The digest constraints make every output bit boolean.
        digests[b].generate_r1cs_constraints();
    }
}

void SHA256ManyGadgetT::generate_r1cs_witness() {
    const uint64_t length_start = padded_length - length_bit_size;
    for (uint64_t n = in_bit_length; n < length_start; ++n) {
        pb.val(padded_bit(n)) = n == in_bit_length ? FieldT::one() : FieldT::zero();
    }
    for (uint64_t i = 0; i < length_bit_size; ++i) {
        pb.val(padded_bit(length_start + i)) = length_bits[i] ? FieldT::one() : FieldT::zero();
    }
    // Block order matters because each compression chains from the previous block's digest.
    for (libsnark::sha256_compression_function_gadget<FieldT>& compression : compressions) {
        compression.generate_r1cs_witness();
    }
}

}  // namespace pelm
