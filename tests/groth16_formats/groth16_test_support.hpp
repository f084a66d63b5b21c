/*
 * Shared helpers for the Groth16 format tests: aliases for the mcl BN128 key types, a scratch
 * directory for each test, builders for points from the generator's tables and for byte strings
 * from hex, and gtest predicates that compare points, sparse vectors and whole keys. The
 * predicates nest: same_key runs same_head, same_sparse and same_points over each key part and
 * returns the first failure, so the message names the part or point that differed.
 */
#ifndef TESTS_GROTH16_FORMATS_GROTH16_TEST_SUPPORT_HPP_
#define TESTS_GROTH16_FORMATS_GROTH16_TEST_SUPPORT_HPP_

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

#include "groth16_format_cases.hpp"
#include "libff/algebra/curves/mcl_bn128/mcl_bn128_pp.hpp"
#include "libsnark/common/data_structures/sparse_vector.hpp"
#include "libsnark/zk_proof_systems/r1cs_gg_ppzksnark_zok/r1cs_gg_ppzksnark_zok_proving_key.hpp"
#include "libsnark/zk_proof_systems/r1cs_gg_ppzksnark_zok/r1cs_gg_ppzksnark_zok_proving_key_nozk.hpp"
#include "libsnark/zk_proof_systems/r1cs_gg_ppzksnark_zok/r1cs_gg_ppzksnark_zok_verification_key.hpp"

namespace groth16_test {

using pp = libff::mcl_bn128_pp;
using G1 = libff::mcl_bn128_G1;
using G2 = libff::mcl_bn128_G2;
using FullKey = libsnark::r1cs_gg_ppzksnark_zok_proving_key<pp>;
using NozkKey = libsnark::r1cs_gg_ppzksnark_zok_proving_key_nozk<pp>;
using VerificationKey = libsnark::r1cs_gg_ppzksnark_zok_verification_key<pp>;

// A fresh directory under the system's temporary directory, removed with its content at the end.
class TempDir {
  public:
    // The name joins the process id and the running test's name, so tests in separate processes
    // never share a directory. It must be built inside a running test, because current_test_info
    // returns null outside one.
    TempDir() {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        path_ = std::filesystem::temp_directory_path() /
                ("groth16_formats_" + std::to_string(::getpid()) + "_" + info->name());
        // Clears whatever an earlier run with the same process id and test name left, so entries()
        // starts empty.
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~TempDir() { std::filesystem::remove_all(path_); }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    // Only joins the name to the directory and creates nothing, so tests can also name paths under
    // subdirectories that do not exist.
    std::string file(const std::string& name) const { return (path_ / name).string(); }
    // The names of the files in the directory, sorted.
    std::vector<std::string> entries() const {
        std::vector<std::string> names;
        // Lists files and subdirectories one level deep, so a temporary left beside a target shows
        // up here.
        for (const auto& e : std::filesystem::directory_iterator(path_)) {
            names.push_back(e.path().filename().string());
        }
        // directory_iterator gives no set order, so the names are sorted to compare against a
        // fixed vector.
        std::sort(names.begin(), names.end());
        return names;
    }

  private:
    std::filesystem::path path_;
};

// Point i of the generator's tables, in the Jacobian form it was given.
inline G1 g1_case(size_t i) {
    const auto& c = groth16_format_cases::kG1Points[i];
    return G1(c.x, c.y, c.z);
}

// The G2 counterpart of g1_case: each coordinate has two halves, passed as c0 then c1 for x, y and
// z.
inline G2 g2_case(size_t i) {
    const auto& c = groth16_format_cases::kG2Points[i];
    return G2(c.x_c0, c.x_c1, c.y_c0, c.y_c1, c.z_c0, c.z_c1);
}

// Each pair of hex digits becomes one byte, e.g. "0a1f" gives the bytes 0x0a and 0x1f. A last odd
// digit is dropped, and a pair that is not hex makes std::stoi throw std::invalid_argument.
inline std::string from_hex(const std::string& hex) {
    std::string bytes;
    for (size_t i = 0; i + 1 < hex.size(); i += 2) {
        bytes.push_back(static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    }
    return bytes;
}

// Points compare as group elements; the zero point also by its flag, so a zero never matches a point.
template <class T>
::testing::AssertionResult same_points(const std::vector<T>& a, const std::vector<T>& b) {
    if (a.size() != b.size()) {
        return ::testing::AssertionFailure() << a.size() << " points vs. " << b.size();
    }
    for (size_t i = 0; i < a.size(); ++i) {
        // Stops at the first differing position, so the message names only that index.
        if (a[i] != b[i] || a[i].is_zero() != b[i].is_zero()) {
            return ::testing::AssertionFailure() << "point " << i << " differs";
        }
    }
    return ::testing::AssertionSuccess();
}

template <class T>
::testing::AssertionResult same_sparse(const libsnark::sparse_vector<T>& a,
                                       const libsnark::sparse_vector<T>& b) {
    // Domain size is checked first, then indices, then values, and the first mismatch is the one
    // reported.
    if (a.domain_size() != b.domain_size()) {
        return ::testing::AssertionFailure() << "domain " << a.domain_size() << " vs. " << b.domain_size();
    }
    if (a.indices != b.indices) {
        return ::testing::AssertionFailure() << "indices differ";
    }
    return same_points(a.values, b.values);
}

// Each commitment is split into its G2 and G1 halves so that each half goes through same_points.
// G2 halves are checked first, and an index in the message counts positions in values, not in the
// domain.
inline ::testing::AssertionResult same_sparse(
    const libsnark::sparse_vector<libsnark::knowledge_commitment<G2, G1>>& a,
    const libsnark::sparse_vector<libsnark::knowledge_commitment<G2, G1>>& b) {
    if (a.domain_size() != b.domain_size() || a.indices != b.indices || a.values.size() != b.values.size()) {
        return ::testing::AssertionFailure() << "domain, indices or value count differ";
    }
    std::vector<G2> a2, b2;
    std::vector<G1> a1, b1;
    for (size_t i = 0; i < a.values.size(); ++i) {
        a2.push_back(a.values[i].g2_part);
        b2.push_back(b.values[i].g2_part);
        a1.push_back(a.values[i].g1_part);
        b1.push_back(b.values[i].g1_part);
    }
    const auto parts2 = same_points(a2, b2);
    return parts2 ? same_points(a1, b1) : parts2;
}

// Compares the five points that both proving key types start with; Key is FullKey or NozkKey.
template <class Key>
::testing::AssertionResult same_head(const Key& a, const Key& b) {
    const auto g1s = same_points(std::vector<G1>{a.alpha_g1, a.beta_g1, a.delta_g1},
                                 std::vector<G1>{b.alpha_g1, b.beta_g1, b.delta_g1});
    return g1s ? same_points(std::vector<G2>{a.beta_g2, a.delta_g2}, std::vector<G2>{b.beta_g2, b.delta_g2})
               : g1s;
}

// Every part is compared before the loop looks at any result; the loop then returns the first
// failure in the order head, A, B, H, L. Here A_query is sparse, so it goes through same_sparse.
inline ::testing::AssertionResult same_key(const NozkKey& a, const NozkKey& b) {
    for (const auto& r :
         {same_head(a, b), same_sparse(a.A_query, b.A_query), same_sparse(a.B_query, b.B_query),
          same_points(a.H_query, b.H_query), same_points(a.L_query, b.L_query)}) {
        if (!r) {
            return r;
        }
    }
    return ::testing::AssertionSuccess();
}

// Same order as the nozk overload, but A_query is a plain list of G1 points and B_query holds
// knowledge commitments.
inline ::testing::AssertionResult same_key(const FullKey& a, const FullKey& b) {
    for (const auto& r :
         {same_head(a, b), same_points(a.A_query, b.A_query), same_sparse(a.B_query, b.B_query),
          same_points(a.H_query, b.H_query), same_points(a.L_query, b.L_query)}) {
        if (!r) {
            return r;
        }
    }
    return ::testing::AssertionSuccess();
}

inline ::testing::AssertionResult same_key(const VerificationKey& a, const VerificationKey& b) {
    // The constant term of gamma_ABC is compared as a G1 point beside alpha, and its input terms
    // as a sparse vector.
    for (const auto& r : {same_points(std::vector<G1>{a.alpha_g1, a.gamma_ABC_g1.constant_term},
                                      std::vector<G1>{b.alpha_g1, b.gamma_ABC_g1.constant_term}),
                          same_points(std::vector<G2>{a.beta_g2, a.gamma_g2, a.delta_g2},
                                      std::vector<G2>{b.beta_g2, b.gamma_g2, b.delta_g2}),
                          same_sparse(a.gamma_ABC_g1.input_terms, b.gamma_ABC_g1.input_terms)}) {
        if (!r) {
            return r;
        }
    }
    return ::testing::AssertionSuccess();
}

}  // namespace groth16_test

#endif  // TESTS_GROTH16_FORMATS_GROTH16_TEST_SUPPORT_HPP_
