/*
 * Checks an outside proving key, full or nozk, in a fixed order: non-zero head points, query
 * sizes, sparse invariants, then parallel point checks; the first failing step throws.
 */
#include "ethsnarks/src/r1cs_gg_ppzksnark_zok/proving_key_validation.hpp"

#include <cstddef>
#include <stdexcept>
#include <string>

#include "ethsnarks/src/r1cs_gg_ppzksnark_zok/point_validation.hpp"
#include "libsnark/common/data_structures/sparse_vector_indices.hpp"

namespace ethsnarks {

namespace {

using libff::mcl_bn128_G1;
using libff::mcl_bn128_G2;

const std::string kPrefix = "proving key, ";

[[noreturn]] void fail(const std::string& what, const std::string& why) {
    throw std::runtime_error(kPrefix + what + ": " + why);
}

template <class Key>
void check_head(const Key& pk) {
    validate_nonzero_point(pk.alpha_g1, kPrefix + "alpha_g1");
    validate_nonzero_point(pk.beta_g1, kPrefix + "beta_g1");
    validate_nonzero_point(pk.beta_g2, kPrefix + "beta_g2");
    validate_nonzero_point(pk.delta_g1, kPrefix + "delta_g1");
    validate_nonzero_point(pk.delta_g2, kPrefix + "delta_g2");
}

// `variables` counts the constant one too: A_query's length (full key) or domain size (nozk key).
template <class Key>
void check_sizes(const Key& pk, size_t variables) {
    // Must come first: variables - 1 below would wrap around for zero.
    if (variables == 0) {
        fail("A_query", "no variable, not even the constant one");
    }
    if (pk.B_query.domain_size() != variables) {
        fail("B_query", "domain size " + std::to_string(pk.B_query.domain_size()) + " differs from the " +
                            std::to_string(variables) + " variables of A_query");
    }
    // Example: an A_query of 5 variables allows up to 4 L_query points; with 2 primary inputs a
    // generator makes exactly 2.
    if (pk.L_query.size() > variables - 1) {
        fail("L_query", std::to_string(pk.L_query.size()) + " points for the " +
                            std::to_string(variables - 1) + " variables of A_query beyond the constant one");
    }
    // The full key's A_query is a plain list, so only B_query is sparse here; the nozk caller
    // checks its A_query itself.
    validate_sparse_vector(pk.B_query, kPrefix + "B_query");
}

}  // namespace

void validate_proving_key(const libsnark::r1cs_gg_ppzksnark_zok_proving_key<libff::mcl_bn128_pp>& pk) {
    check_head(pk);
    // Sizes are checked before any point, so a malformed key fails before the costly G2 scalar
    // multiplications.
    check_sizes(pk, pk.A_query.size());
    validate_points(pk.A_query, kPrefix + "A_query");
    const auto& b = pk.B_query.values;
    // Each B_query entry holds a G2 and a G1 part, checked as two lists so the message names the
    // part; a G2 fault is reported before any G1 fault.
    validate_points<mcl_bn128_G2>(
        b.size(), [&](size_t i) -> const mcl_bn128_G2& { return b[i].g2_part; }, kPrefix + "B_query G2 part");
    validate_points<mcl_bn128_G1>(
        b.size(), [&](size_t i) -> const mcl_bn128_G1& { return b[i].g1_part; }, kPrefix + "B_query G1 part");
    validate_points(pk.H_query, kPrefix + "H_query");
    validate_points(pk.L_query, kPrefix + "L_query");
}

void validate_proving_key(const libsnark::r1cs_gg_ppzksnark_zok_proving_key_nozk<libff::mcl_bn128_pp>& pk) {
    check_head(pk);
    // In the nozk key A_query is sparse, so its domain size stands for the variable count.
    check_sizes(pk, pk.A_query.domain_size());
    validate_sparse_vector(pk.A_query, kPrefix + "A_query");
    validate_points(pk.A_query.values, kPrefix + "A_query");
    validate_points(pk.B_query.values, kPrefix + "B_query");
    validate_points(pk.H_query, kPrefix + "H_query");
    validate_points(pk.L_query, kPrefix + "L_query");
}

}  // namespace ethsnarks
