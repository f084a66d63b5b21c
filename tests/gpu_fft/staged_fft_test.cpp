// The staged FFT run with the GPU kernels on the host runtime against the CPU transform of the same
// recursive domain: equal limb for limb, forward and inverse, for every size up to 2^14 and for plans with
// leading radixes other than the default ones.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "libfqfft/evaluation_domain/domains/recursive_domain.hpp"
#include "libsnark/common/config.hpp"
#include "tests/gpu_fft/gpu_staged_fft.hpp"

namespace {

using gpu_fft_test::Fr;
using gpu_fft_test::GpuStagedFft;
using gpu_fft_test::random_scalars;

// Runs both directions on random input of m + 1 entries and compares entries 0 .. m - 1 with the CPU.
void expect_gpu_matches_cpu(size_t m, const libsnark::Config& config, uint64_t seed) {
    libfqfft::recursive_domain<Fr> domain(m, config);
    const GpuStagedFft gpu(domain);
    const std::vector<Fr> input = random_scalars(m + 1, seed);

    for (const bool inverse : {false, true}) {
        std::vector<Fr> cpu = input;
        if (inverse) {
            domain.iFFT(cpu);
        } else {
            domain.FFT(cpu);
        }
        const std::vector<Fr> device = gpu.transform(input, inverse);
        for (size_t i = 0; i < m; ++i) {
            ASSERT_EQ(device[i], cpu[i])
                << "m = " << m << (inverse ? " inverse" : " forward") << ", entry " << i;
        }
    }
}

TEST(GpuStagedFft, EqualsTheCpuTransformForEverySizeUpTo2To14) {
    for (size_t log_m = 1; log_m <= 14; ++log_m) {
        expect_gpu_matches_cpu(size_t(1) << log_m, libsnark::Config(), 100 + log_m);
    }
}

TEST(GpuStagedFft, EqualsTheCpuTransformWithLeadingRadixes) {
    struct Case {
        size_t m;
        std::vector<uint32_t> radixes;
    };
    const std::vector<Case> cases = {
        {2, {2}},          {4, {2, 2}},     {8, {2}},   {8, {2, 2, 2}},   {16, {2, 4}},
        {32, {2, 2, 4}},   {64, {4, 2, 2}}, {128, {2}}, {256, {2, 4, 2}}, {1024, {2, 2, 2, 2, 2}},
        {4096, {4, 4, 2}},
    };
    uint64_t seed = 1000;
    for (const Case& c : cases) {
        libsnark::Config config;
        config.radixes = c.radixes;
        SCOPED_TRACE(testing::Message() << "m = " << c.m << ", " << c.radixes.size() << " leading radixes");
        expect_gpu_matches_cpu(c.m, config, ++seed);
    }
}

// The transform of the unit vector e_1 is the domain's points in order, and the inverse brings them back:
// an algebraic check that does not lean on the CPU engine.
TEST(GpuStagedFft, MapsTheUnitVectorToTheDomainPointsAndBack) {
    const size_t m = 64;
    libfqfft::recursive_domain<Fr> domain(m, libsnark::Config());
    const GpuStagedFft gpu(domain);
    std::vector<Fr> unit(m + 1, Fr::zero());
    unit[1] = Fr::one();

    std::vector<Fr> points = gpu.transform(unit, false);
    for (size_t k = 0; k < m; ++k) {
        EXPECT_EQ(points[k], domain.omega ^ static_cast<unsigned long>(k)) << k;
    }
    const std::vector<Fr> back = gpu.transform(points, true);
    for (size_t k = 0; k < m; ++k) {
        EXPECT_EQ(back[k], unit[k]) << k;
    }
}

}  // namespace
