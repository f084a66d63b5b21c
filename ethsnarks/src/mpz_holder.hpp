#ifndef ETHSNARKS_MPZ_HOLDER_HPP_
#define ETHSNARKS_MPZ_HOLDER_HPP_

#include <gmp.h>

namespace ethsnarks {

// Owns one GMP integer, initialised to 0, for the length of a scope. Not copyable.
struct mpz_holder {
    mpz_t value;
    mpz_holder() { mpz_init(value); }
    ~mpz_holder() { mpz_clear(value); }
    mpz_holder(const mpz_holder&) = delete;
    mpz_holder& operator=(const mpz_holder&) = delete;
};

}  // namespace ethsnarks

#endif  // ETHSNARKS_MPZ_HOLDER_HPP_
