#include "gpu/cgbn_fp.hpp"

#include <cstdlib>
#include <new>

#include "gpu/cgbn_math.hpp"

namespace gpu {

namespace {

size_t bytes_of(int count) {
    return size_t(count) * sizeof(cgbn_mem_t<256>);
}

// The host arrays are plain heap memory; a refused allocation must not surface later as a crash in a copy.
cgbn_mem_t<256>* host_alloc(int count) {
    const size_t bytes = bytes_of(count);
    void* p = std::malloc(bytes);
    if (p == nullptr && bytes != 0) {
        throw std::bad_alloc();
    }
    return static_cast<cgbn_mem_t<256>*>(p);
}

}  // namespace

Fp_model::Fp_model(int count) {
    init(count);
}

// The count is set only once the storage exists, so a refused allocation leaves the record as it was.
void Fp_model::init(int count) {
    void* storage = nullptr;
    gpu_malloc(&storage, bytes_of(count));
    mont_repr_data = static_cast<cgbn_mem_t<256>*>(storage);
    _count = count;
}

void Fp_model::init_host(int count) {
    mont_repr_data = host_alloc(count);
    _count = count;
}

// The record is empty between the free and the allocation, so a refused allocation leaves an empty record
// behind, never one that names freed storage.
void Fp_model::resize(int count) {
    if (_count >= count) {
        return;
    }
    if (_count > 0) {
        gpu_free(mont_repr_data);
        mont_repr_data = nullptr;
        _count = 0;
    }
    init(count);
}

void Fp_model::resize_host(int count) {
    if (_count >= count) {
        return;
    }
    if (_count > 0) {
        std::free(mont_repr_data);
        mont_repr_data = nullptr;
        _count = 0;
    }
    init_host(count);
}

void Fp_model::release() {
    if (mont_repr_data != nullptr) {
        gpu_free(mont_repr_data);
    }
}

void Fp_model::release_host() {
    std::free(mont_repr_data);
}

cudaError_t Fp_model::copy_from_cpu(const Fp_model& host, CudaStream stream) {
    return copy_cpu_to_gpu(mont_repr_data, host.mont_repr_data, bytes_of(_count), stream);
}

cudaError_t Fp_model::copy_from_gpu(const Fp_model& src, CudaStream stream) {
    return copy_gpu_to_gpu(mont_repr_data, src.mont_repr_data, bytes_of(_count), stream);
}

cudaError_t Fp_model::copy_to_cpu(Fp_model& host, CudaStream stream) {
    return copy_gpu_to_cpu(host.mont_repr_data, mont_repr_data, bytes_of(_count), stream);
}

cudaError_t Fp_model::clear(CudaStream stream) {
    return gpu_set_zero(mont_repr_data, bytes_of(_count), stream);
}

}  // namespace gpu
