#ifndef CIRCUIT_UTILS_JUBJUB_PARAMS_HPP_
#define CIRCUIT_UTILS_JUBJUB_PARAMS_HPP_

#include "ethsnarks/src/jubjub/params.hpp"

namespace pelm {

/// The Baby-Jubjub record of the block circuit: the signature base point B, a = 168700, d = 168696,
/// A = 168698 and scale 1. The block circuit keeps one as a member and the native models (the signer of
/// the block witness tools) take theirs from here too, so keys and signatures agree. Each call reads the
/// decimal texts afresh; the curve set-up must have run.
ethsnarks::jubjub::Params makeJubjubParams();

}  // namespace pelm

#endif  // CIRCUIT_UTILS_JUBJUB_PARAMS_HPP_
