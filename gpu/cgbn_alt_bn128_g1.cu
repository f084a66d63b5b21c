#include "gpu/cgbn_alt_bn128_g1.hpp"

namespace gpu {

alt_bn128_g1::alt_bn128_g1(int count) {
    init(count);
}

void alt_bn128_g1::init(int count) {
    x.init(count);
    y.init(count);
    z.init(count);
}

void alt_bn128_g1::init_host(int count) {
    x.init_host(count);
    y.init_host(count);
    z.init_host(count);
}

void alt_bn128_g1::resize(int count) {
    x.resize(count);
    y.resize(count);
    z.resize(count);
}

void alt_bn128_g1::resize_host(int count) {
    x.resize_host(count);
    y.resize_host(count);
    z.resize_host(count);
}

void alt_bn128_g1::release() {
    x.release();
    y.release();
    z.release();
}

void alt_bn128_g1::release_host() {
    x.release_host();
    y.release_host();
    z.release_host();
}

cudaError_t alt_bn128_g1::copy_from_cpu(const alt_bn128_g1& host, CudaStream stream) {
    x.copy_from_cpu(host.x, stream);
    y.copy_from_cpu(host.y, stream);
    return z.copy_from_cpu(host.z, stream);
}

cudaError_t alt_bn128_g1::copy_from_gpu(const alt_bn128_g1& src, CudaStream stream) {
    x.copy_from_gpu(src.x, stream);
    y.copy_from_gpu(src.y, stream);
    return z.copy_from_gpu(src.z, stream);
}

cudaError_t alt_bn128_g1::copy_to_cpu(alt_bn128_g1& other, CudaStream stream) {
    other.x.copy_to_cpu(x, stream);
    other.y.copy_to_cpu(y, stream);
    return other.z.copy_to_cpu(z, stream);
}

cudaError_t alt_bn128_g1::clear(CudaStream stream) {
    x.clear(stream);
    y.clear(stream);
    return z.clear(stream);
}

}  // namespace gpu
