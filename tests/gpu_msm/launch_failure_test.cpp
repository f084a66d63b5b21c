// A refused kernel launch in any launcher of the multi-scalar multiplication ends the process with the
// report of that launch. The injected failure refuses the launch before its arguments are looked at, so
// empty records and null arrays do.

#include <gtest/gtest.h>

#include <string>

#include "gpu/cgbn_ect.hpp"
#include "gpu/cgbn_fp.hpp"
#include "gpu/cgbn_multi_exp.hpp"
#include "gpu/low_func.hpp"
#include "gpu/low_prefix_sum2_func.hpp"
#include "gpu/low_prefix_sum_func.hpp"
#include "tests/common/launch_failure.hpp"

namespace {

using gpu::Fp_model;
using gpu::Fp_model2;
using G1s = gpu::mcl_bn128_g1;
using G2s = gpu::mcl_bn128_g2;

using launch_failure::Launcher;

// Regular expressions for the source file that a refused launch's report must name; the backslash
// makes the dot literal, so a file name that only differs at that character does not match.
const char* const kLowFunc = "low_func\\.cu";
// The two prefix-sum launchers report from this header rather than from low_func.cu, so their
// instances expect this pattern.
const char* const kPrefixSum = "point_prefix_sum\\.hpp";

// The DeathTest suffix lets googletest run these cases ahead of the other suites, before other
// threads exist, which the forking death-test style needs.
class MsmLaunchFailureDeathTest : public ::testing::TestWithParam<Launcher> {};

// Each parameter contributes one death test: its lambda is the launch that is refused, and its
// pattern is the file the report has to name.
TEST_P(MsmLaunchFailureDeathTest, EndsTheProcessWithTheLaunchersReport) {
    launch_failure::expect_report(GetParam());
}

// One instance per launcher, named by the last lambda from the Launcher's name field, so every
// name must be unique and use only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Launchers, MsmLaunchFailureDeathTest,
    ::testing::Values(
        Launcher{"bucket_counter",
                 [] { gpu::bucket_counter(false, nullptr, nullptr, 16, 0, 1, 0, nullptr, nullptr); },
                 "cgbn_multi_exp\\.cu"},
        Launcher{"mcl_bucket_counter",
                 [] { gpu::mcl_bucket_counter(true, nullptr, nullptr, 16, 0, 1, 0, nullptr, nullptr); },
                 kLowFunc},
        Launcher{"split_g1",
                 [] {
                     // G1 and G2 split both report from low_func.cu; the records are
                     // default-constructed and every array pointer is null.
                     gpu::mcl_split_to_bucket(G1s(), G1s(), false, nullptr, nullptr, 16, 0, 1, nullptr,
                                              nullptr, nullptr, nullptr);
                 },
                 kLowFunc},
        Launcher{"split_g2",
                 [] {
                     gpu::mcl_split_to_bucket_g2(G2s(), G2s(), false, nullptr, nullptr, 16, 0, 1, nullptr,
                                                 nullptr, nullptr, nullptr);
                 },
                 kLowFunc},
        Launcher{"reduce_g1",
                 [] {
                     // A bucket count of 64 and a data size of 1, with all-default field arguments
                     // for the G1 bucket sum.
                     gpu::mcl_bucket_reduce_sum(G1s(), nullptr, nullptr, nullptr, nullptr, G1s(), 64, 1,
                                                G1s(), Fp_model(), Fp_model(), Fp_model(), 0, 0, 0, nullptr);
                 },
                 kLowFunc},
        Launcher{"reduce_g2",
                 [] {
                     // The G2 form differs from G1 only in the records and its Fp_model2 curve
                     // coefficient.
                     gpu::mcl_bucket_reduce_sum_g2(G2s(), nullptr, nullptr, nullptr, nullptr, G2s(), 64, 1,
                                                   G2s(), Fp_model(), Fp_model(), Fp_model2(), 0, 0, 0,
                                                   nullptr);
                 },
                 kLowFunc},
        Launcher{"reverse_g1", [] { gpu::mcl_reverse(G1s(), G1s(), 64, 1, nullptr); }, kLowFunc},
        Launcher{"reverse_g2", [] { gpu::mcl_reverse_g2(G2s(), G2s(), 64, 64, nullptr); }, kLowFunc},
        Launcher{"prefix_sum_g1",
                 [] {
                     // The same argument layout as Launchers<G1>::prefix_sum in the fixture, with
                     // empty records for the data and both levels of block sums.
                     gpu::mcl_prefix_sum(G1s(), G1s(), G1s(), 64, Fp_model(), Fp_model(), Fp_model(), 0, 0, 0,
                                         nullptr);
                 },
                 kPrefixSum},
        Launcher{"prefix_sum_g2",
                 [] {
                     // G2 prefix sum, expected to report from point_prefix_sum.hpp like its G1
                     // counterpart.
                     gpu::mcl_prefix_sum_g2(G2s(), G2s(), G2s(), 64, Fp_model(), Fp_model(), Fp_model2(), 0,
                                            0, 0, nullptr);
                 },
                 kPrefixSum},
        Launcher{"fold_g1",
                 [] {
                     // Length 2 is the smallest length the fold test uses.
                     gpu::mcl_bn128_g1_reduce_sum2(G1s(), G1s(), 2, Fp_model(), Fp_model(), Fp_model(), 0, 0,
                                                   0, nullptr);
                 },
                 kLowFunc},
        Launcher{"fold_g2",
                 [] {
                     // The G2 fold reports from low_func.cu, unlike the G2 prefix sum.
                     gpu::mcl_bn128_g2_reduce_sum2(G2s(), G2s(), 2, Fp_model(), Fp_model(), Fp_model2(), 0, 0,
                                                   0, nullptr);
                 },
                 kLowFunc},
        Launcher{"sparse_prepass_g1",
                 [] {
                     // One range and depth 1, with null index, counter, flag, density and exponent
                     // arrays.
                     gpu::mcl_bn128_g1_reduce_sum(G1s(), Fp_model(), nullptr, G1s(), nullptr, nullptr, 1,
                                                  nullptr, nullptr, G1s(), Fp_model(), Fp_model(), nullptr,
                                                  nullptr, nullptr, 0, Fp_model(), Fp_model(), Fp_model(), 0,
                                                  0, 0, 1, nullptr);
                 },
                 kLowFunc},
        Launcher{"sparse_prepass_g2",
                 [] {
                     // The G2 sparse pre-pass takes one more integer before the stream than the G1
                     // form; 1 here.
                     gpu::mcl_bn128_g2_reduce_sum_new(G2s(), Fp_model(), nullptr, G2s(), nullptr, nullptr, 1,
                                                      nullptr, nullptr, G2s(), Fp_model(), Fp_model(),
                                                      nullptr, nullptr, nullptr, 0, Fp_model(), Fp_model(),
                                                      Fp_model2(), 0, 0, 0, 1, 1, nullptr);
                 },
                 kLowFunc},
        Launcher{"dense_prepass",
                 [] {
                     // The dense pre-pass, which exists only for G1 here, run over length 1.
                     gpu::lt_reduce_sum(G1s(), Fp_model(), G1s(), nullptr, G1s(), Fp_model(), Fp_model(),
                                        nullptr, nullptr, nullptr, 0, Fp_model(), Fp_model(), Fp_model(), 0,
                                        0, 0, 1, nullptr);
                 },
                 kLowFunc}),
    [](const ::testing::TestParamInfo<Launcher>& info) { return std::string(info.param.name); });

}  // namespace
