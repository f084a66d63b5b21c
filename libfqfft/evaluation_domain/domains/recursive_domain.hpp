#ifndef LIBFQFFT_EVALUATION_DOMAIN_DOMAINS_RECURSIVE_DOMAIN_HPP_
#define LIBFQFFT_EVALUATION_DOMAIN_DOMAINS_RECURSIVE_DOMAIN_HPP_

#include <cstddef>
#include <cstdint>
#include <iostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "libfqfft/evaluation_domain/domain_size_exceptions.hpp"
#include "libfqfft/evaluation_domain/domains/basic_radix2_domain_aux.hpp"
#include "libfqfft/evaluation_domain/domains/recursive_domain_aux.hpp"
#include "libfqfft/evaluation_domain/evaluation_domain.hpp"
#include "libfqfft/evaluation_domain/fft_data.hpp"
#include "libsnark/common/config.hpp"

namespace libfqfft {

/// The m-th roots of unity omega^0 .. omega^(m-1), m = 2^k with 2 <= m <= 2^FieldT::s, on a staged
/// decimation-in-time FFT: radix-4 stages while four divides the rest, then possibly one radix-2 stage,
/// after the Config's leading radixes. The stage list, both twiddle tables per stage and the plan that
/// fft_internal yields are what the GPU witness map runs; the coset operations therefore only scale and
/// run no transform.
///
/// Thread safety: FFT and iFFT exchange the shared scratch vector, so one transform at a time per
/// object; all other operations only read the domain and may run concurrently.
template <typename FieldT>
class recursive_domain : public evaluation_domain<FieldT> {
  public:
    FieldT omega;

    /// Builds the stage list (one line "Stage <i>: <radix>, <length>" per stage on standard output),
    /// the scratch vector (omega^j, then a zero at m) and both twiddle tables.
    /// Failure: InvalidSizeException "recursive(): expected m > 1" for m < 2; DomainSizeException
    /// "recursive(): expected logm <= FieldT::s" above 2^s; DomainSizeException with the root finder's
    /// message for m not a power of two; std::invalid_argument when a Config radix is not 2 or 4 or does
    /// not divide the length left by the radixes before it. Nothing is printed on failure.
    recursive_domain(size_t m, const libsnark::Config& config) : evaluation_domain<FieldT>(m) {
        omega = _roots_of_unity_domain_omega<FieldT>(m, "recursive");

        fft_data<FieldT>& data = this->data;
        data.m = static_cast<uint32_t>(m);
        data.smt = config.smt;
        data.stages = stage_list(data.m, config.radixes);
        for (size_t i = 0; i < data.stages.size(); ++i) {
            std::cout << "Stage " << i << ": " << data.stages[i].radix << ", " << data.stages[i].length
                      << std::endl;
        }

        data.scratch.resize(m + 1, FieldT::zero());
        build_tables(data.itwiddles, omega.inverse());
        build_tables(data.twiddles, omega);
    }

    /// omega^i.
    FieldT get_domain_element(size_t i) override { return omega ^ static_cast<unsigned long>(i); }

    /// `a` must hold m + 1 entries (another length is a fault of the calling code and ends the process).
    /// a[0 .. m-1] := the values at omega^0 .. omega^(m-1) of the polynomial with coefficients a[0 .. m-1];
    /// a[m] becomes the former scratch entry m, and scratch holds the input afterwards.
    void FFT(std::vector<FieldT>& a) override {
        std::vector<std::vector<Info>> plan;
        _recursive_FFT(this->data, a, false, plan, false);
    }

    /// As FFT with the inverse tables, then a[i] *= 1/m for 0 <= i < m in parallel.
    void iFFT(std::vector<FieldT>& a) override {
        std::vector<std::vector<Info>> plan;
        _recursive_FFT(this->data, a, true, plan, false);
        const FieldT sconst = FieldT(static_cast<long>(this->m)).inverse();
        const size_t m = this->m;
#pragma omp parallel for schedule(static)
        for (size_t i = 0; i < m; ++i) {
            a[i] *= sconst;
        }
    }

    /// Appends the plan (one level per stage, level L holding the blocks of stage L in digit-reversed
    /// input order) to `plan`; touches neither `a` nor scratch and does no arithmetic.
    void fft_internal(std::vector<FieldT>& a, std::vector<std::vector<Info>>& plan) override {
        _recursive_FFT(this->data, a, true, plan, true);
    }

    /// Only the coset scaling a[i] *= g^i for 0 <= i < m, in parallel: the transform itself runs on the
    /// GPU. Entries from m on are untouched.
    /// Failure: DomainSizeException "recursive: expected a.size() >= this->m", `a` unchanged.
    void cosetFFT(std::vector<FieldT>& a, const FieldT& g) override {
        check_at_least_m(a, "recursive: expected a.size() >= this->m");
        _multiply_by_coset_and_constant(static_cast<unsigned>(this->m), a, g, FieldT::one());
    }

    /// Only the scaling a[i] *= m^-1 * g^-i for 0 <= i < m, in parallel (no transform, see cosetFFT).
    /// Failure: DomainSizeException "recursive: expected a.size() >= this->m", `a` unchanged.
    void icosetFFT(std::vector<FieldT>& a, const FieldT& g) override {
        check_at_least_m(a, "recursive: expected a.size() >= this->m");
        _multiply_by_coset_and_constant(static_cast<unsigned>(this->m), a, g.inverse(),
                                        FieldT(static_cast<long>(this->m)).inverse());
    }

    std::vector<FieldT> evaluate_all_lagrange_polynomials(const FieldT& t) override {
        return _basic_radix2_evaluate_all_lagrange_polynomials(this->m, t);
    }

    /// t^m - 1.
    FieldT compute_vanishing_polynomial(const FieldT& t) override {
        return _roots_of_unity_vanishing_polynomial(this->m, t);
    }

    /// H.size() must be m + 1, else DomainSizeException "recursive: expected H.size() == this->m+1" with
    /// H unchanged; then H[m] += coeff and H[0] -= coeff.
    void add_poly_Z(const FieldT& coeff, std::vector<FieldT>& H) override {
        _add_roots_of_unity_poly_Z(this->m, coeff, H, "recursive");
    }

    /// P[i] *= Z(multiplicative_generator)^-1 for 0 <= i < m, in parallel; entries from m on untouched.
    /// Failure: DomainSizeException "recursive: expected P.size() >= this->m", P unchanged.
    void divide_by_Z_on_coset(std::vector<FieldT>& P) override {
        check_at_least_m(P, "recursive: expected P.size() >= this->m");
        const FieldT Z_inverse_at_coset =
            this->compute_vanishing_polynomial(FieldT::multiplicative_generator).inverse();
        const size_t m = this->m;
#pragma omp parallel for schedule(static)
        for (size_t i = 0; i < m; ++i) {
            P[i] *= Z_inverse_at_coset;
        }
    }

  private:
    // The Config's radixes first, then radix 4 while four divides the rest and a final radix 2. A radix
    // list this engine cannot run (a radix other than 2 or 4, or one that does not divide what is left)
    // is refused here rather than failing inside a transform.
    static std::vector<fft_stage> stage_list(uint32_t m, const std::vector<uint32_t>& radixes) {
        std::vector<fft_stage> stages;
        uint32_t rest = m;
        for (const uint32_t r : radixes) {
            if (r != 2 && r != 4) {
                throw std::invalid_argument("recursive(): stage radix " + std::to_string(r) +
                                            " is not 2 or 4");
            }
            if (rest % r != 0) {
                throw std::invalid_argument("recursive(): stage radix " + std::to_string(r) +
                                            " does not divide the remaining length " + std::to_string(rest));
            }
            rest /= r;
            stages.push_back(fft_stage{r, rest});
        }
        while (rest > 1) {
            const uint32_t r = rest % 4 == 0 ? 4 : 2;
            rest /= r;
            stages.push_back(fft_stage{r, rest});
        }
        return stages;
    }

    // One table per stage with base b, read from the power table b^j that the pass leaves in scratch.
    void build_tables(std::vector<std::vector<FieldT>>& tables, const FieldT& b) {
        fft_data<FieldT>& data = this->data;
        const size_t m = this->m;
        std::vector<FieldT>& powers = data.scratch;
        detail::power_table(powers, data.m, b);

        tables.resize(data.stages.size());
        for (size_t s = 0; s < data.stages.size(); ++s) {
            const size_t G = data.stages[s].radix;
            const size_t H = data.stages[s].length;
            std::vector<FieldT>& t = tables[s];
            t.resize(H * (G - 1) + 1);
            // b^(3m/4), the negated quarter turn, for the radix-4 butterflies (the zero entry m when m = 2).
            t[H * (G - 1)] = powers[3 * (m + 1) / 4];
            const size_t step = m / (G * H);
            for (size_t k = 0; k + 1 < G; ++k) {
                size_t index = 0;
                for (size_t j = 0; j < H; ++j) {
                    t[j * (G - 1) + k] = powers[index];
                    index += (k + 1) * step;
                }
            }
        }
    }

    void check_at_least_m(const std::vector<FieldT>& v, const char* message) const {
        if (v.size() < this->m) {
            throw DomainSizeException(message);
        }
    }
};

}  // namespace libfqfft

#endif  // LIBFQFFT_EVALUATION_DOMAIN_DOMAINS_RECURSIVE_DOMAIN_HPP_
