#ifndef CIRCUIT_UTILS_JUBJUB_PARAMS_HPP_
#define CIRCUIT_UTILS_JUBJUB_PARAMS_HPP_

#include "ethsnarks/src/jubjub/params.hpp"
#include "libff/algebra/fields/bigint.hpp"

namespace pelm {

/// The Baby-Jubjub record of the block circuit: the signature base point B, a = 168700, d = 168696,
/// A = 168698 and scale 1. The block circuit keeps one as a member and the native models (the signer of
/// the block witness tools) take theirs from here too, so keys and signatures agree. Each call reads the
/// decimal texts afresh; the curve set-up must have run. Inline, so that the gadget tests and benchmarks
/// below the circuit library take the same record without linking it.
inline ethsnarks::jubjub::Params makeJubjubParams() {
    const auto decimal = [](const char* text) {
        return ethsnarks::FieldT(libff::bigint<ethsnarks::FieldT::num_limbs>(text));
    };
    return ethsnarks::jubjub::Params{
        decimal("16540640123574156134436876038791482806971768689494387082833631921987005038935"),
        decimal("20819045374670962167435360035096875258406992893633759881276124905556507972311"),
        decimal("168700"),
        decimal("168696"),
        decimal("168698"),
        decimal("1")};
}

}  // namespace pelm

#endif  // CIRCUIT_UTILS_JUBJUB_PARAMS_HPP_
