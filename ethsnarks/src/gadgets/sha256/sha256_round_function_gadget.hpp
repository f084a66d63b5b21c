#ifndef ETHSNARKS_GADGETS_SHA256_SHA256_ROUND_FUNCTION_GADGET_HPP_
#define ETHSNARKS_GADGETS_SHA256_SHA256_ROUND_FUNCTION_GADGET_HPP_

#include <cstdint>
#include <memory>
#include <string>

#include "ethsnarks/src/gadgets/sha256/big_sigma_gadget.hpp"
#include "ethsnarks/src/gadgets/sha256/choice_gadget.hpp"
#include "ethsnarks/src/gadgets/sha256/lastbits_gadget.hpp"
#include "ethsnarks/src/gadgets/sha256/majority_gadget.hpp"
#include "libsnark/gadgetlib1/gadget.hpp"
#include "libsnark/gadgetlib1/gadgets/packing_gadget.hpp"
#include "libsnark/gadgetlib1/pb_variable.hpp"
#include "libsnark/gadgetlib1/protoboard.hpp"
#include "libsnark/gadgetlib1/r1cs_constraint.hpp"
#include "libsnark/gadgetlib1/variable.hpp"

namespace libsnark {

/// One of the 64 SHA-256 rounds on the working words a..h (32-bit words as bit combinations, bit j at
/// element j): the next a = h + Σ1(e) + Ch(e, f, g) + K + W + Σ0(a) + Maj(a, b, c) and the next e =
/// d + h + Σ1(e) + Ch(e, f, g) + K + W, each summed on packed values and reduced modulo 2^32 into the bits
/// the caller gives (`new_a_bits`, `new_e_bits`). b..d and f..h of the next round are this round's a..c
/// and e..g, so they cost nothing. 208 variables, 306 constraints. The input words are not kept; copies
/// share the sub-gadgets, so a witness step run through a copy writes the same variables.
template <typename FieldT>
class sha256_round_function_gadget : public gadget<FieldT> {
  public:
    pb_variable<FieldT> big_sigma0;
    pb_variable<FieldT> big_sigma1;
    std::shared_ptr<big_sigma_gadget<FieldT>> big_sigma0_gadget;
    std::shared_ptr<big_sigma_gadget<FieldT>> big_sigma1_gadget;
    pb_variable<FieldT> ch;
    pb_variable<FieldT> maj;
    std::shared_ptr<choice_gadget<FieldT>> ch_gadget;
    std::shared_ptr<majority_gadget<FieldT>> maj_gadget;
    pb_variable<FieldT> d_packed;
    std::shared_ptr<packing_gadget<FieldT>> d_packer;
    pb_variable<FieldT> h_packed;
    std::shared_ptr<packing_gadget<FieldT>> h_packer;
    pb_variable<FieldT> new_a_sum;
    pb_variable<FieldT> new_e_sum;
    std::shared_ptr<lastbits_gadget<FieldT>> new_a_reducer;
    std::shared_ptr<lastbits_gadget<FieldT>> new_e_reducer;
    pb_variable<FieldT> new_a_packed;
    pb_variable<FieldT> new_e_packed;
    pb_variable<FieldT> w;
    FieldT k;
    pb_linear_combination_array<FieldT> new_a_bits;
    pb_linear_combination_array<FieldT> new_e_bits;

    /// Every word array has 32 entries (process-ending checks in the sub-gadgets); `K` is this round's
    /// constant and `w` its packed schedule word.
    sha256_round_function_gadget(
        protoboard<FieldT>& pb, const pb_linear_combination_array<FieldT>& a,
        const pb_linear_combination_array<FieldT>& b, const pb_linear_combination_array<FieldT>& c,
        const pb_linear_combination_array<FieldT>& d, const pb_linear_combination_array<FieldT>& e,
        const pb_linear_combination_array<FieldT>& f, const pb_linear_combination_array<FieldT>& g,
        const pb_linear_combination_array<FieldT>& h, const pb_variable<FieldT>& w, const uint64_t& K,
        const pb_linear_combination_array<FieldT>& new_a_bits,
        const pb_linear_combination_array<FieldT>& new_e_bits, const std::string& annotation_prefix)
        : gadget<FieldT>(pb, annotation_prefix),
          w(w),
          k(static_cast<long>(K), true),
          new_a_bits(new_a_bits),
          new_e_bits(new_e_bits) {
        big_sigma0.allocate(pb);
        big_sigma1.allocate(pb);
        big_sigma0_gadget = std::make_shared<big_sigma_gadget<FieldT>>(pb, a, big_sigma0, 2, 13, 22, "");
        big_sigma1_gadget = std::make_shared<big_sigma_gadget<FieldT>>(pb, e, big_sigma1, 6, 11, 25, "");
        ch.allocate(pb);
        ch_gadget = std::make_shared<choice_gadget<FieldT>>(pb, e, f, g, ch, "");
        maj.allocate(pb);
        maj_gadget = std::make_shared<majority_gadget<FieldT>>(pb, a, b, c, maj, "");
        d_packed.allocate(pb);
        d_packer = std::make_shared<packing_gadget<FieldT>>(pb, d, d_packed, "");
        h_packed.allocate(pb);
        h_packer = std::make_shared<packing_gadget<FieldT>>(pb, h, h_packed, "");
        new_a_sum.allocate(pb);
        new_e_sum.allocate(pb);
        new_a_packed.allocate(pb);
        new_e_packed.allocate(pb);
        new_a_reducer =
            std::make_shared<lastbits_gadget<FieldT>>(pb, new_a_sum, 35, new_a_packed, new_a_bits, "");
        new_e_reducer =
            std::make_shared<lastbits_gadget<FieldT>>(pb, new_e_sum, 35, new_e_packed, new_e_bits, "");
    }

    /// Σ0, Σ1, Ch, Maj; the packings of d and h without booleanity; the two sums; the two reductions.
    void generate_r1cs_constraints() {
        big_sigma0_gadget->generate_r1cs_constraints();
        big_sigma1_gadget->generate_r1cs_constraints();
        ch_gadget->generate_r1cs_constraints();
        maj_gadget->generate_r1cs_constraints();
        d_packer->generate_r1cs_constraints(false);
        h_packer->generate_r1cs_constraints(false);

        linear_combination<FieldT> a_sum;
        a_sum.add_term(h_packed);
        a_sum.add_term(big_sigma1);
        a_sum.add_term(ch);
        a_sum.add_term(pb_variable<FieldT>(0), k);
        a_sum.add_term(w);
        a_sum.add_term(big_sigma0);
        a_sum.add_term(maj);
        this->pb.constraint_system.add_constraint(
            r1cs_constraint<FieldT>(linear_combination<FieldT>(1), a_sum, new_a_sum));

        linear_combination<FieldT> e_sum;
        e_sum.add_term(d_packed);
        e_sum.add_term(h_packed);
        e_sum.add_term(big_sigma1);
        e_sum.add_term(ch);
        e_sum.add_term(pb_variable<FieldT>(0), k);
        e_sum.add_term(w);
        this->pb.constraint_system.add_constraint(
            r1cs_constraint<FieldT>(linear_combination<FieldT>(1), e_sum, new_e_sum));

        new_a_reducer->generate_r1cs_constraints();
        new_e_reducer->generate_r1cs_constraints();
    }

    /// The next a and e, bits and packed, from the values of the input words and `w`.
    void generate_r1cs_witness() {
        big_sigma0_gadget->generate_r1cs_witness();
        big_sigma1_gadget->generate_r1cs_witness();
        ch_gadget->generate_r1cs_witness();
        maj_gadget->generate_r1cs_witness();
        d_packer->generate_r1cs_witness_from_bits();
        h_packer->generate_r1cs_witness_from_bits();

        const protoboard<FieldT>& board = this->pb;
        const FieldT common = board.val(h_packed) + board.val(big_sigma1) + board.val(ch) + k + board.val(w);
        this->pb.val(new_a_sum) = common + board.val(big_sigma0) + board.val(maj);
        this->pb.val(new_e_sum) = board.val(d_packed) + common;

        new_a_reducer->generate_r1cs_witness();
        new_e_reducer->generate_r1cs_witness();
    }
};

}  // namespace libsnark

#endif  // ETHSNARKS_GADGETS_SHA256_SHA256_ROUND_FUNCTION_GADGET_HPP_
