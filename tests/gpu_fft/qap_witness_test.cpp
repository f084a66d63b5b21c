// The QAP steps of the witness map on the GPU kernels, for small satisfied constraint evaluations: the coset
// shift of each polynomial's coefficients and its values on the coset equal the CPU domain's, the H values
// on the coset equal the CPU's pointwise quotient, and the coefficients of H satisfy A·B - C = H·Z.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "gpu/qap_kernels.hpp"
#include "libfqfft/evaluation_domain/domains/recursive_domain.hpp"
#include "libfqfft/evaluation_domain/domains/recursive_domain_aux.hpp"
#include "libsnark/common/config.hpp"
#include "tests/gpu_fft/gpu_staged_fft.hpp"

namespace {

using gpu_fft_test::DeviceFrArray;
using gpu_fft_test::first_difference;
using gpu_fft_test::Fr;
using gpu_fft_test::GpuStagedFft;
using gpu_fft_test::random_scalars;

// The evaluations of A, B and C over the domain as the witness map lays them out: one row per constraint
// (here random a, b with c = a·b, so every constraint holds), then the inputs' rows (A the input value, B and
// C zero), then zero rows up to m, and a spare zero entry m.
struct Evaluations {
    std::vector<Fr> a, b, c;
};

Evaluations satisfied_rows(size_t m, size_t constraints, size_t inputs, uint64_t seed) {
    const std::vector<Fr> left = random_scalars(constraints, seed),
                          right = random_scalars(constraints, seed + 1);
    const std::vector<Fr> values = random_scalars(inputs + 1, seed + 2);
    Evaluations e{std::vector<Fr>(m + 1), std::vector<Fr>(m + 1), std::vector<Fr>(m + 1)};
    for (size_t i = 0; i < constraints; ++i) {
        e.a[i] = left[i];
        e.b[i] = right[i];
        e.c[i] = left[i] * right[i];
    }
    for (size_t i = 0; i <= inputs; ++i) {
        e.a[constraints + i] = i == 0 ? Fr::one() : values[i];
    }
    return e;
}

Fr evaluate(const std::vector<Fr>& coefficients, size_t count, const Fr& t) {
    Fr sum = Fr::zero();
    for (size_t i = count; i-- > 0;) {
        sum = sum * t + coefficients[i];
    }
    return sum;
}

struct Case {
    size_t m;
    std::vector<uint32_t> radixes;
    size_t constraints;
    size_t inputs;
};

void run_case(const Case& c, uint64_t seed) {
    libsnark::Config config;
    config.radixes = c.radixes;
    libfqfft::recursive_domain<Fr> domain(c.m, config);
    const GpuStagedFft gpu(domain);
    const size_t m = c.m;
    const Fr g = Fr::multiplicative_generator;
    const Evaluations rows = satisfied_rows(m, c.constraints, c.inputs, seed);

    const DeviceFrArray d_g(std::vector<Fr>{g}), d_one(std::vector<Fr>{Fr::one()}),
        d_c(std::vector<Fr>{Fr::one()});
    const DeviceFrArray table(std::vector<Fr>(m + 1)), d_work(std::vector<Fr>(m + 1));
    DeviceFrArray d_in(std::vector<Fr>(m + 1));
    const DeviceFrArray d_A(std::vector<Fr>(m + 1)), d_B(std::vector<Fr>(m + 1)), d_C(std::vector<Fr>(m + 1));
    gpu::calc_xor(table.get(), int(m), 1, d_g.get(), d_one.get(), gpu.modulus(), gpu.inv(), 64);

    std::vector<std::vector<Fr>> coefficients;
    std::vector<std::vector<Fr>> on_coset;
    const std::vector<const std::vector<Fr>*> polynomials = {&rows.a, &rows.b, &rows.c};
    const std::vector<const DeviceFrArray*> results = {&d_A, &d_B, &d_C};
    for (size_t p = 0; p < 3; ++p) {
        d_in.upload(*polynomials[p]);
        gpu.run(d_in.get(), d_work.get(), true);
        gpu.scale(d_work.get());
        gpu::multiply(d_work.get(), table.get(), int(m), 1, d_c.get(), gpu.modulus(), gpu.inv());
        gpu.run(d_work.get(), results[p]->get(), false);

        std::vector<Fr> cpu = *polynomials[p];
        domain.iFFT(cpu);
        coefficients.push_back(cpu);
        domain.cosetFFT(cpu, g);
        std::vector<Fr> shifted = d_work.download();
        shifted.resize(m);
        EXPECT_EQ(first_difference(shifted, std::vector<Fr>(cpu.begin(), cpu.begin() + long(m))), "")
            << "coset shift of polynomial " << p;
        domain.FFT(cpu);
        cpu.resize(m);
        on_coset.push_back(cpu);
        std::vector<Fr> values = results[p]->download();
        values.resize(m);
        EXPECT_EQ(first_difference(values, cpu), "") << "values on the coset of polynomial " << p;
    }

    const Fr z_inverse = domain.compute_vanishing_polynomial(g).inverse();
    const DeviceFrArray d_z(std::vector<Fr>{z_inverse}), d_H(std::vector<Fr>(m + 1));
    gpu::calc_H(d_A.get(), d_B.get(), d_C.get(), d_H.get(), d_z.get(), int(m), nullptr, gpu.modulus(),
                gpu.inv());
    std::vector<Fr> h_cpu(m + 1);
    for (size_t i = 0; i < m; ++i) {
        h_cpu[i] = (on_coset[0][i] * on_coset[1][i] - on_coset[2][i]) * z_inverse;
    }
    EXPECT_EQ(first_difference(d_H.download(), h_cpu), "") << "H on the coset";

    // The witness map's last step: the inverse transform without its factor, then the CPU's coset return,
    // which supplies m^-1 and g^-i together.
    const DeviceFrArray d_out(std::vector<Fr>(m + 1));
    gpu.run(d_H.get(), d_out.get(), true);
    std::vector<Fr> h = d_out.download();
    domain.icosetFFT(h, g);

    domain.iFFT(h_cpu);
    libfqfft::_multiply_by_coset_and_constant(unsigned(m), h_cpu, g.inverse(), Fr::one());
    EXPECT_EQ(first_difference(h, h_cpu), "") << "coefficients of H";
    EXPECT_TRUE(h[m - 1].is_zero()) << "H has degree at most m - 2";
    EXPECT_TRUE(h[m].is_zero());

    for (const Fr& t : random_scalars(3, seed + 10)) {
        const Fr lhs = evaluate(coefficients[0], m, t) * evaluate(coefficients[1], m, t) -
                       evaluate(coefficients[2], m, t);
        EXPECT_EQ(lhs, evaluate(h, m, t) * domain.compute_vanishing_polynomial(t))
            << "A·B - C = H·Z at a random point";
    }
}

TEST(GpuQapSteps, CosetShiftAndHMatchTheCpuAndDivideExactly) {
    const std::vector<Case> cases = {
        {8, {}, 4, 1}, {16, {}, 9, 2}, {64, {2}, 40, 3}, {128, {}, 100, 5}, {256, {2, 2}, 200, 10},
    };
    uint64_t seed = 500;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "m = " << c.m << ", " << c.constraints << " constraints");
        run_case(c, seed += 20);
    }
}

// The test's own check: rows that break one constraint leave a remainder, so H·Z no longer matches.
TEST(GpuQapSteps, AnUnsatisfiedRowLeavesARemainder) {
    const size_t m = 16;
    libfqfft::recursive_domain<Fr> domain(m, libsnark::Config());
    const GpuStagedFft gpu(domain);
    Evaluations rows = satisfied_rows(m, 9, 2, 900);
    rows.c[3] += Fr::one();
    const Fr g = Fr::multiplicative_generator;
    const Fr z_inverse = domain.compute_vanishing_polynomial(g).inverse();

    std::vector<std::vector<Fr>> on_coset;
    for (const std::vector<Fr>* p : {&rows.a, &rows.b, &rows.c}) {
        std::vector<Fr> v = *p;
        domain.iFFT(v);
        domain.cosetFFT(v, g);
        on_coset.push_back(gpu.transform(v, false));
    }
    const DeviceFrArray d_A(on_coset[0]), d_B(on_coset[1]), d_C(on_coset[2]), d_z(std::vector<Fr>{z_inverse});
    const DeviceFrArray d_H(std::vector<Fr>(m + 1)), d_out(std::vector<Fr>(m + 1));
    gpu::calc_H(d_A.get(), d_B.get(), d_C.get(), d_H.get(), d_z.get(), int(m), nullptr, gpu.modulus(),
                gpu.inv());
    gpu.run(d_H.get(), d_out.get(), true);
    std::vector<Fr> h = d_out.download();
    domain.icosetFFT(h, g);
    EXPECT_FALSE(h[m - 1].is_zero()) << "the remainder shows in the top coefficient";
}

}  // namespace
