#ifndef CIRCUIT_GADGETS_SIGNATURE_GADGETS_HPP_
#define CIRCUIT_GADGETS_SIGNATURE_GADGETS_HPP_

// The EdDSA-Poseidon signature check of a block slot on Baby-Jubjub, each part in its own header under
// circuit/gadgets/signature/.

#include "circuit/gadgets/signature/eddsa_hash_ram_poseidon_gadget.hpp"
#include "circuit/gadgets/signature/eddsa_poseidon.hpp"
#include "circuit/gadgets/signature/signature_verifier.hpp"

#endif  // CIRCUIT_GADGETS_SIGNATURE_GADGETS_HPP_
