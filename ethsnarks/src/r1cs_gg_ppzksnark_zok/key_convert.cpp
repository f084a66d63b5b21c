/*
 * Converts proving keys between formats. pk_alt2mcl loads a libff alt_bn128 key and rebuilds every
 * point on mcl by printing each coordinate in decimal and reading it back. pk_mcl2nozk reloads an
 * mcl key and writes its nozk form. Both functions set up their curve before loading, and both
 * validate the key before writing it. Query order, sparse indices and domain size are carried over
 * unchanged.
 */
#include "ethsnarks/src/r1cs_gg_ppzksnark_zok/key_convert.hpp"

#include <cstddef>

#include "ethsnarks/src/export/bigint_to_string.hpp"
#include "ethsnarks/src/r1cs_gg_ppzksnark_zok/alt_bn128_proving_key_stream.hpp"
#include "ethsnarks/src/r1cs_gg_ppzksnark_zok/key_file.hpp"
#include "ethsnarks/src/r1cs_gg_ppzksnark_zok/proving_key_validation.hpp"
#include "libsnark/zk_proof_systems/r1cs_gg_ppzksnark_zok/r1cs_gg_ppzksnark_zok_proving_key.hpp"
#include "libsnark/zk_proof_systems/r1cs_gg_ppzksnark_zok/r1cs_gg_ppzksnark_zok_proving_key_nozk.hpp"
#include "libsnark/zk_proof_systems/r1cs_gg_ppzksnark_zok/r1cs_gg_ppzksnark_zok_proving_key_stream.hpp"

namespace ethsnarks {

namespace {

using alt_key = libsnark::r1cs_gg_ppzksnark_zok_proving_key<libff::alt_bn128_pp>;
using full_key = libsnark::r1cs_gg_ppzksnark_zok_proving_key<libff::mcl_bn128_pp>;
using nozk_key = libsnark::r1cs_gg_ppzksnark_zok_proving_key_nozk<libff::mcl_bn128_pp>;

std::string decimal(const libff::alt_bn128_Fq& x) {
    // as_bigint gives the element's canonical integer, which mcl's text reader can take back.
    return bigintToString(x.as_bigint(), 10);
}

}  // namespace

G1T G1T_alt2mcl(const libff::alt_bn128_G1& p) {
    // X, Y and Z are passed as they are, so the result stays in Jacobian form and is not
    // normalised.
    return G1T(decimal(p.X), decimal(p.Y), decimal(p.Z));
}

G2T G2T_alt2mcl(const libff::alt_bn128_G2& p) {
    return G2T(decimal(p.X.c0), decimal(p.X.c1), decimal(p.Y.c0), decimal(p.Y.c1), decimal(p.Z.c0),
               decimal(p.Z.c1));
}

bool pk_alt2mcl(const std::string& in, const std::string& out) {
    // The alt_bn128 parameters are set up before loadFromFile reads that curve's points.
    libff::alt_bn128_pp::init_public_params();
    const alt_key ref = loadFromFile<alt_key>(in);

    full_key pk;
    pk.A_query.reserve(ref.A_query.size());
    for (const libff::alt_bn128_G1& p : ref.A_query) {
        pk.A_query.push_back(G1T_alt2mcl(p));
    }
    pk.H_query.reserve(ref.H_query.size());
    for (const libff::alt_bn128_G1& p : ref.H_query) {
        pk.H_query.push_back(G1T_alt2mcl(p));
    }
    pk.L_query.reserve(ref.L_query.size());
    for (const libff::alt_bn128_G1& p : ref.L_query) {
        pk.L_query.push_back(G1T_alt2mcl(p));
    }
    pk.B_query.domain_size_ = ref.B_query.domain_size();
    // The indices are copied as they are and the values are converted in the same order, so each
    // index still matches its value.
    pk.B_query.indices = ref.B_query.indices;
    pk.B_query.values.reserve(ref.B_query.values.size());
    for (const libsnark::alt_bn128_knowledge_commitment& kc : ref.B_query.values) {
        // The pair is built as {G2 part, G1 part}, matching the order used for the JSON proving
        // key.
        pk.B_query.values.push_back({G2T_alt2mcl(kc.g2_part), G1T_alt2mcl(kc.g1_part)});
    }
    pk.alpha_g1 = G1T_alt2mcl(ref.alpha_g1);
    pk.beta_g1 = G1T_alt2mcl(ref.beta_g1);
    pk.delta_g1 = G1T_alt2mcl(ref.delta_g1);
    pk.beta_g2 = G2T_alt2mcl(ref.beta_g2);
    pk.delta_g2 = G2T_alt2mcl(ref.delta_g2);

    validate_proving_key(pk);
    writeToFile(out, pk);
    return true;
}

bool pk_mcl2nozk(const std::string& in, const std::string& out) {
    // The curve set-up must run before the file's points are read.
    libff::mcl_bn128_pp::init_public_params();
    const full_key full = loadFromFile<full_key>(in);
    validate_proving_key(full);
    writeToFile(out, nozk_key(full));
    return true;
}

}  // namespace ethsnarks
