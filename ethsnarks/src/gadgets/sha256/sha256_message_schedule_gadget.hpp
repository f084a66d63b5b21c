#ifndef ETHSNARKS_GADGETS_SHA256_SHA256_MESSAGE_SCHEDULE_GADGET_HPP_
#define ETHSNARKS_GADGETS_SHA256_SHA256_MESSAGE_SCHEDULE_GADGET_HPP_

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "ethsnarks/src/gadgets/sha256/lastbits_gadget.hpp"
#include "ethsnarks/src/gadgets/sha256/sha256_constants.hpp"
#include "ethsnarks/src/gadgets/sha256/small_sigma_gadget.hpp"
#include "libff/common/invariant.hpp"
#include "libsnark/gadgetlib1/gadget.hpp"
#include "libsnark/gadgetlib1/gadgets/packing_gadget.hpp"
#include "libsnark/gadgetlib1/pb_variable.hpp"
#include "libsnark/gadgetlib1/protoboard.hpp"
#include "libsnark/gadgetlib1/r1cs_constraint.hpp"
#include "libsnark/gadgetlib1/variable.hpp"

namespace libsnark {

/// The SHA-256 message schedule W0..W63 of one 512-bit block (FIPS order: element 0 the most significant
/// bit of W0). W0..W15 are the block's words, packed into `words` 0..15; each later word is
/// σ1(W[t−2]) + W[t−7] + σ0(W[t−15]) + W[t−16] reduced modulo 2^32, held both as 32 fresh bits and packed.
/// The caller allocates the 64 packed `words`. 7,296 variables, 7,408 constraints. The block's entries are
/// not constrained to be bits; that is the caller's duty. Copies share the sub-gadgets.
template <typename FieldT>
class sha256_message_schedule_gadget : public gadget<FieldT> {
  public:
    std::vector<pb_variable_array<FieldT>> word_bits;
    std::vector<std::shared_ptr<packing_gadget<FieldT>>> word_packers;
    pb_variable_array<FieldT> small_sigma0;
    pb_variable_array<FieldT> small_sigma1;
    std::vector<std::shared_ptr<small_sigma_gadget<FieldT>>> small_sigma0_gadgets;
    std::vector<std::shared_ptr<small_sigma_gadget<FieldT>>> small_sigma1_gadgets;
    pb_variable_array<FieldT> word_sums;
    std::vector<std::shared_ptr<lastbits_gadget<FieldT>>> word_reducers;
    pb_variable_array<FieldT> block;
    pb_variable_array<FieldT> words;

    /// `block` has 512 entries and `words` 64 (process-ending checks).
    sha256_message_schedule_gadget(protoboard<FieldT>& pb, const pb_variable_array<FieldT>& block,
                                   const pb_variable_array<FieldT>& words,
                                   const std::string& annotation_prefix)
        : gadget<FieldT>(pb, annotation_prefix),
          word_bits(64),
          word_packers(16),
          small_sigma0(64),
          small_sigma1(64),
          small_sigma0_gadgets(64),
          small_sigma1_gadgets(64),
          word_sums(64),
          word_reducers(64),
          block(block),
          words(words) {
        libff::enforce_invariant(block.size() == SHA256_block_size, "block.size() == 512");
        libff::enforce_invariant(words.size() == 64, "words.size() == 64");
        for (size_t t = 0; t < 16; ++t) {
            word_bits[t].resize(32);
            for (size_t j = 0; j < 32; ++j) {
                word_bits[t][j] = block[32 * t + 31 - j];
            }
            word_packers[t] = std::make_shared<packing_gadget<FieldT>>(pb, word_bits[t], words[t], "");
        }
        for (size_t t = 16; t < 64; ++t) {
            small_sigma0[t].allocate(pb);
            small_sigma1[t].allocate(pb);
            small_sigma0_gadgets[t] = std::make_shared<small_sigma_gadget<FieldT>>(
                pb, word_bits[t - 15], small_sigma0[t], 7, 18, 3, "");
            small_sigma1_gadgets[t] = std::make_shared<small_sigma_gadget<FieldT>>(
                pb, word_bits[t - 2], small_sigma1[t], 17, 19, 10, "");
            word_sums[t].allocate(pb);
            word_bits[t].allocate(pb, 32);
            word_reducers[t] =
                std::make_shared<lastbits_gadget<FieldT>>(pb, word_sums[t], 34, words[t], word_bits[t], "");
        }
    }

    /// The 16 block-word packings without booleanity; then per later word its two sigmas, its sum and its
    /// reduction.
    void generate_r1cs_constraints() {
        for (size_t t = 0; t < 16; ++t) {
            word_packers[t]->generate_r1cs_constraints(false);
        }
        for (size_t t = 16; t < 64; ++t) {
            small_sigma0_gadgets[t]->generate_r1cs_constraints();
            small_sigma1_gadgets[t]->generate_r1cs_constraints();
            linear_combination<FieldT> sum;
            sum.add_term(small_sigma0[t]);
            sum.add_term(small_sigma1[t]);
            sum.add_term(words[t - 16]);
            sum.add_term(words[t - 7]);
            this->pb.constraint_system.add_constraint(
                r1cs_constraint<FieldT>(linear_combination<FieldT>(1), sum, word_sums[t]));
            word_reducers[t]->generate_r1cs_constraints();
        }
    }

    /// All 64 words, bits and packed, from the block's values. Throws WitnessError when a block entry is
    /// not a bit.
    void generate_r1cs_witness() {
        for (size_t t = 0; t < 16; ++t) {
            word_packers[t]->generate_r1cs_witness_from_bits();
        }
        for (size_t t = 16; t < 64; ++t) {
            small_sigma0_gadgets[t]->generate_r1cs_witness();
            small_sigma1_gadgets[t]->generate_r1cs_witness();
            this->pb.val(word_sums[t]) = this->pb.val(small_sigma0[t]) + this->pb.val(small_sigma1[t]) +
                                         this->pb.val(words[t - 16]) + this->pb.val(words[t - 7]);
            word_reducers[t]->generate_r1cs_witness();
        }
    }
};

}  // namespace libsnark

#endif  // ETHSNARKS_GADGETS_SHA256_SHA256_MESSAGE_SCHEDULE_GADGET_HPP_
