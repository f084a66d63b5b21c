#ifndef ETHSNARKS_GADGETS_POSEIDON_POSEIDON_CONSTANTS_HPP_
#define ETHSNARKS_GADGETS_POSEIDON_POSEIDON_CONSTANTS_HPP_

#include <vector>

#include "libff/algebra/curves/mcl_bn128/mcl_bn128_init.hpp"

namespace ethsnarks {

// The round constants and mixing matrix of one Poseidon parameter set (state width t, F full rounds,
// P partial rounds).
struct PoseidonConstants {
    // F + P round constants; round r of the permutation (counted over all rounds, first full round
    // first) adds C[r].
    std::vector<libff::mcl_bn128_Fr> C;
    // The t x t mixing matrix, row-major: M[i * t + j] is the coefficient of state element j in output
    // element i.
    std::vector<libff::mcl_bn128_Fr> M;
};

// The constants of the parameter set (t, F, P), derived from fixed public seed texts by chained BLAKE2b
// on the first call and kept until the process ends. Every call returns the same record, which is never
// changed after the first call returns, so callers may keep references into it for the life of the
// process. Thread-safe: the first callers wait until the derivation has finished; later calls take no
// lock. The scalar field must be initialised (libff::init_mcl_bn128_fields or the whole curve set-up)
// before the first call; otherwise the process ends.
//
// Instantiated for (t, F, P) = (5, 6, 52), (6, 6, 52), (8, 6, 53) and (9, 6, 53).
template <unsigned param_t, unsigned param_F, unsigned param_P>
const PoseidonConstants& poseidon_params();

}  // namespace ethsnarks

#endif  // ETHSNARKS_GADGETS_POSEIDON_POSEIDON_CONSTANTS_HPP_
