#ifndef ETHSNARKS_GADGETS_POSEIDON_POSEIDON_GADGET_HPP_
#define ETHSNARKS_GADGETS_POSEIDON_POSEIDON_GADGET_HPP_

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

#include "ethsnarks/src/ethsnarks.hpp"
#include "ethsnarks/src/gadgets/poseidon/master_poseidon_gadget.hpp"
#include "ethsnarks/src/utils.hpp"
#include "libff/common/invariant.hpp"
#include "libsnark/gadgetlib1/gadget.hpp"
#include "libsnark/gadgetlib1/r1cs_constraint_light.hpp"
#include "libsnark/gadgetlib1/r1cs_constraint_light_instance.hpp"
#include "libsnark/gadgetlib1/translator.hpp"

namespace ethsnarks {

/// The Poseidon hash of nInputs variables of a circuit into one output variable.
///
/// An instance builds no rounds of its own. The rounds and constraints of its instance type exist once
/// per process, laid out by a Master_Poseidon_gadget_T on a template protoboard of the type's own (built
/// by the first instance of the type, then switched to per-thread values; never destroyed). An instance
/// allocates one variable per template variable after the inputs, `first_var` ... `output` in template
/// order, and borrows every template constraint through its index translation: template variable 0 is
/// the constant one, 1 ... nInputs are the instance's `inputs`, and template variable i > nInputs is
/// `first_var` + i − nInputs − 1.
///
/// Borrowed constraints point at the instance, so an instance is neither copyable nor movable: it must
/// stay where it was built for as long as its protoboard's constraints are used. Keep instances in a
/// container that never relocates its elements (std::deque, or std::unique_ptr per instance).
///
/// Thread safety: construction on different protoboards may run on any number of threads at once (the
/// template is built exactly once; the coefficient table takes its own lock). The witness of any number
/// of instances, of one type or several, may be computed at once on different threads: each thread
/// computes in its own values of the template protoboards and writes only its instance's variables.
/// translate only reads. swapAB writes the shared template constraints (see there).
template <unsigned param_t, unsigned param_c, unsigned param_F, unsigned param_P, unsigned nInputs,
          unsigned nOutputs, bool constrainOutputs>
class Poseidon_gadget_T final : public libsnark::gadget<FieldT>, public libsnark::ITranslator {
    static_assert(nOutputs == 1, "an instance has one output variable");

  public:
    using MasterT =
        Master_Poseidon_gadget_T<param_t, param_c, param_F, param_P, nInputs, nOutputs, constrainOutputs>;
    static constexpr unsigned num_inputs = nInputs;

    const MasterT* const master;
    const VariableArrayT inputs;
    const uint32_t first_var;
    const VariableT output;

    /// Allocates the instance's own variables on `pb` (3(6t + P) + 1 of them for F = 6, the last being
    /// `output`); `inputs` are nInputs variables of `pb` in hash order. Throws std::invalid_argument,
    /// leaving `pb` untouched, when `inputs` does not hold exactly nInputs variables. The first instance
    /// of a type builds the type's template (the scalar field must be initialised by then).
    Poseidon_gadget_T(ProtoboardT& pb, const VariableArrayT& inputs, const std::string& annotation_prefix)
        : gadget(pb, annotation_prefix),
          master(checked_master(inputs)),
          inputs(inputs),
          first_var(static_cast<uint32_t>(pb.num_variables() + 1)),
          output(allocate_own_variables(pb)) {}

    Poseidon_gadget_T(const Poseidon_gadget_T&) = delete;
    Poseidon_gadget_T& operator=(const Poseidon_gadget_T&) = delete;
    Poseidon_gadget_T(Poseidon_gadget_T&&) = delete;
    Poseidon_gadget_T& operator=(Poseidon_gadget_T&&) = delete;
    ~Poseidon_gadget_T() = default;

    /// Appends to `pb` one borrowed constraint per template constraint, in template order; nothing is
    /// interned in the coefficient table. Call once per instance.
    void generate_r1cs_constraints() {
        auto& list = pb.constraint_system.constraints;
        for (const auto& constraint : get_template().board->constraint_system.constraints) {
            const auto* light =
                dynamic_cast<const libsnark::r1cs_constraint_light<FieldT>*>(constraint.get());
            libff::enforce_invariant(light != nullptr, "Poseidon template constraints are light constraints");
            list.push_back(std::make_unique<libsnark::r1cs_constraint_light_instance<FieldT>>(light, this));
        }
    }

    /// Fills the instance's own variables from the current values of `inputs` in `pb`: the rounds run on
    /// the calling thread's values of the template protoboard and their results are copied into `pb`.
    /// Allocates nothing beyond growing the thread's value storage once. Other threads may compute
    /// other instances at the same time, but not into the same variables.
    void generate_r1cs_witness() const {
        ProtoboardT& board = *get_template().board;
        for (size_t i = 0; i < nInputs; ++i) {
            board.val(VariableT(static_cast<uint32_t>(i + 1))) = pb.val(inputs[i]);
        }
        run_round(board, master->first_round);
        for (const auto& round : master->prefix_full_rounds) {
            run_round(board, round);
        }
        for (const auto& round : master->partial_rounds) {
            run_round(board, round);
        }
        for (const auto& round : master->suffix_full_rounds) {
            run_round(board, round);
        }
        run_round(board, master->last_round);
        for (size_t k = 0; k < nOutputs; ++k) {
            board.val(master->outputs[k]) = lc_val(board, master->last_round.outputs[k]);
        }
        const size_t own = board.num_variables() - nInputs;
        for (size_t i = 0; i < own; ++i) {
            pb.val(VariableT(static_cast<uint32_t>(first_var + i))) =
                board.val(VariableT(static_cast<uint32_t>(nInputs + 1 + i)));
        }
    }

    /// The hash result variable.
    const VariableT& result() const { return output; }

    /// Template variable index to this instance's variable index (see the class comment). Only reads;
    /// safe from any number of threads.
    uint32_t translate(uint32_t index) const override {
        const uint32_t n = static_cast<uint32_t>(inputs.size());
        if (index == 0) {
            return 0;
        }
        if (index <= n) {
            return inputs[index - 1].index;
        }
        return first_var + index - n - 1;
    }

    /// Exchanges A and B of every template constraint of this instance type, once per process: the first
    /// call swaps them for every instance of the type at once, later calls do nothing. Writes the shared
    /// template: only while no thread reads any constraint of this type.
    void swapAB() override {
        static std::once_flag flag;
        std::call_once(flag, [] {
            auto& constraints = get_template().board->constraint_system.constraints;
            for (size_t i = 0; i < constraints.size(); ++i) {
                constraints[i]->swapAB();
            }
        });
    }

    /// The master gadget of this instance type; the first call builds the template (thread-safe).
    static const MasterT* get_master() { return get_template().master; }

  private:
    struct Template {
        ProtoboardT* board = nullptr;
        const MasterT* master = nullptr;
    };

    // Built once under the flag and deliberately never destroyed: constraints of every circuit point into
    // it until the process ends, exit handlers and late threads included. A failed build leaves nothing
    // behind, so the next caller starts from a fresh board.
    static const Template& get_template() {
        static Template instance;
        static std::once_flag flag;
        std::call_once(flag, [] {
            auto board = std::make_unique<ProtoboardT>();
            VariableArrayT placeholders;
            placeholders.allocate(*board, nInputs, ".dummy_inputs");
            auto built = std::make_unique<MasterT>(*board, placeholders, ".poseidon_master");
            built->generate_r1cs_constraints();
            board->use_thread_values = true;
            instance.board = board.release();
            instance.master = built.release();
        });
        return instance;
    }

    static const MasterT* checked_master(const VariableArrayT& inputs) {
        if (inputs.size() != nInputs) {
            throw std::invalid_argument("Poseidon: expected " + std::to_string(nInputs) + " inputs, got " +
                                        std::to_string(inputs.size()));
        }
        return get_master();
    }

    VariableT allocate_own_variables(ProtoboardT& pb) const {
        const size_t own = get_template().board->num_variables() - nInputs;
        for (size_t i = 0; i < own; ++i) {
            pb.allocate_var_index();
        }
        return VariableT(translate(master->outputs[0].index));
    }

    // The S-box witnesses of one round: S-box h takes C_i plus the value of state element h (C_i alone
    // where the round has no element h). Every variable a state element names was written earlier in
    // this computation, so values left by earlier computations on this thread are never read.
    template <typename Round>
    static void run_round(const ProtoboardT& board, const Round& round) {
        for (size_t h = 0; h < round.sboxes.size(); ++h) {
            FieldT x = round.C_i;
            if (h < round.state.size()) {
                x += lc_val(board, round.state[h]);
            }
            round.sboxes[h].generate_r1cs_witness(x);
        }
    }
};

extern template class Poseidon_gadget_T<5, 1, 6, 52, 1, 1, true>;
extern template class Poseidon_gadget_T<5, 1, 6, 52, 4, 1, true>;
extern template class Poseidon_gadget_T<6, 1, 6, 52, 5, 1, true>;
extern template class Poseidon_gadget_T<8, 1, 6, 53, 7, 1, true>;
extern template class Poseidon_gadget_T<9, 1, 6, 53, 8, 1, true>;

}  // namespace ethsnarks

#endif  // ETHSNARKS_GADGETS_POSEIDON_POSEIDON_GADGET_HPP_
