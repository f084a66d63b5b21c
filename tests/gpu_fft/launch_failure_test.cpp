// A refused kernel launch in any FFT or QAP launcher ends the process with the report of that launch. The
// injected failure refuses the launch before its arguments are looked at, so empty records do.

#include <gtest/gtest.h>

#include <string>

#include "gpu/cgbn_fp.hpp"
#include "gpu/fft_kernels.hpp"
#include "gpu/qap_kernels.hpp"
#include "tests/common/launch_failure.hpp"

namespace {

using gpu::Fp_model;

using launch_failure::Launcher;

// Each Launcher parameter pairs a name with a call to one launcher and an escaped regular
// expression for the kernel source file its report must name. launch_failure::expect_report does
// the checking, so this suite only lists the cases.
class FftLaunchFailureDeathTest : public ::testing::TestWithParam<Launcher> {};

TEST_P(FftLaunchFailureDeathTest, EndsTheProcessWithTheLaunchersReport) {
    launch_failure::expect_report(GetParam());
}

// The last argument turns Launcher::name into each instance's test name. Names must therefore stay
// unique and hold only letters, digits and underscores, as GoogleTest requires of parameter names.
INSTANTIATE_TEST_SUITE_P(
    Launchers, FftLaunchFailureDeathTest,
    ::testing::Values(
        Launcher{"fft_copy", [] { gpu::fft_copy(Fp_model(), Fp_model(), nullptr, nullptr, nullptr, 1, 2); },
                 "fft_kernels\\.cu"},
        Launcher{
            "butterfly_2",
            [] { gpu::butterfly_2(Fp_model(), Fp_model(), 0, nullptr, 1, nullptr, 1, nullptr, nullptr, 0); },
            "fft_kernels\\.cu"},
        Launcher{"butterfly_4",
                 [] {
                     // The leading 4 and 0 and the null pointers need not describe a valid
                     // butterfly pass, because the refused launch never runs a kernel over them.
                     gpu::butterfly_4(Fp_model(), Fp_model(), 4, 0, nullptr, 1, nullptr, 1, nullptr, nullptr,
                                      0);
                 },
                 "fft_kernels\\.cu"},
        Launcher{"elementwise_mul_scalar",
                 [] { gpu::alt_bn128_g1_elementwise_mul_scalar(Fp_model(), Fp_model(), 1, nullptr, 0); },
                 "qap_kernels\\.cu"},
        Launcher{"calc_xor", [] { gpu::calc_xor(Fp_model(), 2, 1, Fp_model(), Fp_model(), nullptr, 0, 64); },
                 "qap_kernels\\.cu"},
        Launcher{"multiply", [] { gpu::multiply(Fp_model(), Fp_model(), 1, 1, Fp_model(), nullptr, 0); },
                 "qap_kernels\\.cu"},
        Launcher{"calc_H",
                 [] {
                     gpu::calc_H(Fp_model(), Fp_model(), Fp_model(), Fp_model(), Fp_model(), 1, nullptr,
                                 nullptr, 0);
                 },
                 "qap_kernels\\.cu"},
        Launcher{"multiply_by_coset_and_constant",
                 [] {
                     // The trailing 64 is the bit count the QAP kernel tests pass to this
                     // launcher; here it only has to compile.
                     gpu::multiply_by_coset_and_constant(Fp_model(), 1, Fp_model(), Fp_model(), Fp_model(),
                                                         nullptr, 0, 64);
                 },
                 "qap_kernels\\.cu"}),
    [](const ::testing::TestParamInfo<Launcher>& info) { return std::string(info.param.name); });

}  // namespace
