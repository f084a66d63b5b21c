/*
 * Prints a libff bigint in a chosen base by copying it into a GMP integer and using GMP's own
 * printer.
 */
#include "ethsnarks/src/export/bigint_to_string.hpp"

#include <gmp.h>

#include <stdexcept>
#include <vector>

#include "ethsnarks/src/mpz_holder.hpp"

namespace ethsnarks {

std::string bigintToString(libff::bigint<4> n, unsigned base) {
    if (base < 2 || base > 62) {
        throw std::invalid_argument("bigintToString: base " + std::to_string(base) + " is not within 2..62");
    }
    mpz_holder z;
    n.to_mpz(z.value);
    // Digit count plus two bytes, for a sign and the terminating zero.
    std::vector<char> digits(mpz_sizeinbase(z.value, static_cast<int>(base)) + 2);
    mpz_get_str(digits.data(), static_cast<int>(base), z.value);
    return std::string(digits.data());
}

}  // namespace ethsnarks
