// Whole windows of the bucket method on the host runtime (count, starts, split, bucket reduction, copy,
// reversal, prefix sum, fold) against the CPU bucket sum, for window widths 11 to 16, and a complete
// multi-scalar multiplication (pre-pass, every window, combination on the CPU) against the naive sum.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

#include "gpu/cgbn_multi_exp.hpp"
#include "gpu/low_func.hpp"
#include "libff/algebra/scalar_multiplication/scalar_mul.hpp"
#include "tests/gpu_msm/msm_fixture.hpp"

namespace {

using namespace msm_test;

// The device arrays of one multi-exponentiation, sized as the driver sizes them.
template <class Host>
class WindowPipeline {
  public:
    WindowPipeline(int n, int c)
        : n_(n),
          c_(c),
          buckets_num_(1 << c),
          sorted_(n),
          buckets_(Launchers<Host>::kSpacing * buckets_num_),
          bucket_sums_(buckets_num_),
          block_sums_(buckets_num_ / 32),
          block_sums2_(std::max(1, buckets_num_ / 1024)),
          t_zero_(std::vector<Host>{Host::zero()}),
          counters_(static_cast<std::size_t>(buckets_num_)),
          starts_(static_cast<std::size_t>(buckets_num_ + 1)),
          ends_(static_cast<std::size_t>(buckets_num_)),
          ids_(static_cast<std::size_t>(buckets_num_ + 1)),
          instances_(static_cast<std::size_t>(2 * (n + 1))) {}

    // The window value Σ d·bucket[d] of window k.
    Host window(const DevicePoints<Host>& values, const cgbn_mem_t<256>* exponents, const char* density,
                bool with_density, int k) {
        const std::size_t bytes = sizeof(int) * std::size_t(buckets_num_);
        EXPECT_EQ(cudaMemsetAsync(counters_.get(), 0, bytes, nullptr), cudaSuccess);
        gpu::bucket_counter(with_density, density, exponents, c_, k, n_, buckets_num_, counters_.get(),
                            nullptr);
        EXPECT_EQ(cudaMemsetAsync(starts_.get(), 0, bytes, nullptr), cudaSuccess);
        gpu::mcl_prefix_sum(counters_.get(), starts_.get(), buckets_num_, nullptr);
        EXPECT_EQ(cudaMemcpyAsync(ends_.get(), starts_.get(), bytes, cudaMemcpyDeviceToDevice, nullptr),
                  cudaSuccess);
        Launchers<Host>::split(values.get(), sorted_.get(), exponents, c_, k, n_, starts_.get(), ends_.get(),
                               instances_.get());
        Launchers<Host>::reduce(sorted_.get(), starts_.get(), ends_.get(), ids_.get(), instances_.get(),
                                buckets_.get(), buckets_num_, n_, t_zero_.get(), curve_);
        Launchers<Host>::reverse(buckets_.get(), bucket_sums_.get(), buckets_num_, Launchers<Host>::kSpacing);
        Launchers<Host>::prefix_sum(bucket_sums_.get(), block_sums_.get(), block_sums2_.get(), buckets_num_,
                                    curve_);
        Launchers<Host>::fold(bucket_sums_.get(), buckets_.get(), uint32_t(buckets_num_), curve_);
        return buckets_.read(0, 1)[0];
    }

    const CurveArgs<Host>& curve() const { return curve_; }

  private:
    int n_, c_, buckets_num_;
    CurveArgs<Host> curve_;
    DevicePoints<Host> sorted_, buckets_, bucket_sums_, block_sums_, block_sums2_, t_zero_;
    DeviceArray<int> counters_, starts_, ends_, ids_, instances_;
};

// Σ d_k(e_i)·P_i by buckets on the CPU, over the points whose density byte is set (all without one).
template <class Host>
Host cpu_window(const std::vector<Host>& points, const std::vector<cgbn_mem_t<256>>& e,
                const std::vector<char>* density, int c, int k) {
    std::vector<Host> buckets(std::size_t(1) << c, Host::zero());
    for (std::size_t i = 0; i < points.size(); ++i) {
        if (density == nullptr || (*density)[i] != 0) {
            const uint32_t d = digit_of(e[i], c, k);
            buckets[d] = buckets[d] + points[i];
        }
    }
    Host w = Host::zero();
    for (std::size_t d = 1; d < buckets.size(); ++d) {
        if (!buckets[d].is_zero()) {
            w = w + times(buckets[d], d);
        }
    }
    return w;
}

// Points with repeats; exponents 0 and 1 among random ones, and a repeated point with equal exponents so
// that a bucket receives the same point twice.
template <class Host>
void window_data(int n, std::vector<Host>& points, std::vector<cgbn_mem_t<256>>& e) {
    std::mt19937_64 rng(11);
    const std::vector<Host> base = test_points<Host>(40);
    points.clear();
    e.clear();
    for (int i = 0; i < n; ++i) {
        points.push_back(base[i % base.size()]);
        if (i % 6 == 0) {
            e.push_back(canonical(Fr::zero()));
        } else if (i % 6 == 1) {
            e.push_back(canonical(Fr::one()));
        } else if (i % 40 == 2 && i >= 40) {
            e.push_back(e[std::size_t(i) - 40]);
        } else {
            e.push_back(canonical(random_scalar(rng)));
        }
    }
}

template <class Host>
class Window : public ::testing::Test {
  protected:
    void check_widths(int widest) {
        const int n = 300;
        std::vector<Host> points;
        std::vector<cgbn_mem_t<256>> e;
        window_data(n, points, e);
        DevicePoints<Host> values(points);
        DeviceArray<cgbn_mem_t<256>> exponents(e);
        for (int c = 11; c <= widest; ++c) {
            WindowPipeline<Host> pipeline(n, c);
            for (const int k : {0, 126 / c, 253 / c}) {
                EXPECT_EQ(pipeline.window(values, exponents.get(), nullptr, false, k),
                          cpu_window(points, e, nullptr, c, k))
                    << "c " << c << " k " << k;
            }
        }
    }
};

typedef ::testing::Types<G1, G2> Groups;
TYPED_TEST_SUITE(Window, Groups);

// G2 stops at 14 bits: its bucket array spaces buckets 64 points apart, 800 MB of device memory at 16 bits.
TYPED_TEST(Window, EveryWidthAgainstTheCpuBucketSum) {
    this->check_widths(std::is_same<TypeParam, G1>::value ? 16 : 14);
}

TEST(WindowDensity, PointsWithoutDensityTakeNoBucket) {
    const int n = 200, c = 12;
    std::vector<G1> points;
    std::vector<cgbn_mem_t<256>> e;
    window_data(n, points, e);
    std::vector<char> density(n);
    for (int i = 0; i < n; ++i) {
        density[i] = char(i % 4 != 0);
    }
    DevicePoints<G1> values(points);
    DeviceArray<cgbn_mem_t<256>> exponents(e);
    DeviceArray<char> d_density(density);
    WindowPipeline<G1> pipeline(n, c);
    // The split places by exponent alone, so excluded points must carry zero exponents.
    std::vector<cgbn_mem_t<256>> masked = e;
    for (int i = 0; i < n; ++i) {
        if (density[i] == 0) {
            masked[i] = cgbn_mem_t<256>{};
        }
    }
    exponents.write(masked);
    for (const int k : {0, 10, 21}) {
        EXPECT_EQ(pipeline.window(values, exponents.get(), d_density.get(), true, k),
                  cpu_window(points, e, &density, c, k))
            << k;
    }
}

// The dense query of a proof: the pre-pass takes out scalars 0 and 1, every window runs with density, the
// CPU combines the windows and adds the pre-pass sum; the result is Σ s_i·P_i.
TEST(WholeMultiExponentiation, DensePrepassAndEveryWindowGiveTheNaiveSum) {
    const int n = 150, c = 12, windows = (c + 253) / c;
    std::mt19937_64 rng(5);
    const std::vector<G1> base = test_points<G1>(30);
    std::vector<G1> points;
    std::vector<Fr> s;
    G1 expected = G1::zero();
    for (int i = 0; i < n; ++i) {
        points.push_back(base[i % base.size()]);
        s.push_back(i % 5 == 0 ? Fr::zero() : i % 5 == 1 ? Fr::one() : random_scalar(rng));
        expected = expected + libff::scalar_mul(points[i], s[i].as_bigint());
    }
    std::vector<cgbn_mem_t<256>> mont;
    for (const Fr& x : s) {
        mont.push_back(montgomery(x));
    }
    cgbn_mem_t<256> modulus;
    std::memcpy(&modulus, libff::mcl_bn128_modulus_r.data, 32);
    DeviceArray<cgbn_mem_t<256>> d_scalars(mont), exponents(static_cast<std::size_t>(n)),
        d_modulus(std::vector<cgbn_mem_t<256>>{modulus}),
        field_zero(std::vector<cgbn_mem_t<256>>{montgomery(Fr::zero())}),
        field_one(std::vector<cgbn_mem_t<256>>{montgomery(Fr::one())});
    DeviceArray<char> flags(static_cast<std::size_t>(n)), density(static_cast<std::size_t>(n));
    DevicePoints<G1> values(points), partial(n), t_zero(std::vector<G1>{G1::zero()});
    WindowPipeline<G1> pipeline(n, c);
    const CurveArgs<G1>& curve = pipeline.curve();
    const auto array = [](const DeviceArray<cgbn_mem_t<256>>& a, int count) {
        gpu::Fp_model f;
        f.mont_repr_data = a.get();
        f._count = count;
        return f;
    };
    gpu::lt_reduce_sum(values.get(), array(d_scalars, n), partial.get(), flags.get(), t_zero.get(),
                       array(field_zero, 1), array(field_one, 1), density.get(), exponents.get(),
                       d_modulus.get(), uint64_t(Fr::inv), curve.one, curve.p, curve.a, curve.specialA,
                       curve.mode, curve.rp, n, nullptr);
    const G1 ones = partial.read(0, 1)[0];
    std::vector<G1> w;
    for (int k = 0; k < windows; ++k) {
        w.push_back(pipeline.window(values, exponents.get(), density.get(), true, k));
    }
    G1 acc = w[windows - 1];
    for (int k = windows - 2; k >= 0; --k) {
        for (int j = 0; j < c; ++j) {
            acc = acc.dbl();
        }
        acc = acc + w[k];
    }
    EXPECT_EQ(ones + acc, expected);
}

}  // namespace
