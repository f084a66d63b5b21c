#ifndef LIBSNARK_ZK_PROOF_SYSTEMS_R1CS_GG_PPZKSNARK_ZOK_R1CS_GG_PPZKSNARK_ZOK_KEYPAIR_HPP_
#define LIBSNARK_ZK_PROOF_SYSTEMS_R1CS_GG_PPZKSNARK_ZOK_R1CS_GG_PPZKSNARK_ZOK_KEYPAIR_HPP_

#include "libsnark/zk_proof_systems/r1cs_gg_ppzksnark_zok/r1cs_gg_ppzksnark_zok_proving_key.hpp"
#include "libsnark/zk_proof_systems/r1cs_gg_ppzksnark_zok/r1cs_gg_ppzksnark_zok_verification_key.hpp"

namespace libsnark {

// The key generator's result: the full proving key and the verification key. A plain value.
template <typename ppT>
struct r1cs_gg_ppzksnark_zok_keypair {
    r1cs_gg_ppzksnark_zok_proving_key<ppT> pk;
    r1cs_gg_ppzksnark_zok_verification_key<ppT> vk;
};

}  // namespace libsnark

#endif  // LIBSNARK_ZK_PROOF_SYSTEMS_R1CS_GG_PPZKSNARK_ZOK_R1CS_GG_PPZKSNARK_ZOK_KEYPAIR_HPP_
