/*
 * Drives key generation, proving and verification for the mcl BN128 pairing (ppT) over a
 * protoboard's constraint system. Generation writes the verification key as JSON and the proving
 * key in its nozk form. Both verifying paths parse a key text and a proof text, taken either from
 * memory or from size-bounded files, set up the curve before building any point, and pass the
 * result to the strong input-consistency verifier. The in-memory round builds a ProverContext
 * whose domain, exponent and scratch vectors are all sized from the domain before the prover runs.
 */
#include "ethsnarks/src/r1cs_gg_ppzksnark_zok/stubs.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iostream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "ethsnarks/src/r1cs_gg_ppzksnark_zok/export.hpp"
#include "ethsnarks/src/r1cs_gg_ppzksnark_zok/get_domain.hpp"
#include "ethsnarks/src/r1cs_gg_ppzksnark_zok/import.hpp"
#include "ethsnarks/src/r1cs_gg_ppzksnark_zok/json_document.hpp"
#include "ethsnarks/src/r1cs_gg_ppzksnark_zok/key_file.hpp"
#include "ethsnarks/src/r1cs_gg_ppzksnark_zok/r1cs_gg_ppzksnark_zok_prover.hpp"
#include "ethsnarks/src/r1cs_gg_ppzksnark_zok/verification_key_validation.hpp"
#include "libff/algebra/curves/mcl_bn128/mcl_bn128_pp.hpp"
#include "libff/common/bounded_filebuf.hpp"
#include "libsnark/zk_proof_systems/r1cs_gg_ppzksnark_zok/prover_context.hpp"
#include "libsnark/zk_proof_systems/r1cs_gg_ppzksnark_zok/r1cs_gg_ppzksnark_zok_generator.hpp"
#include "libsnark/zk_proof_systems/r1cs_gg_ppzksnark_zok/r1cs_gg_ppzksnark_zok_proving_key_nozk.hpp"
#include "libsnark/zk_proof_systems/r1cs_gg_ppzksnark_zok/r1cs_gg_ppzksnark_zok_proving_key_stream.hpp"
#include "libsnark/zk_proof_systems/r1cs_gg_ppzksnark_zok/r1cs_gg_ppzksnark_zok_verifier.hpp"

namespace ethsnarks {

namespace {

using ppT = libff::mcl_bn128_pp;
using nozk_key = libsnark::r1cs_gg_ppzksnark_zok_proving_key_nozk<ppT>;

// Proof and verification-key texts are small; the bound only ends a file without end.
constexpr uint64_t kMaxJsonTextBytes = uint64_t{64} << 20;

}  // namespace

int stub_genkeys_from_pb(ProtoboardT& pb, const char* pk_file, const char* vk_file) {
    if (pk_file == nullptr || vk_file == nullptr) {
        throw std::invalid_argument("stub_genkeys_from_pb: null key path");
    }
    const auto keypair = libsnark::r1cs_gg_ppzksnark_zok_generator<ppT>(pb.constraint_system);
    // The verification key is written first, so a throw while writing the proving key leaves the
    // verification-key file already written.
    vk2json_file(keypair.vk, vk_file);
    writeToFile(pk_file, nozk_key(keypair.pk));
    return 0;
}

bool stub_verify(const char* vk_json, const char* proof_json) {
    if (vk_json == nullptr || proof_json == nullptr) {
        throw std::invalid_argument("stub_verify: null text");
    }
    // Points cannot be built from JSON before the curve parameters are set, so this runs on every
    // call, ahead of both readers.
    ppT::init_public_params();
    std::stringstream vk_stream(vk_json);
    std::stringstream proof_stream(proof_json);
    const auto vk = vk_from_json(vk_stream);
    // The pair holds the primary input vector first and the proof second, which is the argument
    // order the verifier takes.
    const auto input_and_proof = proof_from_json(proof_stream);
    // The strong variant also requires the primary input count to equal the key's input count, and
    // returns false otherwise.
    return libsnark::r1cs_gg_ppzksnark_zok_verifier_strong_IC<ppT>(vk, input_and_proof.first,
                                                                   input_and_proof.second);
}

int stub_main_verify(const char* prog_name, int argc, const char** argv) {
    // argv[0] is the command word, not the program name; with argc 0 the usage line falls back to
    // the word "verify".
    if (argc < 3) {
        std::cerr << "Usage: " << prog_name << " " << (argc > 0 ? argv[0] : "verify")
                  << " <vk.json> <proof.json>" << std::endl;
        return 1;
    }
    // texts[0] holds the key JSON and texts[1] the proof JSON.
    nlohmann::json texts[2];
    try {
        // Both files are opened before either is parsed, so a file that cannot be opened is reported as
        // such whatever the other one holds.
        libff::bounded_filebuf vk_file(argv[1], kMaxJsonTextBytes);
        libff::bounded_filebuf proof_file(argv[2], kMaxJsonTextBytes);
        texts[0] = parse_json_file(vk_file);
        texts[1] = parse_json_file(proof_file);
    } catch (const libff::file_error& e) {
        std::cerr << "Error: " << e.what() << std::endl;
        return 2;
    }
    ppT::init_public_params();
    const auto vk = vk_from_json(texts[0]);
    // The key comes from a file, so it is checked for zero and off-curve points before any proof
    // is verified against it; a fault throws rather than returning an exit code.
    validate_verification_key(vk);
    const auto input_and_proof = proof_from_json(texts[1]);
    if (!libsnark::r1cs_gg_ppzksnark_zok_verifier_strong_IC<ppT>(vk, input_and_proof.first,
                                                                 input_and_proof.second)) {
        std::cerr << "Error: failed to verify proof!" << std::endl;
        return 1;
    }
    return 0;
}

bool stub_test_proof_verify(ProtoboardT& pb) {
    // Fresh keys are made on each call, so the result only tells whether this prover and verifier
    // agree on pb.
    const auto keypair = libsnark::r1cs_gg_ppzksnark_zok_generator<ppT>(pb.constraint_system);
    // ctx keeps only the address of pk, so pk must live until the prover returns.
    const nozk_key pk(keypair.pk);

    libsnark::ProverContext<ppT> ctx;
    ctx.pk = &pk;
    ctx.cs = &pb.constraint_system;
    ctx.domain = get_domain(pb, pk, ctx.config);
    const size_t m = ctx.domain->m;
    // exponents holds max(num_variables + 1, m - 1) zero bigints; for example, with 10 variables
    // and m = 16 it holds max(11, 15) = 15 entries.
    ctx.exponents.assign(std::max(pb.num_variables() + 1, m - 1), libff::bigint<4>());
    // The A, B and H buffers each get m + 1 entries, all set to one.
    ctx.aA.assign(m + 1, FieldT::one());
    ctx.aB.assign(m + 1, FieldT::one());
    ctx.aH.assign(m + 1, FieldT::one());
    const auto proof = libsnark::r1cs_gg_ppzksnark_zok_prover<ppT>(ctx, pb.values);

    const size_t inputs = pb.constraint_system.primary_input_size;
    // The primary input is entries 1 through primary_input_size of pb.values, skipping entry 0,
    // while the prover was given all of pb.values.
    const std::vector<FieldT> primary_input(pb.values.begin() + 1, pb.values.begin() + 1 + inputs);
    return libsnark::r1cs_gg_ppzksnark_zok_verifier_strong_IC<ppT>(keypair.vk, primary_input, proof);
}

}  // namespace ethsnarks
