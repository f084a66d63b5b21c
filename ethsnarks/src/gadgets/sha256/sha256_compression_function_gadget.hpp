#ifndef ETHSNARKS_GADGETS_SHA256_SHA256_COMPRESSION_FUNCTION_GADGET_HPP_
#define ETHSNARKS_GADGETS_SHA256_SHA256_COMPRESSION_FUNCTION_GADGET_HPP_

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "ethsnarks/src/gadgets/sha256/digest_variable.hpp"
#include "ethsnarks/src/gadgets/sha256/lastbits_gadget.hpp"
#include "ethsnarks/src/gadgets/sha256/sha256_constants.hpp"
#include "ethsnarks/src/gadgets/sha256/sha256_message_schedule_gadget.hpp"
#include "ethsnarks/src/gadgets/sha256/sha256_round_function_gadget.hpp"
#include "libff/common/invariant.hpp"
#include "libsnark/gadgetlib1/gadget.hpp"
#include "libsnark/gadgetlib1/pb_variable.hpp"
#include "libsnark/gadgetlib1/protoboard.hpp"
#include "libsnark/gadgetlib1/r1cs_constraint.hpp"
#include "libsnark/gadgetlib1/variable.hpp"

namespace libsnark {

/// One SHA-256 compression: `output` := compress(chaining value, block), all three 256/512-bit strings in
/// FIPS order (element 0 the most significant bit of the first word). The chaining value may be constants
/// (SHA256_default_IV) or variables; neither it nor the block is constrained to be bits here, which the
/// caller must ensure; the output bits are, by the final reductions. The caller allocates `output`.
/// 24,792 variables, 27,280 constraints, allocated and added in a fixed order. Copies share the schedule
/// and the rounds' sub-gadgets.
template <typename FieldT>
class sha256_compression_function_gadget : public gadget<FieldT> {
  public:
    pb_variable_array<FieldT> words;
    std::shared_ptr<sha256_message_schedule_gadget<FieldT>> schedule;
    std::vector<sha256_round_function_gadget<FieldT>> rounds;
    pb_variable_array<FieldT> output_sums;
    pb_variable_array<FieldT> output_words;
    std::vector<lastbits_gadget<FieldT>> output_reducers;
    pb_linear_combination_array<FieldT> chaining_bits;
    digest_variable<FieldT> output;

    /// `chaining` has 256 entries, `block` 512 and `output` 256 bits (process-ending checks).
    sha256_compression_function_gadget(protoboard<FieldT>& pb,
                                       const pb_linear_combination_array<FieldT>& chaining,
                                       const pb_variable_array<FieldT>& block,
                                       const digest_variable<FieldT>& output,
                                       const std::string& annotation_prefix)
        : gadget<FieldT>(pb, annotation_prefix), chaining_bits(chaining), output(output) {
        libff::enforce_invariant(chaining.size() == SHA256_digest_size, "chaining.size() == 256");
        libff::enforce_invariant(output.bits.size() == SHA256_digest_size, "output.bits.size() == 256");
        words.allocate(pb, 64);
        schedule = std::make_shared<sha256_message_schedule_gadget<FieldT>>(pb, block, words, "");

        // The working words of the current round, 0 = a .. 7 = h, each bit j at element j.
        std::vector<pb_linear_combination_array<FieldT>> state(8);
        for (size_t word = 0; word < 8; ++word) {
            state[word].reserve(32);
            for (size_t j = 0; j < 32; ++j) {
                state[word].push_back(chaining[32 * word + 31 - j]);
            }
        }
        rounds.reserve(64);
        for (size_t i = 0; i < 64; ++i) {
            pb_variable_array<FieldT> new_a;
            new_a.allocate(pb, 32);
            pb_variable_array<FieldT> new_e;
            new_e.allocate(pb, 32);
            rounds.emplace_back(pb, state[0], state[1], state[2], state[3], state[4], state[5], state[6],
                                state[7], words[i], SHA256_K[i], new_a, new_e, "");
            state = {new_a, state[0], state[1], state[2], new_e, state[4], state[5], state[6]};
        }

        output_sums.allocate(pb, 8);
        output_words.allocate(pb, 8);
        output_reducers.reserve(8);
        for (size_t k = 0; k < 8; ++k) {
            pb_linear_combination_array<FieldT> word_bits;
            word_bits.reserve(32);
            for (size_t j = 0; j < 32; ++j) {
                word_bits.emplace_back(output.bits[32 * k + 31 - j]);
            }
            output_reducers.emplace_back(pb, output_sums[k], 33, output_words[k], word_bits, "");
        }
    }

    /// The schedule; the 64 rounds; the 8 feed-forward sums; their 8 reductions into the output bits. The
    /// packed chaining words come from the first four rounds (round 3 − k packs word k as its d and word
    /// 4 + k as its h), the final working words from the last four.
    void generate_r1cs_constraints() {
        schedule->generate_r1cs_constraints();
        for (sha256_round_function_gadget<FieldT>& round : rounds) {
            round.generate_r1cs_constraints();
        }
        for (size_t k = 0; k < 4; ++k) {
            add_sum_constraint(rounds[3 - k].d_packed, rounds[63 - k].new_a_packed, output_sums[k]);
            add_sum_constraint(rounds[3 - k].h_packed, rounds[63 - k].new_e_packed, output_sums[4 + k]);
        }
        for (lastbits_gadget<FieldT>& reducer : output_reducers) {
            reducer.generate_r1cs_constraints();
        }
    }

    /// Every value from the block's and the chaining value's values, ending with the output bits. Throws
    /// WitnessError when an input entry is not a bit.
    void generate_r1cs_witness() {
        schedule->generate_r1cs_witness();
        for (sha256_round_function_gadget<FieldT>& round : rounds) {
            round.generate_r1cs_witness();
        }
        for (size_t k = 0; k < 4; ++k) {
            this->pb.val(output_sums[k]) =
                this->pb.val(rounds[3 - k].d_packed) + this->pb.val(rounds[63 - k].new_a_packed);
            this->pb.val(output_sums[4 + k]) =
                this->pb.val(rounds[3 - k].h_packed) + this->pb.val(rounds[63 - k].new_e_packed);
        }
        for (lastbits_gadget<FieldT>& reducer : output_reducers) {
            reducer.generate_r1cs_witness();
        }
    }

  private:
    void add_sum_constraint(const pb_variable<FieldT>& chained, const pb_variable<FieldT>& worked,
                            const pb_variable<FieldT>& sum) {
        linear_combination<FieldT> terms;
        terms.add_term(chained);
        terms.add_term(worked);
        this->pb.constraint_system.add_constraint(
            r1cs_constraint<FieldT>(linear_combination<FieldT>(1), terms, sum));
    }
};

}  // namespace libsnark

#endif  // ETHSNARKS_GADGETS_SHA256_SHA256_COMPRESSION_FUNCTION_GADGET_HPP_
