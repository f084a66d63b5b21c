#ifndef LIBFQFFT_EVALUATION_DOMAIN_EVALUATION_DOMAIN_HPP_
#define LIBFQFFT_EVALUATION_DOMAIN_EVALUATION_DOMAIN_HPP_

#include <cstddef>
#include <vector>

#include "libfqfft/evaluation_domain/fft_data.hpp"

namespace libfqfft {

/// A set of m points of FieldT with the transforms between the coefficients of a polynomial of degree
/// below m and its values on the points. Concrete domains are built with their own type and handed out
/// as shared pointers to this base. Only the staged (recursive) domain fills `data`.
template <typename FieldT>
class evaluation_domain {
  public:
    const size_t m;
    fft_data<FieldT> data;

    explicit evaluation_domain(size_t m) : m(m) {}
    virtual ~evaluation_domain() = default;

    /// The i-th point, 0 <= i < m (not tested).
    virtual FieldT get_domain_element(size_t i) = 0;
    /// Coefficients to values on the points, in place. The required length of `a` is each domain's.
    virtual void FFT(std::vector<FieldT>& a) = 0;
    /// Values on the points to coefficients, in place.
    virtual void iFFT(std::vector<FieldT>& a) = 0;
    /// Appends the staged FFT plan to `plan` (one level per stage); every domain but the staged one
    /// leaves both arguments untouched.
    virtual void fft_internal(std::vector<FieldT>& a, std::vector<std::vector<Info>>& plan) = 0;
    /// Transform on the coset g * S (each domain says what it runs).
    virtual void cosetFFT(std::vector<FieldT>& a, const FieldT& g) = 0;
    /// Inverse of cosetFFT with the same g.
    virtual void icosetFFT(std::vector<FieldT>& a, const FieldT& g) = 0;
    /// Entry i is the i-th Lagrange basis polynomial of the points evaluated at t. Allocates m entries.
    virtual std::vector<FieldT> evaluate_all_lagrange_polynomials(const FieldT& t) = 0;
    /// Z(t) for the monic polynomial Z of degree m that vanishes on the points.
    virtual FieldT compute_vanishing_polynomial(const FieldT& t) = 0;
    /// H += coeff * Z for H given by its m + 1 coefficients.
    virtual void add_poly_Z(const FieldT& coeff, std::vector<FieldT>& H) = 0;
    /// Divides the first m entries of P, values on the coset by FieldT::multiplicative_generator, by the
    /// values of Z there.
    virtual void divide_by_Z_on_coset(std::vector<FieldT>& P) = 0;
};

}  // namespace libfqfft

#endif  // LIBFQFFT_EVALUATION_DOMAIN_EVALUATION_DOMAIN_HPP_
