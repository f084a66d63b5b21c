#ifndef LIBFQFFT_EVALUATION_DOMAIN_DOMAINS_UNSTAGED_DOMAIN_HPP_
#define LIBFQFFT_EVALUATION_DOMAIN_DOMAINS_UNSTAGED_DOMAIN_HPP_

#include <cstddef>
#include <vector>

#include "libfqfft/evaluation_domain/domains/basic_radix2_domain_aux.hpp"
#include "libfqfft/evaluation_domain/evaluation_domain.hpp"
#include "libfqfft/evaluation_domain/fft_data.hpp"

namespace libfqfft {

/// The common base of every domain without a staged FFT plan (all but the recursive one): it has no plan
/// to hand out, and its coset transforms are its own FFT and iFFT on the coset-scaled vector. The
/// scaling always covers the whole vector, even when the transform then refuses its length.
template <typename FieldT>
class unstaged_domain : public evaluation_domain<FieldT> {
  public:
    explicit unstaged_domain(size_t m) : evaluation_domain<FieldT>(m) {}

    /// This domain has no staged plan: leaves both arguments untouched.
    void fft_internal(std::vector<FieldT>&, std::vector<std::vector<Info>>&) override {}

    /// a[i] *= g^i over the whole vector, then FFT.
    void cosetFFT(std::vector<FieldT>& a, const FieldT& g) override {
        _multiply_by_coset(a, g);
        this->FFT(a);
    }

    /// iFFT, then a[i] *= g^-i over the whole vector.
    void icosetFFT(std::vector<FieldT>& a, const FieldT& g) override {
        this->iFFT(a);
        _multiply_by_coset(a, g.inverse());
    }
};

}  // namespace libfqfft

#endif  // LIBFQFFT_EVALUATION_DOMAIN_DOMAINS_UNSTAGED_DOMAIN_HPP_
