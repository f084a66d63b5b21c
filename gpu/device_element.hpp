#pragma once

// Moving one 256-bit number between a device array and a thread's registers. The array holds 32-bit limbs
// and the arithmetic 64-bit ones; on the little-endian machines on both sides these are the same 32 bytes,
// and a byte copy says so without breaking the aliasing rules of the host compiler.

#include <cstring>

#include "gpu/bigint256.hpp"
#include "gpu/cgbn_mem.hpp"
#include "gpu/cuda_portable.hpp"

namespace gpu {

__device__ __forceinline__ BigInt256::Int256 load_element(const cgbn_mem_t<256>* element) {
    BigInt256::Int256 v;
    memcpy(&v, element, sizeof(v));
    return v;
}

__device__ __forceinline__ void store_element(cgbn_mem_t<256>* element, const BigInt256::Int256& v) {
    memcpy(element, &v, sizeof(v));
}

}  // namespace gpu
