/*
 * Turns mcl-curve proofs and verification keys into JSON text whose numbers are quoted lower-case
 * hexadecimal strings. Each coordinate is taken out of its field representation with getCanonical
 * into a four-limb bigint and printed by GMP in base 16, and the zero point is written as zeros
 * before any affine conversion is tried. proof_to_json and vk2json assemble their text in a
 * stringstream, and vk2json_file hands the finished text to write_file_atomically.
 */
#include "ethsnarks/src/r1cs_gg_ppzksnark_zok/export.hpp"

#include <gmp.h>

#include <cstddef>
#include <cstring>
#include <sstream>

#include "ethsnarks/src/r1cs_gg_ppzksnark_zok/key_file.hpp"
#include "libff/common/invariant.hpp"
#include "mcl/fp.hpp"

namespace ethsnarks {

namespace {

std::string quoted(const std::string& digits) {
    // Digits "ab" give the six characters "0xab" with the quotes included.
    return "\"0x" + digits + "\"";
}

std::string quoted_coordinate(const mcl::bn::Fp& c) {
    libff::bigint<4> canonical;
    // getCanonical gives the plain value rather than the Montgomery form, so the printed digits
    // are the coordinate itself.
    c.getCanonical(canonical.data);
    return quoted(HexStringFromBigint(canonical));
}

}  // namespace

std::string HexStringFromBigint(libff::bigint<4> n) {
    mpz_t value;
    mpz_init(value);
    n.to_mpz(value);
    // mpz_sizeinbase may overstate the digit count by one; the terminating zero marks the real end.
    std::string text(mpz_sizeinbase(value, 16) + 2, '\0');
    // For 255, mpz_sizeinbase gives 2 and the buffer holds 4 characters; GMP writes "ff" and its
    // terminating zero, and the resize below trims the text to 2.
    mpz_get_str(&text[0], 16, value);
    mpz_clear(value);
    text.resize(std::strlen(text.c_str()));
    return text;
}

std::string toHex(const std::string& decimal) {
    return HexStringFromBigint(libff::bigint<4>(decimal.c_str()));
}

std::string outputPointG1AffineAsHex(G1T p) {
    // The zero point has no affine coordinates, so it must be caught before to_affine_coordinates.
    if (p.is_zero()) {
        return quoted("0") + ", " + quoted("0");
    }
    // p is a by-value copy, so the conversion leaves the caller's point as it was.
    p.to_affine_coordinates();
    return quoted_coordinate(p.pt.x) + ", " + quoted_coordinate(p.pt.y);
}

std::string outputPointG2AffineAsHex(G2T p) {
    if (p.is_zero()) {
        const std::string zero = quoted("0");
        return "[" + zero + ", " + zero + "],\n [" + zero + ", " + zero + "]";
    }
    p.to_affine_coordinates();
    return "[" + quoted_coordinate(p.pt.x.c1) + ", " + quoted_coordinate(p.pt.x.c0) + "],\n [" +
           quoted_coordinate(p.pt.y.c1) + ", " + quoted_coordinate(p.pt.y.c0) + "]";
}

std::string proof_to_json(const libsnark::r1cs_gg_ppzksnark_zok_proof<libff::mcl_bn128_pp>& proof,
                          const std::vector<libff::mcl_bn128_Fr>& input) {
    std::stringstream ss;
    ss << "{\n";
    ss << " \"A\" :[" << outputPointG1AffineAsHex(proof.A_g1) << "],\n";
    ss << " \"B\"  :[" << outputPointG2AffineAsHex(proof.B_g2) << "],\n";
    ss << " \"C\"  :[" << outputPointG1AffineAsHex(proof.C_g1) << "],\n";
    ss << " \"input\" :"
       << "[";
    // The separator goes only between entries; an empty input gives "[]".
    for (size_t i = 0; i < input.size(); ++i) {
        if (i != 0) {
            ss << ", ";
        }
        ss << quoted(HexStringFromBigint(input[i].as_bigint()));
    }
    ss << "]\n";
    ss << "}";
    return ss.str();
}

std::string vk2json(const libsnark::r1cs_gg_ppzksnark_zok_verification_key<libff::mcl_bn128_pp>& vk) {
    const libsnark::sparse_vector<G1T>& terms = vk.gamma_ABC_g1.input_terms;
    // Checked first because the loop below reads values at positions counted through indices.
    libff::enforce_invariant(terms.indices.size() == terms.values.size(),
                             "vk.gamma_ABC_g1.input_terms.indices.size() == values.size()");
    std::stringstream ss;
    ss << "{\n";
    ss << " \"alpha\" :[" << outputPointG1AffineAsHex(vk.alpha_g1) << "],\n";
    ss << " \"beta\"  :[" << outputPointG2AffineAsHex(vk.beta_g2) << "],\n";
    ss << " \"gamma\" :[" << outputPointG2AffineAsHex(vk.gamma_g2) << "],\n";
    ss << " \"delta\" :[" << outputPointG2AffineAsHex(vk.delta_g2) << "],\n";
    ss << "\"gammaABC\" :[[" << outputPointG1AffineAsHex(vk.gamma_ABC_g1.constant_term) << "]";
    // The reader puts point k at input position k, so every position is written, stored or not.
    size_t stored = 0;
    // With domain size 3 and indices {0, 2}, positions 0, 1, 2 write values[0], the zero point and
    // values[1].
    for (size_t position = 0; position < terms.domain_size(); ++position) {
        const bool is_stored = stored < terms.indices.size() && terms.indices[stored] == position;
        // An index below the current position means two indices were equal or out of order, so one
        // would be skipped.
        libff::enforce_invariant(stored == terms.indices.size() || terms.indices[stored] >= position,
                                 "vk.gamma_ABC_g1.input_terms.indices strictly increasing");
        ss << ",[" << outputPointG1AffineAsHex(is_stored ? terms.values[stored] : G1T::zero()) << "]";
        stored += is_stored ? 1 : 0;
    }
    // Any index left over after the loop was never reached, so it was at or above domain_size.
    libff::enforce_invariant(stored == terms.indices.size(),
                             "vk.gamma_ABC_g1.input_terms.indices below domain_size");
    ss << "]";
    ss << "}";
    return ss.str();
}

void vk2json_file(const libsnark::r1cs_gg_ppzksnark_zok_verification_key<libff::mcl_bn128_pp>& vk,
                  const std::string& path) {
    const std::string text = vk2json(vk);
    // The whole text is built before the write starts, so a failure inside vk2json never touches
    // the file.
    write_file_atomically(path, [&text](std::ostream& out) {
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
    });
}

}  // namespace ethsnarks
