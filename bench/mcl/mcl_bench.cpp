/*
 * Measures the latency of mcl BN field and curve arithmetic: Fp and Fp2 multiply, square, add and
 * invert, and G1/G2 addition and doubling. Operands come from a Mersenne Twister seeded
 * differently per benchmark, so every run sees the same values. Each loop overwrites its
 * accumulator with its own result. Curve points start from a fixed affine point and are doubled a
 * chosen number of times to reach Jacobian coordinates; zero doublings leave z = 1. main
 * initialises mcl's fields and curves before any benchmark runs.
 */
#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>

#include "mcl/bn_init.hpp"
#include "mcl/ec.hpp"
#include "mcl/fp.hpp"
#include "mcl/fp2.hpp"

namespace {

using mcl::bn::Fp;
using mcl::bn::Fp2;
using mcl::bn::G1;
using mcl::bn::G2;

// This is rejection sampling. Masking the top limb to 62 bits keeps each 256-bit candidate below
// 2^254, and the loop draws again until the candidate is below the modulus. The result is uniform
// over the field.
Fp randomFp(std::mt19937_64& rng) {
    for (;;) {
        uint64_t limbs[4] = {rng(), rng(), rng(), rng() & 0x3fffffffffffffffULL};
        if (Fp::isBelowModulus(limbs)) {
            return Fp::fromCanonical(limbs);
        }
    }
}

Fp2 randomFp2(std::mt19937_64& rng) {
    return Fp2(randomFp(rng), randomFp(rng));
}

// A point of the curve of F in Jacobian form with z != 1, made by doubling the given affine point.
template <class F>
mcl::EcT<F> jacobianPoint(const F& x, const F& y, int doublings) {
    // With z = 1 the coordinates are the affine point itself; each in-place doubling then leaves a
    // Jacobian representation.
    mcl::EcT<F> P;
    P.x = x;
    P.y = y;
    P.z = F::one();
    for (int i = 0; i < doublings; ++i) {
        mcl::EcT<F>::dbl(P, P);
    }
    return P;
}

// For example, g1Point(3) is 8·(1, 2) and g1Point(5) is 32·(1, 2), two different points, each with
// z != 1.
G1 g1Point(int doublings) {
    return jacobianPoint(Fp(1), Fp(2), doublings);
}

G2 g2Point(int doublings) {
    Fp2 x, y;
    // setStr parses decimal strings. These four values fix the affine start point of every G2
    // benchmark.
    x.c0.setStr("10857046999023057135944570762232829481370756359578518086990519993285655852781");
    x.c1.setStr("11559732032986387107991004021392285783925812861821192530917403151452391805634");
    y.c0.setStr("8495653923123431417604973247489272438418190587263600148770280649306958101930");
    y.c1.setStr("4082367875863433681332203403145435568316851327593401208105741076214120093531");
    return jacobianPoint(x, y, doublings);
}

// Each iteration feeds its result back in, so the timings are of dependent operations (latency).
void BM_Fp_mul(benchmark::State& state) {
    std::mt19937_64 rng(1);
    Fp x = randomFp(rng);
    const Fp y = randomFp(rng);
    for (auto _ : state) {
        // x = x·y, with the new x feeding the next iteration.
        Fp::mul(x, x, y);
        benchmark::DoNotOptimize(x);
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_Fp_sqr(benchmark::State& state) {
    std::mt19937_64 rng(2);
    Fp x = randomFp(rng);
    for (auto _ : state) {
        Fp::sqr(x, x);
        benchmark::DoNotOptimize(x);
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_Fp_add(benchmark::State& state) {
    std::mt19937_64 rng(3);
    Fp x = randomFp(rng);
    const Fp y = randomFp(rng);
    for (auto _ : state) {
        // After k iterations x has become x0 + k·y, so each addition depends on the previous one.
        Fp::add(x, x, y);
        benchmark::DoNotOptimize(x);
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_Fp_inv(benchmark::State& state) {
    std::mt19937_64 rng(4);
    Fp x = randomFp(rng);
    for (auto _ : state) {
        // Inverting in place makes x alternate between its start value and that value's inverse.
        Fp::inv(x, x);
        benchmark::DoNotOptimize(x);
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_Fp2_mul(benchmark::State& state) {
    std::mt19937_64 rng(5);
    Fp2 x = randomFp2(rng);
    const Fp2 y = randomFp2(rng);
    for (auto _ : state) {
        Fp2::mul(x, x, y);
        benchmark::DoNotOptimize(x);
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_Fp2_sqr(benchmark::State& state) {
    std::mt19937_64 rng(6);
    Fp2 x = randomFp2(rng);
    for (auto _ : state) {
        Fp2::sqr(x, x);
        benchmark::DoNotOptimize(x);
    }
    state.SetItemsProcessed(state.iterations());
}

template <class Ec>
void addBenchmark(benchmark::State& state, Ec P, const Ec& Q) {
    for (auto _ : state) {
        // After k iterations P is P0 + k·Q, with each addition waiting on the previous result.
        Ec::add(P, P, Q);
        benchmark::DoNotOptimize(P);
    }
    state.SetItemsProcessed(state.iterations());
}

template <class Ec>
void dblBenchmark(benchmark::State& state, Ec P) {
    for (auto _ : state) {
        Ec::dbl(P, P);
        benchmark::DoNotOptimize(P);
    }
    state.SetItemsProcessed(state.iterations());
}

// Both operands Jacobian (z != 1), the general addition.
void BM_G1_add(benchmark::State& state) {
    addBenchmark(state, g1Point(3), g1Point(5));
}
// The second operand affine (z = 1), as the bases of a multi-exponentiation are.
void BM_G1_add_affine(benchmark::State& state) {
    // Zero doublings return (1, 2) with z = 1, the same point as g1Point(0).
    addBenchmark(state, g1Point(3), jacobianPoint(Fp(1), Fp(2), 0));
}
void BM_G1_dbl(benchmark::State& state) {
    dblBenchmark(state, g1Point(3));
}
void BM_G2_add(benchmark::State& state) {
    addBenchmark(state, g2Point(3), g2Point(5));
}
void BM_G2_add_affine(benchmark::State& state) {
    // g2Point(0) keeps z = 1, giving the affine operand for G2.
    addBenchmark(state, g2Point(3), g2Point(0));
}
void BM_G2_dbl(benchmark::State& state) {
    dblBenchmark(state, g2Point(3));
}

BENCHMARK(BM_Fp_mul);
BENCHMARK(BM_Fp_sqr);
BENCHMARK(BM_Fp_add);
BENCHMARK(BM_Fp_inv);
BENCHMARK(BM_Fp2_mul);
BENCHMARK(BM_Fp2_sqr);
BENCHMARK(BM_G1_add);
BENCHMARK(BM_G1_add_affine);
BENCHMARK(BM_G1_dbl);
BENCHMARK(BM_G2_add);
BENCHMARK(BM_G2_add_affine);
BENCHMARK(BM_G2_dbl);

}  // namespace

int main(int argc, char** argv) {
    // This sets up mcl's field and curve constants that every Fp, Fp2, G1 and G2 operation below
    // relies on.
    mcl::bn::local::initFieldsAndCurves();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
