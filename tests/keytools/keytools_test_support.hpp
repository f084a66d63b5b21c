#ifndef TESTS_KEYTOOLS_KEYTOOLS_TEST_SUPPORT_HPP_
#define TESTS_KEYTOOLS_KEYTOOLS_TEST_SUPPORT_HPP_

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "ethsnarks/src/ethsnarks.hpp"
#include "ethsnarks/src/r1cs_gg_ppzksnark_zok/point_types.hpp"
#include "libff/algebra/curves/alt_bn128/alt_bn128_pp.hpp"
#include "libff/algebra/curves/mcl_bn128/mcl_bn128_pp.hpp"
#include "libsnark/zk_proof_systems/r1cs_gg_ppzksnark_zok/r1cs_gg_ppzksnark_zok_generator.hpp"
#include "libsnark/zk_proof_systems/r1cs_gg_ppzksnark_zok/r1cs_gg_ppzksnark_zok_proving_key.hpp"
#include "libsnark/zk_proof_systems/r1cs_gg_ppzksnark_zok/r1cs_gg_ppzksnark_zok_proving_key_nozk.hpp"
#include "tests/groth16/synthetic_circuit.hpp"

namespace keytools_test {

using G1 = libff::mcl_bn128_G1;
using G2 = libff::mcl_bn128_G2;
using FullKey = libsnark::r1cs_gg_ppzksnark_zok_proving_key<libff::mcl_bn128_pp>;
using NozkKey = libsnark::r1cs_gg_ppzksnark_zok_proving_key_nozk<libff::mcl_bn128_pp>;
using RefKey = libsnark::r1cs_gg_ppzksnark_zok_proving_key<libff::alt_bn128_pp>;

// A fresh directory under the system's temporary directory, removed with its content at the end.
class TempDir {
  public:
    TempDir() {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string("keytools_") + std::to_string(::getpid()) + "_" + info->name();
        for (char& c : name) {
            if (c == '/') {
                c = '_';
            }
        }
        path_ = std::filesystem::temp_directory_path() / name;
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~TempDir() { std::filesystem::remove_all(path_); }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    std::string file(const std::string& name) const { return (path_ / name).string(); }

  private:
    std::filesystem::path path_;
};

inline std::string read_text(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void write_text(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
    ASSERT_TRUE(out.good()) << path;
}

struct ProgramRun {
    int status;
    std::string errors;  // standard error
};

// Runs pelm_keytool with the arguments (none may hold a single quote) in a shell; its standard output
// is dropped, its standard error kept.
inline ProgramRun run_keytool(TempDir& dir, std::initializer_list<std::string> args) {
    const std::string errors = dir.file("keytool_stderr.txt");
    std::string command = std::string("'") + PELM_KEYTOOL_PATH + "'";
    for (const std::string& arg : args) {
        command += " '" + arg + "'";
    }
    command += " >/dev/null 2>'" + errors + "'";
    const int raw = std::system(command.c_str());
    EXPECT_TRUE(WIFEXITED(raw)) << command;
    return ProgramRun{WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, read_text(errors)};
}

// Tests on one proving key of a small synthetic circuit with one primary input, generated once per suite;
// both curves are set up.
class GeneratedKeyTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        libff::alt_bn128_pp::init_public_params();
        ethsnarks::ProtoboardT pb;
        groth16_test::build_synthetic_circuit(pb, 1, 12, 7);
        key_ = new FullKey(
            libsnark::r1cs_gg_ppzksnark_zok_generator<libff::mcl_bn128_pp>(pb.constraint_system).pk);
    }
    static void TearDownTestSuite() {
        delete key_;
        key_ = nullptr;
    }
    static const FullKey& key() { return *key_; }

  private:
    inline static FullKey* key_ = nullptr;
};

// The reference-curve element with the same canonical value.
inline libff::alt_bn128_Fq to_ref(const mcl::bn::Fp& x) {
    libff::bigint<4> b;
    x.getCanonical(b.data);
    return libff::alt_bn128_Fq(b);
}

inline libff::alt_bn128_Fq2 to_ref(const mcl::bn::Fp2& x) {
    return libff::alt_bn128_Fq2(to_ref(x.c0), to_ref(x.c1));
}

// The reference-curve point with the same Jacobian coordinates.
inline libff::alt_bn128_G1 to_ref(const G1& p) {
    return libff::alt_bn128_G1(to_ref(p.pt.x), to_ref(p.pt.y), to_ref(p.pt.z));
}

inline libff::alt_bn128_G2 to_ref(const G2& p) {
    return libff::alt_bn128_G2(to_ref(p.pt.x), to_ref(p.pt.y), to_ref(p.pt.z));
}

// Our full key in the reference curve's types, point by point.
inline RefKey to_ref(const FullKey& pk) {
    RefKey ref;
    ref.alpha_g1 = to_ref(pk.alpha_g1);
    ref.beta_g1 = to_ref(pk.beta_g1);
    ref.beta_g2 = to_ref(pk.beta_g2);
    ref.delta_g1 = to_ref(pk.delta_g1);
    ref.delta_g2 = to_ref(pk.delta_g2);
    for (const G1& p : pk.A_query) {
        ref.A_query.push_back(to_ref(p));
    }
    ref.B_query.domain_size_ = pk.B_query.domain_size();
    ref.B_query.indices = pk.B_query.indices;
    for (const auto& kc : pk.B_query.values) {
        ref.B_query.values.push_back({to_ref(kc.g2_part), to_ref(kc.g1_part)});
    }
    for (const G1& p : pk.H_query) {
        ref.H_query.push_back(to_ref(p));
    }
    for (const G1& p : pk.L_query) {
        ref.L_query.push_back(to_ref(p));
    }
    return ref;
}

// The reference-curve full key file: the layout of our full key file with the reference curve's
// point records.
inline void write_ref_key(const std::string& path, const RefKey& pk) {
    std::ofstream out(path, std::ios::binary);
    out << pk.alpha_g1 << pk.beta_g1 << pk.beta_g2 << pk.delta_g1 << pk.delta_g2;
    out << pk.A_query;
    out << pk.B_query.domain_size() << "\n" << pk.B_query.indices.size() << "\n";
    for (const size_t index : pk.B_query.indices) {
        out << index << "\n";
    }
    out << pk.B_query.values.size() << "\n";
    for (const auto& kc : pk.B_query.values) {
        out << kc.g2_part << kc.g1_part;
    }
    out << pk.H_query << pk.L_query;
    ASSERT_TRUE(out.good()) << path;
}

// A point of the twist curve outside the subgroup of order r (the cofactor is a 254-bit number, so the
// first x giving a point gives one outside it, which the test checks anyway).
inline G2 twist_point_outside_subgroup() {
    for (int64_t k = 1;; ++k) {
        const mcl::bn::Fp2 x{mcl::bn::Fp(k), mcl::bn::Fp(1)};
        const mcl::bn::Fp2 rhs = x * x * x + mcl::bn::G2::b_;
        mcl::bn::Fp2 y;
        if (mcl::bn::Fp2::squareRoot(y, rhs)) {
            G2 p;
            p.pt.x = x;
            p.pt.y = y;
            p.pt.z = mcl::bn::Fp2::one();
            return p;
        }
    }
}

// JSON forms of the key's points: Jacobian coordinates in decimal, real part first.
inline nlohmann::json g1_json(const G1& p) {
    return nlohmann::json::array({p.pt.x.getStr(10), p.pt.y.getStr(10), p.pt.z.getStr(10)});
}

inline nlohmann::json g2_json(const G2& p) {
    return nlohmann::json::array(
        {nlohmann::json::array({p.pt.x.c0.getStr(10), p.pt.x.c1.getStr(10)}),
         nlohmann::json::array({p.pt.y.c0.getStr(10), p.pt.y.c1.getStr(10)}),
         nlohmann::json::array({"0x" + p.pt.z.c0.getStr(16), "0x" + p.pt.z.c1.getStr(16)})});
}

// The key as a JSON proving key: "B1"/"B2" one entry per variable, the zero point where B_query holds
// none; "C" two unused points, then L_query.
inline nlohmann::json key_json(const FullKey& pk) {
    nlohmann::json key;
    key["A"] = nlohmann::json::array();
    for (const G1& p : pk.A_query) {
        key["A"].push_back(g1_json(p));
    }
    key["B1"] = nlohmann::json::array();
    key["B2"] = nlohmann::json::array();
    size_t next = 0;
    for (size_t e = 0; e < pk.B_query.domain_size(); ++e) {
        const bool stored = next < pk.B_query.indices.size() && pk.B_query.indices[next] == e;
        key["B1"].push_back(g1_json(stored ? pk.B_query.values[next].g1_part : G1::zero()));
        key["B2"].push_back(g2_json(stored ? pk.B_query.values[next].g2_part : G2::zero()));
        next += stored ? 1 : 0;
    }
    key["C"] = nlohmann::json::array({g1_json(G1::one()), g1_json(G1::one())});
    for (const G1& p : pk.L_query) {
        key["C"].push_back(g1_json(p));
    }
    key["hExps"] = nlohmann::json::array();
    for (const G1& p : pk.H_query) {
        key["hExps"].push_back(g1_json(p));
    }
    key["vk_alfa_1"] = g1_json(pk.alpha_g1);
    key["vk_beta_1"] = g1_json(pk.beta_g1);
    key["vk_beta_2"] = g2_json(pk.beta_g2);
    key["vk_delta_1"] = g1_json(pk.delta_g1);
    key["vk_delta_2"] = g2_json(pk.delta_g2);
    return key;
}

template <class Point>
void expect_same_points(const std::vector<Point>& a, const std::vector<Point>& b, const char* what) {
    ASSERT_EQ(a.size(), b.size()) << what;
    for (size_t i = 0; i < a.size(); ++i) {
        EXPECT_TRUE(a[i] == b[i]) << what << " " << i;
    }
}

inline void expect_same_key(const NozkKey& a, const NozkKey& b) {
    EXPECT_TRUE(a.alpha_g1 == b.alpha_g1);
    EXPECT_TRUE(a.beta_g1 == b.beta_g1);
    EXPECT_TRUE(a.beta_g2 == b.beta_g2);
    EXPECT_TRUE(a.delta_g1 == b.delta_g1);
    EXPECT_TRUE(a.delta_g2 == b.delta_g2);
    EXPECT_EQ(a.A_query.domain_size(), b.A_query.domain_size());
    EXPECT_EQ(a.A_query.indices, b.A_query.indices);
    expect_same_points(a.A_query.values, b.A_query.values, "A_query");
    EXPECT_EQ(a.B_query.domain_size(), b.B_query.domain_size());
    EXPECT_EQ(a.B_query.indices, b.B_query.indices);
    expect_same_points(a.B_query.values, b.B_query.values, "B_query");
    expect_same_points(a.H_query, b.H_query, "H_query");
    expect_same_points(a.L_query, b.L_query, "L_query");
}

}  // namespace keytools_test

#endif  // TESTS_KEYTOOLS_KEYTOOLS_TEST_SUPPORT_HPP_
