#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <unistd.h>
#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <ostream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "cuda_host/failure_injection.hpp"
#include "cuda_host/runtime.hpp"
#include "ethsnarks/src/r1cs_gg_ppzksnark_zok/export.hpp"
#include "ethsnarks/src/r1cs_gg_ppzksnark_zok/get_domain.hpp"
#include "ethsnarks/src/r1cs_gg_ppzksnark_zok/import.hpp"
#include "ethsnarks/src/r1cs_gg_ppzksnark_zok/key_file.hpp"
#include "ethsnarks/src/r1cs_gg_ppzksnark_zok/prove.hpp"
#include "ethsnarks/src/r1cs_gg_ppzksnark_zok/r1cs_gg_ppzksnark_zok_prover.hpp"
#include "gpu/device_code.hpp"
#include "gpu/gpu_alloc_error.hpp"
#include "libff/algebra/curves/mcl_bn128/mcl_bn128_pp.hpp"
#include "libff/algebra/scalar_multiplication/scalar_mul.hpp"
#include "libsnark/zk_proof_systems/r1cs_gg_ppzksnark_zok/r1cs_gg_ppzksnark_zok_generator.hpp"
#include "libsnark/zk_proof_systems/r1cs_gg_ppzksnark_zok/r1cs_gg_ppzksnark_zok_verifier.hpp"
#include "tests/common/launch_failure.hpp"
#include "tests/groth16/qap_reference.hpp"
#include "tests/groth16/synthetic_circuit.hpp"

namespace {

using groth16_test::FieldT;
using ppT = libff::mcl_bn128_pp;
using G1 = libff::mcl_bn128_G1;
using G2 = libff::mcl_bn128_G2;
using ProvingKey = libsnark::r1cs_gg_ppzksnark_zok_proving_key_nozk<ppT>;
using VerificationKey = libsnark::r1cs_gg_ppzksnark_zok_verification_key<ppT>;
using Proof = libsnark::r1cs_gg_ppzksnark_zok_proof<ppT>;
using Input = libsnark::r1cs_gg_ppzksnark_zok_primary_input<ppT>;
using Context = libsnark::ProverContext<ppT>;

template <typename GroupT>
GroupT mul(const FieldT& s, const GroupT& g) {
    return libff::scalar_mul(g, s.as_bigint());
}

// A prover context for pb and pk as the block prover fills it.
std::unique_ptr<Context> make_context(ethsnarks::ProtoboardT& pb, const ProvingKey& pk, unsigned window) {
    auto ctx = std::make_unique<Context>();
    ctx->pk = &pk;
    ctx->cs = &pb.constraint_system;
    ctx->config.multi_exp_c = window;
    ctx->domain = ethsnarks::get_domain(pb, pk, ctx->config);
    const size_t m = ctx->domain->m;
    ctx->exponents.assign(std::max(pb.num_variables() + 1, m - 1), libff::bigint<4>());
    ctx->aA.assign(m + 1, FieldT::one());
    ctx->aB.assign(m + 1, FieldT::one());
    ctx->aH.assign(m + 1, FieldT::one());
    return ctx;
}

bool verify(const VerificationKey& vk, const Input& input, const Proof& proof) {
    return libsnark::r1cs_gg_ppzksnark_zok_verifier_strong_IC<ppT>(vk, input, proof);
}

std::pair<Input, Proof> read_proof(const std::string& text) {
    return ethsnarks::proof_from_json(nlohmann::json::parse(text));
}

struct EndToEndCase {
    size_t inputs;
    size_t constraints;
    unsigned window;
};

void PrintTo(const EndToEndCase& c, std::ostream* os) {
    *os << c.inputs << " inputs, " << c.constraints << " constraints, window " << c.window;
}

class EndToEnd : public ::testing::TestWithParam<EndToEndCase> {};

TEST_P(EndToEnd, ProofThroughTheGpuPathVerifiesAndAnyChangeIsRejected) {
    const EndToEndCase c = GetParam();
    ethsnarks::ProtoboardT pb;
    groth16_test::build_synthetic_circuit(pb, c.inputs, c.constraints, 100 + c.constraints);
    ASSERT_TRUE(pb.constraint_system.is_satisfied(pb.values));
    const auto keypair = libsnark::r1cs_gg_ppzksnark_zok_generator<ppT>(pb.constraint_system);
    const ProvingKey pk(keypair.pk);
    auto ctx = make_context(pb, pk, c.window);

    const std::string text = ethsnarks::prove(*ctx, pb);
    const auto [input, proof] = read_proof(text);
    ASSERT_EQ(input,
              Input(pb.values.begin() + 1, pb.values.begin() + 1 + static_cast<std::ptrdiff_t>(c.inputs)));
    EXPECT_TRUE(verify(keypair.vk, input, proof));

    // The same assignment and key give the same proof, whatever the scratch vectors held.
    EXPECT_EQ(ethsnarks::prove(*ctx, pb), text);

    if (c.inputs > 0) {
        Input changed = input;
        changed[c.inputs - 1] += FieldT::one();
        EXPECT_FALSE(verify(keypair.vk, changed, proof));
    }
    Proof changed_point = proof;
    changed_point.C_g1 = changed_point.C_g1 + G1::one();
    EXPECT_FALSE(verify(keypair.vk, input, changed_point));
    const auto other = libsnark::r1cs_gg_ppzksnark_zok_generator<ppT>(pb.constraint_system);
    EXPECT_FALSE(verify(other.vk, input, proof));
}

INSTANTIATE_TEST_SUITE_P(SmallSystems, EndToEnd,
                         ::testing::Values(EndToEndCase{3, 20, 11}, EndToEndCase{0, 37, 12},
                                           EndToEndCase{5, 300, 12}, EndToEndCase{8, 2000, 11}),
                         [](const ::testing::TestParamInfo<EndToEndCase>& info) {
                             return std::to_string(info.param.inputs) + "_inputs_" +
                                    std::to_string(info.param.constraints) + "_constraints_window_" +
                                    std::to_string(info.param.window);
                         });

TEST(Prover, ProofPointsAreThePredictedMultiplesForFixedSecretValues) {
    constexpr size_t inputs = 4;
    ethsnarks::ProtoboardT pb;
    groth16_test::build_synthetic_circuit(pb, inputs, 90, 77);
    const FieldT t(31337), alpha(41), beta(43), gamma(47), delta(53);
    libsnark::r1cs_gg_ppzksnark_zok_trapdoor<FieldT> trapdoor{t, alpha, beta, gamma, delta};
    const auto keypair =
        libsnark::detail::r1cs_gg_ppzksnark_zok_generator_from_trapdoor<ppT>(pb.constraint_system, trapdoor);
    const ProvingKey pk(keypair.pk);
    auto ctx = make_context(pb, pk, 12);

    ::testing::internal::CaptureStdout();
    const Proof proof = libsnark::r1cs_gg_ppzksnark_zok_prover<ppT>(*ctx, pb.values);
    const std::string printed = ::testing::internal::GetCapturedStdout();
    EXPECT_NE(printed.find("* G1 elements in proof: 2\n"), std::string::npos);
    EXPECT_NE(printed.find("* G2 elements in proof: 1\n"), std::string::npos);
    EXPECT_NE(printed.find("* Proof size in bits: 1019\n"), std::string::npos);

    const G1 g1 = mul(alpha.inverse(), pk.alpha_g1);
    const G2 g2 = mul(beta.inverse(), pk.beta_g2);
    const auto domain = libfqfft::get_evaluation_domain<FieldT>(ctx->domain->m);
    std::vector<FieldT> points;
    for (size_t i = 0; i < domain->m; ++i) {
        points.push_back(domain->get_domain_element(i));
    }
    const auto ref = groth16_test::reference_qap(pb.constraint_system, points, t);
    const auto s = groth16_test::proof_scalars(ref, pb.values, inputs, alpha, beta, delta);
    EXPECT_EQ(proof.A_g1, mul(s.A, g1));
    EXPECT_EQ(proof.B_g2, mul(s.B, g2));
    EXPECT_EQ(proof.C_g1, mul(s.C, g1));
}

TEST(Prover, SystemWhoseQuotientVanishesProvesAndVerifies) {
    // Every value but the constant one is zero, so A·B - C and with it H are the zero polynomial: the top
    // coefficients of H, m - 2 included, are legitimately zero.
    ethsnarks::ProtoboardT pb;
    libsnark::pb_variable<FieldT> x;
    libsnark::pb_variable<FieldT> y;
    x.allocate(pb);
    y.allocate(pb);
    pb.constraint_system.add_constraint({x, y, x});
    pb.constraint_system.add_constraint({y, y, y});
    pb.constraint_system.add_constraint({x + y, y, libsnark::linear_combination<FieldT>()});
    pb.set_input_sizes(1);
    ASSERT_TRUE(pb.constraint_system.is_satisfied(pb.values));
    const auto keypair = libsnark::r1cs_gg_ppzksnark_zok_generator<ppT>(pb.constraint_system);
    const ProvingKey pk(keypair.pk);
    auto ctx = make_context(pb, pk, 11);
    const auto [input, proof] = read_proof(ethsnarks::prove(*ctx, pb));
    for (const FieldT& h : ctx->aH) {
        EXPECT_TRUE(h.is_zero());
    }
    EXPECT_TRUE(verify(keypair.vk, input, proof));
}

// A context keeps its GPU buffers from one proof to the next: a later proof on the same device allocates no
// pinned memory (the next pinned allocation is set to fail, which would fail the proof, and is still
// pending afterwards) and gives the same proof. On another device the context starts over there.
TEST(Prover, LaterProofsOfAContextReuseItsBuffers) {
    ethsnarks::ProtoboardT pb;
    groth16_test::build_synthetic_circuit(pb, 2, 40, 6);
    const auto keypair = libsnark::r1cs_gg_ppzksnark_zok_generator<ppT>(pb.constraint_system);
    const ProvingKey pk(keypair.pk);
    auto ctx = make_context(pb, pk, 0);
    const std::string first = ethsnarks::prove(*ctx, pb);

    cuda_host::fail_call(cuda_host::Call::MallocHost, 1, cudaErrorMemoryAllocation);
    EXPECT_EQ(ethsnarks::prove(*ctx, pb), first);
    void* pinned = nullptr;
    EXPECT_EQ(cudaMallocHost(&pinned, 1), cudaErrorMemoryAllocation);
    cudaGetLastError();

    setenv("PELM_HOST_DEVICES", "2", 1);
    ctx->config.device = 1;
    EXPECT_EQ(ethsnarks::prove(*ctx, pb), first);
    ctx->config.device = 0;
    EXPECT_EQ(ethsnarks::prove(*ctx, pb), first);
    unsetenv("PELM_HOST_DEVICES");
    const auto [input, proof] = read_proof(first);
    EXPECT_TRUE(verify(keypair.vk, input, proof));
}

std::string temporary_path(const std::string& name) {
    return ::testing::TempDir() + name + "_" + std::to_string(::getpid());
}

TEST(Prover, KeysWrittenAndReadBackProveAndVerifyTheSame) {
    ethsnarks::ProtoboardT pb;
    groth16_test::build_synthetic_circuit(pb, 2, 150, 4);
    const auto keypair = libsnark::r1cs_gg_ppzksnark_zok_generator<ppT>(pb.constraint_system);
    const ProvingKey pk(keypair.pk);
    const std::string pk_path = temporary_path("groth16_round_trip.pk.raw");
    const std::string vk_path = temporary_path("groth16_round_trip.vk.json");
    ethsnarks::writeToFile(pk_path, pk);
    ethsnarks::vk2json_file(keypair.vk, vk_path);
    const ProvingKey pk_read = ethsnarks::load_proving_key(pk_path.c_str());
    std::ifstream vk_file(vk_path);
    std::stringstream vk_text;
    vk_text << vk_file.rdbuf();
    const VerificationKey vk_read = ethsnarks::vk_from_json(vk_text);
    std::remove(pk_path.c_str());
    std::remove(vk_path.c_str());

    auto ctx = make_context(pb, pk, 12);
    auto ctx_read = make_context(pb, pk_read, 12);
    const std::string text = ethsnarks::prove(*ctx, pb);
    EXPECT_EQ(ethsnarks::prove(*ctx_read, pb), text);
    const auto [input, proof] = read_proof(text);
    EXPECT_TRUE(verify(vk_read, input, proof));
    EXPECT_TRUE(verify(keypair.vk, input, proof));
}

class ProverErrors : public ::testing::Test {
  protected:
    ethsnarks::ProtoboardT pb;
    std::unique_ptr<libsnark::r1cs_gg_ppzksnark_zok_keypair<ppT>> keypair;
    std::unique_ptr<ProvingKey> pk;

    void SetUp() override {
        groth16_test::build_synthetic_circuit(pb, 2, 30, 8);
        keypair = std::make_unique<libsnark::r1cs_gg_ppzksnark_zok_keypair<ppT>>(
            libsnark::r1cs_gg_ppzksnark_zok_generator<ppT>(pb.constraint_system));
        pk = std::make_unique<ProvingKey>(keypair->pk);
    }
};

TEST_F(ProverErrors, KeyThatDoesNotFitTheSystemIsAnError) {
    ProvingKey short_L = *pk;
    short_L.L_query.pop_back();
    auto ctx = make_context(pb, short_L, 12);
    EXPECT_THROW(ethsnarks::prove(*ctx, pb), std::invalid_argument);

    ProvingKey short_H = *pk;
    short_H.H_query.pop_back();
    ctx = make_context(pb, short_H, 12);
    EXPECT_THROW(ethsnarks::prove(*ctx, pb), std::invalid_argument);
}

TEST_F(ProverErrors, UnsatisfiedAssignmentIsAnErrorAndTheProverStaysUsable) {
    auto ctx = make_context(pb, *pk, 12);
    pb.values.back() += FieldT::one();
    ASSERT_FALSE(pb.constraint_system.is_satisfied(pb.values));
    EXPECT_THROW(ethsnarks::prove(*ctx, pb), std::runtime_error);

    pb.values.back() -= FieldT::one();
    const auto [input, proof] = read_proof(ethsnarks::prove(*ctx, pb));
    EXPECT_TRUE(verify(keypair->vk, input, proof));
}

TEST_F(ProverErrors, FailureInsideTheQueryThreadsReachesTheCaller) {
    // The window width is checked by each query thread when it sizes its buffers.
    auto ctx = make_context(pb, *pk, 20);
    EXPECT_THROW(ethsnarks::prove(*ctx, pb), std::invalid_argument);
}

// A device whose capability the build carries no code for (the host runtime reports the capability of
// PELM_HOST_COMPUTE_CAPABILITY) is refused before anything is put on it: with the next device allocation
// set to fail, the refusal still comes as the prover's exception. An unknown device is refused the same way.
TEST_F(ProverErrors, ADeviceWithoutCodeIsRefusedBeforeAnyWork) {
    auto ctx = make_context(pb, *pk, 12);
    setenv("PELM_HOST_COMPUTE_CAPABILITY", "6.1", 1);
    cuda_host::fail_call(cuda_host::Call::Malloc, 1, cudaErrorMemoryAllocation);
    const std::string expected = "CUDA device 0 has compute capability 6.1; this build carries " +
                                 gpu::describe_architectures(gpu::built_architectures());
    try {
        ethsnarks::prove(*ctx, pb);
        ADD_FAILURE() << "the device was not refused";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()), expected);
    }
    unsetenv("PELM_HOST_COMPUTE_CAPABILITY");
    ctx->config.device = 3;
    try {
        ethsnarks::prove(*ctx, pb);
        ADD_FAILURE() << "device 3 was not refused";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()),
                  "CUDA device 3: cannot read its compute capability: invalid device ordinal");
    }
    cuda_host::clear_injected_failures();

    ctx->config.device = 0;
    const auto [input, proof] = read_proof(ethsnarks::prove(*ctx, pb));
    EXPECT_TRUE(verify(keypair->vk, input, proof));
}

// Memory the device refuses fails only the proof that asked for it, wherever in the proof that happens. A
// first proof of this system makes 44 device allocations building the context's GPU state, then about 20 in
// the witness map and some 600 in the query threads, the toolkit's temporary ones included. The proof
// throws gpu::gpu_alloc_error with a one-line message and leaves no error pending; the process goes on, and
// the next proof on the same context is the proof an undisturbed context gives.
TEST_F(ProverErrors, RefusedMemoryFailsOnlyThatProof) {
    const std::string expected = ethsnarks::prove(*make_context(pb, *pk, 12), pb);
    const auto [input, proof] = read_proof(expected);
    ASSERT_TRUE(verify(keypair->vk, input, proof));
    struct Case {
        cuda_host::Call call;
        unsigned nth;
        const char* where;
    };
    const Case cases[] = {
        {cuda_host::Call::Malloc, 1, "building the GPU state"},
        {cuda_host::Call::StreamCreate, 3, "creating a query's stream"},
        {cuda_host::Call::Malloc, 50, "the witness map's arrays"},
        {cuda_host::Call::MallocHost, 1, "the witness map's pinned constant"},
        {cuda_host::Call::Malloc, 100, "a query thread's buffers"},
        {cuda_host::Call::MallocHost, 2, "a query thread's pinned exponents"},
        {cuda_host::Call::Malloc, 400, "a query thread's toolkit call"},
    };
    const std::string message =
        "([a-z_0-9]+: )?cannot (allocate [0-9]+ bytes of (device memory on device 0|pinned host memory)|"
        "create a stream on device 0): out of memory";
    for (const Case& c : cases) {
        auto ctx = make_context(pb, *pk, 12);
        cuda_host::fail_call(c.call, c.nth, cudaErrorMemoryAllocation);
        try {
            ethsnarks::prove(*ctx, pb);
            ADD_FAILURE() << c.where << ": the proof did not fail";
        } catch (const gpu::gpu_alloc_error& e) {
            EXPECT_THAT(e.what(), ::testing::MatchesRegex(message)) << c.where;
        }
        cuda_host::clear_injected_failures();
        EXPECT_EQ(cudaGetLastError(), cudaSuccess) << c.where;
        EXPECT_EQ(ethsnarks::prove(*ctx, pb), expected) << c.where;
    }
}

// A refused launch in the witness map or in any query thread ends the process with the report of that
// launch: no proof is returned from kernels that did not run. A fresh process per case, since the prover
// runs threads and OpenMP teams.
TEST_F(ProverErrors, AFailedLaunchEndsTheProcessWithoutAProof) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    auto ctx = make_context(pb, *pk, 12);
    struct Case {
        unsigned nth;
        const char* files;
    };
    // The witness map of this system makes a few dozen launches; the multi-exponentiations thousands.
    for (const Case& c : {Case{1, "fft_kernels\\.cu"},
                          Case{400, "(cgbn_multi_exp\\.cu|low_func\\.cu|point_prefix_sum\\.hpp)"}}) {
        launch_failure::expect_report(
            c.nth, [&] { std::printf("%s\n", ethsnarks::prove(*ctx, pb).c_str()); }, c.files);
    }
}

}  // namespace
