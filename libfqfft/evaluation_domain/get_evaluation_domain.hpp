#ifndef LIBFQFFT_EVALUATION_DOMAIN_GET_EVALUATION_DOMAIN_HPP_
#define LIBFQFFT_EVALUATION_DOMAIN_GET_EVALUATION_DOMAIN_HPP_

#include <cstddef>
#include <memory>

#include "libff/common/utils.hpp"
#include "libfqfft/evaluation_domain/domain_size_exceptions.hpp"
#include "libfqfft/evaluation_domain/domains/arithmetic_sequence_domain.hpp"
#include "libfqfft/evaluation_domain/domains/basic_radix2_domain.hpp"
#include "libfqfft/evaluation_domain/domains/extended_radix2_domain.hpp"
#include "libfqfft/evaluation_domain/domains/geometric_sequence_domain.hpp"
#include "libfqfft/evaluation_domain/domains/recursive_domain.hpp"
#include "libfqfft/evaluation_domain/domains/step_radix2_domain.hpp"
#include "libfqfft/evaluation_domain/evaluation_domain.hpp"
#include "libsnark/common/config.hpp"

namespace libfqfft {

namespace detail {

// Builds a Domain of m points, or gives an empty pointer when the kind refuses that size. Only the
// size refusals are taken as "try the next kind"; anything else (memory exhausted) reaches the caller.
template <typename Domain, typename... Args>
std::shared_ptr<Domain> try_domain(Args&&... args) {
    try {
        return std::make_shared<Domain>(std::forward<Args>(args)...);
    } catch (const DomainSizeException&) {
        return nullptr;
    } catch (const InvalidSizeException&) {
        return nullptr;
    }
}

}  // namespace detail

/// A domain of at least min_size points: the first kind that accepts min_size among the staged
/// recursive, basic radix-2, extended and step radix-2 domains, then the three radix-2 kinds for the
/// nearby size big + rounded_small (big the largest power of two below min_size, rounded_small the rest
/// rounded up to a power of two), then the geometric and the arithmetic sequence domains. Every power of
/// two from 2 to 2^FieldT::s gets the recursive domain (which prints its stage list). Builds its own
/// default settings; keeps nothing between calls.
/// Failure: DomainSizeException "get_evaluation_domain: no matching domain" for min_size < 2 or when
/// every kind refuses; exceptions other than size refusals (memory exhausted) propagate.
template <typename FieldT>
std::shared_ptr<evaluation_domain<FieldT>> get_evaluation_domain(const size_t min_size) {
    if (min_size < 2) {
        throw DomainSizeException("get_evaluation_domain: no matching domain");
    }
    const size_t big = size_t(1) << (libff::log2(min_size) - 1);
    const size_t small = min_size - big;
    const size_t rounded_small = size_t(1) << libff::log2(small);
    const libsnark::Config config;

    std::shared_ptr<evaluation_domain<FieldT>> result;
    if ((result = detail::try_domain<recursive_domain<FieldT>>(min_size, config))) {
        return result;
    }
    if ((result = detail::try_domain<basic_radix2_domain<FieldT>>(min_size))) {
        return result;
    }
    if ((result = detail::try_domain<extended_radix2_domain<FieldT>>(min_size))) {
        return result;
    }
    if ((result = detail::try_domain<step_radix2_domain<FieldT>>(min_size))) {
        return result;
    }
    if ((result = detail::try_domain<basic_radix2_domain<FieldT>>(big + rounded_small))) {
        return result;
    }
    if ((result = detail::try_domain<extended_radix2_domain<FieldT>>(big + rounded_small))) {
        return result;
    }
    if ((result = detail::try_domain<step_radix2_domain<FieldT>>(big + rounded_small))) {
        return result;
    }
    if ((result = detail::try_domain<geometric_sequence_domain<FieldT>>(min_size))) {
        return result;
    }
    if ((result = detail::try_domain<arithmetic_sequence_domain<FieldT>>(min_size))) {
        return result;
    }
    throw DomainSizeException("get_evaluation_domain: no matching domain");
}

}  // namespace libfqfft

#endif  // LIBFQFFT_EVALUATION_DOMAIN_GET_EVALUATION_DOMAIN_HPP_
