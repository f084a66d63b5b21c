/*
 * Runs whole proof cycles over a synthetic circuit. Keys are generated, optionally converted
 * through pelm_keytool, loaded as nozk keys and used to prove, and each proof is checked by the
 * program's verify command or by the in-process stub functions. Each cycle also sets the first
 * public input to 0x5 and expects verification to fail. Other tests cover null key paths, bad
 * proof JSON, usage errors and unreadable files.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

#include "ethsnarks/src/r1cs_gg_ppzksnark_zok/export.hpp"
#include "ethsnarks/src/r1cs_gg_ppzksnark_zok/get_domain.hpp"
#include "ethsnarks/src/r1cs_gg_ppzksnark_zok/import.hpp"
#include "ethsnarks/src/r1cs_gg_ppzksnark_zok/key_file.hpp"
#include "ethsnarks/src/r1cs_gg_ppzksnark_zok/prove.hpp"
#include "ethsnarks/src/r1cs_gg_ppzksnark_zok/stubs.hpp"
#include "libsnark/zk_proof_systems/r1cs_gg_ppzksnark_zok/r1cs_gg_ppzksnark_zok_generator.hpp"
#include "tests/groth16/synthetic_circuit.hpp"
#include "tests/keytools/keytools_test_support.hpp"

namespace {

using namespace keytools_test;
using ethsnarks::FieldT;
using json = nlohmann::json;
using Context = libsnark::ProverContext<libff::mcl_bn128_pp>;

// A prover context for pb and pk as the block prover fills it.
std::unique_ptr<Context> make_context(ethsnarks::ProtoboardT& pb, const NozkKey& pk) {
    auto ctx = std::make_unique<Context>();
    // The context holds pk and the constraint system by address, so both must outlive it.
    ctx->pk = &pk;
    ctx->cs = &pb.constraint_system;
    ctx->domain = ethsnarks::get_domain(pb, pk, ctx->config);
    const size_t m = ctx->domain->m;
    // exponents is sized to the larger of the variable count plus one and m - 1. For example, 20
    // variables with m = 32 give 31 slots.
    ctx->exponents.assign(std::max(pb.num_variables() + 1, m - 1), libff::bigint<4>());
    // aA, aB and aH each get m + 1 entries, all starting at one.
    ctx->aA.assign(m + 1, FieldT::one());
    ctx->aB.assign(m + 1, FieldT::one());
    ctx->aH.assign(m + 1, FieldT::one());
    return ctx;
}

class RoundTrip : public ::testing::Test {
  protected:
    // The alt_bn128 parameters are set once per suite because to_ref and write_ref_key build
    // reference-curve values.
    static void SetUpTestSuite() { libff::alt_bn128_pp::init_public_params(); }
    // Each test gets a freshly built circuit in its own protoboard.
    void SetUp() override { groth16_test::build_synthetic_circuit(pb_, 1, 12, 11); }

    ethsnarks::ProtoboardT pb_;
};

// The verifying key comes straight from the generator, while the proving key passes through both
// conversions, so a passing verify shows the converted key still matches it.
TEST_F(RoundTrip, ReferenceKeyConvertedByTheProgramProvesAndVerifies) {
    TempDir dir;
    const auto keypair =
        libsnark::r1cs_gg_ppzksnark_zok_generator<libff::mcl_bn128_pp>(pb_.constraint_system);
    write_ref_key(dir.file("ref.key"), to_ref(keypair.pk));

    const ProgramRun to_full = run_keytool(dir, {"alt2mcl", dir.file("ref.key"), dir.file("full.key")});
    ASSERT_EQ(to_full.status, 0) << to_full.errors;
    const ProgramRun to_nozk = run_keytool(dir, {"mcl2nozk", dir.file("full.key"), dir.file("nozk.key")});
    ASSERT_EQ(to_nozk.status, 0) << to_nozk.errors;

    const NozkKey pk = ethsnarks::load_proving_key(dir.file("nozk.key").c_str());
    auto ctx = make_context(pb_, pk);
    const std::string proof = ethsnarks::prove(*ctx, pb_);
    ethsnarks::vk2json_file(keypair.vk, dir.file("vk.json"));
    write_text(dir.file("proof.json"), proof);
    const ProgramRun verified = run_keytool(dir, {"verify", dir.file("vk.json"), dir.file("proof.json")});
    EXPECT_EQ(verified.status, 0) << verified.errors;

    json wrong_input = json::parse(proof);
    // A changed public input must make verify exit with status 1 and print its failure text.
    wrong_input["input"][0] = "0x5";
    write_text(dir.file("wrong.json"), wrong_input.dump());
    const ProgramRun refused = run_keytool(dir, {"verify", dir.file("vk.json"), dir.file("wrong.json")});
    EXPECT_EQ(refused.status, 1);
    EXPECT_NE(refused.errors.find("Error: failed to verify proof!"), std::string::npos) << refused.errors;
}

TEST_F(RoundTrip, GeneratedKeyFilesProveAndTheProofVerifiesFromText) {
    TempDir dir;
    // A return of 0 means both key files were written.
    ASSERT_EQ(ethsnarks::stub_genkeys_from_pb(pb_, dir.file("pk.key").c_str(), dir.file("vk.json").c_str()),
              0);
    const NozkKey pk = ethsnarks::load_proving_key(dir.file("pk.key").c_str());
    auto ctx = make_context(pb_, pk);
    const std::string proof = ethsnarks::prove(*ctx, pb_);
    const std::string vk = read_text(dir.file("vk.json"));
    EXPECT_TRUE(ethsnarks::stub_verify(vk.c_str(), proof.c_str()));

    json wrong_input = json::parse(proof);
    wrong_input["input"][0] = "0x5";
    EXPECT_FALSE(ethsnarks::stub_verify(vk.c_str(), wrong_input.dump().c_str()));
    // Malformed proof JSON is not reported as false: the parse error propagates.
    EXPECT_THROW(ethsnarks::stub_verify(vk.c_str(), "{"), json::parse_error);
}

TEST_F(RoundTrip, NullKeyPathWritesNothing) {
    TempDir dir;
    // Either null path throws before anything is written, so neither file exists afterwards.
    EXPECT_THROW(ethsnarks::stub_genkeys_from_pb(pb_, nullptr, dir.file("vk.json").c_str()),
                 std::invalid_argument);
    EXPECT_THROW(ethsnarks::stub_genkeys_from_pb(pb_, dir.file("pk.key").c_str(), nullptr),
                 std::invalid_argument);
    EXPECT_FALSE(std::filesystem::exists(dir.file("vk.json")));
    EXPECT_FALSE(std::filesystem::exists(dir.file("pk.key")));
}

TEST_F(RoundTrip, InMemoryRoundVerifies) {
    EXPECT_TRUE(ethsnarks::stub_test_proof_verify(pb_));
}

TEST(MainVerify, UsageAndUnreadableFiles) {
    TempDir dir;
    write_text(dir.file("vk.json"), "{}");
    const struct {
        int argc;
        const char* argv[3];
        int status;
        std::string message;
    } cases[] = {
        {2, {"verify", "vk.json", nullptr}, 1, "Usage: prog verify <vk.json> <proof.json>\n"},
        {3,
         {"verify", "missing.json", "proof.json"},
         2,
         "Error: cannot open missing.json: No such file or directory\n"},
    };
    for (const auto& c : cases) {
        ::testing::internal::CaptureStderr();
        // stub_main_verify takes the command at argv[0]. Too few arguments give status 1 and the
        // usage line, and an unopenable file gives status 2 with the system's error text and the
        // path as given.
        EXPECT_EQ(ethsnarks::stub_main_verify("prog", c.argc, const_cast<const char**>(c.argv)), c.status);
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), c.message);
    }
    // A readable vk with a missing proof shows that the proof path is opened and reported on its
    // own.
    const std::string vk = dir.file("vk.json");
    const std::string proof = dir.file("missing_proof.json");
    const char* argv[] = {"verify", vk.c_str(), proof.c_str()};
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(ethsnarks::stub_main_verify("prog", 3, argv), 2);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "Error: cannot open " + proof + ": No such file or directory\n");
}

}  // namespace
