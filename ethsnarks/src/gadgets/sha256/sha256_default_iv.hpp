#ifndef ETHSNARKS_GADGETS_SHA256_SHA256_DEFAULT_IV_HPP_
#define ETHSNARKS_GADGETS_SHA256_SHA256_DEFAULT_IV_HPP_

#include <cstddef>

#include "ethsnarks/src/gadgets/sha256/sha256_constants.hpp"
#include "libsnark/gadgetlib1/pb_variable.hpp"
#include "libsnark/gadgetlib1/protoboard.hpp"
#include "libsnark/gadgetlib1/variable.hpp"

namespace libsnark {

/// The SHA-256 initial hash value as 256 constant bit combinations in FIPS order (element 0 the most
/// significant bit of H0), each the single term b · one, also when b is 0. Each takes its own value slot on
/// `pb` and is evaluated at once, so its value is there for every later witness step; resetting the
/// variables' values leaves the slots alone.
template <typename FieldT>
pb_linear_combination_array<FieldT> SHA256_default_IV(protoboard<FieldT>& pb) {
    pb_linear_combination_array<FieldT> iv(SHA256_digest_size);
    for (size_t i = 0; i < SHA256_digest_size; ++i) {
        const bool bit = (SHA256_H[i / 32] >> (31 - i % 32)) & 1;
        iv[i].assign(pb, linear_combination<FieldT>(bit ? FieldT::one() : FieldT::zero()));
        iv[i].evaluate(pb);
    }
    return iv;
}

}  // namespace libsnark

#endif  // ETHSNARKS_GADGETS_SHA256_SHA256_DEFAULT_IV_HPP_
