#ifndef LIBFQFFT_EVALUATION_DOMAIN_DOMAIN_SIZE_EXCEPTIONS_HPP_
#define LIBFQFFT_EVALUATION_DOMAIN_DOMAIN_SIZE_EXCEPTIONS_HPP_

#include <stdexcept>
#include <string>

namespace libfqfft {

/// A size the domain kind cannot serve, or a vector of the wrong length for a domain operation. Derives
/// from std::exception so that a thread's last-resort handler sees it; the domain factory catches it by
/// its own type to try the next kind of domain.
class DomainSizeException : public std::runtime_error {
  public:
    explicit DomainSizeException(const std::string& message) : std::runtime_error(message) {}
};

/// A domain size below 2.
class InvalidSizeException : public std::runtime_error {
  public:
    explicit InvalidSizeException(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace libfqfft

#endif  // LIBFQFFT_EVALUATION_DOMAIN_DOMAIN_SIZE_EXCEPTIONS_HPP_
