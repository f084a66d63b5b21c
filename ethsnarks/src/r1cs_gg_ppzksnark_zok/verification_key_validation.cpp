/*
 * Checks a verification key member by member and throws on the first fault. The four fixed points
 * must be non-zero points that pass the curve checks, and the constant term must pass those checks
 * too. The input terms must occupy every position 0, 1, 2 and so on, each with a value, before
 * those values are checked.
 */
#include "ethsnarks/src/r1cs_gg_ppzksnark_zok/verification_key_validation.hpp"

#include <cstddef>
#include <stdexcept>
#include <string>

#include "ethsnarks/src/r1cs_gg_ppzksnark_zok/point_validation.hpp"

namespace ethsnarks {

void validate_verification_key(
    const libsnark::r1cs_gg_ppzksnark_zok_verification_key<libff::mcl_bn128_pp>& vk) {
    const std::string prefix = "verification key, ";
    validate_nonzero_point(vk.alpha_g1, prefix + "alpha_g1");
    validate_nonzero_point(vk.beta_g2, prefix + "beta_g2");
    validate_nonzero_point(vk.gamma_g2, prefix + "gamma_g2");
    validate_nonzero_point(vk.delta_g2, prefix + "delta_g2");
    validate_point(vk.gamma_ABC_g1.constant_term, prefix + "gamma_ABC_g1 constant term");
    const auto& terms = vk.gamma_ABC_g1.input_terms;
    // A sparse vector may skip positions, so both sizes must equal the domain size and slot i must
    // hold index i; for example, indices {0, 2} with domain size 2 pass the size test and fail at
    // i = 1.
    bool every_position =
        terms.indices.size() == terms.domain_size() && terms.values.size() == terms.domain_size();
    for (size_t i = 0; every_position && i < terms.indices.size(); ++i) {
        every_position = terms.indices[i] == i;
    }
    if (!every_position) {
        throw std::runtime_error(prefix + "gamma_ABC_g1: " + std::to_string(terms.values.size()) +
                                 " input terms at " + std::to_string(terms.indices.size()) +
                                 " positions do not cover the " + std::to_string(terms.domain_size()) +
                                 " inputs in order");
    }
    validate_points(terms.values, prefix + "gamma_ABC_g1 input term");
}

}  // namespace ethsnarks
