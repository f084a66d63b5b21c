/*
 * Turns JSON values into the field elements, points, proofs and verification keys of the mcl BN128
 * curve. The stream overloads parse the text with parse_json_document and pass the result to the
 * JSON overloads. Each reader checks the shape with require_array or require_pair before it
 * indexes or iterates, so a wrong shape raises std::invalid_argument rather than an error from the
 * JSON library. Points are built with z = 1, and all-zero coordinates are mapped to the zero
 * point. Proof inputs also go through a canonical-form check that compares GMP's reading of the
 * text with the reduced value.
 */
#include "ethsnarks/src/r1cs_gg_ppzksnark_zok/import.hpp"

#include <gmp.h>

#include <cstddef>
#include <stdexcept>

#include "ethsnarks/src/mpz_holder.hpp"
#include "ethsnarks/src/parse_bigint.hpp"
#include "ethsnarks/src/r1cs_gg_ppzksnark_zok/json_document.hpp"

namespace ethsnarks {

namespace {

void require_array(const json& in, const char* what) {
    if (!in.is_array()) {
        throw std::invalid_argument(std::string(what) + ": expected a JSON array");
    }
}

// Both the array type and the size are checked, so in[0] and in[1] are only read when they exist.
void require_pair(const json& in, const char* what) {
    if (!in.is_array() || in.size() != 2) {
        throw std::invalid_argument(std::string(what) + ": expected a JSON array of exactly two elements");
    }
}

}  // namespace

// The integer is reduced modulo r, so the texts "5" and r + 5 give the same element;
// create_canonical_input_list rejects the second form.
FieldT parse_FieldT(const std::string& text) {
    return FieldT(parse_bigint256(text));
}

namespace {

// A public input must be given in its canonical form: x and x + r would otherwise both verify as the same
// input, and a caller comparing input texts could be fooled.
std::vector<FieldT> create_canonical_input_list(const json& in) {
    require_array(in, "proof input list");
    std::vector<FieldT> result;
    result.reserve(in.size());
    for (const json& element : in) {
        const std::string text = element.get<std::string>();
        const FieldT value = parse_FieldT(text);
        mpz_holder given;
        mpz_holder canonical;
        // The base-0 rule matches parse_bigint256, and parse_FieldT has already rejected
        // non-integers, so the ignored return value cannot hide a failure here.
        mpz_set_str(given.value, text.c_str(), 0);
        value.as_bigint().to_mpz(canonical.value);
        // Integers are compared, not texts, so "0x10" and "16" both pass. The text of r gives the
        // value 0, which differs from r, so it throws.
        if (mpz_cmp(given.value, canonical.value) != 0) {
            throw std::invalid_argument("Invalid field element: proof input of r or more");
        }
        result.push_back(value);
    }
    return result;
}

}  // namespace

std::vector<FieldT> create_F_list(const json& in) {
    require_array(in, "field element list");
    std::vector<FieldT> result;
    result.reserve(in.size());
    for (const json& element : in) {
        result.push_back(parse_FieldT(element.get<std::string>()));
    }
    return result;
}

G1T create_G1(const std::string& x, const std::string& y) {
    const G1T p(x, y, "1");
    // (0, 0, 1) is not the zero point in Jacobian form, so the writers' all-zero encoding has to
    // be mapped to the zero point explicitly.
    if (p.pt.x.isZero() && p.pt.y.isZero()) {
        return G1T::zero();
    }
    return p;
}

G2T create_G2(const std::string& x_c1, const std::string& x_c0, const std::string& y_c1,
              const std::string& y_c0) {
    // The constructor takes the real part c0 first, while the parameters come imaginary part
    // first, so each pair is swapped here. z is 1 + 0u.
    const G2T p(x_c0, x_c1, y_c0, y_c1, "1", "0");
    if (p.pt.x.isZero() && p.pt.y.isZero()) {
        return G2T::zero();
    }
    return p;
}

G1T create_G1(const json& in) {
    require_pair(in, "G1 point");
    return create_G1(in[0].get<std::string>(), in[1].get<std::string>());
}

G2T create_G2(const json& in) {
    require_pair(in, "G2 point");
    require_pair(in[0], "G2 point x");
    require_pair(in[1], "G2 point y");
    // in[0][0] is x.c1 and in[0][1] is x.c0, matching create_G2's parameter order.
    return create_G2(in[0][0].get<std::string>(), in[0][1].get<std::string>(), in[1][0].get<std::string>(),
                     in[1][1].get<std::string>());
}

std::vector<G1T> create_G1_list(const json& in) {
    require_array(in, "G1 point list");
    std::vector<G1T> result;
    result.reserve(in.size());
    for (const json& element : in) {
        result.push_back(create_G1(element));
    }
    return result;
}

std::pair<libsnark::r1cs_gg_ppzksnark_zok_primary_input<libff::mcl_bn128_pp>,
          libsnark::r1cs_gg_ppzksnark_zok_proof<libff::mcl_bn128_pp>>
proof_from_json(const json& in) {
    libsnark::r1cs_gg_ppzksnark_zok_proof<libff::mcl_bn128_pp> proof;
    proof.A_g1 = create_G1(in.at("A"));
    proof.B_g2 = create_G2(in.at("B"));
    proof.C_g1 = create_G1(in.at("C"));
    return {create_canonical_input_list(in.at("input")), proof};
}

libsnark::r1cs_gg_ppzksnark_zok_verification_key<libff::mcl_bn128_pp> vk_from_json(const json& in) {
    const std::vector<G1T> gamma_abc = create_G1_list(in.at("gammaABC"));
    // Checked before gamma_abc[0] is read: an empty list has no constant term.
    if (gamma_abc.empty()) {
        throw std::invalid_argument("verification key: \"gammaABC\" holds no point");
    }
    libsnark::r1cs_gg_ppzksnark_zok_verification_key<libff::mcl_bn128_pp> vk;
    vk.alpha_g1 = create_G1(in.at("alpha"));
    vk.beta_g2 = create_G2(in.at("beta"));
    vk.gamma_g2 = create_G2(in.at("gamma"));
    vk.delta_g2 = create_G2(in.at("delta"));
    vk.gamma_ABC_g1.constant_term = gamma_abc[0];
    libsnark::sparse_vector<G1T>& terms = vk.gamma_ABC_g1.input_terms;
    // Example: three points give the constant term plus input terms at positions 0 and 1, with a
    // domain size of 2.
    terms.domain_size_ = gamma_abc.size() - 1;
    terms.values.assign(gamma_abc.begin() + 1, gamma_abc.end());
    terms.indices.resize(terms.values.size());
    for (size_t i = 0; i < terms.indices.size(); ++i) {
        terms.indices[i] = i;
    }
    return vk;
}

std::pair<libsnark::r1cs_gg_ppzksnark_zok_primary_input<libff::mcl_bn128_pp>,
          libsnark::r1cs_gg_ppzksnark_zok_proof<libff::mcl_bn128_pp>>
proof_from_json(std::stringstream& in) {
    // Parsing starts at the stream's current read position, not at its beginning.
    return proof_from_json(parse_json_document(*in.rdbuf()));
}

libsnark::r1cs_gg_ppzksnark_zok_verification_key<libff::mcl_bn128_pp> vk_from_json(std::stringstream& in) {
    return vk_from_json(parse_json_document(*in.rdbuf()));
}

}  // namespace ethsnarks
