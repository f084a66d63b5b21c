#include "ethsnarks/src/parse_bigint.hpp"

#include <gmp.h>

#include <stdexcept>

#include "ethsnarks/src/mpz_holder.hpp"

namespace ethsnarks {

libff::bigint<4> parse_bigint256(const std::string& text) {
    mpz_holder n;
    // GMP stops at an embedded zero byte, which would silently cut the text short.
    if (text.find('\0') != std::string::npos || mpz_set_str(n.value, text.c_str(), 0) != 0) {
        throw std::invalid_argument("Invalid field element");
    }
    if (mpz_sgn(n.value) < 0) {
        throw std::invalid_argument("Invalid field element: negative value");
    }
    if (mpz_sizeinbase(n.value, 2) > 256) {
        throw std::invalid_argument("Invalid field element: value of 2^256 or more");
    }
    return libff::bigint<4>(n.value);
}

}  // namespace ethsnarks
