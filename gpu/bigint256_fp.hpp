#pragma once

// Base-field arithmetic of the point kernels, in the Montgomery representation of the host base field
// (mcl's). p points to the four limbs of the modulus q, which must leave the top bit free (q < 2^255: BN254's
// has 254 bits), so sums need no fifth limb; rp is -q^-1 mod 2^64. Operands are fully reduced and so are the
// results, returned by value (any operand may receive the result).

#include <cstdint>

#include "gpu/bigint256.hpp"
#include "gpu/cuda_portable.hpp"

namespace BigInt256 {

// a·b·2^-256 mod q, word-interleaved: for each limb a_i, t = (t + a_i·b + k·q) / 2^64 with k chosen to
// clear the low word; then one conditional subtraction. Squaring is the product of a value with itself.
__device__ __forceinline__ Int256 dev_mont_mul(const Int256& a, const Int256& b, const uint64_t* p,
                                               uint64_t rp) {
    uint64_t t[5] = {0, 0, 0, 0, 0};
    for (int i = 0; i < 4; ++i) {
        uint64_t carry = 0;
        for (int j = 0; j < 4; ++j) {
            t[j] = mul_add_add(a.limb[i], b.limb[j], t[j], carry, &carry);
        }
        t[4] += carry;
        const uint64_t k = gpu::mul_lo(t[0], rp);
        mul_add_add(k, p[0], t[0], 0, &carry);
        for (int j = 1; j < 4; ++j) {
            t[j - 1] = mul_add_add(k, p[j], t[j], carry, &carry);
        }
        t[3] = add_carry(t[4], carry, 0, &carry);
        t[4] = carry;
    }
    Int256 r, d;
    for (int i = 0; i < 4; ++i) {
        r.limb[i] = t[i];
    }
    return sub4(d.limb, r.limb, p) == 0 ? d : r;
}

// a + b mod q (doubling is a + a).
__device__ __forceinline__ Int256 dev_fp_add(const Int256& a, const Int256& b, const uint64_t* p) {
    Int256 s, d;
    add4(s.limb, a.limb, b.limb);
    if (geq4(s.limb, p)) {
        sub4(d.limb, s.limb, p);
        return d;
    }
    return s;
}

// a - b mod q.
__device__ __forceinline__ Int256 dev_fp_sub(const Int256& a, const Int256& b, const uint64_t* p) {
    Int256 d, e;
    if (sub4(d.limb, a.limb, b.limb) != 0) {
        add4(e.limb, d.limb, p);
        return e;
    }
    return d;
}

}  // namespace BigInt256
