#include "gpu/cgbn_fp.hpp"

namespace gpu {

Fp_model2::Fp_model2(int count) {
    init(count);
}

void Fp_model2::init(int count) {
    c0.init(count);
    c1.init(count);
}

void Fp_model2::init_host(int count) {
    c0.init_host(count);
    c1.init_host(count);
}

void Fp_model2::resize(int count) {
    c0.resize(count);
    c1.resize(count);
}

void Fp_model2::resize_host(int count) {
    c0.resize_host(count);
    c1.resize_host(count);
}

void Fp_model2::release() {
    c0.release();
    c1.release();
}

void Fp_model2::release_host() {
    c0.release_host();
    c1.release_host();
}

cudaError_t Fp_model2::copy_from_cpu(const Fp_model2& host, CudaStream stream) {
    c0.copy_from_cpu(host.c0, stream);
    return c1.copy_from_cpu(host.c1, stream);
}

cudaError_t Fp_model2::copy_from_gpu(const Fp_model2& src, CudaStream stream) {
    c0.copy_from_gpu(src.c0, stream);
    return c1.copy_from_gpu(src.c1, stream);
}

cudaError_t Fp_model2::copy_to_cpu(Fp_model2& host, CudaStream stream) {
    c0.copy_to_cpu(host.c0, stream);
    return c1.copy_to_cpu(host.c1, stream);
}

cudaError_t Fp_model2::clear(CudaStream stream) {
    c0.clear(stream);
    return c1.clear(stream);
}

}  // namespace gpu
