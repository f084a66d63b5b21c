#ifndef ETHSNARKS_R1CS_GG_PPZKSNARK_ZOK_STUBS_HPP_
#define ETHSNARKS_R1CS_GG_PPZKSNARK_ZOK_STUBS_HPP_

#include "ethsnarks/src/ethsnarks.hpp"

// Small drivers over the key generator, prover and verifier for offline work on a circuit: make its
// keys, check a proof text against a key text, the body of a "verify" command, and a whole
// generate-prove-verify round in memory. All run on the calling thread (the generator, prover and
// verifier use their own OpenMP teams and threads) and need our curve set-up unless said otherwise.

namespace ethsnarks {

/// Generates a key pair for pb's constraint system, writes the verification key as verification-key
/// JSON to `vk_file` and the nozk proving key to `pk_file` (each complete or not at all); returns 0.
/// Throws std::invalid_argument for a null path (before any key is generated or file written),
/// std::runtime_error when a file cannot be written, and what the generator throws.
int stub_genkeys_from_pb(ProtoboardT& pb, const char* pk_file, const char* vk_file);

/// Whether the proof JSON text `proof_json` verifies (strong input consistency) under the
/// verification-key JSON text `vk_json`. Sets up our curve first. Throws std::invalid_argument for a null
/// text and what the JSON readers throw for a malformed text.
bool stub_verify(const char* vk_json, const char* proof_json);

/// A "verify" command: argv[0] the command word, argv[1] the key file, argv[2] the proof file, each read
/// as bytes up to 64 MiB (only white space may follow the JSON value; a NUL byte is an error). Returns 0
/// when the proof verifies; 1 with "Error: failed to verify proof!" on standard error when it does not, or
/// with "Usage: <prog_name> <argv[0]> <vk.json> <proof.json>" when argc < 3; 2 with "Error: cannot open
/// <path>: <reason>" or "Error: cannot read <path>: <reason>" when a file cannot be opened or read whole.
/// A damaged text or key (what the JSON readers and validate_verification_key throw) passes through.
int stub_main_verify(const char* prog_name, int argc, const char** argv);

/// Generates keys for pb's constraint system, proves pb's full assignment with the GPU prover (default
/// settings, device 0) and returns whether the proof verifies for the primary inputs 1 ..
/// primary_input_size. pb must satisfy its system; throws what the generator and prover throw.
bool stub_test_proof_verify(ProtoboardT& pb);

}  // namespace ethsnarks

#endif  // ETHSNARKS_R1CS_GG_PPZKSNARK_ZOK_STUBS_HPP_
