#pragma once

// Scalar-field arithmetic of the FFT and QAP kernels: the representation and the algorithms of the host
// scalar field, so that device and host results agree limb for limb. modulus points to the four limbs of r
// (r < 2^255); inv is -r^-1 mod 2^64. Operands are fully reduced Montgomery values and so are the results.
// Results are returned by value, so any operand may be the variable that receives the result.

#include <cstdint>

#include "gpu/bigint256.hpp"
#include "gpu/cuda_portable.hpp"

namespace BigInt256 {

// a·b·2^-256 mod r: the schoolbook product, then four word-wise reduction steps.
__device__ __forceinline__ Int256 dev_mul_reduce(const Int256& a, const Int256& b, const uint64_t* modulus,
                                                 uint64_t inv) {
    uint64_t t[8];
    mul4x4(t, a.limb, b.limb);
    Int256 r;
    reduce8(r.limb, t, modulus, inv);
    return r;
}

// a + b mod r.
__device__ __forceinline__ Int256 dev_fr_add(const Int256& a, const Int256& b, const uint64_t* modulus) {
    Int256 s, d;
    const uint64_t carry = add4(s.limb, a.limb, b.limb);
    if (carry != 0 || geq4(s.limb, modulus)) {
        sub4(d.limb, s.limb, modulus);
        return d;
    }
    return s;
}

// a - b mod r.
__device__ __forceinline__ Int256 dev_fr_sub(const Int256& a, const Int256& b, const uint64_t* modulus) {
    Int256 x = a, d;
    if (!geq4(a.limb, b.limb)) {
        add4(x.limb, a.limb, modulus);
    }
    sub4(d.limb, x.limb, b.limb);
    return d;
}

}  // namespace BigInt256
