// The device arithmetic run through kernels on the host runtime, compared limb for limb with the host
// field and curve types: the scalar field and the points with libff's, the base field and its extension
// with the pairing layer's.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <type_traits>
#include <vector>

#include "gpu/bigint256.hpp"
#include "gpu/bigint256_ect.hpp"
#include "gpu/bigint256_fp.hpp"
#include "gpu/bigint256_fp2.hpp"
#include "gpu/bigint256_fr.hpp"
#include "gpu/cuda_portable.hpp"
#include "gpu/gpu_support.hpp"
#include "libff/algebra/curves/mcl_bn128/mcl_bn128_g1.hpp"
#include "libff/algebra/curves/mcl_bn128/mcl_bn128_g2.hpp"
#include "libff/algebra/curves/mcl_bn128/mcl_bn128_init.hpp"
#include "mcl/bn.hpp"
#include "tests/gpu/device_vector.hpp"

namespace {

using BigInt256::Ect;
using BigInt256::Ect2;
using BigInt256::Int256;
using BigInt256::Point;
using mcl::bn::Fp;
using mcl::bn::Fp2;
using mcl::bn::G1;
using mcl::bn::G2;
using Fr = libff::mcl_bn128_Fr;

// Threads per block for every launch in this file. Most lane counts are not multiples of it: the
// scalar test's 289 lanes take 10 blocks, leaving 31 threads past n.
constexpr int kBlock = 32;

// Rounds up so that every index below n has a thread: (289 + 31) / 32 = 10.
int blocks_for(int n) {
    return (n + kBlock - 1) / kBlock;
}

// ---- kernels ----

__global__ void kernel_fr_ops(const Int256* a, const Int256* b, Int256* mul, Int256* add, Int256* sub,
                              const uint64_t* modulus, uint64_t inv, int n) {
    const int i = int(blockIdx.x * blockDim.x + threadIdx.x);
    // Threads past n in the last, partial block do nothing.
    if (i < n) {
        // The Montgomery constant Fr::inv keeps the product in Montgomery form, which the test
        // compares with libff's mont_repr byte for byte.
        mul[i] = BigInt256::dev_mul_reduce(a[i], b[i], modulus, inv);
        add[i] = BigInt256::dev_fr_add(a[i], b[i], modulus);
        sub[i] = BigInt256::dev_fr_sub(a[i], b[i], modulus);
    }
}

// Base-field counterpart using mcl's rp; its outputs are read back directly as mcl Fp values.
__global__ void kernel_fp_ops(const Int256* a, const Int256* b, Int256* mul, Int256* add, Int256* sub,
                              const uint64_t* p, uint64_t rp, int n) {
    const int i = int(blockIdx.x * blockDim.x + threadIdx.x);
    if (i < n) {
        mul[i] = BigInt256::dev_mont_mul(a[i], b[i], p, rp);
        add[i] = BigInt256::dev_fp_add(a[i], b[i], p);
        sub[i] = BigInt256::dev_fp_sub(a[i], b[i], p);
    }
}

// A Point carries the two coefficients of an Fp2 element, laid out as Fp2's c0 then c1, so
// bytes_as converts in both directions. The squaring uses only a.
__global__ void kernel_fp2_ops(const Point* a, const Point* b, Point* mul, Point* sqr, Point* add, Point* sub,
                               const uint64_t* p, uint64_t rp, int n) {
    const int i = int(blockIdx.x * blockDim.x + threadIdx.x);
    if (i < n) {
        mul[i] = BigInt256::dev_fp2_mul(a[i], b[i], p, rp);
        sqr[i] = BigInt256::dev_fp2_sqr(a[i], p, rp);
        add[i] = BigInt256::dev_fp2_add(a[i], b[i], p);
        sub[i] = BigInt256::dev_fp2_sub(a[i], b[i], p);
    }
}

// Adds Q into P in place, in the calling order of the point kernels, and doubles P.
__global__ void kernel_g1_ops(Ect* P, const Ect* Q, Ect* dbl, const uint64_t* one, const uint64_t* p,
                              Int256 a, int specialA_, uint64_t rp, int n) {
    const int i = int(blockIdx.x * blockDim.x + threadIdx.x);
    if (i >= n) {
        return;
    }
    // Doubling works on a copy taken before the addition rewrites P[i], so dbl holds twice the
    // original P. A zero point passes through undoubled because the doubling routine is called
    // only on nonzero points.
    Ect d = P[i];
    if (!BigInt256::dev_is_zero(d)) {
        // The z-is-one flag is worked out per point because the inputs mix z = 1 with random z.
        BigInt256::dev_dblJacobi(d, d, BigInt256::dev_z_is_one(d, one), one, p, specialA_, a, rp);
    }
    dbl[i] = d;
    // Zero operands are handled here rather than in dev_addJacobi: zero + Q copies Q and P + zero
    // leaves P, which the G1 and G2 tests check byte for byte.
    if (BigInt256::dev_is_zero(P[i])) {
        P[i] = Q[i];
    } else if (!BigInt256::dev_is_zero(Q[i])) {
        BigInt256::dev_addJacobi(P[i], P[i], Q[i], BigInt256::dev_z_is_one(P[i], one),
                                 BigInt256::dev_z_is_one(Q[i], one), one, p, specialA_, a, rp);
    }
}

__global__ void kernel_g2_ops(Ect2* P, const Ect2* Q, Ect2* dbl, const uint64_t* one, const uint64_t* p,
                              Point a, int specialA_, int mode_, uint64_t rp, int n) {
    const int i = int(blockIdx.x * blockDim.x + threadIdx.x);
    if (i >= n) {
        return;
    }
    // Same steps as the G1 kernel over the extension field; mode_ is passed only to the addition.
    Ect2 d = P[i];
    if (!BigInt256::dev_is_zero(d)) {
        BigInt256::dev_dblJacobi_g2(d, d, BigInt256::dev_z_is_one(d, one), one, p, specialA_, a, rp);
    }
    dbl[i] = d;
    if (BigInt256::dev_is_zero(P[i])) {
        P[i] = Q[i];
    } else if (!BigInt256::dev_is_zero(Q[i])) {
        BigInt256::dev_addJacobi_g2(P[i], P[i], Q[i], BigInt256::dev_z_is_one(P[i], one),
                                    BigInt256::dev_z_is_one(Q[i], one), one, p, specialA_, a, mode_, rp);
    }
}

// Doubles every point with the given coefficient kind.
__global__ void kernel_g1_dbl(const Ect* P, Ect* R, const uint64_t* one, const uint64_t* p, Int256 a,
                              int specialA_, uint64_t rp, int n) {
    // Unlike kernel_g1_ops there is no zero check, since the doubling test feeds raw coordinates.
    // specialA_ picks the formula variant run with the given a.
    const int i = int(blockIdx.x * blockDim.x + threadIdx.x);
    if (i < n) {
        BigInt256::dev_dblJacobi(R[i], P[i], BigInt256::dev_z_is_one(P[i], one), one, p, specialA_, a, rp);
    }
}

// ---- host-side helpers ----

template <class T, class U>
T bytes_as(const U& u) {
    // memcpy instead of a pointer cast keeps the reinterpretation defined for trivially copyable
    // types; the asserts stop the code from compiling when two layouts differ in size.
    static_assert(sizeof(T) == sizeof(U), "same layout");
    static_assert(std::is_trivially_copyable<T>::value && std::is_trivially_copyable<U>::value,
                  "plain values");
    T t;
    std::memcpy(static_cast<void*>(&t), &u, sizeof(T));
    return t;
}

template <class T>
std::vector<T> run_to_host(const DeviceVector<T>& d) {
    return d.read();
}

class DeviceArithmetic : public ::testing::Test {
  protected:
    // A fixed seed draws the same operands on every run, so a failing lane index reproduces.
    std::mt19937_64 rng{20261214};

    // Raw limbs below the modulus, uniformly among them.
    Int256 random_below(const uint64_t* m) {
        for (;;) {
            // Shifting the top limb right by 2 caps a draw at 2^254 - 1. A candidate is kept only
            // when sub4 reports a borrow on v - m, that is v < m. Rejecting the rest keeps the
            // accepted values uniform.
            Int256 v{{rng(), rng(), rng(), rng() >> 2}};
            uint64_t d[4];
            if (BigInt256::sub4(d, v.limb, m) != 0) {
                return v;
            }
        }
    }

    // Edge values first (zero, one, modulus - 1, minus one), then random ones.
    std::vector<Int256> operands(const uint64_t* m, const uint64_t* one, int random_count) {
        Int256 minus_one, m_minus_1;
        const uint64_t unit[4] = {1, 0, 0, 0};
        // minus_one is m minus Montgomery one, the Montgomery form of -1, while m_minus_1 is the
        // raw value m - 1. The list thus starts with raw zero, Montgomery one, m - 1, Montgomery
        // -1 and raw 1.
        BigInt256::sub4(minus_one.limb, m, one);
        BigInt256::sub4(m_minus_1.limb, m, unit);
        std::vector<Int256> v = {Int256{{0, 0, 0, 0}}, Int256{{one[0], one[1], one[2], one[3]}}, m_minus_1,
                                 minus_one, Int256{{1, 0, 0, 0}}};
        for (int i = 0; i < random_count; ++i) {
            v.push_back(random_below(m));
        }
        return v;
    }

    // A G1 point with the given z (x = t·z^2, y = s·z^3 for an affine point (t, s) on y^2 = x^3 + b).
    G1 random_g1(const Fp& z) {
        for (;;) {
            Fp t = bytes_as<Fp>(random_below(Fp::params().p)), s;
            // Draws x until t^3 + b has a square root, so that (t, s) lies on the curve. A z of
            // one yields the affine point itself.
            if (Fp::squareRoot(s, t * t * t + G1::b_)) {
                G1 P;
                P.x = t * z * z;
                P.y = s * z * z * z;
                P.z = z;
                return P;
            }
        }
    }

    // Extension-field version with G2::b_; each coordinate is drawn coefficient by coefficient.
    G2 random_g2(const Fp2& z) {
        for (;;) {
            Fp2 t;
            t.c0 = bytes_as<Fp>(random_below(Fp::params().p));
            t.c1 = bytes_as<Fp>(random_below(Fp::params().p));
            Fp2 s;
            if (Fp2::squareRoot(s, t * t * t + G2::b_)) {
                G2 P;
                P.x = t * z * z;
                P.y = s * z * z * z;
                P.z = z;
                return P;
            }
        }
    }

    // Reads raw limbs below p directly as mcl's internal form; the point tests use it for random
    // z.
    Fp random_fp() { return bytes_as<Fp>(random_below(Fp::params().p)); }
};

TEST_F(DeviceArithmetic, ScalarFieldMatchesLibff) {
    const uint64_t* r = libff::mcl_bn128_modulus_r.data;
    const Fr one = Fr::one();
    // Every ordered pair of the 17 operands gives 289 lanes, so edge pairs such as (m - 1) + (m -
    // 1) and both orders of each sum are run.
    const std::vector<Int256> values = operands(r, one.mont_repr.data, 12);
    std::vector<Int256> a, b;
    for (const Int256& x : values) {
        for (const Int256& y : values) {
            a.push_back(x);
            b.push_back(y);
        }
    }
    const int n = int(a.size());
    // The output vectors are seeded from a only to give them size n; the kernel overwrites every
    // lane below n.
    DeviceVector<Int256> da(a), db(b), mul(a), add(a), sub(a);
    // The modulus travels in device memory, while the Montgomery constant is passed by value.
    DeviceVector<uint64_t> modulus(std::vector<uint64_t>(r, r + 4));
    GPU_LAUNCH(kernel_fr_ops, blocks_for(n), kBlock, nullptr, da.get(), db.get(), mul.get(), add.get(),
               sub.get(), modulus.get(), uint64_t(Fr::inv), n);
    const std::vector<Int256> got_mul = mul.read(), got_add = add.read(), got_sub = sub.read();
    for (int i = 0; i < n; ++i) {
        const Fr x = bytes_as<Fr>(a[i]), y = bytes_as<Fr>(b[i]);
        const Fr product = x * y;
        Fr s = x, d = x;
        s += y;
        d -= y;
        // Comparing the raw 32 bytes requires the device to return the same reduced representative
        // as libff, not just a congruent one.
        EXPECT_EQ(0, std::memcmp(&got_mul[i], &product.mont_repr, 32)) << i;
        EXPECT_EQ(0, std::memcmp(&got_add[i], &s.mont_repr, 32)) << i;
        EXPECT_EQ(0, std::memcmp(&got_sub[i], &d.mont_repr, 32)) << i;
    }
}

TEST_F(DeviceArithmetic, BaseFieldMatchesThePairingLayer) {
    const mcl::FpParams& params = Fp::params();
    // params.one is the base field's Montgomery one, so the edge values mirror the scalar case.
    const std::vector<Int256> values = operands(params.p, params.one, 12);
    std::vector<Int256> a, b;
    for (const Int256& x : values) {
        for (const Int256& y : values) {
            a.push_back(x);
            b.push_back(y);
        }
    }
    const int n = int(a.size());
    DeviceVector<Int256> da(a), db(b), mul(a), add(a), sub(a);
    DeviceVector<uint64_t> p(std::vector<uint64_t>(params.p, params.p + 4));
    GPU_LAUNCH(kernel_fp_ops, blocks_for(n), kBlock, nullptr, da.get(), db.get(), mul.get(), add.get(),
               sub.get(), p.get(), params.rp, n);
    const std::vector<Int256> got_mul = mul.read(), got_add = add.read(), got_sub = sub.read();
    for (int i = 0; i < n; ++i) {
        const Fp x = bytes_as<Fp>(a[i]), y = bytes_as<Fp>(b[i]);
        EXPECT_EQ(bytes_as<Fp>(got_mul[i]), x * y) << i;
        EXPECT_EQ(bytes_as<Fp>(got_add[i]), x + y) << i;
        EXPECT_EQ(bytes_as<Fp>(got_sub[i]), x - y) << i;
    }
}

TEST_F(DeviceArithmetic, ExtensionFieldMatchesThePairingLayer) {
    const mcl::FpParams& params = Fp::params();
    // With 4 random values there are 9 operands, giving 81 pairs plus the leading lane, 82 lanes
    // in 3 blocks.
    const std::vector<Int256> values = operands(params.p, params.one, 4);
    const Int256 zero{{0, 0, 0, 0}}, one{{params.one[0], params.one[1], params.one[2], params.one[3]}};
    std::vector<Point> a, b;
    // u·u = -1 first, then every pair of edge and random coefficients.
    a.push_back(Point{zero, one});
    b.push_back(Point{zero, one});
    for (const Int256& x : values) {
        for (const Int256& y : values) {
            a.push_back(Point{x, y});
            // b's second coefficient is drawn fresh, so a and b differ even where x equals y.
            b.push_back(Point{y, random_below(params.p)});
        }
    }
    const int n = int(a.size());
    DeviceVector<Point> da(a), db(b), mul(a), sqr(a), add(a), sub(a);
    DeviceVector<uint64_t> p(std::vector<uint64_t>(params.p, params.p + 4));
    GPU_LAUNCH(kernel_fp2_ops, blocks_for(n), kBlock, nullptr, da.get(), db.get(), mul.get(), sqr.get(),
               add.get(), sub.get(), p.get(), params.rp, n);
    const std::vector<Point> got_mul = mul.read(), got_sqr = sqr.read(), got_add = add.read(),
                             got_sub = sub.read();
    // Lane 0 is checked against -Fp2::one() rather than the host product, so the defining relation
    // is tested independently of the host multiplication.
    EXPECT_EQ(bytes_as<Fp2>(got_mul[0]), -Fp2::one());
    for (int i = 0; i < n; ++i) {
        const Fp2 x = bytes_as<Fp2>(a[i]), y = bytes_as<Fp2>(b[i]);
        Fp2 square;
        Fp2::sqr(square, x);
        EXPECT_EQ(bytes_as<Fp2>(got_mul[i]), x * y) << i;
        EXPECT_EQ(bytes_as<Fp2>(got_sqr[i]), square) << i;
        EXPECT_EQ(bytes_as<Fp2>(got_add[i]), x + y) << i;
        EXPECT_EQ(bytes_as<Fp2>(got_sub[i]), x - y) << i;
    }
}

// A device result against the host group's, both brought to affine form: the zero point must come out as
// x = y = z = 0, any other point on the curve and equal to the expected one limb for limb once normalised.
template <class HostPoint, class DevicePoint>
void expect_same_point(const DevicePoint& device, HostPoint expected, const char* what, size_t i) {
    // The device bytes are read as the libff wrapper, whose pt member holds the mcl point. After
    // both sides are brought to affine form the coordinates are unique, so memcmp can compare
    // them.
    HostPoint got = bytes_as<HostPoint>(device);
    if (expected.is_zero()) {
        EXPECT_TRUE(got.pt.x.isZero() && got.pt.y.isZero() && got.pt.z.isZero()) << what << " " << i;
        return;
    }
    EXPECT_TRUE(got.is_well_formed()) << what << " " << i;
    got.to_affine_coordinates();
    expected.to_affine_coordinates();
    EXPECT_EQ(0, std::memcmp(&got, &expected, sizeof(HostPoint))) << what << " " << i;
}

TEST_F(DeviceArithmetic, G1AdditionAndDoublingMatchLibff) {
    const mcl::FpParams& params = Fp::params();
    const Fp z_one = Fp::one();
    std::vector<G1> P, Q;
    const G1 zero;
    // A_rescaled is given a random point here only as a start; all three coordinates are
    // overwritten below.
    const G1 A = random_g1(z_one), B = random_g1(random_fp());
    G1 minus_A, A_rescaled = random_g1(z_one);
    G1::neg(minus_A, A);
    // The same point as A with another z.
    const Fp w = random_fp();
    A_rescaled.x = A.x * w * w;
    A_rescaled.y = A.y * w * w * w;
    A_rescaled.z = w;
    // The eleven fixed cases fill the first lanes. Lane 0 is zero + A and lane 1 is A + zero,
    // which the two memcmp checks after the loop rely on.
    const struct {
        G1 p, q;
    } cases[] = {{zero, A},    {A, zero}, {zero, zero}, {A, A}, {A, A_rescaled}, {A_rescaled, A},
                 {A, minus_A}, {B, B},    {A, B},       {B, A}, {minus_A, B}};
    for (const auto& c : cases) {
        P.push_back(c.p);
        Q.push_back(c.q);
    }
    // Forty random pairs follow, with z = 1 on P every third lane and on Q every other lane, so
    // the z-is-one flags take both values on each side.
    for (int i = 0; i < 40; ++i) {
        P.push_back(random_g1(i % 3 == 0 ? z_one : random_fp()));
        Q.push_back(random_g1(i % 2 == 0 ? z_one : random_fp()));
    }
    const int n = int(P.size());
    std::vector<Ect> p_in, q_in;
    for (int i = 0; i < n; ++i) {
        // Copying the mcl point byte for byte into Ect requires the two types to share a layout;
        // bytes_as refuses to compile if their sizes differ.
        p_in.push_back(bytes_as<Ect>(P[i]));
        q_in.push_back(bytes_as<Ect>(Q[i]));
    }
    DeviceVector<Ect> dp(p_in), dq(q_in), ddbl(p_in);
    DeviceVector<uint64_t> one(std::vector<uint64_t>(params.one, params.one + 4)),
        p(std::vector<uint64_t>(params.p, params.p + 4));
    GPU_LAUNCH(kernel_g1_ops, blocks_for(n), kBlock, nullptr, dp.get(), dq.get(), ddbl.get(), one.get(),
               p.get(), bytes_as<Int256>(G1::a_), G1::specialA_, params.rp, n);
    const std::vector<Ect> sums = dp.read(), doubles = ddbl.read();
    for (int i = 0; i < n; ++i) {
        libff::mcl_bn128_G1 p_host, q_host;
        p_host.pt = P[i];
        q_host.pt = Q[i];
        // The host references are computed from the untouched inputs P and Q, not from the
        // device's in-place results.
        expect_same_point(sums[i], p_host + q_host, "sum", i);
        expect_same_point(doubles[i], p_host.dbl(), "double", i);
    }
    // Zero + Q and P + zero give the other operand exactly as stored.
    EXPECT_EQ(0, std::memcmp(&sums[0], &Q[0], sizeof(Ect)));
    EXPECT_EQ(0, std::memcmp(&sums[1], &P[1], sizeof(Ect)));
}

// The G2 version drops the zero + zero case and uses 16 random pairs, 24 lanes in all. Here
// A_rescaled starts default-constructed before its coordinates are set.
TEST_F(DeviceArithmetic, G2AdditionAndDoublingMatchLibff) {
    const mcl::FpParams& params = Fp::params();
    const Fp2 z_one = Fp2::one();
    const auto random_z = [this] {
        Fp2 z;
        z.c0 = random_fp();
        z.c1 = random_fp();
        return z;
    };
    std::vector<G2> P, Q;
    const G2 zero;
    const G2 A = random_g2(z_one), B = random_g2(random_z());
    G2 minus_A, A_rescaled;
    G2::neg(minus_A, A);
    const Fp2 w = random_z();
    A_rescaled.x = A.x * w * w;
    A_rescaled.y = A.y * w * w * w;
    A_rescaled.z = w;
    const struct {
        G2 p, q;
    } cases[] = {{zero, A},       {A, zero},    {A, A}, {A, A_rescaled},
                 {A_rescaled, A}, {A, minus_A}, {B, B}, {A, B}};
    for (const auto& c : cases) {
        P.push_back(c.p);
        Q.push_back(c.q);
    }
    for (int i = 0; i < 16; ++i) {
        P.push_back(random_g2(i % 3 == 0 ? z_one : random_z()));
        Q.push_back(random_g2(i % 2 == 0 ? z_one : random_z()));
    }
    const int n = int(P.size());
    std::vector<Ect2> p_in, q_in;
    for (int i = 0; i < n; ++i) {
        p_in.push_back(bytes_as<Ect2>(P[i]));
        q_in.push_back(bytes_as<Ect2>(Q[i]));
    }
    DeviceVector<Ect2> dp(p_in), dq(q_in), ddbl(p_in);
    DeviceVector<uint64_t> one(std::vector<uint64_t>(params.one, params.one + 4)),
        p(std::vector<uint64_t>(params.p, params.p + 4));
    GPU_LAUNCH(kernel_g2_ops, blocks_for(n), kBlock, nullptr, dp.get(), dq.get(), ddbl.get(), one.get(),
               p.get(), bytes_as<Point>(G2::a_), G2::specialA_, G2::mode_, params.rp, n);
    const std::vector<Ect2> sums = dp.read(), doubles = ddbl.read();
    for (int i = 0; i < n; ++i) {
        libff::mcl_bn128_G2 p_host, q_host;
        p_host.pt = P[i];
        q_host.pt = Q[i];
        expect_same_point(sums[i], p_host + q_host, "sum", i);
        expect_same_point(doubles[i], p_host.dbl(), "double", i);
    }
    EXPECT_EQ(0, std::memcmp(&sums[0], &Q[0], sizeof(Ect2)));
    EXPECT_EQ(0, std::memcmp(&sums[1], &P[1], sizeof(Ect2)));
}

// The shortcuts for a = 0 and a = -3 give exactly the general formula's Jacobian result with that a, also
// when z is one. The doubling formula does not involve b, so any coordinates serve.
TEST_F(DeviceArithmetic, DoublingShortcutsMatchTheGeneralFormula) {
    const mcl::FpParams& params = Fp::params();
    const Fp three(3);
    // -three is -3 in mcl's internal form, handed over as raw limbs for the kernel's a.
    const Int256 a_zero{{0, 0, 0, 0}}, a_minus_3 = bytes_as<Int256>(-three);
    std::vector<Ect> pts;
    for (int i = 0; i < 10; ++i) {
        const Fp z = i % 2 == 0 ? Fp::one() : random_fp();
        // Even lanes take z = one so that the z-is-one path runs; odd lanes take a random z.
        pts.push_back(Ect{random_below(params.p), random_below(params.p), bytes_as<Int256>(z)});
    }
    const int n = int(pts.size());
    DeviceVector<Ect> in(pts), special(pts), general(pts);
    DeviceVector<uint64_t> one(std::vector<uint64_t>(params.one, params.one + 4)),
        p(std::vector<uint64_t>(params.p, params.p + 4));
    const struct {
        Int256 a;
        int kind;
    } kinds[] = {{a_zero, BigInt256::kSpecialAZero}, {a_minus_3, BigInt256::kSpecialAMinus3}};
    // Each kind runs twice over the same input with the same a: once with its shortcut kind and
    // once with kind 2, the test's general formula. The outputs are rewritten each round, so they
    // are read inside the loop.
    for (const auto& k : kinds) {
        GPU_LAUNCH(kernel_g1_dbl, blocks_for(n), kBlock, nullptr, in.get(), special.get(), one.get(), p.get(),
                   k.a, k.kind, params.rp, n);
        GPU_LAUNCH(kernel_g1_dbl, blocks_for(n), kBlock, nullptr, in.get(), general.get(), one.get(), p.get(),
                   k.a, 2, params.rp, n);
        const std::vector<Ect> s = special.read(), g = general.read();
        for (int i = 0; i < n; ++i) {
            // Byte equality demands the same Jacobian representative, not merely an equivalent
            // point.
            EXPECT_EQ(0, std::memcmp(&s[i], &g[i], sizeof(Ect))) << "kind " << k.kind << " point " << i;
        }
    }
}

}  // namespace
