#ifndef LIBSNARK_ZK_PROOF_SYSTEMS_R1CS_GG_PPZKSNARK_ZOK_R1CS_GG_PPZKSNARK_ZOK_TRAPDOOR_HPP_
#define LIBSNARK_ZK_PROOF_SYSTEMS_R1CS_GG_PPZKSNARK_ZOK_R1CS_GG_PPZKSNARK_ZOK_TRAPDOOR_HPP_

#include "libsnark/zk_proof_systems/r1cs_gg_ppzksnark_zok/secret_wipe.hpp"

namespace libsnark {

// The secret values of a Groth16 key set-up: the evaluation point t and the scalars alpha, beta, gamma
// and delta. Whoever knows them can forge proofs for the keys built from them, so they live only while
// the keys are built: the record cannot be copied, the key generator overwrites it with zeros once the
// keys exist, and its destructor does the same on every other way out. Never print or store it.
template <typename FieldT>
struct r1cs_gg_ppzksnark_zok_trapdoor {
    FieldT t;
    FieldT alpha;
    FieldT beta;
    FieldT gamma;
    FieldT delta;

    r1cs_gg_ppzksnark_zok_trapdoor(const r1cs_gg_ppzksnark_zok_trapdoor&) = delete;
    r1cs_gg_ppzksnark_zok_trapdoor& operator=(const r1cs_gg_ppzksnark_zok_trapdoor&) = delete;
    ~r1cs_gg_ppzksnark_zok_trapdoor() { wipe(); }

    // Every value becomes zero.
    void wipe() {
        wipe_secret(t);
        wipe_secret(alpha);
        wipe_secret(beta);
        wipe_secret(gamma);
        wipe_secret(delta);
    }
};

}  // namespace libsnark

#endif  // LIBSNARK_ZK_PROOF_SYSTEMS_R1CS_GG_PPZKSNARK_ZOK_R1CS_GG_PPZKSNARK_ZOK_TRAPDOOR_HPP_
