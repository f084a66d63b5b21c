#include "gpu/cgbn_alt_bn128_g1.hpp"

namespace gpu {

template <class Coordinates>
jacobian_points<Coordinates>::jacobian_points(int count) {
    init(count);
}

template <class Coordinates>
void jacobian_points<Coordinates>::init(int count) {
    x.init(count);
    y.init(count);
    z.init(count);
}

template <class Coordinates>
void jacobian_points<Coordinates>::init_host(int count) {
    x.init_host(count);
    y.init_host(count);
    z.init_host(count);
}

template <class Coordinates>
void jacobian_points<Coordinates>::resize(int count) {
    x.resize(count);
    y.resize(count);
    z.resize(count);
}

template <class Coordinates>
void jacobian_points<Coordinates>::resize_host(int count) {
    x.resize_host(count);
    y.resize_host(count);
    z.resize_host(count);
}

template <class Coordinates>
void jacobian_points<Coordinates>::release() {
    x.release();
    y.release();
    z.release();
}

template <class Coordinates>
void jacobian_points<Coordinates>::release_host() {
    x.release_host();
    y.release_host();
    z.release_host();
}

template <class Coordinates>
cudaError_t jacobian_points<Coordinates>::copy_from_cpu(const jacobian_points& host, CudaStream stream) {
    x.copy_from_cpu(host.x, stream);
    y.copy_from_cpu(host.y, stream);
    return z.copy_from_cpu(host.z, stream);
}

template <class Coordinates>
cudaError_t jacobian_points<Coordinates>::copy_from_gpu(const jacobian_points& src, CudaStream stream) {
    x.copy_from_gpu(src.x, stream);
    y.copy_from_gpu(src.y, stream);
    return z.copy_from_gpu(src.z, stream);
}

template <class Coordinates>
cudaError_t jacobian_points<Coordinates>::copy_to_cpu(jacobian_points& other, CudaStream stream) {
    other.x.copy_to_cpu(x, stream);
    other.y.copy_to_cpu(y, stream);
    return other.z.copy_to_cpu(z, stream);
}

template <class Coordinates>
cudaError_t jacobian_points<Coordinates>::clear(CudaStream stream) {
    x.clear(stream);
    y.clear(stream);
    return z.clear(stream);
}

template struct jacobian_points<Fp_model>;
template struct jacobian_points<Fp_model2>;

}  // namespace gpu
