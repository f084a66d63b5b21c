#ifndef CIRCUIT_GADGETS_SHA256_MANY_HPP_
#define CIRCUIT_GADGETS_SHA256_MANY_HPP_

#include <cstdint>
#include <string>
#include <vector>

#include "ethsnarks/src/ethsnarks.hpp"
#include "ethsnarks/src/gadgets/sha256/digest_variable.hpp"
#include "ethsnarks/src/gadgets/sha256/sha256_compression_function_gadget.hpp"
#include "ethsnarks/src/gadgets/sha256/sha256_constants.hpp"
#include "ethsnarks/src/gadgets/sha256/sha256_default_iv.hpp"
#include "kestro/utils/failure.hpp"
#include "libff/common/utils.hpp"
#include "libsnark/gadgetlib1/gadget.hpp"
#include "libsnark/gadgetlib1/pb_variable.hpp"

namespace pelm {

/// The SHA-256 digest of a message of whole bytes held in bit variables (FIPS order: element 0 the most
/// significant bit of the first byte). The padding (a 1 bit, zeros, the 64-bit bit length) is made of
/// fresh variables fixed by one constraint each; the padded string is cut into 512-bit blocks, chained
/// through one compression per block from the SHA-256 initial value. `digests.back()` is the digest of the
/// whole message, in the same bit order. The message variables are not constrained to be bits; the user
/// must ensure that they are.
///
/// Size: 28,048 · `block_count` − `in_bit_length` constraints; `padded_length` − `in_bit_length` + 25,048 ·
/// `block_count` variables. Copies share the compressions' sub-gadgets. Gadgets on different protoboards
/// may be built and run on different threads at once; one protoboard is one thread's at a time.
class SHA256ManyGadgetT : public libsnark::gadget<ethsnarks::FieldT> {
  public:
    uint64_t in_bit_length;
    uint64_t padded_length;
    uint64_t block_count;
    uint64_t block_bit_size;
    uint64_t length_bit_size;
    libff::bit_vector length_bits;
    std::vector<ethsnarks::VariableArrayT> blocks;
    std::vector<libsnark::sha256_compression_function_gadget<ethsnarks::FieldT>> compressions;
    std::vector<libsnark::digest_variable<ethsnarks::FieldT>> digests;

    /// Allocates the padding variables in message order, then per block its 256 digest bits and its
    /// compression. An empty input, or one whose length is not a multiple of 8, is refused with a
    /// "Check Failed" report (std::logic_error); nothing is then allocated.
    SHA256ManyGadgetT(ethsnarks::ProtoboardT& pb, const ethsnarks::VariableArrayT& input,
                      const std::string& annotation_prefix)
        : libsnark::gadget<ethsnarks::FieldT>(pb, annotation_prefix),
          in_bit_length(input.size()),
          block_bit_size(libsnark::SHA256_block_size),
          length_bit_size(64) {
        CHECK_OP(0, <, in_bit_length) << "invalid input bit size";
        CHECK((in_bit_length % 8) == 0) << "invalid aligned input bit";
        padded_length =
            (in_bit_length + length_bit_size + 1 + block_bit_size - 1) / block_bit_size * block_bit_size;
        block_count = padded_length / block_bit_size;

        blocks.resize(block_count);
        for (uint64_t b = 0; b < block_count; ++b) {
            blocks[b].resize(block_bit_size);
            for (uint64_t i = 0; i < block_bit_size; ++i) {
                const uint64_t n = b * block_bit_size + i;
                if (n < in_bit_length) {
                    blocks[b][i] = input[n];
                } else {
                    blocks[b][i].allocate(pb);
                }
            }
        }

        length_bits = libff::int_list_to_bits(
            {(in_bit_length >> 56) & 0xff, (in_bit_length >> 48) & 0xff, (in_bit_length >> 40) & 0xff,
             (in_bit_length >> 32) & 0xff, (in_bit_length >> 24) & 0xff, (in_bit_length >> 16) & 0xff,
             (in_bit_length >> 8) & 0xff, in_bit_length & 0xff},
            8);

        digests.reserve(block_count);
        compressions.reserve(block_count);
        for (uint64_t b = 0; b < block_count; ++b) {
            digests.emplace_back(pb, libsnark::SHA256_digest_size, "");
            const libsnark::pb_linear_combination_array<ethsnarks::FieldT> chaining =
                b == 0 ? libsnark::SHA256_default_IV(pb)
                       : libsnark::pb_linear_combination_array<ethsnarks::FieldT>(digests[b - 1].bits);
            compressions.emplace_back(pb, chaining, blocks[b], digests[b], "");
        }
    }

    /// The padding bits (the 1 bit, then the zeros), the 64 length bits, then per block its compression
    /// and the booleanity of its digest bits. Once.
    void generate_r1cs_constraints();

    /// The padding and length values, then the compressions in block order. Run after the message
    /// variables hold their values; throws libsnark::WitnessError when one of them is not a bit.
    void generate_r1cs_witness();

  private:
    // The variable at position n of the padded string.
    const ethsnarks::VariableT& padded_bit(uint64_t n) const;
};

}  // namespace pelm

#endif  // CIRCUIT_GADGETS_SHA256_MANY_HPP_
