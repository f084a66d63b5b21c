#pragma once

// Arrays of field elements in device memory (or ordinary host memory for the _host operations): the
// argument type of the kernels and the buffers of the witness map and the multi-exponentiation.
//
// Records are plain values: copies (also into kernel arguments) share the storage, nothing is freed
// implicitly, and the owner releases the storage exactly once. Every copy and clear moves exactly _count
// elements of the record it is called on; the other side must hold at least that many. Copies and clears are
// asynchronous on the stream; the device operations end the process on a runtime failure (gpu::cuda_check),
// so the statuses they return are always cudaSuccess. Only memory is allowed to run out: an allocation the
// runtime refuses throws gpu::gpu_alloc_error (std::bad_alloc for ordinary host memory), and the record is
// left without storage, so its owner can still release it and a later resize allocates again.

#include <array>

#include "gpu/cgbn_mem.hpp"
#include "gpu/cuda_portable.hpp"

namespace gpu {

// The most elements (points, scalars, exponents) that one record or kernel call addresses: counts are 32-bit
// signed integers throughout, and the bucket method's scratch holds one entry more than its points. Kernels
// index with 64-bit integers, so every count up to this one is addressable.
constexpr int kMaxDeviceElements = 2147483646;

// An array of _count 256-bit field elements, each in the Montgomery form of its host field type.
struct Fp_model {
    cgbn_mem_t<256>* mont_repr_data = nullptr;
    int _count = 0;

    Fp_model() = default;
    // Allocates count elements of device memory (init).
    explicit Fp_model(int count);

    // Device storage of count elements; gpu::gpu_alloc_error, with the record unchanged, when the device
    // refuses.
    void init(int count);
    // Ordinary host storage of count elements; std::bad_alloc, with the record unchanged, when the heap
    // refuses.
    void init_host(int count);
    // Grows the device storage to count elements when it holds fewer; contents are not kept. At or below
    // _count nothing changes, _count included. The old storage is freed first: when the new allocation is
    // refused the record is left empty (null storage, _count 0).
    void resize(int count);
    // The same for host storage.
    void resize_host(int count);
    // Frees the device or host storage; the record must not be used afterwards.
    void release();
    void release_host();

    // host (host memory) to this (device memory).
    cudaError_t copy_from_cpu(const Fp_model& host, CudaStream stream);
    // src (device memory) to this (device memory).
    cudaError_t copy_from_gpu(const Fp_model& src, CudaStream stream);
    // This (device memory) to host (host memory).
    cudaError_t copy_to_cpu(Fp_model& host, CudaStream stream);
    // Zero bytes into every element (the field's zero in Montgomery form).
    cudaError_t clear(CudaStream stream);
};

// An array of quadratic-extension elements c0[i] + c1[i]·u; every operation acts on c0, then c1.
struct Fp_model2 {
    Fp_model c0;
    Fp_model c1;

    Fp_model2() = default;
    explicit Fp_model2(int count);

    void init(int count);
    void init_host(int count);
    void resize(int count);
    void resize_host(int count);
    void release();
    void release_host();

    cudaError_t copy_from_cpu(const Fp_model2& host, CudaStream stream);
    cudaError_t copy_from_gpu(const Fp_model2& src, CudaStream stream);
    cudaError_t copy_to_cpu(Fp_model2& host, CudaStream stream);
    cudaError_t clear(CudaStream stream);
};

#if !defined(__CUDACC__) && !defined(PELM_GPU_CUDA)

// The storage a record hands to a kernel, which the host runtime checks at every launch
// (cuda_host/launch.hpp).
inline std::array<const void*, 1> device_pointers(const Fp_model& array) {
    return {array.mont_repr_data};
}

inline std::array<const void*, 2> device_pointers(const Fp_model2& array) {
    return {array.c0.mont_repr_data, array.c1.mont_repr_data};
}

#endif

}  // namespace gpu
