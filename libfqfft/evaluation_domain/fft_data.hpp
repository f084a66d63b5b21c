#ifndef LIBFQFFT_EVALUATION_DOMAIN_FFT_DATA_HPP_
#define LIBFQFFT_EVALUATION_DOMAIN_FFT_DATA_HPP_

#include <cstdint>
#include <type_traits>
#include <vector>

namespace libfqfft {

/// One stage of a staged FFT: it combines `radix` parts of `length` elements each, so radix * length is
/// the length of the sub-transforms at this stage; the lengths of successive stages multiply out to m.
struct fft_stage {
    uint32_t radix = 0;
    uint32_t length = 0;
};

/// One block of a staged FFT plan. The GPU witness map copies these records as they are, so the layout
/// (seven 32-bit fields, in this order) is part of the contract.
struct Info {
    int32_t radix = 0;
    /// Never read.
    int32_t reserved = 0;
    /// Length of each part (the stage's length); 1 marks a leaf, which gathers its inputs from the
    /// caller's vector.
    int32_t stage_length = 0;
    /// Index of the block's stage and of the plan level that holds it.
    int32_t level = 0;
    /// Index in the caller's vector of the block's first input element.
    int32_t in_offset = 0;
    /// Index in the scratch vector of the block's first output element.
    int32_t out_offset = 0;
    /// Distance between successive input elements in the caller's vector.
    int32_t stride = 0;
};
static_assert(sizeof(Info) == 7 * sizeof(int32_t), "the GPU reads Info records as seven 32-bit fields");
static_assert(std::is_standard_layout_v<Info> && std::is_trivially_copyable_v<Info>);

/// The staged-FFT state of a domain; empty in every domain but the staged (recursive) one, which the GPU
/// witness map reads directly: `stages`, then per stage one table of `twiddles` and `itwiddles`.
template <typename FieldT>
struct fft_data {
    uint32_t m = 0;
    bool smt = false;
    /// Stage 0 (the outermost combination) first.
    std::vector<fft_stage> stages;
    /// Forward tables, one per stage, in stage order.
    std::vector<std::vector<FieldT>> twiddles;
    /// Inverse tables, one per stage, in stage order.
    std::vector<std::vector<FieldT>> itwiddles;
    /// Work vector of m + 1 entries, exchanged with the caller's vector by every staged transform.
    std::vector<FieldT> scratch;
};

}  // namespace libfqfft

#endif  // LIBFQFFT_EVALUATION_DOMAIN_FFT_DATA_HPP_
