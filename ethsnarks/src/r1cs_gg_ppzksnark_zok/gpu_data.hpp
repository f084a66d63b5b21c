#ifndef ETHSNARKS_R1CS_GG_PPZKSNARK_ZOK_GPU_DATA_HPP_
#define ETHSNARKS_R1CS_GG_PPZKSNARK_ZOK_GPU_DATA_HPP_

#include <cstdint>
#include <vector>

#include "gpu/cgbn_fp.hpp"
#include "gpu/cgbn_math.hpp"
#include "libfqfft/evaluation_domain/fft_data.hpp"

namespace libsnark {

/// Everything a witness-map call places on the GPU of the current device: the flattened FFT plan, both
/// twiddle sets, the constants of the kernels and the polynomial arrays. Arrays are sized and filled by the
/// witness map; they only grow, so later calls on the same device allocate nothing new. Owns its storage,
/// which the destructor releases (device arrays, the pinned all-ones number and the host staging arrays);
/// not copyable, not movable, used by one thread at a time.
template <typename FieldT>
struct GpuData {
    /// The plan of the domain, one list of records per level (level 0 the outermost stage).
    std::vector<std::vector<libfqfft::Info>> infos;
    gpu::Fp_model h_itwiddles;
    gpu::Fp_model h_twiddles;
    gpu::Fp_model d_itwiddles;
    gpu::Fp_model d_twiddles;
    /// r in its four canonical limbs.
    gpu::gpu_buffer d_modulus;
    /// The number with all 256 bits set (pinned host and device copies).
    gpu::gpu_buffer h_max_value;
    gpu::gpu_buffer d_max_value;
    /// Staging array of every upload and copy back.
    gpu::Fp_model h_data;
    /// A, B and C on the coset g·S.
    gpu::Fp_model d_A;
    gpu::Fp_model d_B;
    gpu::Fp_model d_C;
    /// H on the coset; entry m zero.
    gpu::Fp_model d_H;
    gpu::Fp_model d_in;
    gpu::Fp_model d_work;
    /// Entry i holds g^i for 1 <= i < m once coset_table_pending is false.
    gpu::Fp_model xor_results;
    gpu::Fp_model d_one;
    gpu::Fp_model d_g;
    gpu::Fp_model d_c;
    /// m^-1.
    gpu::Fp_model d_sconst;
    /// The inverse of the vanishing polynomial at g.
    gpu::Fp_model d_z_inverse;
    std::vector<int> itwiddle_offsets;
    std::vector<int> twiddle_offsets;
    /// Plan records flattened, deepest level first; level L starts at level_offsets[L].
    std::vector<int> h_in_offsets;
    std::vector<int> h_out_offsets;
    std::vector<int> h_strides;
    std::vector<int> level_offsets;
    gpu::gpu_meta d_in_offsets;
    gpu::gpu_meta d_out_offsets;
    gpu::gpu_meta d_strides;
    bool coset_table_pending = true;
    /// -r^-1 mod 2^64.
    uint64_t inv = 0;

    GpuData() = default;
    GpuData(const GpuData&) = delete;
    GpuData& operator=(const GpuData&) = delete;

    ~GpuData() {
        h_max_value.release_host();
        h_itwiddles.release_host();
        h_twiddles.release_host();
        h_data.release_host();
        d_itwiddles.release();
        d_twiddles.release();
        d_modulus.release();
        d_max_value.release();
        d_A.release();
        d_B.release();
        d_C.release();
        d_H.release();
        d_in.release();
        d_work.release();
        xor_results.release();
        d_one.release();
        d_g.release();
        d_c.release();
        d_sconst.release();
        d_z_inverse.release();
        d_in_offsets.release();
        d_out_offsets.release();
        d_strides.release();
    }
};

}  // namespace libsnark

#endif  // ETHSNARKS_R1CS_GG_PPZKSNARK_ZOK_GPU_DATA_HPP_
