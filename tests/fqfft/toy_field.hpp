#ifndef TESTS_FQFFT_TOY_FIELD_HPP_
#define TESTS_FQFFT_TOY_FIELD_HPP_

#include <mutex>

#include "libff/algebra/fields/bigint.hpp"
#include "libff/algebra/fields/fp.hpp"

// The prime field of 3329 = 13 * 2^8 + 1 (2-adicity 8, generator 3, non-residue 3) as a one-limb
// Fp_model. Its power-of-two subgroup is small enough that the domains built for sizes beyond it (the
// extended domain at 2^(s+1) points, the factory's fallbacks) can be run and checked exhaustively.
namespace fqfft_test {

inline libff::bigint<1> toy_modulus(3329ul);
using ToyField = libff::Fp_model<1, toy_modulus>;

// Writes the class-wide constants once (values from Python: inv = -3329^-1 mod 2^64, R = 2^64).
inline void init_toy_field() {
    static std::once_flag once;
    std::call_once(once, [] {
        ToyField::num_bits = 12;
        ToyField::inv = 14119045929652129023ul;
        ToyField::Rsquared = libff::bigint<1>(3095ul);
        ToyField::Rcubed = libff::bigint<1>(3227ul);
        ToyField::euler = libff::bigint<1>(1664ul);
        ToyField::s = 8;
        ToyField::t = libff::bigint<1>(13ul);
        ToyField::t_minus_1_over_2 = libff::bigint<1>(6ul);
        ToyField::multiplicative_generator = ToyField(3);
        ToyField::root_of_unity = ToyField(3) ^ 13ul;
        ToyField::nqr = ToyField(3);
        ToyField::nqr_to_t = ToyField(3) ^ 13ul;
    });
}

}  // namespace fqfft_test

#endif  // TESTS_FQFFT_TOY_FIELD_HPP_
