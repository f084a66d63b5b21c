#ifndef ETHSNARKS_GADGETS_POSEIDON_MASTER_POSEIDON_GADGET_HPP_
#define ETHSNARKS_GADGETS_POSEIDON_MASTER_POSEIDON_GADGET_HPP_

#include <stdexcept>
#include <string>
#include <vector>

#include "ethsnarks/src/ethsnarks.hpp"
#include "ethsnarks/src/gadgets/poseidon/poseidon_constants.hpp"
#include "ethsnarks/src/gadgets/poseidon/poseidon_round.hpp"
#include "libsnark/gadgetlib1/gadget.hpp"
#include "libsnark/gadgetlib1/r1cs_constraint.hpp"
#include "libsnark/gadgetlib1/variable.hpp"

namespace ethsnarks {

/// The whole Poseidon permutation of one instance type laid out on a protoboard: F/2 full rounds (the
/// first round and the prefix rounds), P partial rounds, F/2 full rounds (the suffix rounds and the last
/// round), and nOutputs output variables. It is built once per instance type on a template protoboard
/// of its own (see Poseidon_gadget_T); every instance borrows its constraints by position, so the order
/// of variables and constraints below is the circuit's layout and must not change:
///   variables: the nInputs inputs (allocated by the caller, before the master), then x2, x4, x5 of every
///              S-box in running order, then the output variables;
///   constraints: the three S-box constraints of every S-box in running order, then
///              (row k of the last round) · 1 = output k for each output.
/// With one output that is 3(6t + P) + 1 variables after the inputs and as many constraints.
///
/// The state width t = param_t; c takes no part in the layout. The round constants and the matrix come
/// from poseidon_params<t, F, P>, derived on first use (the scalar field must be initialised by then) and
/// referenced by the rounds for as long as the master exists.
///
/// Thread safety: built and constrained by one thread; afterwards only read, so its S-box witnesses may
/// run on any number of threads at once on a board that keeps per-thread values.
template <unsigned param_t, unsigned param_c, unsigned param_F, unsigned param_P, unsigned nInputs,
          unsigned nOutputs, bool constrainOutputs>
class Master_Poseidon_gadget_T : public libsnark::gadget<FieldT> {
    static_assert(param_F >= 2 && param_F % 2 == 0, "full rounds are split evenly around the partial rounds");
    static_assert(param_P >= 1, "the layout has partial rounds");
    static_assert(nInputs >= 1 && nInputs <= param_t, "inputs must fit the state");
    static_assert(nOutputs >= 1 && nOutputs <= param_t, "outputs are rows of the state");
    static_assert(constrainOutputs, "the layout places every output in a constrained variable");

  public:
    using LC = libsnark::linear_combination<FieldT>;
    using FirstRound = Poseidon_Round<param_t, param_t, nInputs, param_t>;
    using FullRound = Poseidon_Round<param_t, param_t, param_t, param_t>;
    using PartialRound = Poseidon_Round<param_t, 1, param_t, param_t>;
    using LastRound = Poseidon_Round<param_t, param_t, param_t, nOutputs>;

    static constexpr unsigned full_rounds_per_side = param_F / 2;

    const PoseidonConstants& constants;
    const FirstRound first_round;
    const std::vector<FullRound> prefix_full_rounds;
    const std::vector<PartialRound> partial_rounds;
    const std::vector<FullRound> suffix_full_rounds;
    const LastRound last_round;
    const VariableArrayT outputs;

    /// Lays out every round over `inputs` and allocates the output variables. Throws
    /// std::invalid_argument unless `inputs` holds exactly nInputs variables; nothing is allocated then.
    Master_Poseidon_gadget_T(ProtoboardT& pb, const VariableArrayT& inputs,
                             const std::string& annotation_prefix)
        : gadget(pb, annotation_prefix),
          constants(poseidon_params<param_t, param_F, param_P>()),
          first_round(pb, constants.C[0], constants.M, input_state(inputs), ""),
          prefix_full_rounds(make_rounds<FullRound>(pb, 1, full_rounds_per_side - 1, first_round.outputs)),
          partial_rounds(make_rounds<PartialRound>(
              pb, full_rounds_per_side, param_P,
              prefix_full_rounds.empty() ? first_round.outputs : prefix_full_rounds.back().outputs)),
          suffix_full_rounds(make_rounds<FullRound>(pb, full_rounds_per_side + param_P,
                                                    full_rounds_per_side - 1, partial_rounds.back().outputs)),
          last_round(
              pb, constants.C[param_F + param_P - 1], constants.M,
              suffix_full_rounds.empty() ? partial_rounds.back().outputs : suffix_full_rounds.back().outputs,
              ""),
          outputs(allocate_outputs(pb, annotation_prefix)) {}

    /// Adds every constraint of the layout, in its order. Call once.
    void generate_r1cs_constraints() const {
        first_round.generate_r1cs_constraints();
        for (const FullRound& round : prefix_full_rounds) {
            round.generate_r1cs_constraints();
        }
        for (const PartialRound& round : partial_rounds) {
            round.generate_r1cs_constraints();
        }
        for (const FullRound& round : suffix_full_rounds) {
            round.generate_r1cs_constraints();
        }
        last_round.generate_r1cs_constraints();
        for (size_t k = 0; k < nOutputs; ++k) {
            pb.constraint_system.add_constraint(
                libsnark::r1cs_constraint<FieldT>(last_round.outputs[k], LC(VariableT(0)), LC(outputs[k])));
        }
    }

  private:
    static std::vector<LC> input_state(const VariableArrayT& inputs) {
        if (inputs.size() != nInputs) {
            throw std::invalid_argument("Poseidon: expected " + std::to_string(nInputs) + " inputs, got " +
                                        std::to_string(inputs.size()));
        }
        return std::vector<LC>(inputs.begin(), inputs.end());
    }

    // `count` rounds using the constants from C[first] on, each fed the outputs of the one before.
    template <typename Round>
    std::vector<Round> make_rounds(ProtoboardT& pb, unsigned first, unsigned count,
                                   const std::vector<LC>& state) {
        std::vector<Round> rounds;
        rounds.reserve(count);
        for (unsigned r = first; r < first + count; ++r) {
            rounds.emplace_back(pb, constants.C[r], constants.M,
                                rounds.empty() ? state : rounds.back().outputs, "");
        }
        return rounds;
    }

    static VariableArrayT allocate_outputs(ProtoboardT& pb, const std::string& annotation_prefix) {
        VariableArrayT result;
        result.allocate(pb, nOutputs, annotation_prefix + ".output");
        return result;
    }
};

}  // namespace ethsnarks

#endif  // ETHSNARKS_GADGETS_POSEIDON_MASTER_POSEIDON_GADGET_HPP_
