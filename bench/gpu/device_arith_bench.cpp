// The device field and point arithmetic, run by kernels on the host runtime: each thread chains kChain
// operations on its own value, so the figures are per operation on one CPU core times the cores in use.

#include <benchmark/benchmark.h>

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
#include "mcl/bn.hpp"

namespace {

using BigInt256::Ect;
using BigInt256::Ect2;
using BigInt256::Int256;
using BigInt256::Point;
using mcl::bn::Fp;
using mcl::bn::Fp2;
using mcl::bn::G1;
using mcl::bn::G2;

// Each thread does kChain dependent operations per launch, so one launch does kThreads·kChain
// operations, the figure passed to SetItemsProcessed.
constexpr int kChain = 64;
// 4096 threads in blocks of 64 make a grid of 64 blocks, the launch shape every case uses.
constexpr int kThreads = 1 << 12;
constexpr int kBlock = 64;

// This copies the bytes of a host value into a device type of equal size; the static_assert
// rejects pairs of different size or a target that is not trivially copyable.
template <class T, class U>
T bytes_as(const U& u) {
    static_assert(sizeof(T) == sizeof(U) && std::is_trivially_copyable<T>::value, "plain values");
    T t;
    std::memcpy(static_cast<void*>(&t), &u, sizeof(T));
    return t;
}

template <class T>
T* device_copy(const std::vector<T>& v) {
    // Device memory for v is allocated and its copy is queued on the null stream, where the
    // kernels below are also launched, so they run after it. The caller frees the memory with
    // cudaFree.
    T* d = nullptr;
    cudaMalloc(reinterpret_cast<void**>(&d), v.size() * sizeof(T));
    cudaMemcpyAsync(d, v.data(), v.size() * sizeof(T), cudaMemcpyHostToDevice, nullptr);
    return d;
}

// p and one each point to four 64-bit limbs in device memory, and rp is passed by value to the
// kernels.
struct Constants {
    uint64_t* p;
    uint64_t* one;
    uint64_t rp;
};

Constants base_field() {
    // initPairing sets up mcl's BN curve, so Fp::params() below holds the base field's p, one and
    // rp.
    mcl::bn::initPairing();
    const mcl::FpParams& params = Fp::params();
    return Constants{device_copy(std::vector<uint64_t>(params.p, params.p + 4)),
                     device_copy(std::vector<uint64_t>(params.one, params.one + 4)), params.rp};
}

std::vector<Int256> random_fp(int n) {
    // Seed 1 gives the same values on every run; rng() >> 1 keeps each draw within int64_t's
    // non-negative range before the Fp conversion.
    std::mt19937_64 rng(1);
    std::vector<Int256> v;
    for (int i = 0; i < n; ++i) {
        v.push_back(bytes_as<Int256>(Fp(int64_t(rng() >> 1))));
    }
    return v;
}

__global__ void kernel_mont_mul_chain(Int256* x, const uint64_t* p, uint64_t rp) {
    // This is the global thread index: block 2, thread 5 with 64 threads per block uses x[133].
    // The grid covers exactly kThreads entries, so there is no bounds check.
    const int i = int(blockIdx.x * blockDim.x + threadIdx.x);
    Int256 v = x[i];
    for (int k = 0; k < kChain; ++k) {
        // Squaring v into itself makes each multiplication wait for the previous one.
        v = BigInt256::dev_mont_mul(v, v, p, rp);
    }
    // Storing the result keeps the chain from being dropped, and the next launch starts from it.
    x[i] = v;
}

// The scalar-field product runs the same loop shape with the separate reduction; the base field's p and rp
// serve, since only the algorithm is measured.
__global__ void kernel_mul_reduce_chain(Int256* x, const uint64_t* p, uint64_t rp) {
    const int i = int(blockIdx.x * blockDim.x + threadIdx.x);
    Int256 v = x[i];
    for (int k = 0; k < kChain; ++k) {
        v = BigInt256::dev_mul_reduce(v, v, p, rp);
    }
    x[i] = v;
}

// This runs the same chain on Point values, each holding the two base-field coefficients built in
// BM_dev_fp2_mul.
__global__ void kernel_fp2_mul_chain(Point* x, const uint64_t* p, uint64_t rp) {
    const int i = int(blockIdx.x * blockDim.x + threadIdx.x);
    Point v = x[i];
    for (int k = 0; k < kChain; ++k) {
        v = BigInt256::dev_fp2_mul(v, v, p, rp);
    }
    x[i] = v;
}

// Each step adds q[i] into P. Both z-is-one flags are recomputed on every step, and a, specialA_
// and rp describe the curve to the addition.
__global__ void kernel_g1_add_chain(Ect* acc, const Ect* q, const uint64_t* one, const uint64_t* p, Int256 a,
                                    int specialA_, uint64_t rp) {
    const int i = int(blockIdx.x * blockDim.x + threadIdx.x);
    Ect P = acc[i];
    for (int k = 0; k < kChain; ++k) {
        BigInt256::dev_addJacobi(P, P, q[i], BigInt256::dev_z_is_one(P, one),
                                 BigInt256::dev_z_is_one(q[i], one), one, p, specialA_, a, rp);
    }
    acc[i] = P;
}

// As kernel_g1_add_chain, but on G2 points, with a given as a Point and mcl's G2 mode_ passed in
// addition.
__global__ void kernel_g2_add_chain(Ect2* acc, const Ect2* q, const uint64_t* one, const uint64_t* p, Point a,
                                    int specialA_, int mode_, uint64_t rp) {
    const int i = int(blockIdx.x * blockDim.x + threadIdx.x);
    Ect2 P = acc[i];
    for (int k = 0; k < kChain; ++k) {
        BigInt256::dev_addJacobi_g2(P, P, q[i], BigInt256::dev_z_is_one(P, one),
                                    BigInt256::dev_z_is_one(q[i], one), one, p, specialA_, a, mode_, rp);
    }
    acc[i] = P;
}

void BM_dev_mont_mul(benchmark::State& state) {
    // The constants are fetched and copied to the device once per case, outside the timed loop.
    const Constants c = base_field();
    Int256* x = device_copy(random_fp(kThreads));
    for (auto _ : state) {
        GPU_LAUNCH(kernel_mont_mul_chain, kThreads / kBlock, kBlock, nullptr, x, c.p, c.rp);
        // Launches return before the kernel finishes; synchronizing inside the loop makes each
        // timed iteration include the kernel's completion.
        cudaDeviceSynchronize();
    }
    // Each iteration counts 4096·64 = 262144 operations.
    state.SetItemsProcessed(state.iterations() * kThreads * kChain);
    cudaFree(x);
}
BENCHMARK(BM_dev_mont_mul)->UseRealTime();

void BM_dev_mul_reduce(benchmark::State& state) {
    const Constants c = base_field();
    Int256* x = device_copy(random_fp(kThreads));
    for (auto _ : state) {
        GPU_LAUNCH(kernel_mul_reduce_chain, kThreads / kBlock, kBlock, nullptr, x, c.p, c.rp);
        cudaDeviceSynchronize();
    }
    state.SetItemsProcessed(state.iterations() * kThreads * kChain);
    cudaFree(x);
}
BENCHMARK(BM_dev_mul_reduce)->UseRealTime();

void BM_dev_fp2_mul(benchmark::State& state) {
    const Constants c = base_field();
    // 2·kThreads draws are paired, with entries 2i and 2i+1 becoming the two coefficients of point
    // i.
    const std::vector<Int256> coefficients = random_fp(2 * kThreads);
    std::vector<Point> values;
    for (int i = 0; i < kThreads; ++i) {
        values.push_back(Point{coefficients[2 * i], coefficients[2 * i + 1]});
    }
    Point* x = device_copy(values);
    for (auto _ : state) {
        GPU_LAUNCH(kernel_fp2_mul_chain, kThreads / kBlock, kBlock, nullptr, x, c.p, c.rp);
        cudaDeviceSynchronize();
    }
    state.SetItemsProcessed(state.iterations() * kThreads * kChain);
    cudaFree(x);
}
BENCHMARK(BM_dev_fp2_mul)->UseRealTime();

Fp random_element(std::mt19937_64& rng) {
    // The product of two draws below 2^63 can reach almost 2^126, beyond the single-draw bound of
    // random_fp.
    return Fp(int64_t(rng() >> 1)) * Fp(int64_t(rng() >> 1));
}

void set_random(Fp& x, std::mt19937_64& rng) {
    x = random_element(rng);
}

void set_random(Fp2& x, std::mt19937_64& rng) {
    // An Fp2 gets two independent Fp draws as its coefficients.
    x = Fp2(random_element(rng), random_element(rng));
}

// Affine points (z = one) as the bucket kernels add them into Jacobian sums.
template <class PointT, class F>
PointT point_on_curve(std::mt19937_64& rng, const F& b) {
    // This tries random x until x^3 + b has a square root s, then returns (x, s) as a point on y^2
    // = x^3 + b; the loop has no bound.
    for (;;) {
        F t, s;
        set_random(t, rng);
        if (F::squareRoot(s, t * t * t + b)) {
            PointT P;
            P.x = t;
            P.y = s;
            // z = one marks the point as affine within the Jacobian form the kernels take.
            P.z = F::one();
            return P;
        }
    }
}

void BM_dev_addJacobi(benchmark::State& state) {
    const Constants c = base_field();
    std::mt19937_64 rng(2);
    std::vector<Ect> acc, q;
    for (int i = 0; i < kThreads; ++i) {
        // acc starts from the double of one random point and q from a second, separately drawn
        // point.
        G1 P = point_on_curve<G1>(rng, G1::b_), twice;
        G1::dbl(twice, P);
        // mcl's G1 bytes are copied as they are, so Ect must match G1's layout and not just its
        // size; the static_assert checks only the size.
        acc.push_back(bytes_as<Ect>(twice));
        q.push_back(bytes_as<Ect>(point_on_curve<G1>(rng, G1::b_)));
    }
    Ect* d_acc = device_copy(acc);
    Ect* d_q = device_copy(q);
    for (auto _ : state) {
        // a and specialA_ come from mcl's G1 and are passed by value on every launch.
        GPU_LAUNCH(kernel_g1_add_chain, kThreads / kBlock, kBlock, nullptr, d_acc, d_q, c.one, c.p,
                   bytes_as<Int256>(G1::a_), G1::specialA_, c.rp);
        cudaDeviceSynchronize();
    }
    state.SetItemsProcessed(state.iterations() * kThreads * kChain);
    cudaFree(d_acc);
    cudaFree(d_q);
}
BENCHMARK(BM_dev_addJacobi)->UseRealTime();

void BM_dev_addJacobi_g2(benchmark::State& state) {
    const Constants c = base_field();
    std::mt19937_64 rng(3);
    std::vector<Ect2> acc, q;
    for (int i = 0; i < kThreads; ++i) {
        // This is the same set-up as the G1 case, with its own seed 3, so the two cases draw
        // different values.
        G2 P = point_on_curve<G2>(rng, G2::b_), twice;
        G2::dbl(twice, P);
        acc.push_back(bytes_as<Ect2>(twice));
        q.push_back(bytes_as<Ect2>(point_on_curve<G2>(rng, G2::b_)));
    }
    Ect2* d_acc = device_copy(acc);
    Ect2* d_q = device_copy(q);
    for (auto _ : state) {
        GPU_LAUNCH(kernel_g2_add_chain, kThreads / kBlock, kBlock, nullptr, d_acc, d_q, c.one, c.p,
                   bytes_as<Point>(G2::a_), G2::specialA_, G2::mode_, c.rp);
        cudaDeviceSynchronize();
    }
    state.SetItemsProcessed(state.iterations() * kThreads * kChain);
    cudaFree(d_acc);
    cudaFree(d_q);
}
BENCHMARK(BM_dev_addJacobi_g2)->UseRealTime();

}  // namespace
