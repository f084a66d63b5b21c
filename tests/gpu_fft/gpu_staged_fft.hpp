#pragma once

// The staged FFT of a recursive domain run with the GPU launchers, level by level the way the witness map
// runs it: the plan flattened into three index arrays (deepest level first) and each direction's tables
// into one array, one gather at the leaves and one butterfly launch per level. Shared by the tests and the
// benchmark of the GPU FFT path on the host runtime.

#include <cstddef>
#include <cstdint>
#include <iomanip>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "gpu/cgbn_fp.hpp"
#include "gpu/cgbn_math.hpp"
#include "gpu/cgbn_mem.hpp"
#include "gpu/fft_kernels.hpp"
#include "gpu/qap_kernels.hpp"
#include "libff/algebra/curves/mcl_bn128/mcl_bn128_init.hpp"
#include "libfqfft/evaluation_domain/domains/recursive_domain.hpp"
#include "libfqfft/evaluation_domain/fft_data.hpp"

namespace gpu_fft_test {

using Fr = libff::mcl_bn128_Fr;

static_assert(sizeof(Fr) == sizeof(cgbn_mem_t<256>), "scalars cross to the device byte for byte");

// A device array of scalars, released when it goes out of scope.
class DeviceFrArray {
  public:
    explicit DeviceFrArray(size_t n) { array_.init(int(n)); }
    explicit DeviceFrArray(const std::vector<Fr>& values) : DeviceFrArray(values.size()) { upload(values); }
    ~DeviceFrArray() { array_.release(); }
    DeviceFrArray(const DeviceFrArray&) = delete;
    DeviceFrArray& operator=(const DeviceFrArray&) = delete;

    // values.size() must not exceed the array.
    void upload(const std::vector<Fr>& values) {
        gpu::copy_cpu_to_gpu(array_.mont_repr_data, values.data(), values.size() * sizeof(Fr), nullptr);
    }
    std::vector<Fr> download() const {
        std::vector<Fr> values(size_t(array_._count));
        gpu::copy_gpu_to_cpu(values.data(), array_.mont_repr_data, values.size() * sizeof(Fr), nullptr);
        gpu::sync(nullptr);
        return values;
    }
    const gpu::Fp_model& get() const { return array_; }
    cgbn_mem_t<256>* data() const { return array_.mont_repr_data; }

  private:
    gpu::Fp_model array_;
};

// A device array of plain values (plan indices, counters), released when it goes out of scope.
template <class T>
class DeviceArray {
  public:
    explicit DeviceArray(const std::vector<T>& values) : count_(values.size()) {
        buffer_.resize(values.size() * sizeof(T));
        gpu::copy_cpu_to_gpu(buffer_.ptr, values.data(), values.size() * sizeof(T), nullptr);
    }
    ~DeviceArray() { buffer_.release(); }
    DeviceArray(const DeviceArray&) = delete;
    DeviceArray& operator=(const DeviceArray&) = delete;

    T* at(size_t index) const { return static_cast<T*>(buffer_.ptr) + index; }
    std::vector<T> download() const {
        std::vector<T> values(count_);
        gpu::copy_gpu_to_cpu(values.data(), buffer_.ptr, count_ * sizeof(T), nullptr);
        gpu::sync(nullptr);
        return values;
    }

  private:
    size_t count_;
    gpu::gpu_meta buffer_;
};

// The modulus r on the device, as every launcher takes it.
class DeviceModulus {
  public:
    DeviceModulus() : modulus_(std::vector<Fr>(1)) {
        gpu::copy_cpu_to_gpu(modulus_.data(), libff::mcl_bn128_modulus_r.data, sizeof(cgbn_mem_t<256>),
                             nullptr);
    }
    const cgbn_mem_t<256>* get() const { return modulus_.data(); }

  private:
    DeviceFrArray modulus_;
};

inline std::vector<int> plan_field(const std::vector<std::vector<libfqfft::Info>>& plan,
                                   int32_t libfqfft::Info::*field) {
    std::vector<int> values;
    for (size_t level = plan.size(); level-- > 0;) {
        for (const libfqfft::Info& info : plan[level]) {
            values.push_back(info.*field);
        }
    }
    return values;
}

inline std::vector<Fr> concatenated(const std::vector<std::vector<Fr>>& tables, std::vector<int>& offsets) {
    std::vector<Fr> all;
    for (const std::vector<Fr>& table : tables) {
        offsets.push_back(int(all.size()));
        all.insert(all.end(), table.begin(), table.end());
    }
    return all;
}

inline std::vector<std::vector<libfqfft::Info>> plan_of(libfqfft::recursive_domain<Fr>& domain) {
    std::vector<std::vector<libfqfft::Info>> plan;
    std::vector<Fr> unused;
    domain.fft_internal(unused, plan);
    return plan;
}

// The plan and both table sets of one domain on the device. The domain must outlive this object.
class GpuStagedFft {
  public:
    explicit GpuStagedFft(libfqfft::recursive_domain<Fr>& domain)
        : domain_(domain),
          plan_(plan_of(domain)),
          in_offsets_(plan_field(plan_, &libfqfft::Info::in_offset)),
          out_offsets_(plan_field(plan_, &libfqfft::Info::out_offset)),
          strides_(plan_field(plan_, &libfqfft::Info::stride)),
          twiddles_(concatenated(domain.data.twiddles, twiddle_offsets_)),
          itwiddles_(concatenated(domain.data.itwiddles, itwiddle_offsets_)),
          max_value_(std::vector<Fr>(1)),
          sconst_(std::vector<Fr>{Fr(long(domain.m)).inverse()}) {
        int below = 0;
        level_offsets_.resize(plan_.size());
        for (size_t level = plan_.size(); level-- > 0;) {
            level_offsets_[level] = below;
            below += int(plan_[level].size());
        }
    }

    size_t size() const { return domain_.m; }
    const cgbn_mem_t<256>* modulus() const { return modulus_.get(); }
    uint64_t inv() const { return Fr::inv; }

    // The transform of in's first m entries into out's first m entries (out must not be in), without the
    // factor m^-1 of the inverse.
    void run(const gpu::Fp_model& in, const gpu::Fp_model& out, bool inverse) const {
        const auto& tables = inverse ? domain_.data.itwiddles : domain_.data.twiddles;
        const DeviceFrArray& twiddles = inverse ? itwiddles_ : twiddles_;
        const std::vector<int>& offsets = inverse ? itwiddle_offsets_ : twiddle_offsets_;
        for (size_t level = plan_.size(); level-- > 0;) {
            const libfqfft::fft_stage stage = domain_.data.stages[level];
            const size_t o = size_t(level_offsets_[level]);
            const int n = int(plan_[level].size());
            if (stage.length == 1) {
                gpu::fft_copy(in, out, in_offsets_.at(o), out_offsets_.at(o), strides_.at(o), n,
                              int(stage.radix));
            }
            if (stage.radix == 2) {
                gpu::butterfly_2(out, twiddles.get(), offsets[level], strides_.at(o), stage.length,
                                 out_offsets_.at(o), n, max_value_.data(), modulus(), inv());
            } else {
                gpu::butterfly_4(out, twiddles.get(), int(tables[level].size()), offsets[level],
                                 strides_.at(o), stage.length, out_offsets_.at(o), n, max_value_.data(),
                                 modulus(), inv());
            }
        }
    }

    // Multiplies the first m entries of data by m^-1.
    void scale(const gpu::Fp_model& data) const {
        gpu::alt_bn128_g1_elementwise_mul_scalar(data, sconst_.get(), uint32_t(size()), modulus(), inv());
    }

    // The host vector a (m + 1 entries) transformed on the device, the inverse scaled by m^-1; entry m of
    // the result is zero.
    std::vector<Fr> transform(const std::vector<Fr>& a, bool inverse) const {
        DeviceFrArray in(a);
        DeviceFrArray out(std::vector<Fr>(a.size()));
        run(in.get(), out.get(), inverse);
        if (inverse) {
            scale(out.get());
        }
        return out.download();
    }

  private:
    libfqfft::recursive_domain<Fr>& domain_;
    std::vector<std::vector<libfqfft::Info>> plan_;
    std::vector<int> level_offsets_;
    DeviceArray<int> in_offsets_;
    DeviceArray<int> out_offsets_;
    DeviceArray<int> strides_;
    std::vector<int> twiddle_offsets_;
    std::vector<int> itwiddle_offsets_;
    DeviceFrArray twiddles_;
    DeviceFrArray itwiddles_;
    DeviceModulus modulus_;
    DeviceFrArray max_value_;
    DeviceFrArray sconst_;
};

// The Montgomery limbs of x in hexadecimal, most significant first.
inline std::string limbs_of(const Fr& x) {
    std::ostringstream text;
    text << std::hex << std::setfill('0');
    for (size_t l = 4; l-- > 0;) {
        text << std::setw(16) << x.mont_repr.data[l];
    }
    return text.str();
}

// Empty when the two vectors are equal, else the size difference or the first differing index with both
// values' limbs.
inline std::string first_difference(const std::vector<Fr>& actual, const std::vector<Fr>& expected) {
    if (actual.size() != expected.size()) {
        return "sizes " + std::to_string(actual.size()) + " and " + std::to_string(expected.size());
    }
    for (size_t i = 0; i < actual.size(); ++i) {
        if (!(actual[i] == expected[i])) {
            return "entry " + std::to_string(i) + ": " + limbs_of(actual[i]) + " instead of " +
                   limbs_of(expected[i]);
        }
    }
    return "";
}

// Scalars drawn from a seeded generator, so that a failure repeats.
inline std::vector<Fr> random_scalars(size_t n, uint64_t seed) {
    std::mt19937_64 rng(seed);
    std::vector<Fr> values(n);
    for (Fr& v : values) {
        libff::bigint<4> b;
        for (auto& limb : b.data) {
            limb = rng();
        }
        v = Fr(b);
    }
    return values;
}

}  // namespace gpu_fft_test
