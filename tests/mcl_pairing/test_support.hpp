#pragma once
// Helpers of the pairing tests: elements from decimal coordinates, powers, and scalar multiples of points
// by plain double-and-add, so that the tests depend on nothing but the group law under test.

#include <array>
#include <cstdint>

#include "mcl/bn.hpp"

namespace mcl_pairing_test {

using mcl::bn::Fp;
using mcl::bn::Fp12;
using mcl::bn::Fp2;
using mcl::bn::Fp6;
using mcl::bn::G1;
using mcl::bn::G2;

using Coords6 = std::array<const char*, 6>;
using Coords12 = std::array<const char*, 12>;

inline Fp fpFromDecimal(const char* s) {
    Fp x;
    x.setStr(s);
    return x;
}

inline Fp2 fp2FromDecimal(const char* c0, const char* c1) {
    return Fp2(fpFromDecimal(c0), fpFromDecimal(c1));
}

inline Fp6 fp6FromCoords(const char* const* c) {
    return Fp6(fp2FromDecimal(c[0], c[1]), fp2FromDecimal(c[2], c[3]), fp2FromDecimal(c[4], c[5]));
}

inline Fp6 fp6FromCoords(const Coords6& c) {
    return fp6FromCoords(c.data());
}

inline Fp12 fp12FromCoords(const Coords12& c) {
    return Fp12(fp6FromCoords(c.data()), fp6FromCoords(c.data() + 6));
}

// x^e for e given as little-endian 64-bit limbs.
template <size_t N>
Fp12 pow(const Fp12& x, const std::array<uint64_t, N>& e) {
    Fp12 result = Fp12::one();
    for (int i = static_cast<int>(64 * N) - 1; i >= 0; --i) {
        Fp12::sqr(result, result);
        if ((e[i / 64] >> (i % 64)) & 1) {
            Fp12::mul(result, result, x);
        }
    }
    return result;
}

// k * P by double-and-add over the bits of k, most significant first.
template <class Point, size_t N>
Point scalarMul(const Point& P, const std::array<uint64_t, N>& k) {
    Point result;
    result.clear();
    for (int i = static_cast<int>(64 * N) - 1; i >= 0; --i) {
        Point::dbl(result, result);
        if ((k[i / 64] >> (i % 64)) & 1) {
            Point::add(result, result, P);
        }
    }
    return result;
}

template <class Point>
Point scalarMul(const Point& P, uint64_t k) {
    return scalarMul(P, std::array<uint64_t, 1>{k});
}

inline G1 g1Generator() {
    G1 P;
    P.x = Fp(1);
    P.y = Fp(2);
    P.z = Fp::one();
    return P;
}

inline G2 g2Generator() {
    G2 Q;
    Q.x = fp2FromDecimal("10857046999023057135944570762232829481370756359578518086990519993285655852781",
                         "11559732032986387107991004021392285783925812861821192530917403151452391805634");
    Q.y = fp2FromDecimal("8495653923123431417604973247489272438418190587263600148770280649306958101930",
                         "4082367875863433681332203403145435568316851327593401208105741076214120093531");
    Q.z = Fp2::one();
    return Q;
}

// The group order r, little-endian limbs.
inline std::array<uint64_t, 4> groupOrder() {
    return {0x43e1f593f0000001ULL, 0x2833e84879b97091ULL, 0xb85045b68181585dULL, 0x30644e72e131a029ULL};
}

}  // namespace mcl_pairing_test
