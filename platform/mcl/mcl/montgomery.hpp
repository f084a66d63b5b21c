#pragma once
// Arithmetic on 256-bit residues held as four 64-bit limbs, least significant first, for a fixed odd
// modulus p whose top limb is below 2^62. The spare top bits let a sum of two residues fit in four limbs
// and let the Montgomery product skip the carry word of the textbook loop. Every function here is
// branch-light, allocates nothing and accepts outputs that alias inputs.

#include <cstdint>

namespace mcl {
namespace mont4 {

using u128 = unsigned __int128;

// A modulus with its Montgomery constant rp = -p^-1 mod 2^64.
struct Modulus {
    uint64_t p[4];
    uint64_t rp;
};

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

// t -= p when t >= p; t must be below 2p.
inline void reduceOnce(uint64_t t[4], const Modulus& m) {
    uint64_t r[4];
    uint64_t borrow = 0;
    for (int i = 0; i < 4; ++i) {
        const u128 d = static_cast<u128>(t[i]) - m.p[i] - borrow;
        r[i] = static_cast<uint64_t>(d);
        borrow = static_cast<uint64_t>(d >> 64) & 1;
    }
    if (borrow == 0) {
        for (int i = 0; i < 4; ++i) {
            t[i] = r[i];
        }
    }
}

// z = x + y mod p, for x, y < p.
inline void add(uint64_t z[4], const uint64_t x[4], const uint64_t y[4], const Modulus& m) {
    uint64_t t[4];
    uint64_t carry = 0;
    for (int i = 0; i < 4; ++i) {
        const u128 s = static_cast<u128>(x[i]) + y[i] + carry;
        t[i] = static_cast<uint64_t>(s);
        carry = static_cast<uint64_t>(s >> 64);
    }
    reduceOnce(t, m);
    for (int i = 0; i < 4; ++i) {
        z[i] = t[i];
    }
}

// z = x - y mod p, for x, y < p.
inline void sub(uint64_t z[4], const uint64_t x[4], const uint64_t y[4], const Modulus& m) {
    uint64_t t[4];
    uint64_t borrow = 0;
    for (int i = 0; i < 4; ++i) {
        const u128 d = static_cast<u128>(x[i]) - y[i] - borrow;
        t[i] = static_cast<uint64_t>(d);
        borrow = static_cast<uint64_t>(d >> 64) & 1;
    }
    if (borrow != 0) {
        uint64_t carry = 0;
        for (int i = 0; i < 4; ++i) {
            const u128 s = static_cast<u128>(t[i]) + m.p[i] + carry;
            t[i] = static_cast<uint64_t>(s);
            carry = static_cast<uint64_t>(s >> 64);
        }
    }
    for (int i = 0; i < 4; ++i) {
        z[i] = t[i];
    }
}

// z = -x mod p, for x < p (zero stays zero).
inline void neg(uint64_t z[4], const uint64_t x[4], const Modulus& m) {
    if (isZero(x)) {
        for (int i = 0; i < 4; ++i) {
            z[i] = 0;
        }
        return;
    }
    uint64_t borrow = 0;
    uint64_t t[4];
    for (int i = 0; i < 4; ++i) {
        const u128 d = static_cast<u128>(m.p[i]) - x[i] - borrow;
        t[i] = static_cast<uint64_t>(d);
        borrow = static_cast<uint64_t>(d >> 64) & 1;
    }
    for (int i = 0; i < 4; ++i) {
        z[i] = t[i];
    }
}

// z = x * y * 2^-256 mod p, for x, y < p: the coarsely integrated operand scanning product, one
// reduction step per word of y, with the spare top bits of p absorbing the carry word.
inline void mul(uint64_t z[4], const uint64_t x[4], const uint64_t y[4], const Modulus& m) {
    uint64_t t[4] = {0, 0, 0, 0};
    for (int i = 0; i < 4; ++i) {
        const uint64_t yi = y[i];
        u128 a = static_cast<u128>(x[0]) * yi + t[0];
        const uint64_t t0 = static_cast<uint64_t>(a);
        uint64_t carryA = static_cast<uint64_t>(a >> 64);
        const uint64_t q = t0 * m.rp;
        u128 c = static_cast<u128>(q) * m.p[0] + t0;
        uint64_t carryC = static_cast<uint64_t>(c >> 64);
        for (int j = 1; j < 4; ++j) {
            a = static_cast<u128>(x[j]) * yi + t[j] + carryA;
            carryA = static_cast<uint64_t>(a >> 64);
            c = static_cast<u128>(q) * m.p[j] + static_cast<uint64_t>(a) + carryC;
            t[j - 1] = static_cast<uint64_t>(c);
            carryC = static_cast<uint64_t>(c >> 64);
        }
        t[3] = carryA + carryC;
    }
    reduceOnce(t, m);
    for (int i = 0; i < 4; ++i) {
        z[i] = t[i];
    }
}

}  // namespace mont4
}  // namespace mcl
