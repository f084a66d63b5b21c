/*
 * Proves a filled protoboard on the GPU and serialises the proof with its public inputs as JSON.
 */
#include "ethsnarks/src/r1cs_gg_ppzksnark_zok/prove.hpp"

#include <cstddef>
#include <vector>

#include "ethsnarks/src/r1cs_gg_ppzksnark_zok/export.hpp"
#include "ethsnarks/src/r1cs_gg_ppzksnark_zok/r1cs_gg_ppzksnark_zok_prover.hpp"

namespace ethsnarks {

std::string prove(libsnark::ProverContext<libff::mcl_bn128_pp>& ctx, ProtoboardT& pb) {
    const size_t inputs = static_cast<size_t>(pb.constraint_system.primary_input_size);
    // Position 0 holds the constant one, so with primary_input_size 2 the inputs are values[1] and
    // values[2].
    const std::vector<FieldT> input(pb.values.begin() + 1,
                                    pb.values.begin() + 1 + static_cast<std::ptrdiff_t>(inputs));
    const auto proof = libsnark::r1cs_gg_ppzksnark_zok_prover<libff::mcl_bn128_pp>(ctx, pb.values);
    return proof_to_json(proof, input);
}

}  // namespace ethsnarks
