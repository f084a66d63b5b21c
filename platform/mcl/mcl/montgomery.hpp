#pragma once
// Arithmetic on 256-bit residues held as four 64-bit limbs, least significant first, for a fixed odd
// modulus p whose top limb is below 2^62. The spare top bits let a sum of two residues fit in four limbs
// and let the Montgomery product skip the carry word of the textbook loop. Every function here is
// branch-light, allocates nothing and accepts outputs that alias inputs.

#include <cstdint>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace mcl {
namespace mont4 {

using u128 = unsigned __int128;

// A modulus with its Montgomery constant rp = -p^-1 mod 2^64.
struct Modulus {
    uint64_t p[4];
    uint64_t rp;
};

// a + b + carry; carry (0 or 1) becomes the carry out. The x86-64 intrinsics give the compiler a plain
// add-with-carry chain, which it does not find from the 128-bit form.
inline uint64_t addCarry(uint64_t a, uint64_t b, unsigned char& carry) {
#if defined(__x86_64__)
    unsigned long long r;
    carry = _addcarry_u64(carry, a, b, &r);
    return r;
#else
    const u128 s = static_cast<u128>(a) + b + carry;
    carry = static_cast<unsigned char>(s >> 64);
    return static_cast<uint64_t>(s);
#endif
}

// a - b - borrow; borrow (0 or 1) becomes the borrow out.
inline uint64_t subBorrow(uint64_t a, uint64_t b, unsigned char& borrow) {
#if defined(__x86_64__)
    unsigned long long r;
    borrow = _subborrow_u64(borrow, a, b, &r);
    return r;
#else
    const u128 d = static_cast<u128>(a) - b - borrow;
    borrow = static_cast<unsigned char>((d >> 64) & 1);
    return static_cast<uint64_t>(d);
#endif
}

// a + b*c + carry as the low word, with the high word left in carry; never overflows 128 bits.
inline uint64_t mulAdd(uint64_t a, uint64_t b, uint64_t c, uint64_t& carry) {
    const u128 t = static_cast<u128>(b) * c + a + carry;
    carry = static_cast<uint64_t>(t >> 64);
    return static_cast<uint64_t>(t);
}

// True when x >= y as 256-bit integers.
inline bool geq(const uint64_t x[4], const uint64_t y[4]) {
    for (int i = 3; i >= 0; --i) {
        if (x[i] != y[i]) {
            return x[i] > y[i];
        }
    }
    return true;
}

inline bool isZero(const uint64_t x[4]) {
    return (x[0] | x[1] | x[2] | x[3]) == 0;
}

// z = t - p when t >= p, else t; t must be below 2p. Selects with a mask, not a branch: the outcome is
// data-dependent, and a mispredicted branch costs more than the whole subtraction.
inline void reduceOnce(uint64_t z[4], const uint64_t t[4], const Modulus& m) {
    uint64_t r[4];
    unsigned char borrow = 0;
    for (int i = 0; i < 4; ++i) {
        r[i] = subBorrow(t[i], m.p[i], borrow);
    }
    const uint64_t keep = 0 - static_cast<uint64_t>(borrow);  // all ones when t < p
    for (int i = 0; i < 4; ++i) {
        z[i] = (t[i] & keep) | (r[i] & ~keep);
    }
}

// z = x + y mod p, for x, y < p.
inline void add(uint64_t z[4], const uint64_t x[4], const uint64_t y[4], const Modulus& m) {
    uint64_t t[4];
    unsigned char carry = 0;
    for (int i = 0; i < 4; ++i) {
        t[i] = addCarry(x[i], y[i], carry);
    }
    reduceOnce(z, t, m);
}

// z = x - y mod p, for x, y < p.
inline void sub(uint64_t z[4], const uint64_t x[4], const uint64_t y[4], const Modulus& m) {
    uint64_t t[4];
    unsigned char borrow = 0;
    for (int i = 0; i < 4; ++i) {
        t[i] = subBorrow(x[i], y[i], borrow);
    }
    const uint64_t addBack = 0 - static_cast<uint64_t>(borrow);  // all ones when x < y
    unsigned char carry = 0;
    for (int i = 0; i < 4; ++i) {
        z[i] = addCarry(t[i], m.p[i] & addBack, carry);
    }
}

// z = -x mod p, for x < p (zero stays zero).
inline void neg(uint64_t z[4], const uint64_t x[4], const Modulus& m) {
    const uint64_t nonZero = 0 - static_cast<uint64_t>(!isZero(x));  // all ones when x != 0
    unsigned char borrow = 0;
    for (int i = 0; i < 4; ++i) {
        z[i] = subBorrow(m.p[i] & nonZero, x[i], borrow);
    }
}

// z = x * y * 2^-256 mod p, for x, y < p: the coarsely integrated operand scanning product, one
// reduction step per word of y, with the spare top bits of p absorbing the carry word of the textbook loop.
inline void mul(uint64_t z[4], const uint64_t x[4], const uint64_t y[4], const Modulus& m) {
    uint64_t t0 = 0, t1 = 0, t2 = 0, t3 = 0;
    for (int i = 0; i < 4; ++i) {
        const uint64_t yi = y[i];
        uint64_t carryA = 0;
        uint64_t carryC = 0;
        t0 = mulAdd(t0, x[0], yi, carryA);
        const uint64_t q = t0 * m.rp;
        mulAdd(t0, q, m.p[0], carryC);
        t1 = mulAdd(t1, x[1], yi, carryA);
        t0 = mulAdd(t1, q, m.p[1], carryC);
        t2 = mulAdd(t2, x[2], yi, carryA);
        t1 = mulAdd(t2, q, m.p[2], carryC);
        t3 = mulAdd(t3, x[3], yi, carryA);
        t2 = mulAdd(t3, q, m.p[3], carryC);
        t3 = carryA + carryC;
    }
    const uint64_t t[4] = {t0, t1, t2, t3};
    reduceOnce(z, t, m);
}

}  // namespace mont4
}  // namespace mcl
