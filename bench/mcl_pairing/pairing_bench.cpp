// Cost of the pairing pieces the Groth16 verifier runs per proof: a G2 precomputation, a Miller loop, a
// two-pair Miller loop and a final exponentiation; and of one whole pairing.

#include <benchmark/benchmark.h>

#include <vector>

#include "mcl/bn.hpp"

namespace {

using mcl::bn::Fp;
using mcl::bn::Fp12;
using mcl::bn::Fp2;
using mcl::bn::Fp6;
using mcl::bn::G1;
using mcl::bn::G2;

// The first string becomes c0 and the second c1 of the returned Fp2.
Fp2 fp2FromDecimal(const char* c0, const char* c1) {
    Fp a, b;
    a.setStr(c0);
    b.setStr(c1);
    return Fp2(a, b);
}

// The affine point (1, 2) with z = 1, used as the G1 operand of every pairing benchmark.
G1 g1Point() {
    G1 P;
    P.x = Fp(1);
    P.y = Fp(2);
    P.z = Fp::one();
    return P;
}

// The same affine G2 point as in the field benchmarks, set directly with z = 1.
G2 g2Point() {
    G2 Q;
    Q.x = fp2FromDecimal("10857046999023057135944570762232829481370756359578518086990519993285655852781",
                         "11559732032986387107991004021392285783925812861821192530917403151452391805634");
    Q.y = fp2FromDecimal("8495653923123431417604973247489272438418190587263600148770280649306958101930",
                         "4082367875863433681332203403145435568316851327593401208105741076214120093531");
    Q.z = Fp2::one();
    return Q;
}

// The buffer size comes from BN::param, which is set by initPairing, so this may run only after
// main has called it. precomputeG2 fills exactly that many Fp6 coefficients.
std::vector<Fp6> precomputed(const G2& Q) {
    std::vector<Fp6> coeff(mcl::bn::BN::param.precomputedQcoeffSize);
    mcl::bn::precomputeG2(coeff.data(), Q);
    return coeff;
}

void BM_pairing(benchmark::State& state) {
    const G1 P = g1Point();
    const G2 Q = g2Point();
    Fp12 e;
    for (auto _ : state) {
        // Each iteration pairs the same inputs into e, so the iterations are independent, not a
        // chain.
        mcl::bn::pairing(e, P, Q);
        benchmark::DoNotOptimize(e);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_pairing);

void BM_precomputeG2(benchmark::State& state) {
    const G2 Q = g2Point();
    // The buffer is allocated once outside the loop, so the timing covers only the precomputation
    // that rewrites it.
    std::vector<Fp6> coeff(mcl::bn::BN::param.precomputedQcoeffSize);
    for (auto _ : state) {
        mcl::bn::precomputeG2(coeff.data(), Q);
        benchmark::DoNotOptimize(coeff.data());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_precomputeG2);

void BM_millerLoop(benchmark::State& state) {
    const G1 P = g1Point();
    // The G2 coefficients are computed before the loop, so only the G1-side loop over them is
    // timed.
    const std::vector<Fp6> coeff = precomputed(g2Point());
    Fp12 m;
    for (auto _ : state) {
        mcl::bn::precomputedMillerLoop(m, P, coeff.data());
        benchmark::DoNotOptimize(m);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_millerLoop);

void BM_millerLoop2(benchmark::State& state) {
    const G1 P1 = g1Point();
    G1 P2;
    // Doubling both points gives a second pair distinct from the first, so the two-pair loop does
    // not work on identical pairs.
    G1::dbl(P2, P1);
    const G2 Q1 = g2Point();
    G2 Q2;
    G2::dbl(Q2, Q1);
    const std::vector<Fp6> coeff1 = precomputed(Q1);
    const std::vector<Fp6> coeff2 = precomputed(Q2);
    Fp12 m;
    for (auto _ : state) {
        mcl::bn::precomputedMillerLoop2(m, P1, coeff1.data(), P2, coeff2.data());
        benchmark::DoNotOptimize(m);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_millerLoop2);

void BM_finalExp(benchmark::State& state) {
    Fp12 m;
    // m comes from one untimed Miller loop. Each iteration exponentiates that same value into y.
    mcl::bn::millerLoop(m, g1Point(), g2Point());
    Fp12 y;
    for (auto _ : state) {
        mcl::bn::finalExp(y, m);
        benchmark::DoNotOptimize(y);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_finalExp);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    // This runs after argument checking and before any benchmark, which all depend on the pairing
    // parameters it sets.
    mcl::bn::initPairing();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
