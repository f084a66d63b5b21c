#ifndef ETHSNARKS_GADGETS_POSEIDON_POSEIDON_ROUND_HPP_
#define ETHSNARKS_GADGETS_POSEIDON_POSEIDON_ROUND_HPP_

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

#include <omp.h>

#include "ethsnarks/src/ethsnarks.hpp"
#include "ethsnarks/src/gadgets/poseidon/fifth_power_gadget.hpp"
#include "libsnark/gadgetlib1/gadget.hpp"
#include "libsnark/gadgetlib1/variable.hpp"

namespace ethsnarks {

/// One round of the Poseidon permutation over a state of linear combinations: the round constant C_i is
/// added to every state element, the first nSBox elements go through an S-box (all of them in a full
/// round, nSBox = t; element 0 alone in a partial round, nSBox = 1), and the matrix M mixes the S-box
/// outputs and the bypassing elements into nOutputs output rows.
///
/// The round allocates its S-box variables (x2, x4, x5 per S-box, in S-box order) when it is built; its
/// output rows are linear combinations, never variables. A partial round's rows fold the constants of
/// the bypassing elements into a leading term on the constant one, present even when it is zero.
/// The round keeps references to C_i and M: both must outlive it (the parameter sets live until exit).
///
/// `state` holds nInputs elements; a full round with fewer inputs than its width (the first round of a
/// set) feeds its S-boxes h ≥ nInputs the constant C_i alone.
template <unsigned param_t, unsigned nSBox, unsigned nInputs, unsigned nOutputs>
class Poseidon_Round : public libsnark::gadget<FieldT> {
    static_assert(nSBox == param_t || nSBox == 1, "a round is full (t S-boxes) or partial (one S-box)");
    static_assert(nInputs <= param_t && nOutputs >= 1 && nOutputs <= param_t, "state larger than the width");
    static_assert(nSBox == param_t || nInputs == param_t, "a partial round needs the whole state");

  public:
    using LC = libsnark::linear_combination<FieldT>;

    const FieldT& C_i;
    const std::vector<FieldT>& M;
    const std::vector<LC> state;
    const std::vector<FifthPower_gadget> sboxes;
    const std::vector<LC> outputs;

    /// Allocates the S-box variables and builds the output rows. `state` must hold nInputs combinations,
    /// each sorted by variable index with one term per variable; `M` is the t·t matrix, row-major.
    Poseidon_Round(ProtoboardT& pb, const FieldT& C_i, const std::vector<FieldT>& M,
                   const std::vector<LC>& state, const std::string& annotation_prefix)
        : gadget(pb, annotation_prefix),
          C_i(C_i),
          M(M),
          state(state),
          sboxes(make_sboxes(pb, annotation_prefix)),
          outputs(make_outputs(C_i, M, state, sboxes)) {}

    /// nSBox new S-boxes, created (and their variables allocated) in order.
    static std::vector<FifthPower_gadget> make_sboxes(ProtoboardT& pb, const std::string& annotation_prefix) {
        static_cast<void>(annotation_prefix);
        std::vector<FifthPower_gadget> result;
        result.reserve(nSBox);
        for (unsigned h = 0; h < nSBox; ++h) {
            result.emplace_back(pb, "");
        }
        return result;
    }

    /// The nOutputs output rows. Full round: row i = Σ_j M[i·t + j]·x5_j, exactly these t terms in S-box
    /// order. Partial round: row i = K_i·1 + M[i·t]·x5_0 + Σ_{k≥1} M[i·t + k]·state[k] with
    /// K_i = Σ_{k≥1} C_i·M[i·t + k], the state terms added by sorted merge (equal indices summed, zero
    /// sums kept). Rows are built in one OpenMP region, each thread taking one contiguous block of rows;
    /// every input is only read.
    static std::vector<LC> make_outputs(const FieldT& C_i, const std::vector<FieldT>& M,
                                        const std::vector<LC>& state,
                                        const std::vector<FifthPower_gadget>& sboxes) {
        std::vector<LC> rows(nOutputs);
#pragma omp parallel
        {
            const size_t threads = static_cast<size_t>(omp_get_num_threads());
            const size_t thread = static_cast<size_t>(omp_get_thread_num());
            const size_t q = nOutputs / threads;
            const size_t e = nOutputs % threads;
            const size_t begin = thread * q + std::min(thread, e);
            const size_t end = begin + q + (thread < e ? 1 : 0);
            for (size_t i = begin; i < end; ++i) {
                rows[i] = make_row(i, C_i, M, state, sboxes);
            }
        }
        return rows;
    }

    /// Adds the S-box constraints of the round, S-box by S-box, on the input state[h] + C_i (the constant
    /// merged into the state element's term on the constant one), or C_i alone where the round has no
    /// state element h.
    void generate_r1cs_constraints() const {
        for (size_t h = 0; h < nSBox; ++h) {
            if (h < state.size()) {
                sboxes[h].generate_r1cs_constraints(state[h] + LC(C_i));
            } else {
                sboxes[h].generate_r1cs_constraints(LC(C_i));
            }
        }
    }

  private:
    static LC make_row(size_t i, const FieldT& C_i, const std::vector<FieldT>& M,
                       const std::vector<LC>& state, const std::vector<FifthPower_gadget>& sboxes) {
        const FieldT* const m_row = &M[i * param_t];
        if (nSBox == param_t) {
            LC row;
            row.terms.reserve(param_t);
            for (size_t j = 0; j < param_t; ++j) {
                row.add_term(sboxes[j].x5, m_row[j]);
            }
            return row;
        }
        FieldT constant_term = FieldT::zero();
        for (size_t k = 1; k < param_t; ++k) {
            constant_term += C_i * m_row[k];
        }
        LC row(constant_term);
        row.add_term(sboxes[0].x5, m_row[0]);
        for (size_t k = 1; k < param_t; ++k) {
            row = row + state[k] * m_row[k];
        }
        return row;
    }
};

}  // namespace ethsnarks

#endif  // ETHSNARKS_GADGETS_POSEIDON_POSEIDON_ROUND_HPP_
