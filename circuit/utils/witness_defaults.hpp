#ifndef CIRCUIT_UTILS_WITNESS_DEFAULTS_HPP_
#define CIRCUIT_UTILS_WITNESS_DEFAULTS_HPP_

#include <nlohmann/json.hpp>

namespace pelm {

// Every slot evaluates all five transaction-type circuits, so each slot reads the payloads its own type
// does not use, and a missing signature, from these objects; they keep those circuits satisfiable. They
// are parsed from fixed texts during static initialisation, before main, and never change afterwards, so
// any number of prover threads may read them at once.

/// A transfer of nothing from account 0 to account 2, valid until 2^32 - 1.
extern const nlohmann::json dummyTransfer;
/// A withdrawal of nothing from account 0, valid until 2^32 - 1.
extern const nlohmann::json dummyWithdraw;
/// A public-key update of account 0 to the key (0, 0), valid until 2^32 - 1.
extern const nlohmann::json dummyPubkeyUpdate;
/// A deposit of nothing to account 0.
extern const nlohmann::json dummyDeposit;
/// A point of Baby-Jubjub with s = 0: stands in for a missing signature.
extern const nlohmann::json dummySignature;

}  // namespace pelm

#endif  // CIRCUIT_UTILS_WITNESS_DEFAULTS_HPP_
