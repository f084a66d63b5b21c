#pragma once

// The 256-bit number a device thread computes on, and the limb steps every field operation is built from.
// All of it is plain integer code over the one 64x64->128 multiply of cuda_portable.hpp, inlined into the
// kernels; the host build runs the very same code.

#include <cstdint>

#include "gpu/cuda_portable.hpp"

namespace BigInt256 {

// Four 64-bit limbs, least significant first: the 32 bytes of one cgbn_mem_t<256>. Field values are in
// Montgomery form (v·2^256 mod m) and fully reduced.
struct Int256 {
    uint64_t limb[4];
};

static_assert(sizeof(Int256) == 32, "a device number is the 32 bytes of one array element");

// a + b + carry_in, with the carry out in *carry_out (0 or 1).
__device__ __forceinline__ uint64_t add_carry(uint64_t a, uint64_t b, uint64_t carry_in,
                                              uint64_t* carry_out) {
    const uint64_t s = a + b;
    const uint64_t t = s + carry_in;
    *carry_out = uint64_t(s < a) | uint64_t(t < s);
    return t;
}

// a - b - borrow_in, with the borrow out in *borrow_out (0 or 1).
__device__ __forceinline__ uint64_t sub_borrow(uint64_t a, uint64_t b, uint64_t borrow_in,
                                               uint64_t* borrow_out) {
    const uint64_t d = a - b;
    const uint64_t e = d - borrow_in;
    *borrow_out = uint64_t(a < b) | uint64_t(d < borrow_in);
    return e;
}

// a·b + c + d as a 128-bit value: low word returned, high word in *hi. Cannot overflow.
__device__ __forceinline__ uint64_t mul_add_add(uint64_t a, uint64_t b, uint64_t c, uint64_t d,
                                                uint64_t* hi) {
    uint64_t lo = gpu::mul_lo(a, b);
    uint64_t h = gpu::mul_hi(a, b);
    lo += c;
    h += uint64_t(lo < c);
    lo += d;
    h += uint64_t(lo < d);
    *hi = h;
    return lo;
}

// r = a + b over four limbs; returns the carry out of 256 bits.
__device__ __forceinline__ uint64_t add4(uint64_t* r, const uint64_t* a, const uint64_t* b) {
    uint64_t c = 0;
    for (int i = 0; i < 4; ++i) {
        r[i] = add_carry(a[i], b[i], c, &c);
    }
    return c;
}

// r = a - b over four limbs; returns the borrow out of 256 bits.
__device__ __forceinline__ uint64_t sub4(uint64_t* r, const uint64_t* a, const uint64_t* b) {
    uint64_t c = 0;
    for (int i = 0; i < 4; ++i) {
        r[i] = sub_borrow(a[i], b[i], c, &c);
    }
    return c;
}

// a >= b, limbs compared from the most significant.
__device__ __forceinline__ bool geq4(const uint64_t* a, const uint64_t* b) {
    for (int i = 3; i >= 0; --i) {
        if (a[i] != b[i]) {
            return a[i] > b[i];
        }
    }
    return true;
}

__device__ __forceinline__ bool is_zero4(const uint64_t* a) {
    return (a[0] | a[1] | a[2] | a[3]) == 0;
}

__device__ __forceinline__ bool equal4(const uint64_t* a, const uint64_t* b) {
    return ((a[0] ^ b[0]) | (a[1] ^ b[1]) | (a[2] ^ b[2]) | (a[3] ^ b[3])) == 0;
}

// The schoolbook product of two four-limb numbers: eight limbs t, least significant first.
__device__ __forceinline__ void mul4x4(uint64_t* t, const uint64_t* a, const uint64_t* b) {
    for (int i = 0; i < 8; ++i) {
        t[i] = 0;
    }
    for (int i = 0; i < 4; ++i) {
        uint64_t carry = 0;
        for (int j = 0; j < 4; ++j) {
            t[i + j] = mul_add_add(a[i], b[j], t[i + j], carry, &carry);
        }
        t[i + 4] = carry;
    }
}

// Montgomery reduction of eight limbs t modulo m (m < 2^255, t < m·2^256): four steps q = t_i·m_inv and
// t += q·m·2^(64·i), carries taken to the top; then m subtracted once when the upper half carried out of 256
// bits or is >= m. Leaves t·2^-256 mod m in out.
__device__ __forceinline__ void reduce8(uint64_t* out, uint64_t* t, const uint64_t* m, uint64_t m_inv) {
    uint64_t top = 0;
    for (int i = 0; i < 4; ++i) {
        const uint64_t q = gpu::mul_lo(t[i], m_inv);
        uint64_t carry = 0;
        for (int j = 0; j < 4; ++j) {
            t[i + j] = mul_add_add(q, m[j], t[i + j], carry, &carry);
        }
        for (int j = i + 4; j < 8; ++j) {
            t[j] = add_carry(t[j], carry, 0, &carry);
        }
        top += carry;
    }
    uint64_t reduced[4];
    const uint64_t borrow = sub4(reduced, t + 4, m);
    const bool subtract = top != 0 || borrow == 0;
    for (int i = 0; i < 4; ++i) {
        out[i] = subtract ? reduced[i] : t[i + 4];
    }
}

}  // namespace BigInt256
